// icon_tool: draws the resource icons as shaded white pictures that the UI tints (an image's
// colour multiplies them), so one picture serves every colour the content gives it:
//
//   icon_tool --out content/textures/icons
//
// writes Spice.png (a lit orb) and Metal.png (an ingot). Light comes from the upper left; each
// icon has a darker rim so it reads on light and dark panels alike. Pixels are supersampled
// 4x4, so edges are smooth; the output is the same bytes for the same size.
#include <CLI/CLI.hpp>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace {

struct Shade {
    float value = 0.0f;  // brightness 0..1 (multiplies the tint)
    float alpha = 0.0f;  // coverage 0..1
};

// A shader gives the shade at a point of the unit square (x right, y down, both 0..1).
using Shader = std::function<Shade(float x, float y)>;

bool Write(const std::filesystem::path& path, int size, const Shader& shader) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        std::cerr << "icon_tool: " << SDL_GetError() << '\n';
        return false;
    }
    constexpr int kSamples = 4;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float value = 0.0f;
            float alpha = 0.0f;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size);
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size);
                    const Shade s = shader(x, y);
                    value += s.value * s.alpha;
                    alpha += s.alpha;
                }
            }
            // Colour is stored unpremultiplied: the average brightness of the covered samples.
            const float v = alpha > 0.0f ? value / alpha : 0.0f;
            alpha /= kSamples * kSamples;
            std::uint8_t* p = pixels + py * surface->pitch + px * 4;
            const auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
            p[0] = p[1] = p[2] = byte(v);
            p[3] = byte(alpha);
        }
    }
    const bool ok = IMG_SavePNG(surface, path.string().c_str()) == 0;
    if (!ok) std::cerr << "icon_tool: cannot write " << path.string() << ": " << IMG_GetError() << '\n';
    SDL_FreeSurface(surface);
    return ok;
}

// A sphere lit from the upper left, with a rim and a soft glint.
Shade Orb(float x, float y) {
    const float dx = (x - 0.5f) / 0.46f;
    const float dy = (y - 0.5f) / 0.46f;
    const float r2 = dx * dx + dy * dy;
    if (r2 > 1.0f) return {};
    const float nz = std::sqrt(1.0f - r2);
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;  // normalised enough for shading
    const float lambert = std::max(0.0f, dx * lx + dy * ly + nz * lz);
    float value = 0.58f + 0.42f * lambert;
    const float r = std::sqrt(r2);
    if (r > 0.91f) value *= 0.62f;  // the rim
    // A small glint, brighter than the body around it.
    const float gx = dx + 0.38f, gy = dy + 0.42f;
    if (gx * gx + gy * gy < 0.035f) value = 1.0f;
    return {value, 1.0f};
}

// An ingot seen slightly from above: a lit top face over a front face, a darker end, a rim.
Shade Ingot(float x, float y) {
    // Front face: a trapezoid from y 0.42 to 0.86, wider at its base.
    const auto inFront = [](float px, float py) {
        if (py < 0.42f || py > 0.86f) return false;
        const float t = (py - 0.42f) / 0.44f;
        const float half = 0.36f + 0.08f * t;
        return std::abs(px - 0.5f) <= half;
    };
    // Top face: a narrower trapezoid from y 0.2 to 0.42.
    const auto inTop = [](float px, float py) {
        if (py < 0.2f || py > 0.42f) return false;
        const float t = (py - 0.2f) / 0.22f;
        const float half = 0.26f + 0.10f * t;
        return std::abs(px - 0.5f) <= half;
    };
    const bool front = inFront(x, y);
    const bool top = inTop(x, y);
    if (!front && !top) return {};
    // The rim: points near the outline (any neighbour outside) are darker.
    constexpr float kRim = 0.035f;
    const bool rim = !(inFront(x - kRim, y) || inTop(x - kRim, y)) || !(inFront(x + kRim, y) || inTop(x + kRim, y)) ||
                     !(inFront(x, y - kRim) || inTop(x, y - kRim)) || !(inFront(x, y + kRim) || inTop(x, y + kRim));
    float value = top ? 1.0f : 0.78f - 0.12f * (y - 0.42f) / 0.44f;
    if (front && x > 0.5f + 0.30f) value *= 0.82f;  // the shaded end
    if (rim) value *= 0.6f;
    return {value, 1.0f};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Draws the resource icons as shaded white PNGs for tinting."};
    std::filesystem::path out = "content/textures/icons";
    int size = 128;
    cli.add_option("--out", out, "The folder to write into");
    cli.add_option("--size", size, "Width and height in pixels")->check(CLI::Range(16, 1024));
    CLI11_PARSE(cli, argc, argv);

    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::cerr << "icon_tool: cannot create " << out.string() << ": " << error.message() << '\n';
        return 1;
    }
    const bool ok = Write(out / "Spice.png", size, Orb) && Write(out / "Metal.png", size, Ingot);
    if (ok) std::cout << "icon_tool: wrote Spice.png and Metal.png to " << out.string() << '\n';
    return ok ? 0 : 1;
}
