/*
 * Converts between primitives and their lower-case names through one table, searched in both
 * directions, so a new primitive needs just one more entry here.
 */
#include "engine/render/PrimitiveType.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<PrimitiveType, std::string_view>, 6> kNames{{
    {PrimitiveType::Box, "box"},
    {PrimitiveType::Cylinder, "cylinder"},
    {PrimitiveType::Cone, "cone"},
    {PrimitiveType::Sphere, "sphere"},
    {PrimitiveType::Plane, "plane"},
    {PrimitiveType::Quad, "quad"},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths let the loop index both strings, and rule out prefixes such as "con".
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower requires a value in unsigned char range; a negative char would be undefined
        // behaviour.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name) {
    for (const auto& [type, typeName] : kNames) {
        if (EqualsIgnoringCase(name, typeName)) {
            return type;
        }
    }
    return std::nullopt;
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    for (const auto& [candidate, typeName] : kNames) {
        if (candidate == type) {
            return typeName;
        }
    }
    // Reached only for a value outside the table.
    return "box";
}

}  // namespace engine
