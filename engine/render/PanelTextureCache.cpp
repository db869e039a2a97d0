#include "engine/render/PanelTextureCache.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/render/ProceduralImage.h"
#include "engine/render/RenderLog.h"

namespace engine {

PanelTextureCache::PanelTextureCache(SDL_Renderer* renderer, std::size_t capacity)
    : _renderer(renderer), _capacity(std::max<std::size_t>(capacity, 1)) {}

PanelTextureCache::~PanelTextureCache() = default;

PanelTextureCache::Piece PanelTextureCache::Get(Kind kind, int radius, int size, const SDL_Color* tint) {
    if (kind == Kind::Fill) {
        size = 0;
    }
    const SDL_Color color = tint != nullptr ? *tint : SDL_Color{255, 255, 255, 255};
    const std::uint32_t packed = (std::uint32_t{color.a} << 24) | (std::uint32_t{color.r} << 16) |
                                 (std::uint32_t{color.g} << 8) | std::uint32_t{color.b};
    ++_clock;
    for (Entry& entry : _entries) {
        if (entry.kind == kind && entry.radius == radius && entry.size == size && entry.tint == packed) {
            entry.lastUse = _clock;
            return {entry.texture.get(), entry.margin};
        }
    }

    const ProceduralImage image = kind == Kind::Fill   ? ProceduralImage::RoundedRect(radius, kStrip)
                                  : kind == Kind::Ring ? ProceduralImage::RoundedRing(radius, size, kStrip)
                                                       : ProceduralImage::Shadow(radius, size, kStrip);
    std::string error;
    std::unique_ptr<Texture> texture = Texture::FromImage(_renderer, image, &error, color);
    if (texture == nullptr) {
        RenderLogError(fmt::format("panel texture (radius {}, size {}): {}", radius, size, error));
    } else {
        const auto corner = static_cast<float>(image.Corner());
        texture->SetSlice({corner, corner, corner, corner});
        ++_generated;
    }

    if (_entries.size() >= _capacity) {
        const auto oldest = std::min_element(_entries.begin(), _entries.end(),
                                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        _entries.erase(oldest);
    }
    _entries.push_back(
        Entry{kind, radius, size, packed, _clock, static_cast<float>(image.Margin()), std::move(texture)});
    return {_entries.back().texture.get(), _entries.back().margin};
}

}  // namespace engine
