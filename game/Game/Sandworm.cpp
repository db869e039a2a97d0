/*
 * Plays the worm's death as one coroutine that hands over from camera to explosion to animator to
 * win screen. Awake looks up the parts it needs and Start decides whether the animator runs yet.
 * Each part is optional: a missing one has its step skipped, and the flow still reaches the win
 * screen step.
 */
#include "Game/Sandworm.h"

#include "Building.h"
#include "Game/CameraController.h"
#include "Game/CameraPositionFocus.h"
#include "App/AppModules/GameSounds.h"
#include "Game/UI/WinScreenPanel.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"

// Hashed once here, so SetTrigger gets an id and not a string.
const int Sandworm::Death = engine::Animator::StringToHash("Death");

void Sandworm::Reflect(engine::TypeBuilder<Sandworm>& type) {
    type.Field("_explosingVFX", &Sandworm::_explosingVFX)
        .Field("_focusDuration", &Sandworm::_focusDuration)
        .Method("EnableAnimator", &Sandworm::EnableAnimator)
        .Method("SandWormFlow", &Sandworm::SandWormFlow);
}

void Sandworm::Awake() {
    _animator = GetGameObject().GetComponentInChildren<engine::Animator>(true);
    _cameraController = engine::FindFirstObjectOfType<CameraController>();
    _cameraPositionFocus = GetGameObject().GetComponentInChildren<::CameraPositionFocus>(true);
}

void Sandworm::Start() {
    if (Building::IsTutorialRunning()) {
        if (_animator) _animator->SetEnabled(false);
    } else {
        EnableAnimator();
    }
}

void Sandworm::EnableAnimator() {
    if (_animator) _animator->SetEnabled(true);
}

engine::Routine Sandworm::SandWormFlowCoroutine() {
    if (_cameraController) {
        // Without a focus marker the camera aims at the worm's own transform.
        engine::Ref<engine::Transform> focus = _cameraPositionFocus ? &_cameraPositionFocus->GetTransform() : &GetTransform();
        co_await _cameraController->FocusSandWorm(focus, _focusDuration);
    }
    if (_explosingVFX) {
        co_await engine::WaitForSeconds(ExplosionDelaySeconds);
        // Tested again because the effect may have been destroyed during the wait.
        if (_explosingVFX) _explosingVFX->Play();
    }
    // Outside the block above, so the sound plays even without an explosion effect.
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::Nuke);
    while (_explosingVFX && _explosingVFX->IsPlaying()) co_await engine::NextFrame();
    if (!_animOnce) {
        // Set even when there is no animator, because IsDead reports this flag.
        _animOnce = true;
        if (_animator) _animator->SetTrigger(Death);
    }
    const Locator* locator = Locator::Instance();
    // Started and not awaited, so this flow ends without waiting for the win screen.
    if (locator != nullptr && locator->WinScreenPanel) StartRoutine(locator->WinScreenPanel->ToggleWinScreen());
}

void Sandworm::SandWormFlow() { StartRoutine(SandWormFlowCoroutine()); }

SF_REGISTER_COMPONENT(Sandworm, "Sandworm", engine::Component);
