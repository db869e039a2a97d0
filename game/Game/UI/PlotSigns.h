#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace Game::UI {

// Puts a PlotSign over every unlockable building of the level on its first frame (hidden ones
// too: a site the tutorial reveals later brings its sign along): a copy of
// _signTemplate as a child of the building, _height above its origin, bound to the building and
// to the base level that unlocks it. Lives on the HUD, so every level gets its signs without
// its scene naming them. Text labels authored inside a building's unlock visual are switched
// off: the sign names the site. A template without a PlotSign is skipped.
class PlotSigns : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PlotSigns>& type);

    // How many signs the first frame put up.
    [[nodiscard]] int SignCount() const { return _signCount; }

protected:
    void Start() override;

private:
    engine::Ref<engine::GameObject> _signTemplate;
    float _height = 2.0f;
    int _signCount = 0;
};

}  // namespace Game::UI
