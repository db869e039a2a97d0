#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A white image with an alpha shape, generated on the CPU for textures that are tinted when
// drawn (discs, particles, rounded panels, their borders and shadows). Pixels are 32-bit
// ARGB8888 (SDL_PIXELFORMAT_ARGB8888), rows top to bottom, no padding.
//
// The rounded shapes are meant for 9-slice drawing: the shape's edge lies `Margin()` pixels
// inside the image edge, and `Corner()` pixels from each image edge the rows and columns become
// straight. Between the corners lies a straight strip `strip` pixels long (at least 1), which
// can be stretched, or repeated where stretching is slow.
class ProceduralImage {
public:
    // An antialiased filled disc touching the image edges.
    [[nodiscard]] static ProceduralImage Circle(int diameter);
    // A soft round spot: opaque in the centre, fading smoothly to nothing at the edge.
    [[nodiscard]] static ProceduralImage RadialGradient(int diameter);
    // A filled rounded rectangle with corner radius `radius` (0 gives square corners).
    [[nodiscard]] static ProceduralImage RoundedRect(int radius, int strip = 1);
    // Only the outline of RoundedRect(radius): a band `border` pixels wide along its edge.
    [[nodiscard]] static ProceduralImage RoundedRing(int radius, int border, int strip = 1);
    // The soft shadow of a rounded rectangle blurred by about `blur` pixels (a Gaussian with a
    // standard deviation of blur / 2).
    [[nodiscard]] static ProceduralImage Shadow(int radius, int blur, int strip = 1);

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] int Margin() const { return _margin; }
    [[nodiscard]] int Corner() const { return _corner; }
    // Length of the straight strip between two corners.
    [[nodiscard]] int Strip() const { return _width - 2 * _corner; }
    [[nodiscard]] const std::vector<std::uint32_t>& Pixels() const { return _pixels; }
    // Alpha 0..255 of the pixel at (x, y); 0 outside the image.
    [[nodiscard]] std::uint8_t Alpha(int x, int y) const;

private:
    ProceduralImage(int width, int height, int margin, int corner);
    void SetAlpha(int x, int y, float alpha);

    int _width = 0;
    int _height = 0;
    int _margin = 0;
    int _corner = 0;
    std::vector<std::uint32_t> _pixels;
};

}  // namespace engine
