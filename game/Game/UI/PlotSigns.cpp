/*
 * Creates the level's signs once and then decides, frame by frame, whether they need placing
 * again. Start fills _signs and sizes _slots to match, so index i means the same sign in both.
 * LateUpdate refreshes each slot's wish to show, compares the camera with the stored values and
 * calls Layout on a difference. Layout projects the sign anchors to pixels, lets PlotSignLayout
 * choose places there, and turns the pixel offsets back into world moves for PlotSign::Place.
 */
#include "Game/UI/PlotSigns.h"

#include <cmath>

#include "Game/Base/Base.h"
#include "Game/UI/PlotSign.h"
#include "Game/UnlockableBuilding.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldUi.h"
#include "engine/ui/Text.h"

namespace Game::UI {

namespace {

// The base level whose row unlocks `building`; 0 when no row names it.
int UnlockLevelOf(const Base* base, const UnlockableBuilding* building) {
    if (base == nullptr) return 0;
    for (const BuildingUpgrade& row : base->BuildingUpgrades()) {
        // The first matching row wins if several name the same building.
        if (row.BuildingToUnlock.Get() == building) return row.Level;
    }
    return 0;
}

}  // namespace

void PlotSigns::Reflect(engine::TypeBuilder<PlotSigns>& type) {
    type.Field("_signTemplate", &PlotSigns::_signTemplate).Field("_height", &PlotSigns::_height);
}

void PlotSigns::Start() {
    if (!_signTemplate) return;
    const PlotSign* model = _signTemplate->GetComponent<PlotSign>();
    // Returning here leaves _signs empty, which makes LateUpdate return at once.
    if (model == nullptr) return;
    _halfWidth = model->HalfWidth();
    _halfHeight = model->HalfHeight();
    _clearOfTop = model->ClearOfTop();
    const Base* base = engine::FindFirstObjectOfType<Base>(true);
    for (UnlockableBuilding* building : engine::FindObjectsOfType<UnlockableBuilding>(true)) {
        // The sign names the site: a label authored on the site itself would say it twice.
        if (engine::GameObject* visual = building->UnlockVisual()) {
            for (engine::Text* label : visual->GetComponentsInChildren<engine::Text>(true)) label->SetEnabled(false);
        }
        engine::GameObject* copy = engine::Instantiate(*_signTemplate, &building->GetTransform(), false);
        if (copy == nullptr) continue;
        // Has to precede Bind, which records the local position as the sign's anchor; set later,
        // _height would be missing from it.
        copy->GetTransform().SetLocalPosition(engine::Vector3(0.0f, _height, 0.0f));
        if (auto* sign = copy->GetComponent<PlotSign>()) {
            sign->Bind(building, UnlockLevelOf(base, building));
            _signs.emplace_back(sign);
            ++_signCount;
        }
    }
    _slots.resize(_signs.size());
}

void PlotSigns::LateUpdate() {
    if (_signs.empty()) return;
    bool changed = !_laidOut;
    for (size_t i = 0; i < _signs.size(); ++i) {
        const PlotSign* sign = _signs[i].Get();
        // Asks StateFace, not WantedFace: the latter also depends on the place given by the last
        // layout, so a sign hidden for lack of room would stop asking and not come back.
        const bool wanted = sign != nullptr && sign->GetGameObject().ActiveInHierarchy() && sign->StateFace() != PlotSign::Face::Hidden;
        if (wanted != _slots[i].wanted) changed = true;
        _slots[i].wanted = wanted;
    }
    const engine::Camera* camera = engine::Camera::Main();
    // Also catches the main camera vanishing or returning, when the matrices below may not differ
    // from the stored ones.
    if (camera != _camera) changed = true;
    if (camera != nullptr) {
        const engine::Matrix4 view = camera->ViewMatrix();
        const engine::Matrix4 projection = camera->ProjectionMatrix();
        if (view != _view || projection != _projection || camera->PixelWidth() != _pixelWidth || camera->PixelHeight() != _pixelHeight) {
            changed = true;
            _view = view;
            _projection = projection;
            _pixelWidth = camera->PixelWidth();
            _pixelHeight = camera->PixelHeight();
        }
    }
    _camera = camera;
    if (changed) Layout();
}

void PlotSigns::Layout() {
    _laidOut = true;
    ++_layoutCount;
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) {
        // Nothing to lay out on: every sign that wants to show does, over its site.
        for (size_t i = 0; i < _signs.size(); ++i) {
            if (PlotSign* sign = _signs[i].Get()) sign->Place(_slots[i].wanted, engine::Vector3(0.0f));
        }
        return;
    }
    const float width = static_cast<float>(camera->PixelWidth());
    const float height = static_cast<float>(camera->PixelHeight());
    // Sign sizes are in reference pixels while the layout works in screen pixels. At a scale of
    // 0.5, a half width of 230 becomes 115 and a top band of 300 becomes 150.
    const float scale = engine::ReferenceScale(width, height);
    const PlotSignLayout::View view{width, height, _halfWidth * scale, _halfHeight * scale, _clearOfTop * scale};
    for (size_t i = 0; i < _signs.size(); ++i) {
        const PlotSign* sign = _signs[i].Get();
        // The slot of a sign that is gone keeps its old point, but LateUpdate has marked it
        // unwanted, so it takes up no room in the layout.
        if (sign == nullptr) continue;
        const engine::Vector3 point = camera->WorldToScreenPoint(sign->AnchorPosition());
        _slots[i].point = engine::Vector2(point.x, point.y);
        _slots[i].inFront = point.z > 0.0f;
    }
    _layout.Place(view, _slots);
    // A move along the view direction does not show; taking out its vertical part keeps a sign
    // at its height over the site.
    const engine::Vector3 forward = camera->GetTransform().Forward();
    for (size_t i = 0; i < _signs.size(); ++i) {
        PlotSign* sign = _signs[i].Get();
        if (sign == nullptr) continue;
        const PlotSignLayout::Sign& slot = _slots[i];
        engine::Vector3 move(0.0f);
        if (slot.shown && slot.offset != engine::Vector2(0.0f)) {
            const engine::Vector3 here(slot.point.x, slot.point.y, 1.0f);
            // Unprojecting both points at the same depth and subtracting leaves the world vector
            // of the pixel offset. Under an orthographic projection it does not depend on the
            // depth chosen.
            move = camera->ScreenToWorldPoint(here + engine::Vector3(slot.offset.x, slot.offset.y, 0.0f)) - camera->ScreenToWorldPoint(here);
            // With forward (0, -0.6, 0.8) and move (0, -0.8, -0.6), the factor is 1.33 and the
            // move becomes (0, 0, -1.67), its height gone. For a nearly level camera the division
            // would blow up, so the vertical part stays.
            if (std::abs(forward.y) > 1e-3f) move -= forward * (move.y / forward.y);
        }
        // Hidden signs are passed too, with a zero move, which puts them back on their anchors.
        sign->Place(slot.shown, move);
    }
}

SF_REGISTER_COMPONENT(PlotSigns, "Game.UI.PlotSigns", engine::Component);

}  // namespace Game::UI
