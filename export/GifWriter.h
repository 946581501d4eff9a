#pragma once

#include <cstdint>
#include <functional>
#include <span>

struct GifFileType;

namespace gif {

// Receives the encoded bytes in order and says whether it kept them. giflib, a C library,
// calls it, so it must not throw.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;

// Where a frame lies on the screen.
struct FrameRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// An animated GIF written frame by frame through giflib: one global palette, looping
// forever, every frame left in place for the next one to draw over. Failures of giflib or
// of the sink are thrown as std::runtime_error.
class Writer {
public:
    // `palette` holds 0xRRGGBB colours, a power of two of them, at most 256.
    Writer(int width, int height, std::span<const std::uint32_t> palette, ByteSink sink);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts a frame; its rows of palette indices follow through PutRow, top to bottom.
    // `delay` is in hundredths of a second; pixels holding `transparentIndex` keep what the
    // frames before left there.
    void BeginFrame(const FrameRect& rect, int delay, int transparentIndex);

    // giflib masks the indices in place while it encodes them.
    void PutRow(std::span<std::uint8_t> indices);

    // Ends the file; a writer destroyed without it leaves the file unterminated.
    void Finish();

private:
    static int Output(GifFileType* file, const std::uint8_t* bytes, int size);
    void PutHeader(int width, int height, std::span<const std::uint32_t> palette);
    void Abandon() noexcept;
    void Check(int result) const;

    ByteSink m_sink;
    GifFileType* m_file = nullptr;
};

} // namespace gif
