// Any sequence of pen, brush and primitive calls on a small image: nothing may touch memory
// outside the image, and no call may take time that grows with how far outside it reaches
// (libFuzzer's -timeout catches that).

#include "raster/Surface.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdint>
#include <vector>

namespace {

// Coordinates for the surface's calls, drawn from the fuzzer's bytes.
class Input : public FuzzInput {
public:
    using FuzzInput::FuzzInput;

    // Mostly near the image, sometimes anywhere in 32 bits.
    std::int32_t Coordinate()
    {
        const auto raw = Take<std::int32_t>();
        return (raw & 1) ? raw : static_cast<std::int16_t>(raw >> 1) % 700;
    }

    // Ellipse boxes up to 100,000 pixels on a side.
    std::int32_t EllipseCoordinate() { return Take<std::int32_t>() % 50'000; }

    raster::PixelRect Box(bool forEllipse)
    {
        raster::PixelRect box;
        for (std::int32_t* corner : {&box.X1, &box.Y1, &box.X2, &box.Y2})
            *corner = forEllipse ? EllipseCoordinate() : Coordinate();
        return box;
    }

    raster::PixelPoint Point()
    {
        const std::int32_t x = Coordinate();
        return {x, Coordinate()};
    }
};

constexpr int MaxSide = 512;
constexpr int MaxPolygonPoints = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    const int width = 1 + input.Take<std::uint16_t>() % MaxSide;
    const int height = 1 + input.Take<std::uint16_t>() % MaxSide;
    // Exactly the image's pixels, so that AddressSanitizer sees any stray write.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    raster::Surface surface(pixels.data(), width, height, width);

    std::vector<raster::PixelPoint> points;
    while (!input.Empty()) {
        switch (input.Take<std::uint8_t>() % 8) {
        case 0: surface.SetPenColor(input.Take<std::uint32_t>() & 0xFFFFFF); break;
        case 1: surface.SetBrushColor(input.Take<std::uint32_t>() & 0xFFFFFF); break;
        case 2:
            surface.SetBrushStyle(input.Take<std::uint8_t>() & 1 ? raster::BrushStyle::ForwardDiagonal
                                                                   : raster::BrushStyle::Solid);
            break;
        case 3: {
            points.resize(input.Take<std::uint8_t>() % (MaxPolygonPoints + 1));
            for (raster::PixelPoint& point : points)
                point = input.Point();
            surface.Polygon(points);
            break;
        }
        case 4: {
            const raster::PixelRect box = input.Box(false);
            surface.Rectangle(box.X1, box.Y1, box.X2, box.Y2);
            break;
        }
        case 5: {
            const raster::PixelRect box = input.Box(true);
            surface.Ellipse(box.X1, box.Y1, box.X2, box.Y2);
            break;
        }
        case 6: {
            const raster::PixelPoint point = input.Point();
            surface.MoveTo(point.X, point.Y);
            break;
        }
        case 7: {
            const raster::PixelPoint point = input.Point();
            surface.LineTo(point.X, point.Y);
            break;
        }
        }
    }
    return 0;
}
