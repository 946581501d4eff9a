/*
 * Checks the exported GIF against a second, independent run of the same replay. One path collects
 * the exporter's bytes and reported positions in memory; the other ticks and redraws the scene as
 * the window does and keeps the ticks that belong in the file. The bytes are then decoded with
 * giflib, and each stored frame is laid over the canvas of those before it and compared pixel for
 * pixel. Two further tests cover a run stopped by its progress callback and an output that refuses
 * bytes.
 */
#include "animation/AnimationState.h"
#include "export/AnimationExport.h"
#include "raster/Image.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using animation_export::Replay;
using Pixels = std::vector<std::uint32_t>; // 0xRRGGBB, row after row

struct Exported {
    std::vector<std::uint8_t> Bytes;
    std::optional<double> CartX;
    std::vector<double> Drawn; // at ticks 1, 2, ...
};

// Both callbacks return true, so the export runs to its end. Bytes may come in several pieces and
// are appended in the order they arrive.
Exported ExportToMemory(const Replay& replay)
{
    Exported exported;
    exported.CartX = animation_export::Export(
        replay,
        [&exported](std::span<const std::uint8_t> bytes) {
            exported.Bytes.insert(exported.Bytes.end(), bytes.begin(), bytes.end());
            return true;
        },
        [&exported](int, double drawnCartX) {
            exported.Drawn.push_back(drawnCartX);
            return true;
        });
    return exported;
}

// What the window shows at the ticks the file keeps: one redraw, then a redraw per tick,
// each on a fresh image, the wrap-around applied after every one.
struct WindowFrames {
    std::vector<Pixels> Frames;
    std::vector<double> Drawn; // at ticks 1, 2, ...
    double CartX = 0;
    bool Wrapped = false;
};

// Each tick moves the cart first and then redraws. Drawn takes the position before the redraw,
// while the next tick starts from the one the redraw returns, so after a wrap-around the two
// differ.
WindowFrames PlayAsTheWindow(const Replay& replay)
{
    WindowFrames played;
    scene::FrameInput input = replay.Start;
    for (int tick = 0; tick <= replay.Ticks; ++tick) {
        if (tick > 0) {
            input.CartX = animation::Tick(input.CartX, replay.Speed);
            played.Drawn.push_back(input.CartX);
        }
        raster::Image image(replay.Width, replay.Height);
        raster::Surface surface = image.MakeSurface();
        // A new store for each redraw, so no frame can lean on what an earlier one left in it.
        scene::FrameStore oneFrame(scene::FrameStore::Use::OneFrame);
        const double next = animation::Redraw(surface, input, oneFrame).CartX;
        played.Wrapped = played.Wrapped || next != input.CartX;
        input.CartX = next;
        // Even ticks and the last one are kept: 7 ticks give 0, 2, 4, 6 and 7, five frames.
        if (tick % 2 == 0 || tick == replay.Ticks) {
            Pixels pixels(image.Bits(), image.Bits() + static_cast<std::size_t>(image.Width()) * image.Height());
            // The top byte is cleared because Rgb leaves it zero, and the canvas is compared with
            // these pixels as whole numbers.
            for (std::uint32_t& pixel : pixels)
                pixel &= 0xFFFFFF;
            played.Frames.push_back(std::move(pixels));
        }
    }
    played.CartX = input.CartX;
    return played;
}

// Closing also frees the saved images and colour maps, so references into them hold only while the
// DecodedGif lives.
struct GifCloser {
    void operator()(GifFileType* file) const { DGifCloseFile(file, nullptr); }
};
using DecodedGif = std::unique_ptr<GifFileType, GifCloser>;

// Reads the whole file into SavedImages before returning, since the reader it reads through is a
// local. Throws when giflib cannot open or finish the file.
DecodedGif Decode(const std::vector<std::uint8_t>& bytes)
{
    struct Reader {
        const std::vector<std::uint8_t>* Bytes;
        std::size_t Offset = 0;
    } reader{&bytes};
    const InputFunc read = [](GifFileType* file, GifByteType* out, int size) {
        auto& from = *static_cast<Reader*>(file->UserData);
        // At the end of the bytes the count falls short of what giflib asked for, which it takes
        // as a read error; a truncated export therefore fails to decode.
        const std::size_t count = std::min(static_cast<std::size_t>(size), from.Bytes->size() - from.Offset);
        std::memcpy(out, from.Bytes->data() + from.Offset, count);
        from.Offset += count;
        return static_cast<int>(count);
    };
    int error = 0;
    DecodedGif gif(DGifOpen(&reader, read, &error));
    if (!gif || DGifSlurp(gif.get()) == GIF_ERROR)
        throw std::runtime_error("the export does not decode");
    // The reader dies with this function, so the GIF must not keep a pointer to it.
    gif->UserData = nullptr;
    return gif;
}

// EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
GraphicsControlBlock Control(GifFileType* gif, int frame)
{
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, frame, &control), GIF_OK) << "frame " << frame;
    return control;
}

// The loop request spans two neighbouring blocks: the 11-byte application name, then three bytes
// holding a 1 and the repeat count, low byte first. A count of 0 means repeating without end.
bool LoopsForever(const SavedImage& first)
{
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11
            && std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
            return data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1
                && data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
    return false;
}

std::uint32_t Rgb(const GifColorType& color)
{
    return static_cast<std::uint32_t>(color.Red) << 16 | static_cast<std::uint32_t>(color.Green) << 8 | color.Blue;
}

// Draws a stored frame over what the frames before left, as a viewer does with frames that
// are not disposed: transparent pixels keep what was there.
void Composite(const GifFileType& gif, const SavedImage& frame, int transparent, Pixels& canvas)
{
    const GifImageDesc& where = frame.ImageDesc;
    for (int y = 0; y < where.Height; ++y)
        for (int x = 0; x < where.Width; ++x) {
            // The index counts within the frame's own rectangle, and the canvas position adds Left
            // and Top. A frame without a transparent colour reports -1, which no index equals, so
            // all its pixels are copied.
            const int index = frame.RasterBits[y * where.Width + x];
            if (index != transparent)
                canvas[static_cast<std::size_t>(where.Top + y) * gif.SWidth + where.Left + x] = Rgb(gif.SColorMap->Colors[index]);
        }
}

struct ChangedBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The smallest rectangle holding every pixel that differs; Width 0 when none does.
ChangedBounds Changed(const Pixels& before, const Pixels& after, int width)
{
    // right stays -1 when nothing differs. Pixels are visited row by row, so the first difference
    // fixes top and the latest one bottom: differences at (3, 1) and (5, 4) give left 3, top 1,
    // width 3, height 4.
    int left = width, top = -1, right = -1, bottom = -1;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i]) {
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            left = std::min(left, x);
            right = std::max(right, x);
            top = top < 0 ? y : top;
            bottom = y;
        }
    return right < 0 ? ChangedBounds{} : ChangedBounds{left, top, right - left + 1, bottom - top + 1};
}

struct ExportCase {
    const char* Name;
    Replay Run;
    int FileFrames;
    bool Wraps;
    bool HasUnchangedFrames;
};

// GoogleTest finds this through the type's namespace and prints the name instead of the struct's
// raw bytes.
void PrintTo(const ExportCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ExportMatchesTheWindow : public testing::TestWithParam<ExportCase> {};

TEST_P(ExportMatchesTheWindow, FrameByFrame)
{
    const ExportCase& c = GetParam();
    const Exported exported = ExportToMemory(c.Run);
    const WindowFrames window = PlayAsTheWindow(c.Run);
    ASSERT_EQ(window.Wrapped, c.Wraps) << "the case no longer exercises what its name says";
    // An empty optional equals no number, so this also fails if the export reports that it was
    // stopped.
    EXPECT_EQ(exported.CartX, window.CartX);
    // Compared exactly, without tolerance: both runs must do the same arithmetic in the same
    // order.
    EXPECT_EQ(exported.Drawn, window.Drawn);

    const DecodedGif gif = Decode(exported.Bytes);
    ASSERT_EQ(gif->SWidth, c.Run.Width);
    ASSERT_EQ(gif->SHeight, c.Run.Height);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 8);
    // These counts are asserted because the loop below indexes both lists with the same i.
    ASSERT_EQ(gif->ImageCount, c.FileFrames);
    ASSERT_EQ(window.Frames.size(), static_cast<std::size_t>(c.FileFrames));
    EXPECT_TRUE(LoopsForever(gif->SavedImages[0]));

    // The first frame has to paint every pixel; one left transparent would keep this colour and
    // fail the comparison.
    Pixels canvas(window.Frames[0].size(), 0xFF00FF); // a colour no frame holds
    int unchangedFrames = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        SCOPED_TRACE("file frame " + std::to_string(i));
        const SavedImage& frame = gif->SavedImages[i];
        const GifImageDesc& where = frame.ImageDesc;
        const GraphicsControlBlock control = Control(gif.get(), i);
        // GIF delays count hundredths of a second, so each frame stands 20 ms, the last one too
        // when it is only one tick after its neighbour.
        EXPECT_EQ(control.DelayTime, 2);
        EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
        // Composite looks colours up in the global table only, so no frame may bring its own.
        EXPECT_EQ(where.ColorMap, nullptr);
        EXPECT_FALSE(where.Interlace);

        // Only what changed is stored: the tight rectangle, unchanged pixels in it transparent;
        // a frame without change is one transparent pixel.
        const ChangedBounds changed = i == 0 ? ChangedBounds{0, 0, c.Run.Width, c.Run.Height}
                                             : Changed(window.Frames[i - 1], window.Frames[i], c.Run.Width);
        if (changed.Width == 0) {
            ++unchangedFrames;
            EXPECT_EQ(where.Width * where.Height, 1);
            EXPECT_EQ(frame.RasterBits[0], control.TransparentColor);
        } else {
            EXPECT_EQ(where.Left, changed.Left);
            EXPECT_EQ(where.Top, changed.Top);
            EXPECT_EQ(where.Width, changed.Width);
            EXPECT_EQ(where.Height, changed.Height);
        }
        Composite(*gif, frame, control.TransparentColor, canvas);
        // Asserted, as later frames are drawn over this canvas and one wrong frame would spoil
        // them all.
        ASSERT_EQ(canvas, window.Frames[i]);
        if (i > 0 && changed.Width > 0)
            for (int y = 0; y < where.Height; ++y)
                for (int x = 0; x < where.Width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(where.Top + y) * c.Run.Width + where.Left + x;
                    const bool same = window.Frames[i - 1][at] == window.Frames[i][at];
                    // Checked both ways: an unchanged pixel stored in its colour would still
                    // composite correctly, but fails here.
                    ASSERT_EQ(frame.RasterBits[y * where.Width + x] == control.TransparentColor, same)
                        << "at " << where.Left + x << "," << where.Top + y;
                }
    }
    EXPECT_EQ(unchangedFrames > 0, c.HasUnchangedFrames);
}

