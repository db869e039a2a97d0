#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/render/AlphaBlitter.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Texture.h"

namespace engine {

// 9-slices whose corners had to shrink, each composed once into a texture of exactly its drawn
// size. SDL's software renderer draws a stretched, blended texture by stretching it into a new
// scratch surface and blending that, every time; a composed slice is one unstretched blend.
// The composite holds exactly the pixels the stretched cells would have put down (they are
// stretched by the same SDL code, into the composite instead of the scratch surface), so the
// picture does not change.
//
// A slice is composed the second time it is asked for in a row of frames, not the first: a
// panel that grows or fades asks for a new size every frame and would only pay for composites
// it never draws again. Entries are dropped least recently used first past `capacity` slices
// or `byteBudget` bytes of pixels (the composites of a scripted minute of popups at 1080x1920
// fit in about 4 MB).
class SliceCompositeCache {
public:
    explicit SliceCompositeCache(SDL_Renderer* renderer, std::size_t capacity = 256,
                                 std::size_t byteBudget = 5u << 20);
    ~SliceCompositeCache();
    SliceCompositeCache(const SliceCompositeCache&) = delete;
    SliceCompositeCache& operator=(const SliceCompositeCache&) = delete;

    struct Composite {
        // Null: draw the slice as it is (first sight, or SDL could not compose it). Also null
        // when the cache keeps pixels instead.
        const Texture* texture = nullptr;
        // The composite's pixels, when the cache keeps pixels (else empty).
        AlphaBlitter::Source pixels;
        // Where the composite goes: the slice's outer grid corner and size, whole pixels.
        SDL_Rect at{0, 0, 0, 0};
    };

    // The composite of `slice` (whole-pixel grid lines, as BuildNineSlice makes them) cut from
    // `source`. Composing switches the renderer's target and back: the caller draws nothing
    // queued in between, and sets its own clip again afterwards (SDL restores it, but the
    // renderer owns its clip state). The texture stays valid until the next call.
    [[nodiscard]] Composite Get(const Texture& source, const NineSlice& slice);

    // Composites made from now on are kept as pixels, for drawing them without SDL
    // (AlphaBlitter), instead of as textures. Off by default.
    void SetKeepPixels(bool keep) { _keepPixels = keep; }

    [[nodiscard]] std::size_t Count() const { return _entries.size(); }
    [[nodiscard]] std::size_t Bytes() const { return _bytes; }
    // Number of composites made so far.
    [[nodiscard]] std::uint64_t Composed() const { return _composed; }

private:
    struct Key {
        std::uint64_t source = 0;
        // Column widths, row heights and the vertices' colour.
        std::array<int, 6> cells{};
        std::uint32_t color = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        Key key;
        std::uint64_t lastUse = 0;
        std::size_t bytes = 0;
        std::unique_ptr<Texture> texture;  // null until asked for twice
        std::vector<std::uint32_t> pixels;  // instead of the texture, when keeping pixels
        int width = 0;
        int height = 0;
        // Kept pixels' columns that are one pixel a row (the stretched middle column of cells).
        int runFrom = 0;
        int runTo = 0;
    };

    // Composes into `entry`'s texture or pixels; false if SDL could not.
    bool Compose(Entry& entry, const Texture& source, const NineSlice& slice, int width, int height);
    [[nodiscard]] static Composite CompositeOf(const Entry& entry, const SDL_Rect& at);
    // Finds the entry's run: its middle cells' columns, if every row of them is one pixel.
    static void FindRun(Entry& entry);
    void EvictToFit();

    SDL_Renderer* _renderer = nullptr;
    std::size_t _capacity = 0;
    std::size_t _byteBudget = 0;
    std::size_t _bytes = 0;
    std::uint64_t _clock = 0;
    std::uint64_t _composed = 0;
    bool _keepPixels = false;
    std::vector<Entry> _entries;
};

}  // namespace engine
