#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Named layers (0..31). The defaults hold "Default" (0), "TransparentFX" (1),
// "Ignore Raycast" (2), "Water" (4), "UI" (5) and "WorldSpaceTapLayer" (8); content may add
// more in build.json.
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int WorldSpaceTapLayer = 8;

// -1 when the name is unknown.
[[nodiscard]] int NameToLayer(std::string_view name);
[[nodiscard]] std::string LayerToName(int layer);
// Defines or renames a layer; false when the index is out of range.
bool Define(int layer, std::string name);
void ResetToDefaults();
}  // namespace Layers

// A set of layers as bits (bit n = layer n).
using LayerMask = std::uint32_t;
inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;

[[nodiscard]] LayerMask GetMask(std::initializer_list<std::string_view> names);
[[nodiscard]] inline bool MaskContains(LayerMask mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

}  // namespace engine