constexpr Replay Wrapping{
    // The right axle passes the threshold at tick 7, a tick the file leaves out.
    .Width = 300, .Height = 200, .Start = {.CornerCount = 4, .SizeValue = 25, .CartX = 325, .ShowCornerPath = true},
    .Speed = 5.0, .Ticks = 20};
// With an odd count the last file frame follows the one before it by a single tick instead of two.
constexpr Replay OddTicks{
    .Width = 240, .Height = 180, .Start = {.CornerCount = 3, .SizeValue = 60, .CartX = 0, .ShowCornerPath = true},
    .Speed = 2.0, .Ticks = 7};
// Kept frames lie 0.2 pixels apart, so some of them come out identical to the one before.
constexpr Replay Slowest{
    .Width = 300, .Height = 200, .Start = {.CornerCount = 3, .SizeValue = 60, .CartX = 150, .ShowCornerPath = true},
    .Speed = 0.1, .Ticks = 30};

INSTANTIATE_TEST_SUITE_P(Replays, ExportMatchesTheWindow, testing::Values(
    ExportCase{"through_the_wrap_around", Wrapping, 11, true, false},
    ExportCase{"odd_tick_count", OddTicks, 5, false, false},
    ExportCase{"a_tenth_of_a_pixel_per_tick", Slowest, 16, false, true},
    ExportCase{"one_tick", {.Width = 100, .Height = 120, .Start = {}, .Speed = 5.0, .Ticks = 1}, 2, false, false}),
    [](const testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.Name); });

// The callback returns false at tick 3. The result must then be empty, and lastTick staying at 3
// shows that no later tick was reported.
TEST(Export, StopsWhenAskedAndSaysSo)
{
    int lastTick = 0;
    const auto result = animation_export::Export(
        OddTicks, [](std::span<const std::uint8_t>) { return true; },
        [&lastTick](int done, double) {
            lastTick = done;
            return done < 3;
        });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(lastTick, 3);
}

// The total grows before it is compared, so with no room the first byte already fails. The second
// case needs the OddTicks file to be larger than 2000 bytes; a smaller one would never fail and
// nothing would be thrown.
TEST(Export, AnOutputThatFailsIsAnError)
{
    // Failing at the header and in the middle of the frames.
    for (const std::size_t room : {std::size_t{0}, std::size_t{2000}}) {
        std::size_t written = 0;
        const auto fillUp = [&written, room](std::span<const std::uint8_t> bytes) {
            written += bytes.size();
            return written <= room;
        };
        EXPECT_THROW(animation_export::Export(OddTicks, fillUp, [](int, double) { return true; }), std::runtime_error)
            << "room for " << room << " bytes";
    }
}

} // namespace
