#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The unit primitives models are built from.
enum class PrimitiveType { Box, Cylinder, Cone, Sphere, Plane, Quad };

// Parses an authored primitive name ("box", "cylinder", "cone", "sphere", "plane", "quad"),
// ignoring letter case. Returns nullopt for any other name.
[[nodiscard]] std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name);

// The authored (lower-case) name of a primitive.
[[nodiscard]] std::string_view PrimitiveTypeName(PrimitiveType type);

}  // namespace engine
