/*
 * Shared helpers for the render tests: folders for content and output, a tilted camera, a model
 * matrix builder and pixel comparison. DifferingPixels reads both surfaces through PixelAt, which
 * decodes the pixel format, so surfaces of different formats compare by colour.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <SDL2/SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine::test {

inline std::filesystem::path ContentDir() { return std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content"; }

inline std::filesystem::path OutputDir() {
    const std::filesystem::path dir = std::filesystem::path(SANDFORGE_BINARY_DIR) / "test-output" / "render";
    std::filesystem::create_directories(dir);
    return dir;
}

// The game's kind of camera: orthographic, pitched down and turned, looking at `target`.
struct TiltedCamera {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};

    TiltedCamera(const Vector3& target, float pitchDegrees, float yawDegrees, float halfHeight, float aspect) {
        const Quaternion rotation = EulerDegrees({pitchDegrees, yawDegrees, 0.0f});
        const Vector3 forward = rotation * Axis::Forward;
        // Under an orthographic projection the distance does not change sizes. Fifty units keep
        // the scene around the target between the planes at 0.1 and 200.
        const Vector3 eye = target - forward * 50.0f;
        view = glm::lookAtLH(eye, target, rotation * Axis::Up);
        // halfHeight is in world units: with 6 and a picture 960 pixels high, one unit covers 960
        // / 12 = 80 pixels.
        projection = glm::orthoLH(-halfHeight * aspect, halfHeight * aspect, -halfHeight, halfHeight, 0.1f, 200.0f);
    }
    [[nodiscard]] Matrix4 ViewProjection() const { return projection * view; }
};

// The rightmost factor acts first, so a point is scaled along the model's own axes, then turned,
// then moved.
inline Matrix4 Place(const Vector3& position, const Vector3& scale, float yawDegrees = 0.0f) {
    Matrix4 m = glm::translate(Matrix4(1.0f), position);
    m = glm::rotate(m, glm::radians(yawDegrees), Axis::Up);
    return glm::scale(m, scale);
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The colour at (x, y) of an ARGB8888 or any other surface, as bytes.
inline SDL_Color PixelAt(SDL_Surface* surface, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    // Points outside give transparent black, so callers may probe past the edge.
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return c;
    }
    SDL_LockSurface(surface);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    // Pixels may be narrower than four bytes, so the bytes not copied must be zero.
    Uint32 value = 0;
    SDL_memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    SDL_UnlockSurface(surface);
    return c;
}

// Runs from 0 to 765 and leaves alpha out.
inline int ColorDistance(SDL_Color a, SDL_Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// How many pixels of `expected`'s size differ in colour between the two surfaces.
inline int DifferingPixels(SDL_Surface* expected, SDL_Surface* actual) {
    // Where `actual` is smaller, PixelAt gives black, which counts as a difference unless
    // `expected` is black there too.
    int differing = 0;
    for (int y = 0; y < expected->h; ++y) {
        for (int x = 0; x < expected->w; ++x) {
            differing += ColorDistance(PixelAt(expected, x, y), PixelAt(actual, x, y)) > 0 ? 1 : 0;
        }
    }
    return differing;
}

}  // namespace engine::test
