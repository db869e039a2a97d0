/*
 * Opens fonts on demand, keyed by the path as given and the point size, and closes the least
 * recently used one when a new font would exceed the capacity. A miss resolves the path against
 * the root, then opens from bytes held in memory, or from the file itself when FileBytes declines
 * it.
 */
#include "engine/render/FontCache.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "engine/render/RenderLog.h"

namespace engine {

FontCache::~FontCache() {
    for (auto& [key, open] : _fonts) {
        // Remembered failures are entries with a null font.
        if (open.font != nullptr) {
            TTF_CloseFont(open.font);
        }
    }
}

TTF_Font* FontCache::Get(std::string_view path, int pointSize) {
    pointSize = std::max(pointSize, 1);
    // Counts calls rather than time, so a smaller lastUse means a less recent request.
    ++_clock;
    const auto found = _fonts.find(KeyView{path, pointSize});
    if (found != _fonts.end()) {
        found->second.lastUse = _clock;
        return found->second.font;
    }
    const std::filesystem::path file(path);
    const std::filesystem::path resolved = file.is_absolute() || _root.empty() ? file : _root / file;
    const std::vector<char>* bytes = FileBytes(resolved);
    // The 1 hands the stream to SDL_ttf, which closes it with the font. The stream does not copy
    // the bytes, so they must stay in place while the font is open.
    TTF_Font* font = bytes != nullptr ? TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1,
                                                       pointSize)
                                      : TTF_OpenFont(resolved.c_str(), pointSize);
    if (font == nullptr) {
        RenderLogError(fmt::format("cannot open font '{}' at {} pt: {}", resolved.string(), pointSize, TTF_GetError()));
    }
    // Room is made only after a successful open, so a bad path evicts nothing. The new font is not
    // in the map yet and cannot be picked as the oldest.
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

const std::vector<char>* FontCache::FileBytes(const std::filesystem::path& file) {
    // Far beyond any font the game ships; all files kept stay within a few of them.
    constexpr std::uintmax_t kMaxFontBytes = 32u << 20;
    constexpr std::size_t kMaxKeptBytes = 64u << 20;
    const std::string key = file.string();
    if (const auto found = _files.find(key); found != _files.end()) {
        return &found->second;
    }
    std::error_code failed;
    if (!std::filesystem::is_regular_file(file, failed)) {
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, failed);
    // A 30 MiB file passes its own limit, but with 40 MiB already kept the total would be 70 MiB,
    // over 64, so it is left to be opened from disk.
    if (failed || size == 0 || size > kMaxFontBytes || _fileBytes + size > kMaxKeptBytes) {
        return nullptr;
    }
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) || in.peek() != std::ifstream::traits_type::eof()) {
        return nullptr;  // shorter or longer than it said: opened from the file instead
    }
    _fileBytes += bytes.size();
    // Map nodes do not move on later insertions, so this pointer and the fonts reading from it
    // stay valid.
    return &_files.emplace(key, std::move(bytes)).first->second;
}

}  // namespace engine

namespace engine {

std::size_t FontCache::Count() const {
    std::size_t count = 0;
    for (const auto& entry : _fonts) {
        // Failed entries are skipped, so they take up none of the capacity.
        count += entry.second.font != nullptr ? 1 : 0;
    }
    return count;
}

}  // namespace engine
