/*
 * Keeps one sign's look in step with its building. Refresh, run on each late update and at the end
 * of Bind and Place, compares the face that WantedFace asks for with the one on display, and
 * ShowFace rewrites the parts only when they differ. Two inputs meet in that choice: the
 * building's own state and the _placed flag, which is set from outside through Place. Bind has to
 * come first, because it records the anchor that Place measures from and lets Refresh act.
 */
#include "Game/UI/PlotSign.h"

#include <fmt/format.h>

#include "Game/Purchase.h"
#include "Game/UI/Popup.h"
#include "Game/UnlockableBuilding.h"
#include "Utilities/Extensions.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void PlotSign::Reflect(engine::TypeBuilder<PlotSign>& type) {
    type.Field("_content", &PlotSign::_content)
        .Field("_backing", &PlotSign::_backing)
        .Field("_nameText", &PlotSign::_nameText)
        .Field("_priceText", &PlotSign::_priceText)
        .Field("_priceIcon", &PlotSign::_priceIcon)
        .Field("_lockIcon", &PlotSign::_lockIcon)
        .Field("_checkMark", &PlotSign::_checkMark)
        .Field("_affordableColor", &PlotSign::_affordableColor)
        .Field("_shortColor", &PlotSign::_shortColor)
        .Field("_lockedTextColor", &PlotSign::_lockedTextColor)
        .Field("_lockedBackingColor", &PlotSign::_lockedBackingColor)
        .Field("_pulseScale", &PlotSign::_pulseScale)
        .Field("_pulseSeconds", &PlotSign::_pulseSeconds)
        .Field("_clearOfTop", &PlotSign::_clearOfTop)
        .Field("_halfWidth", &PlotSign::_halfWidth)
        .Field("_halfHeight", &PlotSign::_halfHeight);
}

void PlotSign::Bind(UnlockableBuilding* building, int unlockLevel) {
    _building = building;
    _unlockLevel = unlockLevel;
    if (_backing) _backingColor = _backing->Color();
    if (_nameText && building != nullptr) _nameText->SetText(building->SiteName());
    // A second binding keeps the first anchor: the sign may stand moved by now.
    if (!_bound) _anchor = GetTransform().LocalPosition();
    _bound = true;
    // Whatever the sign showed as authored, the first refresh writes a whole face.
    _face = Face::Hidden;
    // Refresh skips ShowFace when the wanted face is already Hidden, so content authored as active
    // has to be switched off here or it would stay visible.
    if (_content) _content->SetActive(false);
    Refresh();
}

PlotSign::Face PlotSign::StateFace() const {
    const UnlockableBuilding* building = _building.Get();
    if (building == nullptr || building->IsPurchased()) return Face::Hidden;
    // The open purchase panel says it all, and the sign would show through beside it.
    if (const Popup* popup = building->CurrentPopup(); popup != nullptr && popup->IsOn()) return Face::Hidden;
    // Availability is tested before money, so a locked site reads as Locked however much the
    // player holds.
    if (!building->IsAvailable()) return Face::Locked;
    return Purchase::CanAfford(building->PurchasePrice()) ? Face::Affordable : Face::Short;
}

PlotSign::Face PlotSign::WantedFace() const { return _placed ? StateFace() : Face::Hidden; }

void PlotSign::Refresh() {
    if (!_bound) return;
    const Face wanted = WantedFace();
    if (wanted != _face) ShowFace(wanted);
}

void PlotSign::LateUpdate() { Refresh(); }

void PlotSign::Place(bool shown, const engine::Vector3& worldOffset) {
    _placed = shown;
    // Going back to the anchor first makes offsets replace one another: two calls with an offset
    // of 1 leave the sign 1 from its anchor, not 2.
    GetTransform().SetLocalPosition(_anchor);
    if (shown && worldOffset != engine::Vector3(0.0f)) GetTransform().SetPosition(GetTransform().Position() + worldOffset);
    Refresh();
}

engine::Vector3 PlotSign::AnchorPosition() const {
    // Built from _anchor rather than the current position, which may already hold an offset from
    // Place; a layout fed with that would start from its own last result.
    const engine::Transform* parent = GetTransform().Parent();
    return parent != nullptr ? parent->TransformPoint(_anchor) : _anchor;
}

void PlotSign::ShowFace(Face face) {
    // Kept for the pulse test at the end, since _face is overwritten before it.
    const Face previous = _face;
    _face = face;
    if (_content) _content->SetActive(face != Face::Hidden);
    // The parts keep their old texts and colours while hidden; the next visible face comes through
    // here and rewrites them.
    if (face == Face::Hidden) return;

    const bool locked = face == Face::Locked;
    if (_lockIcon) _lockIcon->SetActive(locked);
    if (_priceIcon) _priceIcon->SetActive(!locked);
    if (_checkMark) _checkMark->SetActive(face == Face::Affordable);
    if (_backing) _backing->SetColor(locked ? _lockedBackingColor : _backingColor);
    if (_nameText) {
        const engine::Color& colour = locked ? _lockedTextColor : _affordableColor;
        _nameText->SetColor(colour);
    }
    if (_priceText) {
        const UnlockableBuilding* building = _building.Get();
        if (locked) {
            _priceText->SetText(_unlockLevel > 0 ? fmt::format("Base level {}", _unlockLevel) : std::string("Locked"));
            _priceText->SetColor(_lockedTextColor);
        } else {
            _priceText->SetText(Velt::Game::Extensions::KiloFormat(building != nullptr ? building->PurchasePrice() : 0));
            _priceText->SetColor(face == Face::Affordable ? _affordableColor : _shortColor);
        }
    }
    // A site that has just become affordable catches the eye once.
    if (face == Face::Affordable && previous == Face::Short && _content) {
        // Coming from Hidden or Locked does not pulse, so closing the purchase panel over an
        // affordable site stays quiet.
        engine::Transform& transform = _content->GetTransform();
        // A pulse still running is ended first, so that two tweens do not drive the same scale.
        // The new one takes two yoyo loops: out to _pulseScale on each axis, then back.
        engine::Engine::Current().Tweens().CompleteTarget(&transform);
        engine::TweenLocalScale(transform, engine::Vector3(_pulseScale), _pulseSeconds).SetLoops(2, engine::LoopType::Yoyo);
    }
}

SF_REGISTER_COMPONENT(PlotSign, "Game.UI.PlotSign", engine::Component);

}  // namespace Game::UI
