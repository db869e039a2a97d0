#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "engine/render/AlphaBlitter.h"
#include "engine/render/Texture.h"

namespace engine {

// Rendered texts, white with antialiased alpha so that any colour is a tint at draw time.
// Keyed by font (which fixes file and size), wrap width, line alignment and the text itself;
// the least recently used text goes first once the cache holds `capacity` texts or
// `byteBudget` bytes of pixels.
class TextCache {
public:
    // How wrapped lines line up with each other.
    enum class LineAlign { Left, Center, Right };

    // `keepTints`: also serve tinted copies (see Get), for renderers whose colour-modulated
    // drawing is slow (SDL's software renderer).
    // The budget counts every texture's pixels, the tinted pixels kept and the coverage kept
    // for tints. The texts of a
    // scripted minute of popups at 1080x1920 fit in about 4 MB; past that the cache only holds
    // texts that changed (balances, income), and every megabyte of them stays resident.
    TextCache(SDL_Renderer* renderer, bool keepTints, std::size_t capacity = 512, std::size_t byteBudget = 6u << 20);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `utf8` in `font`, rendered on a miss. `wrapWidth` > 0 breaks lines to fit
    // that many pixels; a text with "\n" is drawn on several lines either way. Null for an empty
    // text, a null font or when SDL_ttf fails (logged). The pointer stays valid until the next
    // call to Get, GetTinted, Size or Clear.
    //
    // Without `tint` the texture is white, to be tinted with colour modulation. With a tint it
    // is a copy whose pixels already carry that colour and alpha, made from the rendered text
    // without asking SDL_ttf again (the last few tints of each text are kept); a text rendered
    // while tints were not kept comes back white.
    [[nodiscard]] const Texture* Get(TTF_Font* font, std::string_view utf8, int wrapWidth = 0,
                                     LineAlign lineAlign = LineAlign::Left, const SDL_Color* tint = nullptr);
    // The texture to draw the text in `tint` with: a copy already in that colour (`carriesTint`
    // true), or the white texture to be colour-modulated, for a text that keeps no coverage.
    // Null as for Get.
    [[nodiscard]] const Texture* GetTinted(TTF_Font* font, std::string_view utf8, int wrapWidth, LineAlign lineAlign,
                                           SDL_Color tint, bool& carriesTint);
    // The text's size in pixels, rendered on a miss as Get does; {0, 0} where Get gives null.
    // A text that keeps coverage for tints makes no white texture until one is asked for, so a
    // text only ever drawn in colour holds none.
    [[nodiscard]] SDL_Point Size(TTF_Font* font, std::string_view utf8, int wrapWidth = 0,
                                 LineAlign lineAlign = LineAlign::Left);

    // The text's ARGB8888 pixels in `tint` (its colour everywhere, the glyphs' coverage times its
    // alpha: the pixels of the copy GetTinted gives), for blending without SDL. Made on a miss
    // and kept among the text's tints, with no texture until one is asked for. A null source
    // unless the cache keeps pixels and the text keeps coverage, and where Get gives null. The
    // pixels stay valid until the next call to the cache.
    [[nodiscard]] AlphaBlitter::Source TintedPixels(TTF_Font* font, std::string_view utf8, int wrapWidth,
                                                    LineAlign lineAlign, SDL_Color tint);

    // Whether texts rendered from now on keep their pixels for tints (see Get); texts already
    // cached without them are served untinted.
    void SetKeepTints(bool keep) { _keepTints = keep; }
    // Whether TintedPixels serves pixels (off by default). The pixels count against the budget
    // as a texture of the same size does.
    void SetKeepPixels(bool keep) { _keepPixels = keep; }

    // Number of texts rendered with SDL_ttf so far (cache misses that produced a texture).
    [[nodiscard]] std::uint64_t Renders() const { return _renders; }
    [[nodiscard]] std::size_t Count() const { return _entries.size(); }
    [[nodiscard]] std::size_t Bytes() const { return _bytes; }
    void Clear();
    // Drops every text of `font`, which is about to close (another font may later reuse its address).
    void Forget(const TTF_Font* font);

private:
    struct KeyView {
        const TTF_Font* font = nullptr;
        int wrapWidth = 0;
        LineAlign lineAlign = LineAlign::Left;
        std::string_view text;
        friend bool operator==(const KeyView&, const KeyView&) = default;
    };
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    // A copy in one colour: pixels, a texture or both, each made when first asked for.
    struct Tint {
        SDL_Color color{};
        std::uint64_t lastUse = 0;
        std::vector<std::uint32_t> pixels;
        std::unique_ptr<Texture> texture;
    };
    struct Entry {
        const TTF_Font* font = nullptr;
        int wrapWidth = 0;
        LineAlign lineAlign = LineAlign::Left;
        std::string text;
        int width = 0;
        int height = 0;
        // White, for colour modulation. Where coverage is kept it is made from it, and only
        // when asked for: most texts are drawn only in colour.
        std::unique_ptr<Texture> texture;
        // The rendered glyphs' coverage (alpha), one byte a pixel, kept to make tints from; the
        // rendered surface itself goes once read. Empty when tints are not kept.
        std::vector<std::uint8_t> coverage;
        std::vector<Tint> tints;
        std::size_t bytes = 0;
        [[nodiscard]] KeyView View() const { return {font, wrapWidth, lineAlign, text}; }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const KeyView& a, const KeyView& b) const { return a == b; }
    };

    // The entry of the text, rendered on a miss and made the most recently used; null on failure.
    Entry* Find(TTF_Font* font, std::string_view utf8, int wrapWidth, LineAlign lineAlign);
    void EvictToFit();
    const Texture* White(Entry& entry);
    const Texture* TintOf(Entry& entry, SDL_Color color);
    // The entry's tint in `color`, found or added (in place of the least recently used one once
    // the text has its share), and marked used.
    Tint& TintSlot(Entry& entry, SDL_Color color);
    void Account(Entry& entry, std::size_t bytes);
    [[nodiscard]] static std::vector<std::uint32_t> PixelsOf(const Entry& entry, SDL_Color color);
    [[nodiscard]] std::unique_ptr<Texture> FromCoverage(const Entry& entry, SDL_Color color) const;

    SDL_Renderer* _renderer = nullptr;
    bool _keepTints = false;
    bool _keepPixels = false;
    std::uint64_t _clock = 0;
    std::size_t _capacity = 0;
    std::size_t _byteBudget = 0;
    std::size_t _bytes = 0;
    std::uint64_t _renders = 0;
    // Most recently used first. The map's keys view the strings held by the list's entries.
    std::list<Entry> _entries;
    std::unordered_map<KeyView, std::list<Entry>::iterator, KeyHash, KeyEqual> _index;
};

}  // namespace engine
