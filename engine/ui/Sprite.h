#pragma once

#include <string>

#include "engine/content/AssetDatabase.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

// A picture drawn without a texture file.
enum class SpriteShape {
    None,          // the texture file is the picture
    RoundedPanel,  // a filled rectangle with rounded corners (CornerRadius)
    Circle,        // a filled ellipse inscribed in the rectangle
};

// A picture for UI images: a texture file, or a procedural shape for images without one.
//
// Loaded two ways through the AssetDatabase: a ".png" path gives a sprite of that texture
// (its pixel size read from the file's header); a JSON data asset
//   {"type": "Sprite", "fields": {"_texture": "textures/panel.png", "_border": [24, 24, 24, 24]}}
//   {"type": "Sprite", "fields": {"_shape": "RoundedPanel", "_cornerRadius": 32}}
// adds a 9-slice border or a shape, and the picture's own colour ("_color", white when not
// authored), which the image's colour multiplies: a shape icon handed out at run time (a
// resource's picture) then looks the same on every image that shows it. The renderer turns the
// sprite into a texture; this class holds only what it needs to know.
class Sprite : public DataAsset {
public:
    static void Reflect(TypeBuilder<Sprite>& type);

    // Texture path relative to the content root; empty for shapes.
    [[nodiscard]] const std::string& TexturePath() const { return _texture; }
    void SetTexturePath(std::string path) { _texture = std::move(path); }
    // 9-slice border in texture pixels: left, bottom, right, top (x, y, z, w). Zero = no slicing.
    [[nodiscard]] const Vector4& Border() const { return _border; }
    void SetBorder(const Vector4& border) { _border = border; }
    [[nodiscard]] bool HasBorder() const { return _border != Vector4(0.0f); }
    [[nodiscard]] SpriteShape Shape() const { return _shape; }
    void SetShape(SpriteShape shape) { _shape = shape; }
    // Corner radius of RoundedPanel, in the image's reference pixels.
    [[nodiscard]] float CornerRadius() const { return _cornerRadius; }
    void SetCornerRadius(float radius) { _cornerRadius = radius; }
    // Shading of RoundedPanel, in the image's reference pixels and 0..1: the lower `Bevel`
    // pixels show a darker lip (a raised button's edge), and the upper part of the face is lit
    // toward white by `Gloss`. Both 0 (the default) draw a flat panel.
    [[nodiscard]] float Bevel() const { return _bevel; }
    void SetBevel(float pixels) { _bevel = pixels; }
    [[nodiscard]] float Gloss() const { return _gloss; }
    void SetGloss(float amount) { _gloss = amount; }
    // The picture's own colour, multiplied by the image's.
    [[nodiscard]] const engine::Color& Color() const { return _color; }
    void SetColor(const engine::Color& color) { _color = color; }
    // Texture size in pixels; (0, 0) when unknown (shapes, JSON sprites).
    [[nodiscard]] Vector2 TextureSize() const { return _textureSize; }
    void SetTextureSize(const Vector2& size) { _textureSize = size; }

private:
    std::string _texture;
    Vector4 _border{0.0f};
    SpriteShape _shape = SpriteShape::None;
    float _cornerRadius = 24.0f;
    float _bevel = 0.0f;
    float _gloss = 0.0f;
    engine::Color _color = engine::Color::White();
    Vector2 _textureSize{0.0f};
};

}  // namespace engine
