#include "engine/render/FontCache.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/render/RenderLog.h"

namespace engine {

FontCache::~FontCache() {
    for (auto& [key, open] : _fonts) {
        if (open.font != nullptr) {
            TTF_CloseFont(open.font);
        }
    }
}

TTF_Font* FontCache::Get(std::string_view path, int pointSize) {
    pointSize = std::max(pointSize, 1);
    ++_clock;
    const auto found = _fonts.find(KeyView{path, pointSize});
    if (found != _fonts.end()) {
        found->second.lastUse = _clock;
        return found->second.font;
    }
    const std::filesystem::path file(path);
    const std::filesystem::path resolved = file.is_absolute() || _root.empty() ? file : _root / file;
    TTF_Font* font = TTF_OpenFont(resolved.c_str(), pointSize);
    if (font == nullptr) {
        RenderLogError(fmt::format("cannot open font '{}' at {} pt: {}", resolved.string(), pointSize, TTF_GetError()));
    }
    if (font != nullptr && Count() >= _capacity) {
        auto oldest = _fonts.end();
        for (auto it = _fonts.begin(); it != _fonts.end(); ++it) {
            if (it->second.font != nullptr && (oldest == _fonts.end() || it->second.lastUse < oldest->second.lastUse)) {
                oldest = it;
            }
        }
        if (oldest != _fonts.end()) {
            if (onClose) onClose(oldest->second.font);
            TTF_CloseFont(oldest->second.font);
            _fonts.erase(oldest);
        }
    }
    // A failure is remembered too, so it is reported once rather than every frame.
    _fonts.emplace(Key{std::string(path), pointSize}, Open{font, _clock});
    return font;
}

}  // namespace engine

namespace engine {

std::size_t FontCache::Count() const {
    std::size_t count = 0;
    for (const auto& entry : _fonts) {
        count += entry.second.font != nullptr ? 1 : 0;
    }
    return count;
}

}  // namespace engine
