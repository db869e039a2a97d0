/*
 * Runs the first-play tutorial as a chain of coroutines that glide the camera, reveal buildings
 * one at a time and point a hand at them. Awake reads the stored progress and hides what has not
 * been revealed; after a short wait FirstFrame picks either the whole tour or the shorter resume.
 * Both end in FromTheHarvester, which clears the tutorial flag. The routines wait on purchase and
 * assignment flags that they do not set themselves. Each reveal is saved as it happens, so a
 * relaunch does not repeat it.
 */
#include "App/AppModules/OnboardingManager.h"

#include <optional>

#include "Game/Base/Base.h"
#include "Game/CameraController.h"
#include "Game/CameraPositionFocus.h"
#include "Game/Harvester/Harvester.h"
#include "Game/Managers/EventManager.h"
#include "Game/Sandworm.h"
#include "Game/Tent/Tent.h"
#include "Locator.h"
#include "MainSystem/SaveLoad/SaveSystem.h"
#include "engine/Engine.h"
#include "engine/services/SaveStore.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"

using ::Game::Managers::EventManager;

namespace {
constexpr float kFirstFrameWaitSeconds = 1.0f;
// Long glides introduce a place for the first time; short ones return to the harvester and move on
// to the base.
constexpr float kLongGlideSeconds = 0.85f;
constexpr float kShortGlideSeconds = 0.35f;
constexpr float kAfterTentSeconds = 0.5f;
constexpr float kAfterAssignSeconds = 1.5f;
constexpr float kPanelShowDelaySeconds = 1.0f;
constexpr float kPanelGrowSeconds = 0.5f;
constexpr float kPanelHoldSeconds = 4.0f;
constexpr float kPanelShrinkSeconds = 0.3f;

void SaveKey(std::string_view key, bool value) {
    // The result is dropped, so a failed write does not stop the tutorial; at worst a step may be
    // repeated on the next launch.
    static_cast<void>(engine::Engine::Current().Save().Save(key, value));
}

// An object without a CameraPositionFocus is framed by its own transform, so the glide still has a
// target.
engine::Transform* FocusOr(const CameraPositionFocus* focus, engine::Transform* fallback) {
    return focus != nullptr ? &focus->GetTransform() : fallback;
}

// A building the save record holds as bought has been seen, whatever the reveal keys say (a
// record older than them, or keys lost on their own): hiding it would also drop its level from
// the next save.
bool StoredAsBought(const Building* building) {
    if (building == nullptr) return false;
    const std::optional<int> level = building->StoredLevel();
    // No stored level and a stored level of 0 both count as not bought.
    return level && *level >= 1;
}
}  // namespace

void OnboardingManager::Reflect(engine::TypeBuilder<OnboardingManager>& type) {
    type.Field("_spiceHarvester", &OnboardingManager::_spiceHarvester)
        .Field("_tent", &OnboardingManager::_tent)
        .Field("_timeUntilTentOpens", &OnboardingManager::_timeUntilTentOpens);
}

// Null stands for no Locator, no manager on it, or a tutorial that is over, so callers need a
// single test.
OnboardingManager* OnboardingManager::Running() {
    const Locator* locator = Locator::Instance();
    if (locator == nullptr || !locator->OnBoardingManager) return nullptr;
    return locator->OnBoardingManager->IsInTutorial() ? locator->OnBoardingManager.Get() : nullptr;
}

