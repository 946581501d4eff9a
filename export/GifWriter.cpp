/*
 * Encodes an animated GIF through giflib and passes the bytes to the caller's sink. The
 * constructor writes the header, palette and loop extension; each frame is then one BeginFrame
 * followed by its rows through PutRow, and Finish writes the trailer. A giflib error on the way
 * becomes an exception, and a writer destroyed before Finish leaves the output without a trailer.
 */
#include "export/GifWriter.h"

#include <gif_lib.h>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gif {
namespace {

[[noreturn]] void Fail(int error)
{
    // Null for a code giflib does not know; the number then goes into the message.
    const char* message = GifErrorString(error);
    throw std::runtime_error(message != nullptr ? message : "GIF error " + std::to_string(error));
}

// The application extension by which viewers loop an animation; a count of 0 is forever.
void PutLoopForever(GifFileType* file)
{
    static constexpr std::array<GifByteType, 11> Identifier{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static constexpr std::array<GifByteType, 3> LoopCount{1, 0, 0};
    if (EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(file, Identifier.size(), Identifier.data()) == GIF_ERROR
        || EGifPutExtensionBlock(file, LoopCount.size(), LoopCount.data()) == GIF_ERROR
        || EGifPutExtensionTrailer(file) == GIF_ERROR)
        Fail(file->Error);
}

} // namespace

Writer::Writer(int width, int height, std::span<const std::uint32_t> palette, ByteSink sink)
    : m_sink(std::move(sink))
{
    int error = 0;
    // giflib keeps this pointer for Output, so the writer must stay at its address while the file
    // is open.
    m_file = EGifOpen(this, &Writer::Output, &error);
    if (m_file == nullptr)
        Fail(error);
    EGifSetGifVersion(m_file, true); // transparency and delays need GIF89a
    try {
        PutHeader(width, height, palette);
    } catch (...) {
        Abandon(); // the destructor does not run for a constructor that throws
        throw;
    }
}

Writer::~Writer()
{
    Abandon();
}

void Writer::PutHeader(int width, int height, std::span<const std::uint32_t> palette)
{
    std::vector<GifColorType> colors;
    // 0x123456 gives red 0x12, green 0x34, blue 0x56; each cast drops the higher bits.
    for (const std::uint32_t rgb : palette)
        colors.push_back({static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                          static_cast<GifByteType>(rgb)});
    ColorMapObject* colorMap = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    if (colorMap == nullptr)
        throw std::invalid_argument("a GIF palette holds a power of two colours, at most 256");
    const int result = EGifPutScreenDesc(m_file, width, height, colorMap->BitsPerPixel, 0, colorMap);
    // giflib holds its own copy by now. Freed before the check, so that a throw does not leak it.
    GifFreeMapObject(colorMap);
    Check(result);
    PutLoopForever(m_file);
}

void Writer::Abandon() noexcept
{
    if (m_file == nullptr)
        return;
    // Closing writes the trailer; an abandoned file must not get one.
    m_sink = [](std::span<const std::uint8_t>) { return true; };
    EGifCloseFile(std::exchange(m_file, nullptr), nullptr);
}

void Writer::BeginFrame(const FrameRect& rect, int delay, int transparentIndex)
{
    // The picture stays in place after the frame, which lets the next one's transparent pixels
    // show it.
    const GraphicsControlBlock control{
        .DisposalMode = DISPOSE_DO_NOT,
        .UserInputFlag = false,
        .DelayTime = delay,
        .TransparentColor = transparentIndex,
    };
    std::array<GifByteType, 4> extension{};
    const auto length = EGifGCBToExtension(&control, extension.data());
    Check(EGifPutExtension(m_file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()));
    // Without a local palette the indices refer to the header's; without interlacing the rows go
    // top to bottom.
    Check(EGifPutImageDesc(m_file, rect.Left, rect.Top, rect.Width, rect.Height, false, nullptr));
}

void Writer::PutRow(std::span<std::uint8_t> indices)
{
    Check(EGifPutLine(m_file, indices.data(), static_cast<int>(indices.size())));
}

void Writer::Finish()
{
    // m_file is already null when closing fails, so the code arrives here and not through Check.
    int error = 0;
    // Closed, and freed, whatever the outcome.
    if (EGifCloseFile(std::exchange(m_file, nullptr), &error) == GIF_ERROR)
        Fail(error);
}

int Writer::Output(GifFileType* file, const std::uint8_t* bytes, int size)
{
    const Writer& writer = *static_cast<const Writer*>(file->UserData);
    // giflib takes a count other than size as a failed write, which is how a sink's false stops
    // the export.
    return writer.m_sink({bytes, static_cast<std::size_t>(size)}) ? size : 0;
}

void Writer::Check(int result) const
{
    if (result == GIF_ERROR)
        Fail(m_file->Error);
}

} // namespace gif
