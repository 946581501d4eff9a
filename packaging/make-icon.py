#!/usr/bin/env python3
"""Draws the program icon: an orange small stellated dodecahedron, as PNGs and as SVG.

Usage: make-icon.py WINDOW_ICON.png ICON_DIR

Writes the window's own 64x64 RGBA icon to WINDOW_ICON.png and, for launchers and
software centres, ICON_DIR/kantrollbahn-N.png at the other hicolor sizes and
ICON_DIR/kantrollbahn.svg. Only the standard library is used, so anyone can redraw
the committed icons.

A PNG is rendered with a z-buffer at a finer raster (at least 256 pixels across)
and averaged down, which gives smooth edges and a soft alpha rim. The SVG paints
the same facets back to front. Margin and outline are fractions of the side, so
every size shows the same picture.
"""

import math
import pathlib
import struct
import sys
import zlib

WINDOW_ICON_SIZE = 64
LAUNCHER_ICON_SIZES = (16, 32, 48, 128, 256)
MIN_RASTER_SIDE = 256
# Fractions of the icon's side: the free border around the star and the width of its dark rim.
MARGIN = 2.5 / 64
OUTLINE_WIDTH = 0.75 / 64
GOLDEN = (1 + math.sqrt(5)) / 2

# From dark to light; facets turned away from the light take the dark end.
ORANGE_RAMP = [(110, 38, 0), (196, 84, 0), (245, 130, 10), (255, 178, 60), (255, 226, 150)]
OUTLINE = (70, 24, 0)
LIGHT = (-0.45, -0.6, -0.66)


