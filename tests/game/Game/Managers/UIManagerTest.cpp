/*
 * Runs the settings panel in a small scene and checks that the haptics and sound choices reach the
 * platform, are stored, and are applied again at the next start, and that the two buttons slide
 * out and back. Launch reopens the stores before it loads the scene, so the panel's first frame
 * finds the saved values. The tests then press through the panel's methods and advance frames by
 * hand at 60 per second, so the slide checks depend on the slide's length as well as on its end
 * points.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Game/Managers/UIManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace sandforge::test {
namespace {

// The in-game settings panel: the settings button's panel with the haptics and sound buttons,
// closed (hidden at -160) as authored, each with its cross.
constexpr const char* kPanelScene = R"({"objects": [
  {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
    {"name": "SettingsPanel", "rect": {"sizeDelta": [140, 140]}, "components": [{"type": "UIManager", "fields": {
      "_hapticSettingIcon": {"ref": "haptic"}, "_hapticCross": {"ref": "hapticCross"}, "_hapticYPos": -320,
      "_soundSettingIcon": {"ref": "sound"}, "_soundCross": {"ref": "soundCross"}, "_soundYPos": -480}}], "children": [
      {"name": "HapticButton", "id": "haptic", "active": false, "rect": {"anchoredPosition": [0, -160], "sizeDelta": [132, 132]},
       "children": [{"name": "HapticCross", "id": "hapticCross", "rect": {}}]},
      {"name": "SoundButton", "id": "sound", "active": false, "rect": {"anchoredPosition": [0, -160], "sizeDelta": [132, 132]},
       "children": [{"name": "SoundCross", "id": "soundCross", "rect": {}}]}]}]}
]})";

class InGameSettingsTest : public EngineFixture {
protected:
    InGameSettingsTest() {
        engine::Log::SetConsoleOutput(false);
        _engine.OpenSaveDirectory(_root / "save");
    }

    // Starts the panel as a launch does: a fresh platform (haptics on, sound on) and the stores
    // read back from disk; the first frame applies the stored choices.
    void Launch() {
        // Unloading ends the previous panel's scene, so a pointer taken before a launch must not
        // be used after it; `panel` is fetched again below.
        _engine.Scenes().UnloadAll();
        _engine.OpenSaveDirectory(_root / "save");
        // Both switches go back to on, the opposite of a stored "off". Haptics found off or sound
        // found muted after a launch therefore comes from the stored choice, not from a setting
        // left over from before.
        _engine.Haptics().SetEnabled(true);
        _engine.Audio().SetMasterMute(false);
        ASSERT_NE(LoadSceneText(kPanelScene), nullptr);
        Step();
        panel = engine::FindFirstObjectOfType<UIManager>();
        ASSERT_NE(panel, nullptr);
    }
    // The `true` includes inactive objects, which the buttons of a closed panel are. The helpers
    // below dereference the result unchecked, so the name must exist in the scene.
    static engine::GameObject* Object(const char* name) { return engine::FindObject(name, true); }
    static bool Shown(const char* name) { return Object(name)->ActiveInHierarchy(); }
    // The cast holds because each object in the panel scene is authored with a rect.
    static float Y(const char* name) {
        return static_cast<engine::RectTransform&>(Object(name)->GetTransform()).AnchoredPosition().y;
    }

    UIManager* panel = nullptr;
};

TEST_F(InGameSettingsTest, TheHapticsChoiceIsSavedShownAndAppliedAgainAfterARelaunch) {
    Launch();
    EXPECT_TRUE(_engine.Haptics().Enabled()) << "first launch: haptics on";
    // ActiveSelf is read instead of Shown: the cross sits under a button that is inactive while
    // the panel is closed, so Shown would be false whatever the cross's own flag says.
    EXPECT_FALSE(Object("HapticCross")->ActiveSelf());

    panel->HapticSetting();
    EXPECT_FALSE(_engine.Haptics().Enabled());
    EXPECT_TRUE(Object("HapticCross")->ActiveSelf());
    EXPECT_EQ(_engine.Save().LoadJson(UIManager::HapticState), nlohmann::json(false));

    Launch();
    EXPECT_FALSE(panel->HapticOn());
    EXPECT_FALSE(_engine.Haptics().Enabled()) << "the stored choice wins over the platform's default";
    EXPECT_TRUE(Object("HapticCross")->ActiveSelf());

    panel->HapticSetting();
    Launch();
    EXPECT_TRUE(_engine.Haptics().Enabled());
    EXPECT_FALSE(Object("HapticCross")->ActiveSelf());
}

TEST_F(InGameSettingsTest, TheSoundChoiceMutesAllSoundAndStaysAcrossARelaunch) {
    Launch();
    EXPECT_FALSE(_engine.Audio().MasterMute());
    EXPECT_FALSE(Object("SoundCross")->ActiveSelf());

    panel->SoundSetting();
    EXPECT_TRUE(_engine.Audio().MasterMute());
    EXPECT_TRUE(Object("SoundCross")->ActiveSelf());
    // The fallback is 1, so a 0 can only come from a stored choice and not from a missing key.
    EXPECT_EQ(_engine.Prefs().GetInt(UIManager::SoundState, 1), 0);

    Launch();
    EXPECT_TRUE(_engine.Audio().MasterMute());
    EXPECT_TRUE(Object("SoundCross")->ActiveSelf());
    EXPECT_TRUE(_engine.Haptics().Enabled()) << "the two choices are separate";
}

TEST_F(InGameSettingsTest, AStoredChoiceOfTheWrongTypeReadsAsOn) {
    // Written by hand, past the stores' own checks.
    std::filesystem::create_directories(_root / "save");
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before Launch reads them.
    std::ofstream(_root / "save" / "save.json") << R"({"HapticState": "off"})";
    std::ofstream(_root / "save" / "prefs.json") << R"({"SoundState": "off"})";
    Launch();
    EXPECT_TRUE(_engine.Haptics().Enabled());
    EXPECT_FALSE(_engine.Audio().MasterMute());
}

TEST_F(InGameSettingsTest, TheSettingsButtonSlidesTheButtonsOutAndBackAndTheyEndHidden) {
    Launch();
    EXPECT_FALSE(Shown("HapticButton")) << "the panel starts closed";

    panel->SettingPanelState();
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(Shown("HapticButton"));
    EXPECT_TRUE(Shown("SoundButton"));
    Step(6);
    EXPECT_LT(Y("HapticButton"), -160.0f);
    EXPECT_GT(Y("HapticButton"), -320.0f) << "still sliding after 0.1 s";
    // 6 + 7 = 13 frames, about 0.22 s, must cover the whole slide; the closing slide below gets
    // the same 13.
    Step(7);
    EXPECT_FLOAT_EQ(Y("HapticButton"), -320.0f);
    EXPECT_FLOAT_EQ(Y("SoundButton"), -480.0f);

    panel->SettingPanelState();
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_TRUE(Shown("HapticButton")) << "visible while it slides back";
    Step(13);
    EXPECT_FLOAT_EQ(Y("HapticButton"), -160.0f);
    EXPECT_FALSE(Shown("HapticButton"));
    EXPECT_FALSE(Shown("SoundButton"));
}

TEST_F(InGameSettingsTest, APressDuringASlideStartsTheOtherSlideWithoutStoppingTheRunningOne) {
    Launch();
    panel->SettingPanelState();
    Step(3);
    panel->SettingPanelState();  // closing starts while the opening runs
    Step(3);
    panel->SettingPanelState();  // and opening again while both run
    // Counted from the first press, the slides start at frames 0, 3 and 6. At 13 frames or less
    // each, the last is over by frame 19, and this step runs on to frame 36.
    Step(30);
    // The closing slide's completion hid the button after the last opening showed it.
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_FALSE(Shown("HapticButton"));
}

}  // namespace
}  // namespace sandforge::test
