/*
 * Holds a single table of 32 layer names, filled with the defaults on first use and shared by all
 * lookups, so a Define or reset shows in the next one. Masks are built from names through the same
 * search.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32> Defaults() {
    std::array<std::string, 32> t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "WorldSpaceTapLayer";
    return t;
}

std::array<std::string, 32>& Table() {
    static std::array<std::string, 32> table = Defaults();
    return table;
}
}  // namespace

namespace Layers {
int NameToLayer(std::string_view name) {
    const auto& t = Table();
    // The lowest index wins when two layers share a name. The empty check keeps unnamed slots from
    // matching an empty name.
    for (int i = 0; i < 32; ++i) {
        if (!t[i].empty() && t[i] == name) return i;
    }
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Table()[layer];
}

bool Define(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return false;
    Table()[layer] = std::move(name);
    return true;
}

void ResetToDefaults() { Table() = Defaults(); }
}  // namespace Layers

LayerMask GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (auto n : names) {
        const int layer = Layers::NameToLayer(n);
        // Unknown names add no bit. "Water" and "UI" give 0x10 | 0x20 = 0x30.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