void OnboardingManager::Awake() {
    _mainBase = engine::FindFirstObjectOfType<Base>();
    _sandworm = engine::FindFirstObjectOfType<Sandworm>();
    _cameraController = engine::FindFirstObjectOfType<CameraController>();
    engine::SaveStore& store = engine::Engine::Current().Save();
    // The defaults describe a first launch: nothing revealed here, and the tutorial still to be
    // played below.
    _hasOpenedTent = store.Load(SaveSystem::hasOpenedTent, false);
    _hasOpenedSpiceHarvester = store.Load(SaveSystem::hasOpenedSpice, false);
    if (!_hasOpenedTent && StoredAsBought(_tent.Get())) {
        _hasOpenedTent = true;
        SaveKey(SaveSystem::hasOpenedTent, true);
    }
    if (!_hasOpenedSpiceHarvester && StoredAsBought(_spiceHarvester.Get())) {
        _hasOpenedSpiceHarvester = true;
        SaveKey(SaveSystem::hasOpenedSpice, true);
    }
    if (_tent) _tentCameraPositionFocus = _tent->GetGameObject().GetComponentInChildren<CameraPositionFocus>(true);
    if (_spiceHarvester) _harvesterCameraPositionFocus = _spiceHarvester->GetGameObject().GetComponentInChildren<CameraPositionFocus>(true);
    if (_mainBase) _mainBaseCameraPositionFocus = _mainBase->GetGameObject().GetComponentInChildren<CameraPositionFocus>(true);
    // Has to follow the stored-level checks above, which may have raised the flags; otherwise a
    // bought building would be hidden. Visibility follows the reveal flags even when the tutorial
    // is over.
    if (_spiceHarvester) _spiceHarvester->GetGameObject().SetActive(_hasOpenedSpiceHarvester);
    if (_tent) _tent->GetGameObject().SetActive(_hasOpenedTent);
    _isInTutorial = store.Load(SaveSystem::IsInTutorial, true);
}

void OnboardingManager::Start() { StartRoutine(FirstFrame()); }

engine::Routine OnboardingManager::FirstFrame() {
    co_await engine::WaitForSeconds(kFirstFrameWaitSeconds);
    if (!_isInTutorial) co_return;
    // With the tent revealed but not the harvester, the whole tour runs again and skips only the
    // tent's reveal. With both revealed, only the last part is left.
    if (!_hasOpenedTent || !_hasOpenedSpiceHarvester) {
        _tutorial = StartRoutine(Tutorial());
    } else {
        _tutorial = StartRoutine(ResumeAtTheHarvester());
    }
}

engine::Routine OnboardingManager::ResumeAtTheHarvester() {
    // The worm was woken and the panel read at the launch that revealed the harvester.
    if (_sandworm) _sandworm->EnableAnimator();
    // A harvester restored bought has been built already.
    const bool built = _hasBoughtSpiceHarvester;
    // A harvester already bought owes no construction time, and the wait for its purchase then
    // passes at once.
    co_await FromTheHarvester(!built);
}

// Without a camera controller or a target this ends at once and the caller's next step follows.
engine::Routine OnboardingManager::Glide(engine::Ref<engine::Transform> target, float duration) {
    if (_cameraController && target) co_await _cameraController->FocusSandWorm(target, duration);
}

void OnboardingManager::PointAt(engine::Transform* target) {
    if (target != nullptr) EventManager::InvokeOnOnboardingHandRequest(target, false, engine::Vector3(0.0f));
}

engine::Routine OnboardingManager::Tutorial() {
    if (_sandworm) {
        co_await Glide(FocusOr(_sandworm->CameraPositionFocus(), &_sandworm->GetTransform()), kLongGlideSeconds);
        // Tested again because the sandworm may be gone by the time the glide ends; the later
        // steps repeat their tests after waits for the same reason.
        if (_sandworm) _sandworm->EnableAnimator();
    }
    co_await NukeSandWormPanelSequence();
    if (_cameraController) _cameraController->OnBoardingReturnBackToNormal();

    // Skipped when Awake has already shown the tent from an earlier launch. A missing tent enters
    // the block too, so its step is still recorded as done.
    if (!_tent || !_tent->GetGameObject().ActiveSelf()) {
        co_await engine::WaitUntil([this] {
            // Counts the field itself down, one frame's time per check. With 2.0 left and frames
            // of 0.5, four checks subtract and the fifth passes; a setting of 0 or less passes on
            // the first.
            if (_timeUntilTentOpens <= 0.0f) return true;
            _timeUntilTentOpens -= engine::Time::DeltaTime();
            return false;
        });
        if (_tent) {
            co_await Glide(FocusOr(_tentCameraPositionFocus.Get(), &_tent->GetTransform()), kLongGlideSeconds);
        }
        _hasOpenedTent = true;
        if (_tent) {
            _tent->GetGameObject().SetActive(true);
            PointAt(&_tent->GetTransform());
        }
        SaveKey(SaveSystem::hasOpenedTent, true);
    }
    // There is no timeout: the tour stays here until the tent is bought, and passes straight
    // through if it already was.
    co_await engine::WaitUntil([this] { return _hasBoughtTent; });
    co_await engine::WaitForSeconds(kAfterTentSeconds);

    if (_spiceHarvester) {
        co_await Glide(FocusOr(_harvesterCameraPositionFocus.Get(), &_spiceHarvester->GetTransform()), kLongGlideSeconds);
    }
    if (_spiceHarvester) _spiceHarvester->GetGameObject().SetActive(true);
    _hasOpenedSpiceHarvester = true;
    if (_spiceHarvester) PointAt(&_spiceHarvester->GetTransform());
    // With both reveal keys stored, the next launch takes ResumeAtTheHarvester instead of the
    // whole tour.
    SaveKey(SaveSystem::hasOpenedSpice, true);

    co_await FromTheHarvester(true);
}

