/*
 * Animates deliveries as images flying from a world point to a HUD counter. Awake builds the pool
 * of inactive images, Launch activates free ones and gives each a delayed position tween, and the
 * tween's end calls Land, which frees the image and pulses the counter. The active flag is the
 * pool's only bookkeeping: inactive means free. A static reference holds the instance that Current
 * returns, claimed in OnEnable and given up in OnDisable.
 */
#include "Game/UI/DeliveryFlyers.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Game::UI {

namespace {
engine::Ref<DeliveryFlyers>& CurrentRef() {
    static engine::Ref<DeliveryFlyers> current;
    return current;
}

// Halfway between two opposite corners, so the result is the middle of the rectangle wherever its
// pivot sits.
engine::Vector3 CentreOf(const engine::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}
}  // namespace

void DeliveryFlyers::Reflect(engine::TypeBuilder<DeliveryFlyers>& type) {
    type.Field("_spiceTarget", &DeliveryFlyers::_spiceTarget)
        .Field("_metalTarget", &DeliveryFlyers::_metalTarget)
        .Field("_spiceCounter", &DeliveryFlyers::_spiceCounter)
        .Field("_metalCounter", &DeliveryFlyers::_metalCounter)
        .Field("_spiceSprite", &DeliveryFlyers::_spiceSprite)
        .Field("_metalSprite", &DeliveryFlyers::_metalSprite)
        .Field("_poolSize", &DeliveryFlyers::_poolSize)
        .Field("_perDelivery", &DeliveryFlyers::_perDelivery)
        .Field("_flyerSize", &DeliveryFlyers::_flyerSize)
        .Field("_flightSeconds", &DeliveryFlyers::_flightSeconds)
        .Field("_stagger", &DeliveryFlyers::_stagger)
        .Field("_pulseScale", &DeliveryFlyers::_pulseScale)
        .Field("_pulseSeconds", &DeliveryFlyers::_pulseSeconds);
}

DeliveryFlyers* DeliveryFlyers::Current() { return CurrentRef().Get(); }

void DeliveryFlyers::Awake() {
    // Keeps an authored size usable: -1 gives an empty pool, 100 gives 64 flyers.
    const int count = std::clamp(_poolSize, 0, 64);
    _flyers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* flyer = engine::GameObject::CreateUI("Flyer");
        flyer->GetTransform().SetParent(&GetTransform(), false);
        auto* rect = flyer->GetComponent<engine::RectTransform>();
        rect->SetSizeDelta(engine::Vector2(_flyerSize));
        auto* image = flyer->AddComponent<engine::Image>();
        // A flyer passing over a button must not catch the presses meant for it.
        image->SetRaycastTarget(false);
        flyer->SetActive(false);
        _flyers.emplace_back(image);
    }
}

void DeliveryFlyers::OnEnable() {
    if (!CurrentRef()) CurrentRef() = this;
}

void DeliveryFlyers::OnDisable() {
    // An instance enabled while another held the place never became current, so it must not clear
    // the other's claim when it goes.
    if (CurrentRef().Get() == this) CurrentRef() = nullptr;
}

int DeliveryFlyers::Flying() const {
    // A flyer is active from Launch to Land, so those still waiting out their stagger count as
    // well.
    return static_cast<int>(std::count_if(_flyers.begin(), _flyers.end(), [](const auto& f) { return f && f->GetGameObject().ActiveSelf(); }));
}

void DeliveryFlyers::Launch(const engine::Vector3& from, bool metal, engine::Sprite* icon) {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::RectTransform* target = metal ? _metalTarget.Get() : _spiceTarget.Get();
    if (camera == nullptr || target == nullptr) return;
    engine::Vector3 start = camera->WorldToScreenPoint(from);
    // Zero or negative depth means the point is not in front of the camera, and its projection
    // would be no use as a start.
    if (start.z <= 0.0f) return;
    start.z = 0.0f;
    const engine::Vector3 end = CentreOf(*target);
    engine::Sprite* picture = icon != nullptr ? icon : (metal ? _metalSprite.Get() : _spiceSprite.Get());
    int sent = 0;
    for (const auto& flyer : _flyers) {
        if (sent >= _perDelivery) break;
        // Busy flyers are passed over without counting as sent. With 12 flyers and 3 per delivery,
        // four deliveries at once empty the pool and a fifth shows nothing until one lands.
        if (!flyer || flyer->GetGameObject().ActiveSelf()) continue;
        engine::GameObject& object = flyer->GetGameObject();
        if (picture != nullptr) flyer->SetSprite(picture);
        object.SetActive(true);
        engine::Transform& transform = object.GetTransform();
        // Placed before the tween starts because the flyer is already visible during its delay.
        // With the default values three flyers set off at 0, 0.07 and 0.14 s, and the last lands
        // after 0.74 s.
        transform.SetPosition(start);
        // Raw pointers keep the callback small enough to be stored without allocating: it runs
        // only while its target, the flyer's transform, is alive, and the flyer's parent holds
        // the component.
        engine::TweenPosition(transform, end, _flightSeconds)
            .SetEase(engine::Ease::InOutCubic)
            .SetDelay(_stagger * static_cast<float>(sent))
            .OnComplete([landed = &object, metal] {
                engine::Transform* parent = landed->GetTransform().Parent();
                auto* flyers = parent != nullptr ? parent->GetGameObject().GetComponent<DeliveryFlyers>() : nullptr;
                if (flyers != nullptr) {
                    flyers->Land(*landed, metal);
                } else {
                    landed->SetActive(false);
                }
            });
        ++sent;
    }
}

void DeliveryFlyers::Land(engine::GameObject& flyer, bool metal) {
    // Comes before the counter check, so the flyer returns to the pool even when there is no
    // counter to pulse.
    flyer.SetActive(false);
    engine::GameObject* counter = metal ? _metalCounter.Get() : _spiceCounter.Get();
    if (counter == nullptr) return;
    engine::Transform& c = counter->GetTransform();
    // Each landing restarts the pulse from the counter's own size.
    engine::Engine::Current().Tweens().CompleteTarget(&c);
    // Two yoyo loops go out and back: a counter at scale 1 grows to 1.12 and returns within 0.16 s
    // by default. Had the earlier pulse not been completed first, a landing at scale 1.06 would
    // take that as its start and leave the counter enlarged.
    engine::TweenLocalScale(c, engine::Vector3(_pulseScale), _pulseSeconds).SetLoops(2, engine::LoopType::Yoyo);
}

SF_REGISTER_COMPONENT(DeliveryFlyers, "Game.UI.DeliveryFlyers", engine::Component);

}  // namespace Game::UI
