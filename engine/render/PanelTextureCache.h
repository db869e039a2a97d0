#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/render/AlphaBlitter.h"
#include "engine/render/Texture.h"

namespace engine {

class ProceduralImage;

// The pieces rounded panels are drawn from, generated at the exact pixel size they are drawn
// at so their edges stay crisp: a fill, a border ring and a soft shadow, each a 9-slice
// texture whose straight strip between the corners is kStrip pixels long. Panels animated in
// size ask for many sizes in a row, so the cache keeps the most recently used `capacity`
// pieces, within `byteBudget` bytes of pixels, and regenerates others on demand.
class PanelTextureCache {
public:
    enum class Kind : std::uint8_t { Fill, Ring, Shadow };

    // Long enough that a software renderer can repeat it instead of stretching it, short enough
    // that the pieces of a frame of raised, glossed buttons (a few hundred) fit in a few MB.
    static constexpr int kStrip = 32;

    // How the straight strips look across, counted in rows (columns) from the texture's edge
    // inwards, over the corner's depth: rows before `from` and from `to` up to `solidFrom` are
    // wholly transparent in every strip, rows from `solidFrom` on wholly opaque. Drawing can
    // then skip the transparent rows and fill the opaque ones, which puts down the same pixels.
    struct Band {
        int from = 0;
        int to = 0;
        int solidFrom = 0;
    };

    struct Piece {
        // Null if the texture could not be created (logged), or not asked for.
        const Texture* texture = nullptr;
        // The piece's pixels in their tint, kept when the cache keeps pixels (else empty).
        AlphaBlitter::Source pixels;
        // The piece is `side` pixels square with `corner`-pixel corners.
        int side = 0;
        int corner = 0;
        // The shape's edge lies this many pixels inside the texture's edge.
        float margin = 0.0f;
        Band band;
    };

    // The band of a tinted piece's strips (alpha of `image` times `tintAlpha`).
    [[nodiscard]] static Band MeasureBand(const ProceduralImage& image, std::uint8_t tintAlpha);

    explicit PanelTextureCache(SDL_Renderer* renderer, std::size_t capacity = 256, std::size_t byteBudget = 8u << 20);
    ~PanelTextureCache();
    PanelTextureCache(const PanelTextureCache&) = delete;
    PanelTextureCache& operator=(const PanelTextureCache&) = delete;

    // Fill: `size` unused. Ring: `size` is the border width. Shadow: `size` is the blur.
    // Without `tint` the piece is white, for colour modulation; with one, its pixels carry the
    // tint. Without `needTexture` a piece that keeps its pixels may come without a texture (one
    // is made when a later call needs it). The piece stays valid until `capacity` other pieces
    // have been asked for.
    [[nodiscard]] Piece Get(Kind kind, int radius, int size, const SDL_Color* tint = nullptr, bool needTexture = true);

    // Pieces made from now on keep their pixels, for drawing them without SDL (AlphaBlitter),
    // and make their texture only when asked for one. Off by default.
    void SetKeepPixels(bool keep) { _keepPixels = keep; }

    [[nodiscard]] std::size_t Count() const { return _entries.size(); }
    [[nodiscard]] std::size_t Bytes() const { return _bytes; }
    // Number of textures generated so far.
    [[nodiscard]] std::uint64_t Generated() const { return _generated; }

private:
    struct Entry {
        Kind kind = Kind::Fill;
        int radius = 0;
        int size = 0;
        std::uint32_t tint = 0;
        std::uint64_t lastUse = 0;
        float margin = 0.0f;
        Band band;
        std::size_t bytes = 0;
        int width = 0;
        int height = 0;
        int corner = 0;
        std::vector<std::uint32_t> pixels;  // kept pixels, in the tint
        std::unique_ptr<Texture> texture;
    };

    [[nodiscard]] Piece PieceOf(Entry& entry, bool needTexture);
    // Makes the entry's texture from `pixels` (tinted) or `image`; logs a failure.
    void MakeTexture(Entry& entry, const ProceduralImage* image);

    SDL_Renderer* _renderer = nullptr;
    std::size_t _capacity = 0;
    std::size_t _byteBudget = 0;
    std::size_t _bytes = 0;
    std::uint64_t _clock = 0;
    std::uint64_t _generated = 0;
    bool _keepPixels = false;
    std::vector<Entry> _entries;
};

}  // namespace engine
