/*
 * Checks that each of the six static play operations of HapticManager records its own preset in
 * the engine's haptics service, and that switching haptics off silences all six until they are
 * switched on again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/AppModules/HapticManager.h"
#include "engine/services/Haptics.h"
#include "support/EngineFixture.h"

namespace {

using engine::HapticPreset;
using sandforge::test::EngineFixture;
using Velt::App::Managers::HapticManager;

class HapticManagerTest : public EngineFixture {};

TEST_F(HapticManagerTest, EachOperationPlaysItsPresetOnlyWhileHapticsAreOn) {
    const std::vector<std::pair<void (*)(), HapticPreset>> cases = {
        {&HapticManager::PlayLightHaptic, HapticPreset::Light},     {&HapticManager::PlayMediumHaptic, HapticPreset::Medium},
        {&HapticManager::PlayHighHaptic, HapticPreset::Heavy},      {&HapticManager::PlayRigidHaptic, HapticPreset::Rigid},
        {&HapticManager::PlaySuccessHaptic, HapticPreset::Success}, {&HapticManager::PlayWarningHaptic, HapticPreset::Warning},
    };
    auto& haptics = _engine.Haptics();
    std::vector<HapticPreset> expected;
    for (const auto& [play, preset] : cases) {
        play();
        expected.push_back(preset);
    }
    EXPECT_EQ(haptics.Played(), expected);

    HapticManager::ToggleHapticOnOff(false);
    EXPECT_FALSE(haptics.Enabled());
    // With haptics off the record must stay at the six entries from the first loop; comparing the
    // whole list also catches a replaced or reordered entry.
    for (const auto& [play, preset] : cases) play();
    EXPECT_EQ(haptics.Played(), expected) << "nothing plays or is reported while off";

    HapticManager::ToggleHapticOnOff(true);
    HapticManager::PlayLightHaptic();
    // Entries survive the toggle, so one more play gives 6 + 1 = 7.
    EXPECT_EQ(haptics.Played().size(), expected.size() + 1);
}

}  // namespace
