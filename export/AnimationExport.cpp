#include "export/AnimationExport.h"

#include "animation/AnimationState.h"
#include "raster/Image.h"
#include "scene/Colors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace animation_export {
namespace {

static_assert(TransparentIndex == scene::InFrame.size(), "the transparent entry follows the frame's colours");

constexpr std::uint32_t WhitePixel = raster::PixelFromColor(raster::White);

// The frame's colours as the image holds them; a pixel's palette index is its place here.
constexpr std::array<std::uint32_t, TransparentIndex> FramePixels = [] {
    std::array<std::uint32_t, TransparentIndex> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = raster::PixelFromColor(scene::InFrame[i]);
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

// Tells the frame's colours apart in one step: two bit ranges of a pixel, folded together, differ
// for every one of them.
constexpr std::size_t SlotOf(std::uint32_t pixel) { return ((pixel >> 5) ^ (pixel >> 22)) & 15u; }

struct PaletteSlot {
    std::uint32_t Pixel = 0;
    std::uint8_t Index = 0;
    bool Taken = false;
};

constexpr std::array<PaletteSlot, 16> PaletteSlots = [] {
    std::array<PaletteSlot, 16> slots{};
    for (std::size_t i = 0; i < FramePixels.size(); ++i) {
        PaletteSlot& slot = slots[SlotOf(FramePixels[i])];
        if (slot.Taken)
            throw std::logic_error("two colours share a slot"); // stops the compilation
        slot = {FramePixels[i], static_cast<std::uint8_t>(i), true};
    }
    // A free slot must match no pixel that falls into it: white belongs to another slot.
    for (PaletteSlot& slot : slots)
        if (!slot.Taken)
            slot.Pixel = FramePixels[0];
    return slots;
}();

[[noreturn, gnu::noinline]] void ThrowForeignColour()
{
    throw std::logic_error("a frame holds a colour outside the scene's");
}

// The palette index of a drawn pixel; called for every pixel written, so kept small enough to
// inline.
inline std::uint8_t PaletteIndex(std::uint32_t pixel)
{
    const PaletteSlot& slot = PaletteSlots[SlotOf(pixel)];
    if (slot.Pixel != pixel) [[unlikely]]
        ThrowForeignColour();
    return slot.Index;
}

const std::uint32_t* Row(const raster::Image& image, int y)
{
    return image.Bits() + static_cast<std::size_t>(y) * image.Width();
}

// Whether the columns [from, to) of a row are the same in both frames; memcmp compares
// many pixels at a time.
bool SpanEqual(const std::uint32_t* was, const std::uint32_t* is, int from, int to)
{
    return from >= to || std::memcmp(was + from, is + from, static_cast<std::size_t>(to - from) * sizeof(*is)) == 0;
}

// The smallest rectangle inside `within` holding every pixel in which the two frames differ;
// empty when they are equal there.
raster::PixelRect ChangedArea(const raster::Image& before, const raster::Image& after, const raster::PixelRect& within)
{
    const auto rowEqual = [&](int y) { return SpanEqual(Row(before, y), Row(after, y), within.X1, within.X2); };
    int top = within.Y1;
    while (top < within.Y2 && rowEqual(top))
        ++top;
    if (top >= within.Y2)
        return {};
    int end = within.Y2;
    while (rowEqual(end - 1))
        --end;

    // No column yet: the columns found widen it from both sides.
    raster::PixelRect area{within.X2, top, within.X1, end};
    for (int y = top; y < end; ++y) {
        const std::uint32_t* was = Row(before, y);
        const std::uint32_t* is = Row(after, y);
        // Only columns outside the area found so far can widen it.
        if (!SpanEqual(was, is, within.X1, area.X1)) {
            int left = within.X1;
            while (was[left] == is[left])
                ++left;
            area.X1 = left;
        }
        if (!SpanEqual(was, is, area.X2, within.X2)) {
            int right = within.X2;
            while (was[right - 1] == is[right - 1])
                --right;
            area.X2 = right;
        }
    }
    return area;
}

// Draws every file frame through one store into one kept image, and writes what changed
// since the frame before.
//
// Invariant: m_shown holds the file frame written last. The store's changed rectangle bounds
// where m_drawn differs from it, since the store drew nothing in between; only that rectangle
// is searched, and only it is copied over once written.
class FileFrames {
public:
    FileFrames(int width, int height, gif::ByteSink sink)
        : m_gif(width, height, Palette, std::move(sink))
        , m_drawn(width, height)
        , m_surface(m_drawn.MakeSurface())
    {
    }

    // Draws the frame for input.CartX, writes it and returns where the next tick starts from.
    double Add(const scene::FrameInput& input)
    {
        const animation::Redrawn redrawn = animation::Redraw(m_surface, input, m_store);
        if (!m_shown) {
            AddFirst();
            m_shown.emplace(m_drawn);
            return redrawn.CartX;
        }
        const raster::PixelRect changed = raster::Intersection(redrawn.Changed, {0, 0, m_drawn.Width(), m_drawn.Height()});
        if (const raster::PixelRect area = ChangedArea(*m_shown, m_drawn, changed); !area.Empty())
            AddArea(area);
        else
            AddUnchanged();
        Keep(changed);
        return redrawn.CartX;
    }

    void Finish() { m_gif.Finish(); }

private:
    void Keep(const raster::PixelRect& changed)
    {
        for (int y = changed.Y1; y < changed.Y2; ++y)
            std::copy(Row(m_drawn, y) + changed.X1, Row(m_drawn, y) + changed.X2,
                      m_shown->Bits() + static_cast<std::size_t>(y) * m_shown->Width() + changed.X1);
    }

    // Nothing is shown before it, so the first frame is written whole.
    void AddFirst()
    {
        const int width = m_drawn.Width();
        m_gif.BeginFrame({0, 0, width, m_drawn.Height()}, FileFrameDelay, TransparentIndex);
        m_row.resize(static_cast<std::size_t>(width));
        for (int y = 0; y < m_drawn.Height(); ++y) {
            const std::uint32_t* is = Row(m_drawn, y);
            // A row equal to the one above, as most of the white sky is, keeps the indices
            // already there: giflib's masking leaves indices inside the palette as they are.
            if (y == 0 || !SpanEqual(Row(m_drawn, y - 1), is, 0, width))
                for (int x = 0; x < width; ++x)
                    m_row[x] = PaletteIndex(is[x]);
            m_gif.PutRow(m_row);
        }
    }

    void AddArea(const raster::PixelRect& area)
    {
        const int width = static_cast<int>(area.Width());
        m_gif.BeginFrame({area.X1, area.Y1, width, static_cast<int>(area.Height())}, FileFrameDelay, TransparentIndex);
        m_row.resize(static_cast<std::size_t>(width));
        for (int y = area.Y1; y < area.Y2; ++y) {
            const std::uint32_t* was = Row(*m_shown, y) + area.X1;
            const std::uint32_t* is = Row(m_drawn, y) + area.X1;
            for (int x = 0; x < width; ++x)
                m_row[x] = is[x] == was[x] ? TransparentIndex : PaletteIndex(is[x]);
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
    raster::Image m_drawn;
    raster::Surface m_surface;
    scene::FrameStore m_store;
    std::optional<raster::Image> m_shown; // none before the first frame
    std::vector<std::uint8_t> m_row;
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
        return frames.Add(input);
    };
    const scene::SceneGeometry geometry = scene::ComputeSceneGeometry(input.CornerCount, input.SizeValue);

    double cartX = drawTick(replay.Start.CartX);
    for (int tick = 1; tick <= replay.Ticks; ++tick) {
        const bool inFile = tick % TicksPerFileFrame == 0 || tick == replay.Ticks;
        const double drawn = animation::Tick(cartX, replay.Speed);
        cartX = inFile ? drawTick(drawn) : animation::TickUnseen(cartX, replay.Speed, geometry, replay.Width);
        if (!tickDone(tick, drawn))
            return std::nullopt;
    }
    frames.Finish();
    return cartX;
}

} // namespace animation_export
