#include "engine/render/ProceduralImage.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Signed distance from (px, py) to a rounded rectangle centred at (cx, cy) with half extents
// (hx, hy) and corner radius r; negative inside.
float RoundedRectDistance(float px, float py, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::abs(px - cx) - (hx - r);
    const float qy = std::abs(py - cy) - (hy - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - r;
}

// Pixel coverage of an edge at signed distance d from the pixel centre.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Square image for a rounded shape whose corner region reaches `reach` pixels past the margin.
struct SquareLayout {
    int margin;
    int corner;
    int size;
    float centre;
    float half;
};

SquareLayout Layout(int margin, int reach, int strip) {
    const int corner = margin + reach + 1;
    const int size = corner * 2 + std::max(strip, 1);
    return {margin, corner, size, size * 0.5f, size * 0.5f - static_cast<float>(margin)};
}

// Fills a square rounded-shape image from `alpha(px, py)` (pixel centres), which must be the
// same under mirroring about the centre and about the diagonal and, in a straight strip, the
// same all along it, as every shape here is: only the top-left quadrant is computed, its corner
// above the diagonal, a strip's pixels once per row (column), and the rest copied. The values
// are exactly those of computing every pixel, since mirrored centres lie at exactly opposite
// offsets, the distance treats the two axes alike, and along a strip only the offset across it
// enters the distance.
template <typename Alpha>
void FillSquare(std::vector<std::uint32_t>& pixels, int size, int corner, Alpha alpha) {
    const int half = (size + 1) / 2;
    const auto put = [&](int x, int y, std::uint32_t value) {
        const auto at = [&](int px, int py) {
            pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] = value;
        };
        at(x, y);
        at(size - 1 - x, y);
        at(x, size - 1 - y);
        at(size - 1 - x, size - 1 - y);
    };
    const auto pixel = [](float a) {
        return (static_cast<std::uint32_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)) << 24) | 0x00FFFFFFu;
    };
    std::vector<std::uint32_t> leftStrip(static_cast<std::size_t>(std::max(corner, 0)));
    for (int y = 0; y < half; ++y) {
        std::uint32_t topStrip = 0;
        for (int x = 0; x < half; ++x) {
            std::uint32_t value = 0;
            if (y < corner && x > corner) {
                value = topStrip;
            } else if (x < corner && y > corner) {
                value = leftStrip[static_cast<std::size_t>(x)];
            } else if (x < y) {
                // Its mirror across the diagonal lies on an earlier row.
                value = pixels[static_cast<std::size_t>(x) * static_cast<std::size_t>(size) + static_cast<std::size_t>(y)];
            } else {
                value = pixel(alpha(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            }
            if (y < corner && x == corner) topStrip = value;
            if (x < corner && y == corner) leftStrip[static_cast<std::size_t>(x)] = value;
            put(x, y, value);
        }
    }
}

}  // namespace

ProceduralImage::ProceduralImage(int width, int height, int margin, int corner)
    : _width(std::max(width, 1)),
      _height(std::max(height, 1)),
      _margin(margin),
      _corner(corner),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0x00FFFFFFu) {}

void ProceduralImage::SetAlpha(int x, int y, float alpha) {
    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] =
        (a << 24) | 0x00FFFFFFu;
}

std::uint8_t ProceduralImage::Alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return 0;
    }
    return static_cast<std::uint8_t>(
        _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] >> 24);
}

ProceduralImage ProceduralImage::Circle(int diameter) {
    diameter = std::max(diameter, 1);
    ProceduralImage image(diameter, diameter, 0, 0);
    const float r = diameter * 0.5f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) - r;
            image.SetAlpha(x, y, Coverage(d));
        }
    }
    return image;
}

ProceduralImage ProceduralImage::RadialGradient(int diameter) {
    diameter = std::max(diameter, 1);
    ProceduralImage image(diameter, diameter, 0, 0);
    const float r = diameter * 0.5f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const float t = std::clamp(std::hypot(x + 0.5f - r, y + 0.5f - r) / r, 0.0f, 1.0f);
            // Smoothstep from the centre out, squared so the core reads as a bright spot.
            const float s = 1.0f - t * t * (3.0f - 2.0f * t);
            image.SetAlpha(x, y, s * s);
        }
    }
    return image;
}

ProceduralImage ProceduralImage::RoundedRect(int radius, int strip) {
    radius = std::max(radius, 0);
    const SquareLayout l = Layout(1, radius, strip);
    ProceduralImage image(l.size, l.size, l.margin, l.corner);
    FillSquare(image._pixels, l.size, l.corner, [&](float px, float py) {
        return Coverage(RoundedRectDistance(px, py, l.centre, l.centre, l.half, l.half, static_cast<float>(radius)));
    });
    return image;
}

ProceduralImage ProceduralImage::RoundedRing(int radius, int border, int strip) {
    radius = std::max(radius, 0);
    border = std::max(border, 1);
    const SquareLayout l = Layout(1, std::max(radius, border), strip);
    ProceduralImage image(l.size, l.size, l.margin, l.corner);
    const auto b = static_cast<float>(border);
    const auto innerRadius = static_cast<float>(std::max(radius - border, 0));
    FillSquare(image._pixels, l.size, l.corner, [&](float px, float py) {
        const float outer = RoundedRectDistance(px, py, l.centre, l.centre, l.half, l.half, static_cast<float>(radius));
        const float inner = RoundedRectDistance(px, py, l.centre, l.centre, l.half - b, l.half - b, innerRadius);
        return Coverage(outer) - Coverage(inner);
    });
    return image;
}

ProceduralImage ProceduralImage::Shadow(int radius, int blur, int strip) {
    radius = std::max(radius, 0);
    blur = std::max(blur, 1);
    const float sigma = blur * 0.5f;
    // The Gaussian tail is below 1/255 past three standard deviations.
    const int spread = static_cast<int>(std::ceil(3.0f * sigma));
    const SquareLayout l = Layout(spread + 1, std::max(radius, spread), strip);
    ProceduralImage image(l.size, l.size, l.margin, l.corner);
    const float scale = 1.0f / (sigma * std::sqrt(2.0f));
    FillSquare(image._pixels, l.size, l.corner, [&](float px, float py) {
        const float d = RoundedRectDistance(px, py, l.centre, l.centre, l.half, l.half, static_cast<float>(radius));
        // A straight edge convolved with a Gaussian; close enough around the corners.
        return 0.5f * std::erfc(d * scale);
    });
    return image;
}

}  // namespace engine