engine::Routine OnboardingManager::FromTheHarvester(bool waitForConstruction) {
    co_await engine::WaitUntil([this] { return _hasBoughtSpiceHarvester; });
    // Holds the hand back until the building time has run out after the purchase.
    if (waitForConstruction) co_await engine::WaitForSeconds(_spiceHarvester ? _spiceHarvester->ConstructionTime() : 0.0f);
    if (_spiceHarvester) {
        co_await Glide(FocusOr(_harvesterCameraPositionFocus.Get(), &_spiceHarvester->GetTransform()), kShortGlideSeconds);
    }
    if (_spiceHarvester) PointAt(&_spiceHarvester->GetTransform());

    co_await engine::WaitUntil([this] { return _hasAssignedWorker; });
    co_await engine::WaitForSeconds(kAfterAssignSeconds);
    // The base's own point lies on the ground, inside its collider: a camera left there sees
    // every tap's ray start inside the base and miss it.
    if (_mainBase) co_await Glide(FocusOr(_mainBaseCameraPositionFocus.Get(), &_mainBase->GetTransform()), kShortGlideSeconds);
    if (_mainBase) PointAt(&_mainBase->GetTransform());
    // From here on Running() returns null. Leaving the game before this point keeps the stored
    // tutorial key unchanged, so the next launch continues the tutorial.
    _isInTutorial = false;
    SaveKey(SaveSystem::IsInTutorial, false);
}

engine::Routine OnboardingManager::NukeSandWormPanelSequence() {
    const Locator* locator = Locator::Instance();
    // Keeps its own reference, so the tests after each wait do not need the Locator again.
    engine::Ref<engine::GameObject> panel = locator != nullptr ? locator->NukeSandwormPanel : engine::Ref<engine::GameObject>();
    if (!panel) co_return;
    // Shrinks the panel while it is still hidden and gives that a frame to apply, so it does not
    // show at full size before growing.
    engine::TweenLocalScale(panel->GetTransform(), engine::Vector3(0.0f), 0.0f);
    co_await engine::NextFrame();
    if (!panel) co_return;
    panel->SetActive(true);
    co_await engine::WaitForSeconds(kPanelShowDelaySeconds);
    if (!panel) co_return;
    engine::TweenLocalScale(panel->GetTransform(), engine::Vector3(1.0f), kPanelGrowSeconds);
    co_await engine::NextFrame();
    // The hold starts one frame after the growth does, so of its 4 seconds about 0.5 go to growing
    // and about 3.5 are at full size.
    co_await engine::WaitForSeconds(kPanelHoldSeconds);
    if (!panel) co_return;
    // The callback holds its own copy of the reference because the shrink takes 0.3 seconds while
    // this routine ends a frame later. The tour therefore moves on while the panel is still
    // closing.
    engine::TweenLocalScale(panel->GetTransform(), engine::Vector3(0.0f), kPanelShrinkSeconds).OnComplete([panel] {
        if (panel) panel->SetActive(false);
    });
    co_await engine::NextFrame();
}

SF_REGISTER_COMPONENT(OnboardingManager, "OnboardingManager", engine::Component);
