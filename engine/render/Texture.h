#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

namespace engine {

class ProceduralImage;

// Insets in texture pixels that split a texture for 9-slice drawing: the corners keep their
// size, the edges stretch along one axis, the centre along both.
struct SliceBorder {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    [[nodiscard]] bool IsEmpty() const { return left <= 0.0f && top <= 0.0f && right <= 0.0f && bottom <= 0.0f; }
};

// An SDL texture owned by this object, with its size. A texture belongs to the SDL renderer
// that created it and must be destroyed before that renderer; the caches that hand textures
// out guarantee this. Textures are drawn with alpha blending and linear filtering.
class Texture {
public:
    // Takes ownership of `texture`. A null texture is empty (size 0) and the renderer draws it
    // as the placeholder colour.
    explicit Texture(SDL_Texture* texture);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture with the pixels of `surface` (not taken over). Returns null and sets `error`
    // (when given) if SDL cannot create it.
    [[nodiscard]] static std::unique_ptr<Texture> FromSurface(SDL_Renderer* renderer, SDL_Surface* surface,
                                                              std::string* error);
    // A texture of `width` x `height` ARGB8888 pixels, rows without padding. Null (with `error`)
    // if the pixels do not fill that size or SDL cannot create it.
    [[nodiscard]] static std::unique_ptr<Texture> FromPixels(SDL_Renderer* renderer, const std::vector<std::uint32_t>& pixels,
                                                             int width, int height, std::string* error);
    // The pixels of a generated image, its white turned to `tint` (alpha multiplied).
    [[nodiscard]] static std::vector<std::uint32_t> TintedPixels(const ProceduralImage& image, SDL_Color tint);
    // A texture of a generated image, its white pixels turned to `tint` (alpha multiplied).
    [[nodiscard]] static std::unique_ptr<Texture> FromImage(SDL_Renderer* renderer, const ProceduralImage& image,
                                                            std::string* error,
                                                            SDL_Color tint = SDL_Color{255, 255, 255, 255});

    [[nodiscard]] SDL_Texture* Native() const { return _texture; }
    // Unique among all textures of the run, unlike the address, which a later texture may reuse:
    // what caches of things made from a texture key on.
    [[nodiscard]] std::uint64_t Id() const { return _id; }
    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }

    // How DrawNineSlice splits this texture; empty by default (then it is simply stretched).
    [[nodiscard]] const SliceBorder& Slice() const { return _slice; }
    void SetSlice(const SliceBorder& slice) { _slice = slice; }

    // A copy of the pixels (ARGB8888, rows packed) for drawing without SDL; empty unless kept.
    [[nodiscard]] std::span<const std::uint32_t> KeptPixels() const { return _pixels; }
    // Keeps `pixels` as that copy; they must be what the texture was made from (a count not
    // matching its size is ignored).
    void KeepPixels(std::vector<std::uint32_t> pixels);

    // True for the placeholder handed out in place of an image that could not be loaded.
    [[nodiscard]] bool IsPlaceholder() const { return _placeholder; }
    void SetPlaceholder(bool placeholder) { _placeholder = placeholder; }

    // On a software renderer, images of ARGB8888 or ABGR8888 pixels are kept where they can be
    // read in place (no copy): true then, with the pixels, their pitch in bytes and their
    // format, until UnlockPixels. False for any other texture.
    [[nodiscard]] bool LockPixels(const void** pixels, int* pitch, Uint32* format) const;
    void UnlockPixels() const;

private:
    SDL_Texture* _texture = nullptr;
    std::uint64_t _id = 0;
    int _width = 0;
    int _height = 0;
    SliceBorder _slice;
    bool _placeholder = false;
    std::vector<std::uint32_t> _pixels;
    bool _readable = false;
};

}  // namespace engine
