#pragma once

#include "export/GifWriter.h"
#include "scene/Frame.h"

#include <functional>
#include <optional>

// The animation as the window plays it, tick by tick, written as an animated GIF whose
// frames decode to the window's frames pixel for pixel.
namespace animation_export {

struct Replay {
    int Width = 0;
    int Height = 0;
    scene::FrameInput Start; // the cart at tick 0, its one redraw
    double Speed = 0;        // pixels per tick
    int Ticks = 0;           // ticks after tick 0, at least 1
};

// Viewers slow any delay below 20 ms down, so a file frame lasts two ticks of 10 ms.
inline constexpr int TicksPerFileFrame = 2;
inline constexpr int FileFrameDelay = 2; // hundredths of a second

// The palette index of pixels that keep what the frames before left there.
inline constexpr int TransparentIndex = 7;

// Ticks 0, 2, 4, ... and, for an odd count, the last tick.
int FileFrameCount(int ticks);

// Told after each tick how many are done and the position the window draws at that tick, the
// file leaving it out or not; answers whether to go on.
using TickDone = std::function<bool(int ticksDone, double drawnCartX)>;

// Writes the replay; returns CartX after the last tick, or nothing when `tickDone` stopped it.
// Frames are drawn and written one at a time: memory stays at a few frames, whatever the count.
std::optional<double> Export(const Replay& replay, gif::ByteSink sink, const TickDone& tickDone);

} // namespace animation_export
