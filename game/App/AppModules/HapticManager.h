#pragma once

#include "engine/core/Component.h"

namespace Velt::App::Managers {

// The one place through which game code asks for touch feedback: each operation plays one
// preset of the engine's haptics service, which plays nothing while the player's haptics
// switch is off. Every completed purchase, upgrade, assignment and world tap plays the light
// preset. The operations need no instance; the component only gives the module a home in a
// scene.
class HapticManager : public engine::Component {
public:
    static void PlayLightHaptic();
    static void PlayMediumHaptic();
    static void PlayHighHaptic();
    static void PlayRigidHaptic();
    static void PlaySuccessHaptic();
    static void PlayWarningHaptic();
    // Sets the haptics service's global switch.
    static void ToggleHapticOnOff(bool on);
};

}  // namespace Velt::App::Managers
