#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rectangle.h"
#include "engine/ui/Sprite.h"

namespace engine {

// How an Image covers its rectangle.
enum class ImageType {
    Simple,  // the sprite stretched over the rectangle
    Sliced,  // 9-slice: the sprite's border keeps its size, the middle stretches
    Filled,  // only the left FillAmount of the width is drawn (a progress bar)
};

// A picture (or a flat colour when there is no sprite) filling the object's rectangle.
class Image : public Graphic {
public:
    static void Reflect(TypeBuilder<Image>& type);

    // The picture, or null for a plain coloured rectangle. Sprites are assets: the Image does
    // not own them.
    [[nodiscard]] engine::Sprite* Sprite() const { return _sprite.Get(); }
    void SetSprite(engine::Sprite* sprite) { _sprite = sprite; }

    [[nodiscard]] engine::ImageType ImageType() const { return _type; }
    void SetImageType(engine::ImageType type) { _type = type; }

    // 0..1 (set values are clamped); used when the type is Filled.
    [[nodiscard]] float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    // Keep the sprite's aspect ratio inside the rectangle (needs a known texture size).
    [[nodiscard]] bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

    // The part of `rect` that the picture covers: fitted to the sprite's aspect (centred) when
    // PreserveAspect is on, then cut to the left FillAmount of the width when Filled. Works in
    // either screen convention (only x is cut, y is centred).
    [[nodiscard]] Rectangle DrawRect(const Rectangle& rect) const;

private:
    Ref<engine::Sprite> _sprite;
    engine::ImageType _type = engine::ImageType::Simple;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

}  // namespace engine
