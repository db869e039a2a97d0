/*
 * Turns surfaces, packed pixel arrays and generated images into SDL textures owned by Texture
 * objects. The factories form a chain: FromImage tints the pixels for FromPixels, which wraps them
 * in a temporary surface for FromSurface. That one first tries ReadableTexture and marks the
 * result readable, the flag LockPixels and UnlockPixels go by; otherwise it falls back to a static
 * texture.
 */
#include "engine/render/Texture.h"

#include <vector>

#include <fmt/format.h>

#include "engine/render/ProceduralImage.h"

namespace engine {

namespace {
// Starts at 1, so no texture carries the 0 that `_id` defaults to.
std::uint64_t g_nextTextureId = 1;
}  // namespace

Texture::Texture(SDL_Texture* texture) : _texture(texture), _id(g_nextTextureId++) {
    if (_texture == nullptr) {
        return;
    }
    SDL_QueryTexture(_texture, nullptr, nullptr, &_width, &_height);
    // Set here so that both kinds of texture draw alike; a caller wanting other scaling, as
    // TextureCache::Placeholder does, changes it afterwards.
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
}

Texture::~Texture() {
    if (_texture != nullptr) {
        SDL_DestroyTexture(_texture);
    }
}

void Texture::KeepPixels(std::vector<std::uint32_t> pixels) {
    // Widened before multiplying, so the product cannot overflow an int. A mismatch leaves any
    // earlier copy in place.
    if (_texture != nullptr && pixels.size() == static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height)) {
        _pixels = std::move(pixels);
    }
}

namespace {

// SDL's software renderer keeps a streaming texture of a format it draws natively in a surface
// that locking hands out as it is, so the pixels can be read without a copy. Such a texture
// draws as the static one SDL_CreateTextureFromSurface makes of the same pixels.
SDL_Texture* ReadableTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    SDL_RendererInfo info{};
    // A raw copy would lose a colour key, and a surface that must be locked cannot have its pixels
    // read directly. Null here is no error: FromSurface then takes the static path.
    if ((format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) || SDL_HasColorKey(surface) ||
        SDL_MUSTLOCK(surface) || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (texture == nullptr) {
        return nullptr;
    }
    Uint8 r = 255;
    Uint8 g = 255;
    Uint8 b = 255;
    Uint8 a = 255;
    // Copying the pixels does not carry over the surface's modulation, so it is moved to the
    // texture separately.
    SDL_GetSurfaceColorMod(surface, &r, &g, &b);
    SDL_GetSurfaceAlphaMod(surface, &a);
    if (SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    return texture;
}

}  // namespace

bool Texture::LockPixels(const void** pixels, int* pitch, Uint32* format) const {
    void* locked = nullptr;
    // `_readable` is tested first, so an empty texture never reaches SDL. On false `pixels` is
    // untouched, though `format` may already be written.
    if (!_readable || SDL_QueryTexture(_texture, format, nullptr, nullptr, nullptr) != 0 ||
        SDL_LockTexture(_texture, nullptr, &locked, pitch) != 0) {
        return false;
    }
    *pixels = locked;
    return true;
}

void Texture::UnlockPixels() const {
    if (_readable) {
        SDL_UnlockTexture(_texture);
    }
}

std::unique_ptr<Texture> Texture::FromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::string* error) {
    if (surface != nullptr) {
        if (SDL_Texture* readable = ReadableTexture(renderer, surface); readable != nullptr) {
            auto texture = std::make_unique<Texture>(readable);
            texture->_readable = true;
            return texture;
        }
    }
    SDL_Texture* texture = surface != nullptr ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    if (texture == nullptr) {
        // Without a surface SDL was never called, so its last error would be unrelated; a fixed
        // text is used instead.
        if (error != nullptr) {
            *error = fmt::format("cannot create a texture: {}", surface != nullptr ? SDL_GetError() : "no pixels");
        }
        return nullptr;
    }
    return std::make_unique<Texture>(texture);
}

std::vector<std::uint32_t> Texture::TintedPixels(const ProceduralImage& image, SDL_Color tint) {
    std::vector<std::uint32_t> pixels(image.Pixels());
    const std::uint32_t rgb = (std::uint32_t{tint.r} << 16) | (std::uint32_t{tint.g} << 8) | std::uint32_t{tint.b};
    for (std::uint32_t& pixel : pixels) {
        // Rounds to nearest: alpha 200 with tint alpha 128 gives (25600 + 127) / 255 = 100. The
        // source's colour is dropped, and even transparent pixels take the tint's, so linear
        // filtering does not bleed another colour into the edges.
        const std::uint32_t alpha = ((pixel >> 24) * tint.a + 127) / 255;
        pixel = (alpha << 24) | rgb;
    }
    return pixels;
}

std::unique_ptr<Texture> Texture::FromPixels(SDL_Renderer* renderer, const std::vector<std::uint32_t>& pixels, int width,
                                             int height, std::string* error) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        if (error != nullptr) {
            *error = fmt::format("cannot create a texture: {} pixels for {}x{}", pixels.size(), width, height);
        }
        return nullptr;
    }
    // SDL only reads the pixels while copying them into the texture.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    // The surface only borrows `pixels`, so freeing it leaves the vector alone. If SDL could not
    // make it, FromSurface reports "no pixels" and SDL_FreeSurface ignores the null.
    std::unique_ptr<Texture> texture = FromSurface(renderer, surface, error);
    SDL_FreeSurface(surface);
    return texture;
}

std::unique_ptr<Texture> Texture::FromImage(SDL_Renderer* renderer, const ProceduralImage& image, std::string* error,
                                            SDL_Color tint) {
    return FromPixels(renderer, TintedPixels(image, tint), image.Width(), image.Height(), error);
}

}  // namespace engine
