#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Transform;
}  // namespace engine

namespace Game::UI {

// The little reward of a delivery: a few coins (Spice) or bars (Metal) fly from where the
// harvest was delivered to its balance counter on the HUD, and the counter pulses as each one
// lands. Lives on the HUD canvas; the first active one is Current(), which workers tell of
// their deliveries.
//
// The flyers are _poolSize images made once when the component is created, children of its
// object: a delivery takes free ones and leaves the rest to later deliveries, so nothing is
// made per delivery and a burst of deliveries shows as many coins as the pool holds.
// Each flyer starts at the delivery's screen point (the main camera's projection), waits
// _stagger seconds times its place in the delivery, flies _flightSeconds (ease in-out) to the
// centre of the target, is put away and pulses the counter to _pulseScale and back over
// 2 x _pulseSeconds. Without a main camera or a target nothing flies.
class DeliveryFlyers : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<DeliveryFlyers>& type);

    [[nodiscard]] static DeliveryFlyers* Current();

    // Sends up to _perDelivery flyers showing `icon` (none: the flyer keeps its picture) from
    // the world point `from` to the Metal counter when `metal`, else the Spice counter.
    void Launch(const engine::Vector3& from, bool metal, engine::Sprite* icon);
    // Flyers in the air now.
    [[nodiscard]] int Flying() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A flyer has arrived: it is put away and the counter pulses.
    void Land(engine::GameObject& flyer, bool metal);

    engine::Ref<engine::RectTransform> _spiceTarget;
    engine::Ref<engine::RectTransform> _metalTarget;
    engine::Ref<engine::GameObject> _spiceCounter;
    engine::Ref<engine::GameObject> _metalCounter;
    engine::Ref<engine::Sprite> _spiceSprite;
    engine::Ref<engine::Sprite> _metalSprite;
    int _poolSize = 12;
    int _perDelivery = 3;
    float _flyerSize = 64.0f;
    float _flightSeconds = 0.6f;
    float _stagger = 0.07f;
    float _pulseScale = 1.12f;
    float _pulseSeconds = 0.08f;

    std::vector<engine::Ref<engine::Image>> _flyers;
};

}  // namespace Game::UI
