/*
 * Checks that the settings menu's sound and haptics switches reach the audio sources and the
 * engine's haptics service, and that a cross shows while a setting is off. SetUp disables haptics
 * before loading a scene with a muted source and two visible crosses, so each default applied on
 * creation shows up as a change. The tests then call the toggle callbacks with a wanted state, or
 * the button callbacks, which flip the current one.
 */
#include <gtest/gtest.h>

#include "App/Presentation/Controllers/SettingsMenuController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/services/Haptics.h"
#include "support/EngineFixture.h"

namespace sandforge::test {
namespace {

using Velt::App::SettingsMenuController;

// The settings canvas with its two crosses, and two audio sources: one active, one on an
// inactive object.
constexpr const char* kMenuScene = R"({"objects": [
  {"name": "SettingsMenu", "components": [{"type": "Velt.App.SettingsMenuController", "fields": {"CanvasType": "SettingsMenu",
    "_soundCross": {"ref": "soundCross"}, "_hapticCross": {"ref": "hapticCross"}}}], "children": [
    {"name": "SoundCross", "id": "soundCross", "active": true},
    {"name": "HapticCross", "id": "hapticCross", "active": true}]},
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"_playOnAwake": false, "_mute": true}}]},
  {"name": "Sleeping", "active": false, "components": [{"type": "AudioSource", "fields": {"_playOnAwake": false}}]}
]})";

class SettingsMenuControllerTest : public EngineFixture {
protected:
    void SetUp() override {
        _engine.Haptics().SetEnabled(false);
        ASSERT_NE(LoadSceneText(kMenuScene), nullptr);
        menu = engine::FindFirstObjectOfType<SettingsMenuController>();
        ASSERT_NE(menu, nullptr);
    }
    // Without a second argument FindObject skips inactive objects, so null here means hidden.
    static bool Shown(const char* name) { return engine::FindObject(name) != nullptr; }
    static engine::AudioSource* SourceOn(const char* name) {
        // Inactive objects must be included, or the source on Sleeping could not be read.
        return engine::FindObject(name, true)->GetComponent<engine::AudioSource>();
    }

    // Belongs to the loaded scene, not to the fixture.
    SettingsMenuController* menu = nullptr;
};

TEST_F(SettingsMenuControllerTest, CreationTurnsSoundAndHapticsOnAndHidesBothCrosses) {
    EXPECT_FALSE(SourceOn("Music")->Mute()) << "the authored mute is lifted";
    EXPECT_TRUE(_engine.Haptics().Enabled());
    EXPECT_FALSE(Shown("SoundCross"));
    EXPECT_FALSE(Shown("HapticCross"));
}

TEST_F(SettingsMenuControllerTest, AMuteReachesOnlyTheSourcesActiveAtThatMoment) {
    // The argument is the wanted sound state, not the mute: false mutes the source and shows the
    // cross.
    menu->ToggleAudioCallback(false);
    EXPECT_TRUE(SourceOn("Music")->Mute());
    EXPECT_FALSE(SourceOn("Sleeping")->Mute()) << "an inactive object's source is not reached";
    EXPECT_TRUE(Shown("SoundCross"));

    // A level loaded after the mute brings its own, unmuted source.
    ASSERT_NE(LoadSceneText(R"({"objects": [{"name": "LevelMusic", "components": [{"type": "AudioSource"}]}]})"), nullptr);
    EXPECT_FALSE(SourceOn("LevelMusic")->Mute());

    // Sound was last set to off, so the button turns it on and lifts the mute.
    menu->SoundToggleButtonCallback();
    EXPECT_FALSE(SourceOn("Music")->Mute());
    EXPECT_FALSE(Shown("SoundCross"));
}

TEST_F(SettingsMenuControllerTest, TheHapticsToggleSetsTheGlobalSwitchAndItsCross) {
    // Creation left haptics on, so starting with false makes every pass a real change. Ending with
    // false means the button press below has to switch them on.
    for (const bool on : {false, true, false}) {
        menu->ToggleHapticCallback(on);
        EXPECT_EQ(_engine.Haptics().Enabled(), on);
        EXPECT_EQ(Shown("HapticCross"), !on);
    }
    menu->HapticToggleButtonCallback();
    EXPECT_TRUE(_engine.Haptics().Enabled()) << "the button flips the last setting";
}

}  // namespace
}  // namespace sandforge::test
