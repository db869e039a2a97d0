/*
 * Plays a randomised progress bar fill and then asks for the game canvas. Start draws the whole
 * plan at once and keeps the later steps in fields; PlayStep runs one tween, whose completion
 * calls StepCompleted to start the next step or finish. The fill is timed by _loadTime alone and
 * does not measure real loading; a level load still running at the end only holds back the canvas
 * switch.
 */
#include "App/Presentation/Controllers/LoadingScreenController.h"

#include <cmath>
#include <string>

#include "App/AppModules/LevelSceneManager.h"
#include "App/Presentation/Managers/CanvasManager.h"
#include "Utilities/NumberFormat.h"
#include "engine/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/Log.h"
#include "engine/services/Random.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace Velt::App {

namespace {
constexpr float kStepDelay = 0.2f;
}  // namespace

void LoadingScreenController::Reflect(engine::TypeBuilder<LoadingScreenController>& type) {
    type.Field("_slider", &LoadingScreenController::_slider)
        .Field("_percentage", &LoadingScreenController::_percentage)
        .Field("_loadTime", &LoadingScreenController::_loadTime);
}

void LoadingScreenController::SetPercentageText(float value) {
    if (!_percentage) return;
    _percentage->SetText(Velt::Game::NumberFormat::General(static_cast<int>(std::ceil(value))) + "%");
}

void LoadingScreenController::LoadingCompleteActions() {
    if (Velt::App::Managers::LevelSceneManager::LevelLoadInProgress()) return;
    if (auto* canvasManager = engine::FindFirstObjectOfType<CanvasManager>()) canvasManager->SwitchCanvas(CanvasType::GameUI);
}

// Both are needed: a tween killed from outside never reaches StepCompleted, so the flag alone
// would stay true.
bool LoadingScreenController::IsFilling() const { return _filling && _tween.IsActive(); }

void LoadingScreenController::Start() {
    if (!_slider) {
        engine::Log::Warning("{} has no progress bar to fill", GetGameObject().Name());
        return;
    }
    auto& engine = engine::Engine::Current();
    // Must precede PlayStep, or it would kill the fill's own first tween.
    engine.Tweens().KillAll();
    _slider->SetValue(_slider->MinValue());

    auto& random = engine.Random();
    const int r = random.Range(0, 100);
    _playTwice = r > 50;
    int step1Target = 0;
    float step1Duration = 0.0f;
    if (!_playTwice) {
        step1Target = random.Range(60, 70);
        // At most 69 + 27 = 96, so the last step still has some way to go on a bar ending at 100.
        _step2 = step1Target + random.Range(10, 28);
        step1Duration = random.Range(0.2f, 0.5f * _loadTime);
        const float k = random.Range(0.2f, 0.8f);
        _step2Duration = (_loadTime - step1Duration) * k;
        // What step 2 leaves over: with _loadTime 1.3, a first step of 0.5 and k = 0.25, step 2
        // takes 0.2 s and step 3 takes 0.6 s. The two pauses of kStepDelay come on top, 1.7 s in
        // all.
        _step3Duration = (_loadTime - step1Duration) - (_loadTime - step1Duration) * k;
    } else {
        step1Target = random.Range(55, 90);
        step1Duration = random.Range(0.2f, 0.5f * _loadTime);
        _step2Duration = _loadTime - step1Duration;
    }
    _filling = true;
    PlayStep(1, static_cast<float>(step1Target), step1Duration, 0.0f);
}

void LoadingScreenController::OnDestroy() {
    // Killing the latest tween is enough, since a step starts only when the one before has
    // completed.
    _tween.Kill();
    _filling = false;
}

void LoadingScreenController::PlayStep(int step, float target, float duration, float delay) {
    _tween = engine::TweenSliderValue(*_slider, target, duration)
                 .SetId("LoadingTween" + std::to_string(step))
                 .SetDelay(delay)
                 .OnUpdate([this] {
                     if (_slider) SetPercentageText(_slider->Value());
                 })
                 .OnComplete([this, step] { StepCompleted(step); });
}

void LoadingScreenController::StepCompleted(int step) {
    // The two-step plan ends at step 2, where _step2 and _step3Duration were never drawn.
    const bool last = step == 3 || (step == 2 && _playTwice);
    if (last) {
        // Cleared before the switch, so code that runs during it already sees IsFilling as false.
        _filling = false;
        LoadingCompleteActions();
        return;
    }
    if (step == 1) {
        PlayStep(2, _playTwice ? _slider->MaxValue() : static_cast<float>(_step2), _step2Duration, kStepDelay);
    } else {
        PlayStep(3, _slider->MaxValue(), _step3Duration, kStepDelay);
    }
}

}  // namespace Velt::App

SF_REGISTER_COMPONENT(Velt::App::LoadingScreenController, "Velt.App.LoadingScreenController", CanvasController);
