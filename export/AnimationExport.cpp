#include "AnimationExport.h"

#include "AnimationState.h"
#include "Colors.h"
#include "Image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace animation_export {
namespace {

static_assert(TransparentIndex == scene::InFrame.size(), "the transparent entry follows the frame's colours");

constexpr std::uint32_t WhitePixel = scene::PixelFromColor(scene::White);

// The frame's colours as the image holds them; a pixel's palette index is its place here.
constexpr std::array<std::uint32_t, TransparentIndex> FramePixels = [] {
    std::array<std::uint32_t, TransparentIndex> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = scene::PixelFromColor(scene::InFrame[i]);
    return pixels;
}();

// The frame's colours, then the transparent entry, shown as white by viewers without transparency.
constexpr std::array<std::uint32_t, TransparentIndex + 1> Palette = [] {
    std::array<std::uint32_t, TransparentIndex + 1> palette{};
    std::copy(FramePixels.begin(), FramePixels.end(), palette.begin());
    palette[TransparentIndex] = WhitePixel;
    for (std::uint32_t& rgb : palette)
        rgb &= 0xFFFFFFu; // without the image's opaque alpha byte
    return palette;
}();

// The palette index of a drawn pixel. Pixels come in runs, so the last one found is tried first.
class PaletteIndex {
public:
    std::uint8_t operator()(std::uint32_t pixel)
    {
        if (pixel == m_lastPixel)
            return m_lastIndex;
        const auto found = std::find(FramePixels.begin(), FramePixels.end(), pixel);
        if (found == FramePixels.end())
            throw std::logic_error("a frame holds a colour outside the scene's");
        m_lastPixel = pixel;
        m_lastIndex = static_cast<std::uint8_t>(found - FramePixels.begin());
        return m_lastIndex;
    }

private:
    std::uint32_t m_lastPixel = FramePixels[0];
    std::uint8_t m_lastIndex = 0;
};

// Inclusive bounds.
struct Area {
    int Left;
    int Top;
    int Right;
    int Bottom;
};

const std::uint32_t* Row(const scene::Image& image, int y)
{
    return image.Bits() + static_cast<std::size_t>(y) * image.Width();
}

// Whether the columns [from, to) of a row are the same in both frames; memcmp compares
// many pixels at a time.
bool SpanEqual(const std::uint32_t* was, const std::uint32_t* is, int from, int to)
{
    return from >= to || std::memcmp(was + from, is + from, static_cast<std::size_t>(to - from) * sizeof(*is)) == 0;
}

bool RowsEqual(const scene::Image& a, const scene::Image& b, int y)
{
    return SpanEqual(Row(a, y), Row(b, y), 0, a.Width());
}

// The smallest area holding every pixel in which the two frames differ; none when equal.
std::optional<Area> ChangedArea(const scene::Image& before, const scene::Image& after)
{
    int top = 0;
    while (top < after.Height() && RowsEqual(before, after, top))
        ++top;
    if (top == after.Height())
        return std::nullopt;
    int bottom = after.Height() - 1;
    while (RowsEqual(before, after, bottom))
        --bottom;

    Area area{after.Width(), top, -1, bottom};
    for (int y = top; y <= bottom; ++y) {
        const std::uint32_t* was = Row(before, y);
        const std::uint32_t* is = Row(after, y);
        // Only columns outside the area found so far can widen it.
        if (!SpanEqual(was, is, 0, area.Left)) {
            int left = 0;
            while (was[left] == is[left])
                ++left;
            area.Left = left;
        }
        if (!SpanEqual(was, is, area.Right + 1, after.Width())) {
            int right = after.Width() - 1;
            while (was[right] == is[right])
                --right;
            area.Right = right;
        }
    }
    return area;
}

// Draws each file frame onto a white image and writes what changed since the frame before.
class FileFrames {
public:
    FileFrames(int width, int height, gif::ByteSink sink)
        : m_gif(width, height, Palette, std::move(sink))
        , m_shown(width, height)
        , m_drawn(width, height)
    {
    }

    scene::Surface Blank()
    {
        std::fill_n(m_drawn.Bits(), static_cast<std::size_t>(m_drawn.Width()) * m_drawn.Height(), WhitePixel);
        return m_drawn.MakeSurface();
    }

    // Writes the frame drawn since Blank().
    void Add()
    {
        const std::optional<Area> changed
            = m_first ? Area{0, 0, m_drawn.Width() - 1, m_drawn.Height() - 1} : ChangedArea(m_shown, m_drawn);
        if (changed)
            AddArea(*changed);
        else
            AddUnchanged();
        m_first = false;
        std::swap(m_shown, m_drawn);
    }

    void Finish() { m_gif.Finish(); }

private:
    void AddArea(const Area& area)
    {
        const int width = area.Right - area.Left + 1;
        m_gif.BeginFrame({area.Left, area.Top, width, area.Bottom - area.Top + 1}, FileFrameDelay, TransparentIndex);
        m_row.resize(static_cast<std::size_t>(width));
        for (int y = area.Top; y <= area.Bottom; ++y) {
            const std::uint32_t* was = Row(m_shown, y) + area.Left;
            const std::uint32_t* is = Row(m_drawn, y) + area.Left;
            for (int x = 0; x < width; ++x)
                m_row[x] = (!m_first && is[x] == was[x]) ? TransparentIndex : m_index(is[x]);
            m_gif.PutRow(m_row);
        }
    }

    // A GIF frame needs at least one pixel: one that keeps what is there.
    void AddUnchanged()
    {
        m_row.assign(1, TransparentIndex);
        m_gif.BeginFrame({0, 0, 1, 1}, FileFrameDelay, TransparentIndex);
        m_gif.PutRow(m_row);
    }

    gif::Writer m_gif;
    scene::Image m_shown;
    scene::Image m_drawn;
    std::vector<std::uint8_t> m_row;
    PaletteIndex m_index;
    bool m_first = true;
};

} // namespace

int FileFrameCount(int ticks)
{
    return ticks / TicksPerFileFrame + 1 + (ticks % TicksPerFileFrame != 0 ? 1 : 0);
}

std::optional<double> Export(const Replay& replay, gif::ByteSink sink, const TickDone& tickDone)
{
    FileFrames frames(replay.Width, replay.Height, std::move(sink));
    scene::FrameInput input = replay.Start;
    const auto drawTick = [&](double cartX) {
        input.CartX = cartX;
        scene::Surface surface = frames.Blank();
        const double next = animation::Redraw(surface, input);
        frames.Add();
        return next;
    };
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(input.CornerCount, input.SizeValue);

    double cartX = drawTick(replay.Start.CartX);
    for (int tick = 1; tick <= replay.Ticks; ++tick) {
        const bool inFile = tick % TicksPerFileFrame == 0 || tick == replay.Ticks;
        cartX = inFile ? drawTick(animation::Tick(cartX, replay.Speed))
                       : animation::TickUnseen(cartX, replay.Speed, geometry, replay.Width);
        if (!tickDone(tick))
            return std::nullopt;
    }
    frames.Finish();
    return cartX;
}

} // namespace animation_export