def normalized(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def icosahedron_vertices():
    vertices = []
    for s1 in (-1, 1):
        for s2 in (-1, 1):
            vertices += [(0, s1, s2 * GOLDEN), (s1, s2 * GOLDEN, 0), (s2 * GOLDEN, 0, s1)]
    return vertices


def icosahedron_faces(vertices):
    edge = 2.0
    close = lambda a, b: abs(math.dist(vertices[a], vertices[b]) - edge) < 1e-9
    n = len(vertices)
    return [(a, b, c) for a in range(n) for b in range(a + 1, n) for c in range(b + 1, n)
            if close(a, b) and close(b, c) and close(a, c)]


def core_vertex(direction, vertices):
    """Where the ray along `direction` leaves the core: the nearest of the pentagram planes.

    Each pentagram face lies in the plane through the five neighbours of an
    icosahedron vertex, so the core dodecahedron is the intersection of the
    half-spaces below those twelve planes.
    """
    # Neighbouring vertices are an edge (length 2) apart, so v.n = |v|^2 - 2 for a neighbour n.
    radius = math.sqrt(dot(vertices[0], vertices[0]))
    plane_distance = (radius * radius - 2) / radius
    scales = [plane_distance / dot(direction, normalized(w))
              for w in vertices if dot(direction, normalized(w)) > 1e-9]
    return tuple(c * min(scales) for c in direction)


def stellated_dodecahedron_triangles():
    """Twelve five-sided spikes, one per icosahedron vertex, as 60 outward-facing triangles."""
    vertices = icosahedron_vertices()
    faces = icosahedron_faces(vertices)
    core = {face: core_vertex(normalized(tuple(sum(vertices[i][k] for i in face) / 3 for k in range(3))),
                              vertices)
            for face in faces}
    triangles = []
    for apex_index, apex in enumerate(vertices):
        around = [face for face in faces if apex_index in face]
        for face in around:
            for other in around:
                shared = set(face) & set(other)
                if other != face and len(shared) == 2:
                    triangles.append(outward((apex, core[face], core[other])))
    return unique(triangles)


def outward(triangle):
    a, b, c = triangle
    centre = tuple(sum(p[k] for p in triangle) / 3 for k in range(3))
    return triangle if dot(cross(sub(b, a), sub(c, a)), centre) > 0 else (a, c, b)


def unique(triangles):
    seen, result = set(), []
    for triangle in triangles:
        key = frozenset(tuple(round(c, 9) for c in p) for p in triangle)
        if key not in seen:
            seen.add(key)
            result.append(triangle)
    return result


def rotated(point, yaw, pitch):
    x, y, z = point
    x, z = x * math.cos(yaw) + z * math.sin(yaw), -x * math.sin(yaw) + z * math.cos(yaw)
    y, z = y * math.cos(pitch) - z * math.sin(pitch), y * math.sin(pitch) + z * math.cos(pitch)
    return x, y, z


def facet_colour(triangle):
    a, b, c = triangle
    normal = normalized(cross(sub(b, a), sub(c, a)))
    # Screen y points down, so a normal facing the viewer has negative z here.
    brightness = max(0.0, dot(normal, normalized(LIGHT)))
    brightness = 0.15 + 0.85 * brightness
    position = brightness * (len(ORANGE_RAMP) - 1)
    low = min(int(position), len(ORANGE_RAMP) - 2)
    t = position - low
    return tuple(round(x + (y - x) * t) for x, y in zip(ORANGE_RAMP[low], ORANGE_RAMP[low + 1]))


def on_screen(triangles, side):
    """Projects onto a side x side square: x right, y down, depth kept; the star centred, MARGIN free."""
    extent = max(math.hypot(p[0], p[1]) for t in triangles for p in t)
    scale = (side / 2 - side * MARGIN) / extent
    return [tuple((side / 2 + p[0] * scale, side / 2 + p[1] * scale, p[2]) for p in t) for t in triangles]


def rasterise(triangles, side):
    """Returns a side x side grid of colours (None for background), nearest facet wins."""
    colours = [[None] * side for _ in range(side)]
    depth = [[math.inf] * side for _ in range(side)]
    for triangle, (a, b, c) in zip(triangles, on_screen(triangles, side)):
        colour = facet_colour(triangle)
        area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        if abs(area) < 1e-12:
            continue
        xs, ys = (a[0], b[0], c[0]), (a[1], b[1], c[1])
        for y in range(max(0, int(min(ys))), min(side, int(max(ys)) + 1)):
            for x in range(max(0, int(min(xs))), min(side, int(max(xs)) + 1)):
                px, py = x + 0.5, y + 0.5
                wa = ((b[0] - px) * (c[1] - py) - (b[1] - py) * (c[0] - px)) / area
                wb = ((c[0] - px) * (a[1] - py) - (c[1] - py) * (a[0] - px)) / area
                wc = 1 - wa - wb
                if min(wa, wb, wc) < 0:
                    continue
                z = wa * a[2] + wb * b[2] + wc * c[2]
                if z < depth[y][x]:
                    depth[y][x] = z
                    colours[y][x] = colour
    return colours


def with_outline(colours, width):
    """Rings the silhouette with a dark rim so the star reads on light and dark panels alike.

    A background pixel joins the rim when a covered pixel lies within `width` of it. The
    covered pixel nearest to it always has a background 4-neighbour (the step towards it
    would be nearer otherwise), so stamping a disc around those edge pixels is enough.
    """
    side = len(colours)
    result = [row[:] for row in colours]
    reach = int(width)
    disc = [(i, j) for j in range(-reach, reach + 1) for i in range(-reach, reach + 1) if i * i + j * j <= width * width]
    background = lambda x, y: 0 <= x < side and 0 <= y < side and colours[y][x] is None
    for y in range(side):
        for x in range(side):
            if colours[y][x] is None or not any(background(x + i, y + j) for i, j in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                continue
            for i, j in disc:
                if background(x + i, y + j):
                    result[y + j][x + i] = OUTLINE
    return result


def downsampled(colours, size):
    """Averages each block of the finer raster into one RGBA pixel (premultiplied average)."""
    supersample = len(colours) // size
    pixels = []
    block = supersample * supersample
    for y in range(size):
        row = []
        for x in range(size):
            covered = [colours[y * supersample + j][x * supersample + i]
                       for j in range(supersample) for i in range(supersample)]
            covered = [c for c in covered if c is not None]
            if not covered:
                row.append((0, 0, 0, 0))
                continue
            rgb = tuple(round(sum(c[k] for c in covered) / len(covered)) for k in range(3))
            row.append(rgb + (round(255 * len(covered) / block),))
        pixels.append(row)
    return pixels


def icon_pixels(triangles, size):
    supersample = max(4, -(-MIN_RASTER_SIDE // size))
    side = size * supersample
    return downsampled(with_outline(rasterise(triangles, side), side * OUTLINE_WIDTH), size)


def png_bytes(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def svg_text(triangles):
    """The facets that face the viewer, painted from the farthest to the nearest.

    The rim is every facet filled and stroked with round joins at twice its width: the
    union of those is the silhouette widened by the rim, as the PNGs draw it. Each facet
    also gets a hairline of its own colour so the rim does not show through the seams.
    """
    side = WINDOW_ICON_SIZE
    visible = sorted(((triangle, screen) for triangle, screen in zip(triangles, on_screen(triangles, side))
                      if cross(sub(triangle[1], triangle[0]), sub(triangle[2], triangle[0]))[2] < 0),
                     key=lambda pair: -sum(p[2] for p in pair[1]))
    path = lambda screen: "M" + " ".join("%.3f,%.3f" % p[:2] for p in screen) + "Z"
    rim = hex_colour(OUTLINE)
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % ((side,) * 4),
             '<path fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round" d="%s"/>'
             % (rim, rim, 2 * side * OUTLINE_WIDTH, "".join(path(screen) for _, screen in visible))]
    for triangle, screen in visible:
        colour = hex_colour(facet_colour(triangle))
        lines.append('<path fill="%s" stroke="%s" stroke-width="0.1" stroke-linejoin="round" d="%s"/>'
                     % (colour, colour, path(screen)))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-icon.py WINDOW_ICON.png ICON_DIR")
    window_icon, icon_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    # Nearly along a five-fold axis, tilted a little: a ten-pointed outline that still looks solid.
    triangles = [tuple(rotated(p, 0.08, 0.68) for p in t) for t in stellated_dodecahedron_triangles()]
    with open(window_icon, "wb") as out:
        out.write(png_bytes(icon_pixels(triangles, WINDOW_ICON_SIZE)))
    icon_dir.mkdir(parents=True, exist_ok=True)
    for size in LAUNCHER_ICON_SIZES:
        (icon_dir / ("kantrollbahn-%d.png" % size)).write_bytes(png_bytes(icon_pixels(triangles, size)))
    (icon_dir / "kantrollbahn.svg").write_text(svg_text(triangles))


if __name__ == "__main__":
    main()
