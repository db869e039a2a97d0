/*
 * Gives the primitive enumerators their text names and describes the renderer's shape and colour
 * fields to the type system, under which it is registered as a component.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeBuilder.h"

// A new enumerator needs a pair here too.
SF_ENUM(engine::PrimitiveType, {"Box", engine::PrimitiveType::Box}, {"Cylinder", engine::PrimitiveType::Cylinder},
        {"Cone", engine::PrimitiveType::Cone}, {"Sphere", engine::PrimitiveType::Sphere},
        {"Plane", engine::PrimitiveType::Plane}, {"Quad", engine::PrimitiveType::Quad});

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
    type.Field("_primitive", &MeshRenderer::_primitive).Field("_color", &MeshRenderer::_color);
}

SF_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer", Component);

}  // namespace engine
