/*
 * Computes which part of its rectangle a picture covers. DrawRect first shrinks the rectangle to
 * the sprite's aspect, then cuts the width for Filled, so the fill is a share of the fitted
 * picture and not of the full rectangle.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/core/TypeBuilder.h"

SF_ENUM(engine::ImageType, {"Simple", engine::ImageType::Simple}, {"Sliced", engine::ImageType::Sliced},
        {"Filled", engine::ImageType::Filled});

namespace engine {

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

Rectangle Image::DrawRect(const Rectangle& rect) const {
    Rectangle r = rect;
    const engine::Sprite* sprite = _sprite.Get();
    if (_preserveAspect && sprite && sprite->TextureSize().x > 0.0f && sprite->TextureSize().y > 0.0f &&
        r.width > 0.0f && r.height > 0.0f) {
        const float spriteAspect = sprite->TextureSize().x / sprite->TextureSize().y;
        // A square sprite in a 200 by 100 rectangle lands here: the width becomes 100 and x moves
        // by 50.
        if (r.width / r.height > spriteAspect) {
            const float w = r.height * spriteAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / spriteAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    // Clamped again because a reflected field value does not pass through SetFillAmount.
    if (_type == engine::ImageType::Filled) r.width *= std::clamp(_fillAmount, 0.0f, 1.0f);
    return r;
}

void Image::Reflect(TypeBuilder<Image>& type) {
    type.Field("_sprite", &Image::_sprite)
        .Field("_type", &Image::_type)
        .Field("_fillAmount", &Image::_fillAmount)
        .Field("_preserveAspect", &Image::_preserveAspect);
}

SF_REGISTER_COMPONENT(Image, "Image", Graphic);

}  // namespace engine
