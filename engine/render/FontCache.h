#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL2/SDL_ttf.h>

namespace engine {

// TrueType fonts opened once per (file, point size). A popup that grows asks for a new size
// every frame, and each open font holds its own face and glyph cache, so at most `capacity`
// fonts stay open: past that the least recently used one is closed, and `onClose` (when set)
// hears of it first, so that whatever was keyed on it can go. Each file is read once and its
// sizes opened from memory, several times quicker than from the file. SDL_ttf must be
// initialised for the cache's whole life (RenderLibraries sees to that).
class FontCache {
public:
    explicit FontCache(std::size_t capacity = 24) : _capacity(capacity < 1 ? 1 : capacity) {}
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Relative font paths resolve against this directory (default: the working one).
    [[nodiscard]] const std::filesystem::path& Root() const { return _root; }
    void SetRoot(const std::filesystem::path& root) { _root = root; }

    // The font at `path` in `pointSize` points (at 72 dpi, so points are pixels), opened on
    // first use. Null if the file cannot be opened; that is logged once per file and size.
    // The font stays owned by the cache, and open at least until the next call.
    [[nodiscard]] TTF_Font* Get(std::string_view path, int pointSize);

    // Called with a font just before the cache closes it to make room.
    std::function<void(TTF_Font*)> onClose;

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

    struct Open {
        TTF_Font* font = nullptr;
        std::uint64_t lastUse = 0;
    };

    // The bytes of `file`, read on first use; null if it is not a regular file of a font's size
    // or cannot be read (the font is then opened from the file, which reports why).
    const std::vector<char>* FileBytes(const std::filesystem::path& file);

    std::filesystem::path _root;
    // Kept while the cache lives: its destructor closes the fonts opened from them first.
    std::map<std::string, std::vector<char>, std::less<>> _files;
    std::size_t _fileBytes = 0;
    std::size_t _capacity = 0;
    std::uint64_t _clock = 0;
    std::map<Key, Open, KeyLess> _fonts;
};

}  // namespace engine
