#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <SDL2/SDL_ttf.h>

namespace engine {

// TrueType fonts opened once per (file, point size) and kept until the cache is destroyed.
// SDL_ttf must be initialised for the cache's whole life (RenderLibraries sees to that).
class FontCache {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Relative font paths resolve against this directory (default: the working one).
    [[nodiscard]] const std::filesystem::path& Root() const { return _root; }
    void SetRoot(const std::filesystem::path& root) { _root = root; }

    // The font at `path` in `pointSize` points (at 72 dpi, so points are pixels), opened on
    // first use. Null if the file cannot be opened; that is logged once per file and size.
    // The font stays owned by the cache.
    [[nodiscard]] TTF_Font* Get(std::string_view path, int pointSize);

    // Number of fonts currently open.
    [[nodiscard]] std::size_t Count() const;

private:
    struct Key {
        std::string path;
        int size = 0;
    };
    struct KeyLess {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::pair<std::string_view, int>(a.path, a.size) < std::pair<std::string_view, int>(b.path, b.size);
        }
    };
    struct KeyView {
        std::string_view path;
        int size = 0;
    };

    std::filesystem::path _root;
    std::map<Key, TTF_Font*, KeyLess> _fonts;
};

}  // namespace engine
