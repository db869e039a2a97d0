/*
 * Hands out rounded panel pieces keyed by kind, radius, size and packed tint. Get returns a
 * matching entry or draws a new image, evicts the least recently used entries to make room, and
 * stores the result as kept pixels, a texture or both. PieceOf turns an entry into a view for the
 * caller and can create a missing texture from kept pixels. The running byte total must equal the
 * sum of the entries' own counts, so both change together.
 */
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
            // Rounds to the nearest value. A tint alpha of 128 turns 255 into 128, so a
            // translucent piece has no solid rows.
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
    // This starting band treats the whole corner depth as mixed, so nothing is skipped or filled;
    // it is also the answer when there is no corner or no strip to measure.
    Band band{0, k, k};
    if (k <= 0 || w <= 2 * k || h <= 2 * k) {
        return band;
    }
    std::vector<int> kinds(static_cast<std::size_t>(k));
    for (int depth = 0; depth < k; ++depth) {
        kinds[static_cast<std::size_t>(depth)] = kindAt(depth);
    }
    // Scans outward from the corner's inner end: first the solid run, then the clear run before
    // it. An opaque ring of radius 8 and border 2 has corner 10 and solid rows 1 and 2, giving
    // from 1, to 3, solidFrom 10. The matching fill is solid from row 1 on, giving 0, 0, 1.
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

PanelTextureCache::Piece PanelTextureCache::PieceOf(Entry& entry, bool needTexture) {
    if (needTexture && entry.texture == nullptr && !entry.pixels.empty()) {
        MakeTexture(entry, nullptr);
    }
    // The piece points into storage the entry owns on the heap. Growing or erasing from the entry
    // list moves that ownership without moving the storage, so the view lasts until its own entry
    // is evicted.
    Piece piece{entry.texture.get(), {}, entry.width, entry.corner, entry.margin, entry.band};
    if (!entry.pixels.empty()) {
        piece.pixels = {entry.pixels.data(), entry.width, entry.height, entry.width};
    }
    return piece;
}

void PanelTextureCache::MakeTexture(Entry& entry, const ProceduralImage* image) {
    const SDL_Color tint{static_cast<Uint8>(entry.tint >> 16), static_cast<Uint8>(entry.tint >> 8),
                         static_cast<Uint8>(entry.tint), static_cast<Uint8>(entry.tint >> 24)};
    std::string error;
    // Kept pixels already carry the tint, so only the image path passes it on.
    entry.texture = image != nullptr ? Texture::FromImage(_renderer, *image, &error, tint)
                                     : Texture::FromPixels(_renderer, entry.pixels, entry.width, entry.height, &error);
    // The entry stays cached without a texture and its byte count is unchanged. With kept pixels,
    // a later request that needs a texture tries again.
    if (entry.texture == nullptr) {
        RenderLogError(fmt::format("panel texture (radius {}, size {}): {}", entry.radius, entry.size, error));
        return;
    }
    const auto corner = static_cast<float>(entry.corner);
    entry.texture->SetSlice({corner, corner, corner, corner});
    const std::size_t bytes = static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
    entry.bytes += bytes;
    _bytes += bytes;
    ++_generated;
}

PanelTextureCache::Piece PanelTextureCache::Get(Kind kind, int radius, int size, const SDL_Color* tint, bool needTexture) {
    // Size has no effect on a fill, so clearing it lets all sizes share one entry.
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
            return PieceOf(entry, needTexture);
        }
    }

    const ProceduralImage image = kind == Kind::Fill   ? ProceduralImage::RoundedRect(radius, kStrip)
                                  : kind == Kind::Ring ? ProceduralImage::RoundedRing(radius, size, kStrip)
                                                       : ProceduralImage::Shadow(radius, size, kStrip);
    const std::size_t bytes = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()) * 4;
    // Room for the kept pixels, the texture, or both.
    const std::size_t adding = _keepPixels && needTexture ? 2 * bytes : bytes;
    // A piece larger than the whole budget empties the cache and is still stored. A radius 8 fill
    // is 52 pixels square, 10816 bytes, or twice that with pixels and texture.
    while (!_entries.empty() && (_entries.size() >= _capacity || _bytes + adding > _byteBudget)) {
        const auto oldest = std::min_element(_entries.begin(), _entries.end(),
                                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        _bytes -= oldest->bytes;
        _entries.erase(oldest);
    }
    Entry& entry = _entries.emplace_back();
    entry.kind = kind;
    entry.radius = radius;
    entry.size = size;
    entry.tint = packed;
    entry.lastUse = _clock;
    entry.margin = static_cast<float>(image.Margin());
    entry.band = MeasureBand(image, color.a);
    entry.width = image.Width();
    entry.height = image.Height();
    entry.corner = image.Corner();
    if (_keepPixels) {
        entry.pixels = Texture::TintedPixels(image, color);
        entry.bytes = bytes;
        _bytes += bytes;
        if (needTexture) {
            MakeTexture(entry, nullptr);
        }
    } else {
        // The image is gone after this call, so the texture is made now even if it was not asked
        // for.
        MakeTexture(entry, &image);
    }
    // Passing false avoids a second attempt right after a failed one.
    return PieceOf(entry, false);
}

}  // namespace engine
