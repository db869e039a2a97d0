#include "engine/render/PanelTextureCache.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/render/ProceduralImage.h"
#include "engine/render/RenderLog.h"

namespace engine {

PanelTextureCache::PanelTextureCache(SDL_Renderer* renderer, std::size_t capacity, std::size_t byteBudget)
    : _renderer(renderer), _capacity(std::max<std::size_t>(capacity, 1)), _byteBudget(byteBudget) {}

PanelTextureCache::~PanelTextureCache() = default;

PanelTextureCache::Band PanelTextureCache::MeasureBand(const ProceduralImage& image, std::uint8_t tintAlpha) {
    const int k = image.Corner();
    const int w = image.Width();
    const int h = image.Height();
    // Row (or column) `depth` from the edge, of all four strips: 0 clear, 1 mixed, 2 solid.
    const auto kindAt = [&](int depth) {
        bool clear = true;
        bool solid = true;
        const auto visit = [&](int x, int y) {
            const int alpha = (image.Alpha(x, y) * tintAlpha + 127) / 255;
            clear = clear && alpha == 0;
            solid = solid && alpha == 255;
        };
        for (int x = k; x < w - k; ++x) {
            visit(x, depth);
            visit(x, h - 1 - depth);
        }
        for (int y = k; y < h - k; ++y) {
            visit(depth, y);
            visit(w - 1 - depth, y);
        }
        return clear ? 0 : solid ? 2 : 1;
    };
    Band band{0, k, k};
    if (k <= 0 || w <= 2 * k || h <= 2 * k) {
        return band;
    }
    std::vector<int> kinds(static_cast<std::size_t>(k));
    for (int depth = 0; depth < k; ++depth) {
        kinds[static_cast<std::size_t>(depth)] = kindAt(depth);
    }
    while (band.solidFrom > 0 && kinds[static_cast<std::size_t>(band.solidFrom - 1)] == 2) {
        --band.solidFrom;
    }
    band.to = band.solidFrom;
    while (band.to > 0 && kinds[static_cast<std::size_t>(band.to - 1)] == 0) {
        --band.to;
    }
    while (band.from < band.to && kinds[static_cast<std::size_t>(band.from)] == 0) {
        ++band.from;
    }
    return band;
}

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
            return {entry.texture.get(), entry.margin, entry.band};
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

    const std::size_t bytes = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()) * 4;
    while (!_entries.empty() && (_entries.size() >= _capacity || _bytes + bytes > _byteBudget)) {
        const auto oldest = std::min_element(_entries.begin(), _entries.end(),
                                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        _bytes -= oldest->bytes;
        _entries.erase(oldest);
    }
    _bytes += bytes;
    _entries.push_back(Entry{kind, radius, size, packed, _clock, static_cast<float>(image.Margin()),
                             MeasureBand(image, color.a), bytes, std::move(texture)});
    return {_entries.back().texture.get(), _entries.back().margin, _entries.back().band};
}

}  // namespace engine
