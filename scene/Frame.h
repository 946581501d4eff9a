#pragma once

#include "scene/CartPose.h"
#include "scene/SceneGeometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace raster {
class Surface;
}

namespace scene {

struct FrameInput {
    int CornerCount = 4;  // already read and clamped
    int SizeValue = 25;   // already read and clamped
    double CartX = 0;
    bool ShowCornerPath = false;
};

inline int Baseline(int height) { return height - 80; }

// The road polygon: columns -1..W, then (W + 1, H) and (-1, H); `out` holds W + 4 points.
void RoadOutline(const SceneGeometry& geometry, int width, int height, std::span<raster::PixelPoint> out);

// What the redraw keeps from one frame to the next while the corner count, the size value and
// the target's size stay the same: the road outline, a copy of the road and its hatch in the
// rows that the cart and the corner path can cover, and the corner path points computed so
// far. A frame drawn with it equals the frame drawn from nothing, pixel for pixel.
//
// Invariant: between two Draw calls nothing but the store writes into the pixels it drew into
// last. Its first target must be white; a target other than the last one (other pixels, size
// or stride) is cleared and drawn whole.
class FrameStore {
public:
    // A store for a single frame saves the copy of the band that only later frames would use.
    enum class Use { ManyFrames, OneFrame };
    explicit FrameStore(Use use = Use::ManyFrames);

    // Draws the frame and returns the part of the target that may differ from the frame
    // drawn before it.
    raster::PixelRect Draw(raster::Surface& surface, const FrameInput& input);

    // The geometry of the frame drawn last.
    const SceneGeometry& Geometry() const { return m_geometry; }

private:
    struct Key {
        int CornerCount;
        int SizeValue;
        int Width;
        int Height;
        bool operator==(const Key&) const = default;
    };
    struct Target {
        const std::uint32_t* Pixels;
        int Width;
        int Height;
        int Stride;
        bool operator==(const Target&) const = default;
    };

    void Rebuild(const Key& key);
    void DrawRoad(raster::Surface& surface);
    void RestoreBand(raster::Surface& surface, const raster::PixelRect& area) const;
    std::span<const raster::PixelPoint> PathTo(int leftAxle);

    bool m_keepsBand;
    std::optional<Key> m_key;
    SceneGeometry m_geometry;
    int m_baseline = 0;
    std::vector<raster::PixelPoint> m_road;
    // The full-width rows of m_bandArea, road and hatch alone; above and below them only the
    // road is ever drawn. Kept for many frames only.
    raster::PixelRect m_bandArea;
    std::vector<std::uint32_t> m_band;
    // Corner path points for the axle columns -100, -99, ...
    std::vector<raster::PixelPoint> m_path;

    // The frame last drawn and where.
    std::optional<Target> m_target;
    std::int32_t m_leftAxle = 0;
    bool m_showsPath = false;
    raster::PixelRect m_cart;
};

// Draws one whole frame onto a white surface: the kept path with an empty store.
void DrawFrame(raster::Surface& surface, const FrameInput& input);

} // namespace scene
