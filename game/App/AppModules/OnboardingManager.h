#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/time/Routine.h"

namespace engine {
class Transform;
}
class Base;
class CameraController;
class CameraPositionFocus;
class Harvester;
class Sandworm;
class Tent;

// The first-time tutorial of a level scene: a look at the sandworm and the nuke panel, then the
// map's tent is revealed after a delay and pointed at until bought, then the spice harvester is
// revealed and pointed at until bought and built, pointed at again until a worker is assigned,
// and finally the main base is pointed at. Every glide goes to the building's camera focus
// marker (a CameraPositionFocus among its children) when it has one, else to the building.
//
// The tent and the spice harvester stay hidden until revealed. Reveals and the end are kept in
// three save store booleans ("HasOpenedTent", "HasOpenedSpice", "IsInTutorial"), so a restart
// hides nothing already revealed and a finished tutorial never runs again. A restart after both
// reveals resumes at the harvester (the hand on it until a worker is assigned, then the main
// base), so a tutorial left at its last steps never stays unfinished for good.
//
// The milestones (HasBoughtTent, HasBoughtSpiceHarvester, HasAssignedWorker) are reported by the
// buildings and the assign panel while IsInTutorial is true; they start false at every launch.
//
// Lifecycle:
//   Awake   finds the main base, sandworm and camera controller, reads the save keys, takes the
//           focus markers under the tent, the harvester and the main base and shows each building exactly
//           when it has been revealed.
//   Start   waits 1 s, then, while the tutorial is unfinished, starts Tutorial when a building
//           is still unrevealed and ResumeAtTheHarvester when both are.
// Deactivating the object stops the routine where it is; keys saved so far stay saved.
class OnboardingManager : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<OnboardingManager>& type);

    // The loaded level's onboarding manager while its tutorial is unfinished, else null: the
    // buildings report their milestones through it.
    [[nodiscard]] static OnboardingManager* Running();

    [[nodiscard]] bool IsInTutorial() const { return _isInTutorial; }
    void SetHasBoughtTent(bool value) { _hasBoughtTent = value; }
    void SetHasBoughtSpiceHarvester(bool value) { _hasBoughtSpiceHarvester = value; }
    void SetHasAssignedWorker(bool value) { _hasAssignedWorker = value; }

    [[nodiscard]] bool HasOpenedTent() const { return _hasOpenedTent; }
    [[nodiscard]] bool HasOpenedSpiceHarvester() const { return _hasOpenedSpiceHarvester; }
    // Seconds left before the tent is revealed; counted down once the nuke panel has gone.
    [[nodiscard]] float TimeUntilTentOpens() const { return _timeUntilTentOpens; }
    [[nodiscard]] bool IsTutorialPlaying() const { return _tutorial.IsRunning(); }

    // The tutorial's steps (see the class comment); every wait is open-ended.
    engine::Routine Tutorial();
    // The locator's NukeSandwormPanel: collapsed, shown 1 s later growing over 0.5 s, kept 4 s,
    // then shrunk over 0.3 s and hidden. Ends a frame after the shrink starts.
    engine::Routine NukeSandWormPanelSequence();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine FirstFrame();
    // Wakes the worm, then the harvester steps, without the construction wait when the
    // harvester was restored bought.
    engine::Routine ResumeAtTheHarvester();
    // From the harvester's purchase to the end: its construction (when asked), a short glide and
    // the hand on it until a worker is assigned, 1.5 s, the main base pointed at, the end saved.
    engine::Routine FromTheHarvester(bool waitForConstruction);
    // The camera's FocusSandWorm onto `target` over `duration`, awaited (0.3 s and a frame).
    engine::Routine Glide(engine::Ref<engine::Transform> target, float duration);
    void PointAt(engine::Transform* target);

    engine::Ref<Harvester> _spiceHarvester;
    engine::Ref<Tent> _tent;
    float _timeUntilTentOpens = 0.0f;
    engine::Ref<Sandworm> _sandworm;
    engine::Ref<Base> _mainBase;
    engine::Ref<CameraController> _cameraController;
    engine::Ref<CameraPositionFocus> _tentCameraPositionFocus;
    engine::Ref<CameraPositionFocus> _harvesterCameraPositionFocus;
    engine::Ref<CameraPositionFocus> _mainBaseCameraPositionFocus;
    bool _hasOpenedTent = false;
    bool _hasOpenedSpiceHarvester = false;
    bool _isInTutorial = true;
    bool _hasBoughtTent = false;
    bool _hasBoughtSpiceHarvester = false;
    bool _hasAssignedWorker = false;
    engine::RoutineHandle _tutorial;
};
