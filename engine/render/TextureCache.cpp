/*
 * Hands out textures by reference, making each on first request and keeping it for later ones.
 * File images go through LoadNamed or Load into one map, where a null entry marks a failed load
 * and is answered with the placeholder. The built-in shapes go through Generated, one slot each.
 * Failures are logged and still leave a Texture to return, so callers have no null reference to
 * deal with.
 */
#include "engine/render/TextureCache.h"

#include <SDL2/SDL_image.h>
#include <fmt/format.h>

#include "engine/render/RenderLog.h"

namespace engine {

namespace {

constexpr int kGeneratedSize = 128;
constexpr int kRoundedRectRadius = 32;

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}

TextureCache::~TextureCache() = default;

const Texture& TextureCache::LoadNamed(std::string_view path) {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto found = _loaded.find(path);
    if (found != _loaded.end()) {
        return found->second != nullptr ? *found->second : Placeholder();
    }
    return Load(std::filesystem::path(path));
}

const Texture& TextureCache::Load(const std::filesystem::path& path) {
    // The key is the path as given, not as resolved: two spellings of one file are loaded twice,
    // and a new root does not affect entries already held.
    const auto found = _loaded.find(path.native());
    if (found != _loaded.end()) {
        return found->second != nullptr ? *found->second : Placeholder();
    }
    // With root "content", "ui/a.png" becomes "content/ui/a.png"; an absolute path is used as it
    // is.
    const std::filesystem::path resolved = path.is_absolute() || _root.empty() ? path : _root / path;
    std::unique_ptr<Texture> texture;
    if (SDL_Surface* surface = IMG_Load(resolved.c_str()); surface == nullptr) {
        RenderLogError(fmt::format("cannot load image '{}': {}", resolved.string(), IMG_GetError()));
    } else {
        std::string error;
        texture = Texture::FromSurface(_renderer, surface, &error);
        SDL_FreeSurface(surface);
        if (texture == nullptr) {
            RenderLogError(fmt::format("image '{}': {}", resolved.string(), error));
        }
    }
    // A failure is remembered too, so it is reported once rather than every frame.
    const auto inserted = _loaded.emplace(path.native(), std::move(texture)).first;
    // The texture sits behind a unique_ptr, so the reference survives later insertions.
    return inserted->second != nullptr ? *inserted->second : Placeholder();
}

const Texture& TextureCache::Generated(std::unique_ptr<Texture>& slot, std::string_view name,
                                       ProceduralImage (*make)()) {
    if (slot == nullptr) {
        std::string error;
        const ProceduralImage image = make();
        // A white tint keeps each alpha, as (a * 255 + 127) / 255 is a. The pixels stay in a
        // variable so the very ones uploaded can be kept below.
        std::vector<std::uint32_t> pixels = Texture::TintedPixels(image, SDL_Color{255, 255, 255, 255});
        slot = Texture::FromPixels(_renderer, pixels, image.Width(), image.Height(), &error);
        if (slot == nullptr) {
            RenderLogError(fmt::format("generated texture '{}': {}", name, error));
            // An empty texture fills the slot, so a failure is neither retried nor logged again.
            slot = std::make_unique<Texture>(nullptr);
        } else {
            // Generated textures are few and small; particles are blended from this copy.
            slot->KeepPixels(std::move(pixels));
        }
    }
    return *slot;
}

const Texture& TextureCache::Circle() {
    return Generated(_circle, "circle", [] { return ProceduralImage::Circle(kGeneratedSize); });
}

const Texture& TextureCache::RadialGradient() {
    return Generated(_gradient, "radial gradient", [] { return ProceduralImage::RadialGradient(kGeneratedSize); });
}

const Texture& TextureCache::RoundedRect() {
    const Texture& texture =
        Generated(_roundedRect, "rounded rect", [] { return ProceduralImage::RoundedRect(kRoundedRectRadius); });
    // Generated must run first, as it fills `_roundedRect`; the border is then set once, through
    // the slot, because the returned reference is const.
    if (_roundedRect->Slice().IsEmpty() && texture.Native() != nullptr) {
        // The shape's edge sits a margin inside the image; the slice covers margin and corner.
        const auto corner = static_cast<float>(texture.Width() / 2);
        _roundedRect->SetSlice({corner, corner, corner, corner});
    }
    return texture;
}

const Texture& TextureCache::Placeholder() {
    if (_placeholder == nullptr) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface != nullptr) {
            auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
            // The pitch is in bytes, while the index below counts 4-byte pixels.
            const int stride = surface->pitch / 4;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    // Checks of 4 pixels: (5, 2) gives 1 + 0, odd and dark; (5, 6) gives 1 + 1,
                    // even and magenta.
                    pixels[y * stride + x] = ((x / 4 + y / 4) % 2 == 0) ? 0xFFFF00FFu : 0xFF400040u;
                }
            }
        }
        std::string error;
        _placeholder = Texture::FromSurface(_renderer, surface, &error);
        SDL_FreeSurface(surface);
        if (_placeholder == nullptr) {
            RenderLogError(fmt::format("placeholder texture: {}", error));
            _placeholder = std::make_unique<Texture>(nullptr);
        } else {
            // Replaces the linear filtering set by the constructor, keeping the checks sharp when
            // enlarged.
            SDL_SetTextureScaleMode(_placeholder->Native(), SDL_ScaleModeNearest);
        }
        _placeholder->SetPlaceholder(true);
    }
    return *_placeholder;
}

// Remembered failures go too, so those files are tried, and logged, again.
void TextureCache::Clear() { _loaded.clear(); }

}  // namespace engine
