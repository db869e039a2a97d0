#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

#include "engine/render/ProceduralImage.h"
#include "engine/render/Texture.h"

namespace engine {

// Images loaded from files, plus a few generated textures every game needs. Owned by the
// Renderer, whose SDL renderer it draws with; every reference it returns stays valid until
// Clear() or the cache's destruction.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Relative paths given to Load resolve against this directory (default: the working one).
    [[nodiscard]] const std::filesystem::path& Root() const { return _root; }
    void SetRoot(const std::filesystem::path& root) { _root = root; }

    // The image at `path` (PNG or any format SDL_image reads), loaded on first use. An image
    // that cannot be loaded logs an error once and yields Placeholder(), so a missing file shows
    // on screen instead of stopping the game.
    [[nodiscard]] const Texture& Load(const std::filesystem::path& path);
    // The same for a path held as text: an image already loaded is found without building a
    // path (which allocates), as every sprite drawn every frame asks.
    [[nodiscard]] const Texture& LoadNamed(std::string_view path);

    // A white antialiased disc, 128 pixels across.
    [[nodiscard]] const Texture& Circle();
    // A soft white spot fading to transparent, 128 pixels across, for particles.
    [[nodiscard]] const Texture& RadialGradient();
    // A white rounded rectangle (corner radius 32 pixels) with its 9-slice border set.
    [[nodiscard]] const Texture& RoundedRect();
    // Magenta and dark checks: what a missing image looks like.
    [[nodiscard]] const Texture& Placeholder();

    // Forgets every loaded image; generated textures are kept.
    void Clear();

private:
    const Texture& Generated(std::unique_ptr<Texture>& slot, std::string_view name, ProceduralImage (*make)());

    SDL_Renderer* _renderer = nullptr;
    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> _loaded;
    std::unique_ptr<Texture> _circle;
    std::unique_ptr<Texture> _gradient;
    std::unique_ptr<Texture> _roundedRect;
    std::unique_ptr<Texture> _placeholder;
};

}  // namespace engine
