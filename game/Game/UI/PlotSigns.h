#pragma once

#include <vector>

#include "Game/UI/PlotSignLayout.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace Game::UI {

class PlotSign;

// Puts a PlotSign over every unlockable building of the level on its first frame (hidden ones
// too: a site the tutorial reveals later brings its sign along): a copy of
// _signTemplate as a child of the building, _height above its origin, bound to the building and
// to the base level that unlocks it. Lives on the HUD, so every level gets its signs without
// its scene naming them. Text labels authored inside a building's unlock visual are switched
// off: the sign names the site. A template without a PlotSign is skipped.
// Every late update it places its signs on the main camera's screen by PlotSignLayout (sizes
// from the template's sign), so that no two shown signs overlap; the layout runs again only when
// the camera's view, the viewport or the set of signs that want to show has changed.
class PlotSigns : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<PlotSigns>& type);

    // How many signs the first frame put up.
    [[nodiscard]] int SignCount() const { return _signCount; }
    // How many times the signs were laid out.
    [[nodiscard]] int LayoutCount() const { return _layoutCount; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Layout();

    engine::Ref<engine::GameObject> _signTemplate;
    float _height = 2.0f;
    int _signCount = 0;
    int _layoutCount = 0;

    std::vector<engine::Ref<PlotSign>> _signs;
    std::vector<PlotSignLayout::Sign> _slots;
    PlotSignLayout _layout;
    float _halfWidth = 0.0f;
    float _halfHeight = 0.0f;
    float _clearOfTop = 0.0f;
    // What the last layout saw.
    bool _laidOut = false;
    const engine::Camera* _camera = nullptr;
    engine::Matrix4 _view{1.0f};
    engine::Matrix4 _projection{1.0f};
    int _pixelWidth = 0;
    int _pixelHeight = 0;
};

}  // namespace Game::UI
