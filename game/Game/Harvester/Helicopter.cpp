/*
 * Hides a helicopter until its harvester shows it, then places it anew each frame so that it stays
 * below the HUD band at the top of the screen. The shift is worked out in screen pixels, turned
 * into a world move and flattened to the ground plane.
 */
#include "Game/Harvester/Helicopter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldUi.h"

void Helicopter::Reflect(engine::TypeBuilder<Helicopter>& type) {
    type.Field("_clearOfTop", &Helicopter::_clearOfTop).Field("_maxSlide", &Helicopter::_maxSlide);
}

void Helicopter::Awake() {
    // Recorded once, as the spot that every later placement starts from.
    _restLocal = GetTransform().LocalPosition();
    GetGameObject().SetActive(false);
}

void Helicopter::LateUpdate() { KeepClearOfTheHud(); }

void Helicopter::KeepClearOfTheHud() {
    engine::Transform& transform = GetTransform();
    // Starting from the authored spot each time keeps the slides from adding up over the frames.
    transform.SetLocalPosition(_restLocal);
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    const float height = static_cast<float>(camera->PixelHeight());
    const float band = _clearOfTop * engine::ReferenceScale(static_cast<float>(camera->PixelWidth()), height);
    const engine::Vector3 here = camera->WorldToScreenPoint(transform.Position());
    // A point behind the camera has no usable screen position.
    if (here.z <= 0.0f) return;
    // Screen y grows upwards: the band is everything above height - band.
    const float dy = (height - band) - here.y;
    // With a height of 1920 and a band of 260 the limit is 1660: a y of 1700 gives -40 and slides,
    // 1600 stays.
    if (dy >= 0.0f) return;
    engine::Vector3 move = camera->ScreenToWorldPoint(here + engine::Vector3(0.0f, dy, 0.0f)) - camera->ScreenToWorldPoint(here);
    // Along the view direction a move does not show; taking out its vertical part keeps the
    // helicopter at its height.
    const engine::Vector3 forward = camera->GetTransform().Forward();
    // With move.y 2 and forward.y -0.5 this subtracts forward * -4, leaving a y of 0. A nearly
    // level camera is skipped, as the division would blow up.
    if (std::abs(forward.y) > 1e-3f) move -= forward * (move.y / forward.y);
    const float length = std::sqrt(move.x * move.x + move.z * move.z);
    if (length > _maxSlide && length > 0.0f) move *= _maxSlide / length;
    transform.SetPosition(transform.Position() + move);
}

SF_REGISTER_COMPONENT(Helicopter, "Helicopter", engine::Component);
