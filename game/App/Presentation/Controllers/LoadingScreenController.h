#pragma once

#include "App/Presentation/Controllers/CanvasController.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace Velt::App {

// The loading canvas. The first time it is shown (its first frame) it fills its progress bar
// in randomised steps over about `_loadTime` seconds, keeping the percentage label in step with
// the bar, and then shows the game canvas. Later showings keep the bar where the fill left it.
//
// The fill: kill every running tween; put the bar at its minimum; draw r in 0..99.
//   r <= 50, three steps: to an integer in 60..69 over d1, then after 0.2 s up by 10..27 over
//            (_loadTime - d1) * k, then after 0.2 s to the maximum over the rest of _loadTime - d1.
//   r > 50, two steps: to an integer in 55..89 over d1, then after 0.2 s to the maximum over
//            _loadTime - d1.
// d1 is drawn in [0.2, 0.5 * _loadTime] and k in [0.2, 0.8], all from the engine's random
// generator in that order. The tweens are "LoadingTween1", "LoadingTween2", "LoadingTween3" with
// the tween library's default ease; the targets assume a bar authored from 0 to 100.
class LoadingScreenController : public ::CanvasController {
public:
    static void Reflect(engine::TypeBuilder<LoadingScreenController>& type);

    // Label = "{0}%" with the value rounded up to a whole number (42.1 shows 43%).
    void SetPercentageText(float value);
    // Shows the game canvas on the first active CanvasManager, unless a level load is still
    // running (its own final switch shows the game canvas then).
    static void LoadingCompleteActions();

    // True from the start of the fill until it completes (false when its tweens were killed).
    [[nodiscard]] bool IsFilling() const;

protected:
    void Start() override;
    // The fill's callbacks point at this component.
    void OnDestroy() override;

private:
    void PlayStep(int step, float target, float duration, float delay);
    void StepCompleted(int step);

    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _percentage;
    float _loadTime = 1.3f;

    bool _filling = false;
    bool _playTwice = false;
    int _step2 = 0;
    float _step2Duration = 0.0f;
    float _step3Duration = 0.0f;
    engine::Tween _tween;
};

}  // namespace Velt::App
