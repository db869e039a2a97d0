#include "Game/UI/PlotSign.h"

#include <cmath>

#include <fmt/format.h>

#include "Game/Purchase.h"
#include "Game/UI/Popup.h"
#include "Game/UnlockableBuilding.h"
#include "Utilities/Extensions.h"
#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldUi.h"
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
        .Field("_halfWidth", &PlotSign::_halfWidth);
}

void PlotSign::Bind(UnlockableBuilding* building, int unlockLevel) {
    _building = building;
    _unlockLevel = unlockLevel;
    if (_backing) _backingColor = _backing->Color();
    if (_nameText && building != nullptr) _nameText->SetText(building->SiteName());
    _anchor = GetTransform().LocalPosition();
    _bound = true;
    // Whatever the sign showed as authored, the first refresh writes a whole face.
    _face = Face::Hidden;
    if (_content) _content->SetActive(false);
    Refresh();
}

PlotSign::Face PlotSign::WantedFace() const {
    const UnlockableBuilding* building = _building.Get();
    if (building == nullptr || building->IsPurchased()) return Face::Hidden;
    // The open purchase panel says it all, and the sign would show through beside it.
    if (const Popup* popup = building->CurrentPopup(); popup != nullptr && popup->IsOn()) return Face::Hidden;
    if (UnderTheHud()) return Face::Hidden;
    if (!building->IsAvailable()) return Face::Locked;
    return Purchase::CanAfford(building->PurchasePrice()) ? Face::Affordable : Face::Short;
}

bool PlotSign::UnderTheHud() const {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return false;
    const engine::Vector3 point = camera->WorldToScreenPoint(GetTransform().Position());
    const float height = static_cast<float>(camera->PixelHeight());
    const float scale = engine::ReferenceScale(static_cast<float>(camera->PixelWidth()), height);
    return height - point.y < _clearOfTop * scale;
}

void PlotSign::Refresh() {
    if (!_bound) return;
    const Face wanted = WantedFace();
    if (wanted != _face) ShowFace(wanted);
}

void PlotSign::LateUpdate() {
    if (!_bound) return;
    GetTransform().SetLocalPosition(_anchor);
    Refresh();
    if (_face != Face::Hidden) KeepInsideTheView();
}

void PlotSign::KeepInsideTheView() {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    const float width = static_cast<float>(camera->PixelWidth());
    const float half = _halfWidth * engine::ReferenceScale(width, static_cast<float>(camera->PixelHeight()));
    engine::Transform& transform = GetTransform();
    const engine::Vector3 here = camera->WorldToScreenPoint(transform.Position());
    float dx = 0.0f;
    if (2.0f * half >= width || here.x - half < 0.0f) {
        dx = half - here.x;
    } else if (here.x + half > width) {
        dx = width - half - here.x;
    }
    if (dx == 0.0f) return;
    engine::Vector3 move = camera->ScreenToWorldPoint(here + engine::Vector3(dx, 0.0f, 0.0f)) - camera->ScreenToWorldPoint(here);
    // Along the view direction a move does not show; taking out its vertical part keeps the
    // sign at its height over the site.
    const engine::Vector3 forward = camera->GetTransform().Forward();
    if (std::abs(forward.y) > 1e-3f) move -= forward * (move.y / forward.y);
    transform.SetPosition(transform.Position() + move);
}

void PlotSign::ShowFace(Face face) {
    const Face previous = _face;
    _face = face;
    if (_content) _content->SetActive(face != Face::Hidden);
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
        engine::Transform& transform = _content->GetTransform();
        engine::Engine::Current().Tweens().CompleteTarget(&transform);
        engine::TweenLocalScale(transform, engine::Vector3(_pulseScale), _pulseSeconds).SetLoops(2, engine::LoopType::Yoyo);
    }
}

SF_REGISTER_COMPONENT(PlotSign, "Game.UI.PlotSign", engine::Component);

}  // namespace Game::UI
