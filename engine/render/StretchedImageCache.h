#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include <SDL2/SDL.h>

namespace engine {

class Texture;

// Images as SDL's software renderer copies them (stretched with linear filtering, tinted,
// blended), kept ready to blend: each (texture, source width and height, whole-pixel size,
// tint) is stretched once, by SDL's own scaler, and its tint folded in, so drawing it again is
// one blend with no stretch and no scratch surface.
//
// The pixels put down are exactly SDL's: a tinted copy mixes as SDL's generic blitter does
// (tint as c * m / 255, then c * a / 255 below full alpha, then c + d * (255 - a) / 255; on a
// 32-bit RGB target the unused byte becomes 0); an untinted one as its per-pixel alpha blitters
// do for ARGB8888 and ABGR8888 sources (AlphaBlitter's arithmetic, and for ABGR8888 sources
// d + ((s - d) * a >> 8) on channel pairs, an opaque pixel replacing the target's).
//
// An image is kept the second time it is asked for, not the first (the first time Get gives
// nothing and SDL draws it): an icon in a popup that grows asks for a new size every frame and
// would only fill the cache with sizes never drawn again. Entries are dropped least recently
// used first past `capacity` images or `byteBudget` bytes of pixels; an image bigger than a
// quarter of the budget is not kept at all.
class StretchedImageCache {
public:
    explicit StretchedImageCache(std::size_t capacity = 128, std::size_t byteBudget = 2u << 20);

    // How an entry's pixels mix into the target.
    enum class Mix : std::uint8_t {
        Tinted,       // pixels hold the tinted colour, times alpha: c + d * (255 - a) / 255
        Plain,        // untinted ARGB8888 source: AlphaBlitter::Mix
        PlainSwapped  // untinted ABGR8888 source, pixels already in ARGB order
    };

    struct Image {
        const std::uint32_t* pixels = nullptr;  // null: the texture cannot be drawn this way
        int width = 0;
        int height = 0;
        Mix mix = Mix::Tinted;
    };

    // The `srcWidth` x `srcHeight` block at the texture's top-left corner stretched to `width`
    // x `height`, in `tint`. Null pixels the first time it is asked for, and when the texture's
    // pixels cannot be read, a size is not positive or the image is too big to keep.
    [[nodiscard]] Image Get(const Texture& texture, int srcWidth, int srcHeight, int width, int height, SDL_Color tint);
    // The same image made into `scratch` and not kept, for what changes size every frame
    // (particles); null pixels when the texture's pixels cannot be read or a size is not
    // positive. Valid until `scratch` changes.
    [[nodiscard]] static Image Stretch(const Texture& texture, int srcWidth, int srcHeight, int width, int height,
                                       SDL_Color tint, std::vector<std::uint32_t>& scratch);

    // Blends `image` with its top-left corner at (`x`, `y`) of `target` (ARGB8888 or RGB888),
    // leaving every pixel outside `clip` alone. The caller locks the surface if it must be.
    static void Draw(const Image& image, SDL_Surface* target, int x, int y, const SDL_Rect& clip);
    // True when Draw can write to `target`.
    [[nodiscard]] static bool CanDraw(const SDL_Surface* target);

    // One pixel as a tinted image mixes it into an ARGB8888 target (`keepAlpha`) or an RGB888 one.
    [[nodiscard]] static std::uint32_t MixTinted(std::uint32_t source, std::uint32_t target, bool keepAlpha);
    // One pixel as an untinted ABGR8888 source mixes it (`source` in ARGB order).
    [[nodiscard]] static std::uint32_t MixSwapped(std::uint32_t source, std::uint32_t target);

    [[nodiscard]] std::size_t Count() const { return _entries.size(); }
    [[nodiscard]] std::size_t Bytes() const { return _bytes; }
    // Images stretched so far (misses).
    [[nodiscard]] std::uint64_t Stretches() const { return _stretches; }
    // Drops every entry whose texture has this id (a texture that is gone).
    void Forget(std::uint64_t textureId);
    void Clear();

private:
    struct Key {
        std::uint64_t texture = 0;
        int srcWidth = 0;
        int srcHeight = 0;
        int width = 0;
        int height = 0;
        std::uint32_t tint = 0;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        Mix mix = Mix::Tinted;
        std::vector<std::uint32_t> pixels;
    };

    // Makes the image of `key` into `pixels`, and how it mixes into `mix`.
    [[nodiscard]] static bool Make(const Texture& texture, const Key& key, std::vector<std::uint32_t>& pixels, Mix& mix);
    void Trim();

    std::size_t _capacity;
    std::size_t _byteBudget;
    std::size_t _bytes = 0;
    std::uint64_t _stretches = 0;
    std::list<Entry> _entries;  // most recently used first
    std::vector<Key> _seen;     // asked for once, not kept yet: a ring of the latest
    std::size_t _nextSeen = 0;
};

}  // namespace engine
