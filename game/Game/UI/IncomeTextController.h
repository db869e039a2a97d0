#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

// The floating income text ("+25") that rises above a worker when it delivers a harvest, with
// an optional coin icon, and fades out. Its objects come from the component pool (id 10) and
// put themselves away (deactivate) when the rise ends.
//
// Timeline from activation, with the standard rise of 1.3 s:
//   0 .. 1.3 s   the object's world y rises by _moveAmount (sine-out), from where it is when
//                the rise starts playing (the spawn point: the pool places the copy in the same
//                frame, before the tweens run);
//   0.7 .. 1.3 s the text (and the coin) fade to alpha 0 (sine-in);
//   1.3 s        the object deactivates.
// With _customDurationBool the rise lasts _duration instead; the fade keeps its own times.
// Reactivation completes the old tweens first without their callbacks, so an old rise never
// hides the new use.
//
// Texts do not pile up: a Set() whose point lies within kMergeDistance (world units, over the
// ground) of the spawn point of another shown text of the same resource (same coin picture) that
// was set less than kMergeSeconds ago adds its amount to that text instead: the other text shows
// the sum, goes back to the newer spawn point and starts its rise and fade again, and this one
// puts itself away at once. A steady stream of deliveries at one spot therefore reads as one
// growing "+N".
//
// The text and the coin stay inside the main camera's view: after every frame's moves (the
// rise, the camera's pan or glide) the object slides over the ground, its world y unchanged,
// until the bounds of both, as drawn, are on screen and below the HUD band: the top
// _clearOfTop reference pixels, where the resource counters are. A worker at the screen's edge
// would otherwise show its income half cut off, and a text near the top would rise over the
// counters or out of view.
class IncomeTextController : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<IncomeTextController>& type);

    // Shows "+" and KiloFormat(amount); the coin, when there is one, shows `icon` (the delivered
    // resource's picture) unless it is null.
    void Set(int amount, engine::Sprite* icon = nullptr);

    // Completes, without callbacks, every running tween of the object's transform, the text and
    // the coin, then ResetAlpha().
    void ResetCache();
    // Text and coin alpha back to 1 (colours otherwise unchanged).
    void ResetAlpha();
    // Starts the fades and the rise; the end of the rise deactivates the object.
    void AnimateText();
    // Moves the object, keeping its world y, so that the text and the coin as drawn through the
    // main camera lie inside the viewport below the top band (their left and top edges first
    // when they are larger).
    // Nothing happens without a main camera or when they are inside already.
    void KeepOnScreen();

    static constexpr float kStandardRiseSeconds = 1.3f;
    static constexpr float kFadeDelaySeconds = 0.7f;
    static constexpr float kFadeSeconds = 0.6f;
    static constexpr float kMergeSeconds = 0.5f;
    static constexpr float kMergeDistance = 2.5f;

    // The amount shown (the sum of merged deliveries).
    [[nodiscard]] int Amount() const { return _amount; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _coin;
    bool _customDurationBool = false;
    float _duration = 0.0f;
    float _moveAmount = 1.0f;
    float _clearOfTop = 360.0f;

    // A shown text of the same resource near `point` that is young enough to take this one.
    [[nodiscard]] IncomeTextController* MergeTarget(const engine::Vector3& point, const engine::Sprite* icon) const;

    int _amount = 0;
    const engine::Sprite* _icon = nullptr;  // the picture of the last Set, compared only
    engine::Vector3 _spawnPoint{0.0f};
    double _setAt = -1.0;
};
