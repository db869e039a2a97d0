/*
 * Turns repeated requests for the same shrunken slice into one prerendered picture. Get reduces a
 * slice to a key, searches the entries in order and answers with no picture on the first sight,
 * which tells the caller to draw the slice itself. A later Get finds that entry, has Compose
 * render it through a temporary SDL render target and hands out a view of the result. The logical
 * clock, advanced by Get, orders entries by age, and EvictToFit uses it with the byte total to
 * choose what to drop.
 */
#include "engine/render/SliceCompositeCache.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/render/RenderLog.h"

namespace engine {

SliceCompositeCache::SliceCompositeCache(SDL_Renderer* renderer, std::size_t capacity, std::size_t byteBudget)
    : _renderer(renderer), _capacity(std::max<std::size_t>(capacity, 1)), _byteBudget(byteBudget) {}

SliceCompositeCache::~SliceCompositeCache() = default;

// The key holds cell sizes but no position, so a panel that only moves keeps its composite. Grid
// columns at x 10, 18, 50 and 58 give widths 8, 32 and 8, and a box 48 wide.
SliceCompositeCache::Composite SliceCompositeCache::Get(const Texture& source, const NineSlice& slice) {
    const auto& v = slice.vertices;
    const auto px = [](float value) { return static_cast<int>(std::lround(value)); };
    Key key;
    key.source = source.Id();
    for (int i = 0; i < 3; ++i) {
        key.cells[static_cast<std::size_t>(i)] = px(v[static_cast<std::size_t>(i + 1)].position.x) - px(v[static_cast<std::size_t>(i)].position.x);
        key.cells[static_cast<std::size_t>(i + 3)] =
            px(v[static_cast<std::size_t>((i + 1) * 4)].position.y) - px(v[static_cast<std::size_t>(i * 4)].position.y);
    }
    // Only the first vertex's colour enters the key, so the 16 vertices must share one colour.
    const SDL_Color c = v[0].color;
    key.color = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
    const SDL_Rect at{px(v[0].position.x), px(v[0].position.y), px(v[15].position.x) - px(v[0].position.x),
                      px(v[15].position.y) - px(v[0].position.y)};
    if (at.w <= 0 || at.h <= 0 || source.Native() == nullptr) {
        return {nullptr, {}, at};
    }
    ++_clock;
    const auto found = std::find_if(_entries.begin(), _entries.end(), [&key](const Entry& e) { return e.key == key; });
    if (found == _entries.end()) {
        // A first sight costs no bytes but does count towards the capacity, so eviction runs here
        // too.
        _entries.push_back(Entry{key, _clock, 0, nullptr, {}, 0, 0});
        EvictToFit();
        return {nullptr, {}, at};
    }
    found->lastUse = _clock;
    // Both are still empty after a failed Compose, so the next request tries again.
    if (found->texture == nullptr && found->pixels.empty()) {
        if (!Compose(*found, source, slice, at.w, at.h)) {
            return {nullptr, {}, at};
        }
        found->bytes = static_cast<std::size_t>(at.w) * static_cast<std::size_t>(at.h) * 4;
        _bytes += found->bytes;
        ++_composed;
        // Taken before evicting, because erasing shifts the vector's entries and `found` may then
        // refer to another one. The pixel buffer and texture stay where they are when their entry
        // moves.
        const Composite made = CompositeOf(*found, at);
        EvictToFit();
        return made;
    }
    return CompositeOf(*found, at);
}

SliceCompositeCache::Composite SliceCompositeCache::CompositeOf(const Entry& entry, const SDL_Rect& at) {
    Composite composite{entry.texture.get(), {}, at};
    if (!entry.pixels.empty()) {
        composite.pixels = {entry.pixels.data(), entry.width, entry.height, entry.width, entry.runFrom, entry.runTo};
    }
    return composite;
}

bool SliceCompositeCache::Compose(Entry& entry, const Texture& source, const NineSlice& slice, int width, int height) {
    SDL_Texture* target =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) {
        return false;
    }
    auto texture = std::make_unique<Texture>(target);
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, target) != 0) {
        RenderLogWarning(fmt::format("cannot compose a 9-slice: {}", SDL_GetError()));
        return false;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    // The cells' pixels as they are, alpha and all, for the composite to be blended later.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    // The source texture is used for other drawing too, so its blend mode is saved here and put
    // back below, whether or not the drawing worked.
    SDL_GetTextureBlendMode(source.Native(), &blend);
    SDL_SetTextureBlendMode(source.Native(), SDL_BLENDMODE_NONE);
    std::array<SDL_Vertex, 16> vertices = slice.vertices;
    // Moves the slice's corner to the target's origin, rounding as Get does for `at`.
    const float x0 = std::round(vertices[0].position.x);
    const float y0 = std::round(vertices[0].position.y);
    for (SDL_Vertex& vertex : vertices) {
        vertex.position.x -= x0;
        vertex.position.y -= y0;
    }
    bool drawn = SDL_RenderGeometry(_renderer, source.Native(), vertices.data(), static_cast<int>(vertices.size()),
                                    slice.indices.data(), static_cast<int>(slice.indices.size())) == 0;
    if (drawn && _keepPixels) {
        entry.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // SDL reads from the current render target, so this must come before the previous one is
        // restored.
        drawn = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, entry.pixels.data(), width * 4) == 0;
        if (!drawn) {
            // Leaves the entry looking uncomposed.
            entry.pixels.clear();
        }
        entry.width = width;
        entry.height = height;
        FindRun(entry);
    }
    SDL_SetRenderTarget(_renderer, previous);
    SDL_SetTextureBlendMode(source.Native(), blend);
    if (!drawn) {
        return false;
    }
    if (!_keepPixels) {
        entry.texture = std::move(texture);
    }
    return true;
}

void SliceCompositeCache::FindRun(Entry& entry) {
    entry.runFrom = 0;
    entry.runTo = 0;
    // The run is half-open: cells 8, 32, 8 give columns 8 up to but not including 40. Clamping
    // keeps the row reads inside the buffer.
    const int from = std::max(entry.key.cells[0], 0);
    const int to = std::min(from + std::max(entry.key.cells[1], 0), entry.width);
    if (to - from < 2 || entry.pixels.size() != static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height)) {
        return;
    }
    for (int y = 0; y < entry.height; ++y) {
        const std::uint32_t* row = entry.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(entry.width);
        if (!std::all_of(row + from, row + to, [first = row[from]](std::uint32_t p) { return p == first; })) {
            // One uneven row rules out the run for the whole entry, leaving it at 0 to 0.
            return;
        }
    }
    entry.runFrom = from;
    entry.runTo = to;
}

void SliceCompositeCache::EvictToFit() {
    // The entry just used (the newest clock) always stays.
    while (_entries.size() > 1 && (_entries.size() > _capacity || _bytes > _byteBudget)) {
        const auto oldest = std::min_element(_entries.begin(), _entries.end(),
                                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        if (oldest->lastUse == _clock) {
            break;
        }
        _bytes -= oldest->bytes;
        _entries.erase(oldest);
    }
}

}  // namespace engine
