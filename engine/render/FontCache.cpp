#include "engine/render/FontCache.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/render/RenderLog.h"

namespace engine {

FontCache::~FontCache() {
    for (auto& [key, font] : _fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
}

TTF_Font* FontCache::Get(std::string_view path, int pointSize) {
    pointSize = std::max(pointSize, 1);
    const auto found = _fonts.find(KeyView{path, pointSize});
    if (found != _fonts.end()) {
        return found->second;
    }
    const std::filesystem::path file(path);
    const std::filesystem::path resolved = file.is_absolute() || _root.empty() ? file : _root / file;
    TTF_Font* font = TTF_OpenFont(resolved.c_str(), pointSize);
    if (font == nullptr) {
        RenderLogError(fmt::format("cannot open font '{}' at {} pt: {}", resolved.string(), pointSize, TTF_GetError()));
    }
    // A failure is remembered too, so it is reported once rather than every frame.
    _fonts.emplace(Key{std::string(path), pointSize}, font);
    return font;
}

}  // namespace engine

namespace engine {

std::size_t FontCache::Count() const {
    std::size_t count = 0;
    for (const auto& entry : _fonts) {
        count += entry.second != nullptr ? 1 : 0;
    }
    return count;
}

}  // namespace engine
