/*
 * Renders text in white through SDL_ttf and keeps the result by font, wrap width, alignment and
 * text. The lookups all go through Find, which moves the entry to the front of the list or renders
 * a new one there. When tints are kept, an ARGB8888 text is stored as one byte of coverage per
 * pixel, from which its white texture and coloured copies are made on demand. Each such copy is
 * booked through Account, which may evict entries from the back. Returned textures and pixels
 * belong to their entries, so a later lookup can end them.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "engine/render/RenderLog.h"

namespace engine {

std::size_t TextCache::KeyHash::operator()(const KeyView& key) const {
    std::size_t h = std::hash<std::string_view>{}(key.text);
    // Folding shifted copies of `h` back in makes the order of the values count, so equal numbers
    // in different fields do not just cancel out.
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>{}(key.font));
    mix(static_cast<std::size_t>(key.wrapWidth));
    mix(static_cast<std::size_t>(key.lineAlign));
    return h;
}

namespace {

// A further colour takes over the slot used longest ago.
constexpr std::size_t kTintsPerText = 3;

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

// The capacity is at least 1 because the newest entry is never evicted.
TextCache::TextCache(SDL_Renderer* renderer, bool keepTints, std::size_t capacity, std::size_t byteBudget)
    : _renderer(renderer),
      _keepTints(keepTints),
      _capacity(std::max<std::size_t>(capacity, 1)),
      _byteBudget(byteBudget) {}

TextCache::~TextCache() = default;

std::vector<std::uint32_t> TextCache::PixelsOf(const Entry& entry, SDL_Color color) {
    // What SDL_ttf's blended rendering gives in that colour: its colour everywhere, the glyphs'
    // coverage times its alpha.
    const std::uint32_t rgb = (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | std::uint32_t{color.b};
    std::vector<std::uint32_t> pixels(entry.coverage.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Adding 127 rounds to the nearest: coverage 200 at alpha 127 is 99.6 and gives 100, where
        // plain division would give 99.
        pixels[i] = (((std::uint32_t{entry.coverage[i]} * color.a + 127) / 255) << 24) | rgb;
    }
    return pixels;
}

std::unique_ptr<Texture> TextCache::FromCoverage(const Entry& entry, SDL_Color color) const {
    return Texture::FromPixels(_renderer, PixelsOf(entry, color), entry.width, entry.height, nullptr);
}

// Call it only for the entry Find has just put at the front, since eviction spares no other. The
// bytes go into both counts because eviction takes the entry's own count off the total.
void TextCache::Account(Entry& entry, std::size_t bytes) {
    entry.bytes += bytes;
    _bytes += bytes;
    // The entry is the newest, and stays.
    EvictToFit();
}

const Texture* TextCache::White(Entry& entry) {
    if (entry.texture == nullptr && !entry.coverage.empty()) {
        entry.texture = FromCoverage(entry, SDL_Color{255, 255, 255, 255});
        // Nothing is stored on failure, so the next call tries again.
        if (entry.texture == nullptr) {
            RenderLogError(fmt::format("text '{}': cannot create a texture: {}", entry.text, SDL_GetError()));
            return nullptr;
        }
        const Texture* made = entry.texture.get();
        Account(entry, static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4);
        return made;
    }
    return entry.texture.get();
}

// Returns the slot for this colour, possibly still empty; the caller fills it and books the bytes.
// The reference is good only until the next call for the same entry, which may add a slot or reuse
// this one.
TextCache::Tint& TextCache::TintSlot(Entry& entry, SDL_Color color) {
    // Goes up on each call, so no two slots share a `lastUse` and the oldest is never in doubt.
    ++_clock;
    for (Tint& tint : entry.tints) {
        if (SameColor(tint.color, color)) {
            tint.lastUse = _clock;
            return tint;
        }
    }
    if (entry.tints.size() < kTintsPerText) {
        entry.tints.push_back(Tint{color, _clock, {}, nullptr});
        return entry.tints.back();
    }
    Tint& oldest = *std::min_element(entry.tints.begin(), entry.tints.end(),
                                     [](const Tint& a, const Tint& b) { return a.lastUse < b.lastUse; });
    // Pixels and texture are booked apart, at 4 bytes a pixel each: a 100 x 20 text with both
    // gives back 16000 bytes. Reusing the slot also destroys its texture.
    const std::size_t held = oldest.pixels.size() * 4 + (oldest.texture != nullptr ? entry.coverage.size() * 4 : 0);
    entry.bytes -= held;
    _bytes -= held;
    oldest = Tint{color, _clock, {}, nullptr};
    return oldest;
}

const Texture* TextCache::TintOf(Entry& entry, SDL_Color color) {
    // Without coverage no coloured copy can be made, so the caller gets the white texture to
    // modulate. White itself needs no slot.
    if (entry.coverage.empty() || SameColor(color, SDL_Color{255, 255, 255, 255})) {
        return White(entry);
    }
    Tint& tint = TintSlot(entry, color);
    if (tint.texture == nullptr) {
        // A tint kept as pixels gets its texture from them.
        tint.texture = tint.pixels.empty()
                           ? FromCoverage(entry, color)
                           : Texture::FromPixels(_renderer, tint.pixels, entry.width, entry.height, nullptr);
        if (tint.texture == nullptr) {
            return White(entry);
        }
        const Texture* made = tint.texture.get();
        // A tint counts against the budget like a text.
        Account(entry, entry.coverage.size() * 4);
        return made;
    }
    return tint.texture.get();
}

AlphaBlitter::Source TextCache::TintedPixels(TTF_Font* font, std::string_view utf8, int wrapWidth,
                                             LineAlign lineAlign, SDL_Color tint) {
    if (!_keepPixels) {
        return {};
    }
    Entry* entry = Find(font, utf8, wrapWidth, lineAlign);
    // An entry without coverage exists only as a texture and has no pixels here to colour.
    if (entry == nullptr || entry->coverage.empty()) {
        return {};
    }
    Tint& slot = TintSlot(*entry, tint);
    // The slot may already hold a texture of this colour from TintOf; the pixels are made and
    // counted separately.
    if (slot.pixels.empty()) {
        slot.pixels = PixelsOf(*entry, tint);
        // Evicting spares the newest entry, so the slot stays.
        Account(*entry, slot.pixels.size() * 4);
    }
    return {slot.pixels.data(), entry->width, entry->height, entry->width};
}

const Texture* TextCache::Get(TTF_Font* font, std::string_view utf8, int wrapWidth, LineAlign lineAlign,
                              const SDL_Color* tint) {
    Entry* entry = Find(font, utf8, wrapWidth, lineAlign);
    if (entry == nullptr) {
        return nullptr;
    }
    // No tint means the white texture, for the caller to modulate.
    return tint != nullptr ? TintOf(*entry, *tint) : White(*entry);
}

const Texture* TextCache::GetTinted(TTF_Font* font, std::string_view utf8, int wrapWidth, LineAlign lineAlign,
                                    SDL_Color tint, bool& carriesTint) {
    // Set first so that the early return leaves it defined.
    carriesTint = false;
    Entry* entry = Find(font, utf8, wrapWidth, lineAlign);
    if (entry == nullptr) {
        return nullptr;
    }
    const Texture* texture = TintOf(*entry, tint);
    // White is its own tint; without coverage every tint is the white texture, modulated.
    carriesTint = texture != nullptr && (!entry->coverage.empty() || SameColor(tint, SDL_Color{255, 255, 255, 255}));
    return texture;
}

SDL_Point TextCache::Size(TTF_Font* font, std::string_view utf8, int wrapWidth, LineAlign lineAlign) {
    // A text not kept yet is rendered just to be measured, but stays for the draw that follows.
    const Entry* entry = Find(font, utf8, wrapWidth, lineAlign);
    return entry != nullptr ? SDL_Point{entry->width, entry->height} : SDL_Point{0, 0};
}

TextCache::Entry* TextCache::Find(TTF_Font* font, std::string_view utf8, int wrapWidth, LineAlign lineAlign) {
    if (font == nullptr || utf8.empty()) {
        return nullptr;
    }
    // SDL_ttf breaks lines only in its wrapped call, so a newline needs that one even when no
    // width is set; a width of 0 then breaks at newlines alone.
    const bool multiLine = wrapWidth > 0 || utf8.find('\n') != std::string_view::npos;
    if (!multiLine) {
        // Line alignment only matters between lines.
        lineAlign = LineAlign::Left;
    }
    // Widths of -1 and 0 share one entry, and the cast to Uint32 below never turns a negative
    // width into a huge one.
    wrapWidth = std::max(wrapWidth, 0);
    const KeyView key{font, wrapWidth, lineAlign, utf8};
    // Looks up with a view of the caller's text, so a hit copies no string.
    if (const auto found = _index.find(key); found != _index.end()) {
        // Splicing keeps list iterators valid, and the index depends on that because it stores
        // them.
        _entries.splice(_entries.begin(), _entries, found->second);
        return &*found->second;
    }

    // SDL_ttf wants a terminated string.
    const std::string text(utf8);
    // In white the glyph shapes sit in alpha alone, so a colour can be applied later without
    // rendering again.
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (multiLine) {
        const int align = lineAlign == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                          : lineAlign == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_LEFT;
        // The alignment is a setting of the font itself and may be left over from another text, so
        // it is set before each wrapped render.
        TTF_SetFontWrappedAlign(font, align);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kWhite, static_cast<Uint32>(wrapWidth));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), kWhite);
    }
    if (surface == nullptr) {
        // A failure is not kept, so the same text is tried and logged again at the next call.
        RenderLogError(fmt::format("cannot render text '{}': {}", text, TTF_GetError()));
        return nullptr;
    }
    std::unique_ptr<SDL_Surface, SurfaceDeleter> pixels(surface);
    std::vector<std::uint8_t> coverage;
    std::unique_ptr<Texture> texture;
    std::size_t bytes = 0;
    // A surface in another format goes straight to a texture and leaves `coverage` empty, which
    // the tint functions test for.
    if (_keepTints && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && surface->w > 0 && surface->h > 0) {
        coverage.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
        for (int y = 0; y < surface->h; ++y) {
            const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            std::uint8_t* out = coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w);
            for (int x = 0; x < surface->w; ++x) {
                out[x] = static_cast<std::uint8_t>(in[x] >> 24);
            }
        }
        // A 100 x 20 text starts at 2000 bytes; its white texture adds 8000 when first asked for.
        bytes = coverage.size();
    } else {
        std::string error;
        texture = Texture::FromSurface(_renderer, surface, &error);
        if (texture == nullptr) {
            RenderLogError(fmt::format("text '{}': {}", text, error));
            return nullptr;
        }
        bytes = static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4;
    }
    ++_renders;
    // Read before the reset below, which frees the surface.
    const int width = surface->w;
    const int height = surface->h;
    pixels.reset();
    _entries.push_front(
        Entry{font, wrapWidth, lineAlign, text, width, height, std::move(texture), std::move(coverage), {}, bytes});
    _bytes += bytes;
    // The key must view the text stored in the entry, as the caller's string may be gone by the
    // next lookup. That is why the entry goes into the list first.
    _index.emplace(_entries.front().View(), _entries.begin());
    EvictToFit();
    return &_entries.front();
}

void TextCache::EvictToFit() {
    // The newest entry always stays, even if it alone is over budget.
    while (_entries.size() > 1 && (_entries.size() > _capacity || _bytes > _byteBudget)) {
        Entry& oldest = _entries.back();
        // Has to come before pop_back, because the index key views text that the entry owns.
        _index.erase(oldest.View());
        _bytes -= oldest.bytes;
        _entries.pop_back();
    }
}

// Entries are found by the font's address, so a font opened later at the same address would be
// given the old one's texts if they stayed.
void TextCache::Forget(const TTF_Font* font) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->font != font) {
            ++it;
            continue;
        }
        _index.erase(it->View());
        _bytes -= it->bytes;
        it = _entries.erase(it);
    }
}

void TextCache::Clear() {
    // Goes before the entries, whose text its keys view.
    _index.clear();
    _entries.clear();
    _bytes = 0;
}

}  // namespace engine
