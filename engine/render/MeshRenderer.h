#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/PrimitiveType.h"

namespace engine {

// Draws one unit primitive (box, cylinder, cone, sphere, plane, quad) through its object's
// transform, flat-shaded in one colour. Models are trees of these.
class MeshRenderer : public Component {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& type);

    [[nodiscard]] PrimitiveType Primitive() const { return _primitive; }
    void SetPrimitive(PrimitiveType primitive) { _primitive = primitive; }
    [[nodiscard]] const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }

private:
    PrimitiveType _primitive = PrimitiveType::Box;
    Color _color = Color::White();
};

}  // namespace engine
