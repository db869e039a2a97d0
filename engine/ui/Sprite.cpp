/*
 * Gives the AssetDatabase a loader for ".png" paths and describes Sprite's fields for JSON data
 * assets. The two routes are separate: LoadPngSprite fills in the texture path and pixel size from
 * the file itself, while a data asset goes through the fields listed in Reflect.
 */
#include "engine/ui/Sprite.h"

#include <array>
#include <cstdint>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeBuilder.h"

SF_ENUM(engine::SpriteShape, {"None", engine::SpriteShape::None}, {"RoundedPanel", engine::SpriteShape::RoundedPanel},
        {"Circle", engine::SpriteShape::Circle});

namespace engine {

namespace {
// PNG stores integers most significant byte first; building them by shifts gives the same number
// on any host. The bytes 00 00 01 00 give 256.
std::uint32_t ReadBigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The size from the PNG header (signature, then the IHDR chunk with width and height), so a
// sprite is known without decoding the picture.
std::unique_ptr<Object> LoadPngSprite(const std::filesystem::path& fullPath, const std::string& relativePath,
                                      AssetDatabase&, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file", relativePath);
        return nullptr;
    }
    std::array<unsigned char, 24> header{};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4
    // of width and 4 of height. A shorter file shows up as a smaller gcount below.
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool isPng = in.gcount() == static_cast<std::streamsize>(header.size()) &&
                       std::equal(signature.begin(), signature.end(), header.begin()) &&
                       std::string_view(reinterpret_cast<const char*>(header.data() + 12), 4) == "IHDR";
    if (!isPng) {
        error = fmt::format("{}: not a PNG file", relativePath);
        return nullptr;
    }
    auto sprite = std::make_unique<Sprite>();
    sprite->SetTexturePath(relativePath);
    // Width starts at byte 16 and height at byte 20, right after the "IHDR" tag at 12.
    sprite->SetTextureSize({static_cast<float>(ReadBigEndian(header.data() + 16)),
                            static_cast<float>(ReadBigEndian(header.data() + 20))});
    return sprite;
}

struct PngLoaderRegistration {
    PngLoaderRegistration() { AssetDatabase::RegisterLoader(".png", LoadPngSprite); }
};
// Exists only for its constructor, which registers the loader while statics are initialised.
const PngLoaderRegistration g_pngLoader;
}  // namespace

// _textureSize is left out, so a sprite read from JSON keeps (0, 0).
void Sprite::Reflect(TypeBuilder<Sprite>& type) {
    type.Field("_texture", &Sprite::_texture)
        .Field("_border", &Sprite::_border)
        .Field("_shape", &Sprite::_shape)
        .Field("_cornerRadius", &Sprite::_cornerRadius)
        .Field("_bevel", &Sprite::_bevel)
        .Field("_gloss", &Sprite::_gloss)
        .Field("_color", &Sprite::_color);
}

SF_REGISTER_ASSET(Sprite, "Sprite", DataAsset);

}  // namespace engine
