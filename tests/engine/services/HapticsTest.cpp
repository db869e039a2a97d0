/*
 * Checks the list of presets that Haptics records apart from its use of SDL's haptic subsystem.
 * The list is read with Played() and fills without a device, while SDL_WasInit tells whether the
 * subsystem is running. The SDL test therefore needs a process in which nothing has started
 * haptics before it.
 */
#include "engine/services/Haptics.h"

#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/services/Log.h"

namespace {

using engine::HapticPreset;
using engine::Haptics;

TEST(HapticsTest, PlaysAreRecordedOnlyWhileEnabled) {
    Haptics haptics;
    EXPECT_TRUE(haptics.Enabled());
    haptics.Play(HapticPreset::Light);
    haptics.SetEnabled(false);
    haptics.Play(HapticPreset::Heavy);
    haptics.Play(HapticPreset::Warning);
    haptics.SetEnabled(true);
    haptics.Play(HapticPreset::Success);
    // Heavy and Warning came while haptics were off, so they are dropped, not queued until
    // SetEnabled(true).
    EXPECT_EQ(haptics.Played(), (std::vector<HapticPreset>{HapticPreset::Light, HapticPreset::Success}));

    haptics.ClearPlayed();
    EXPECT_TRUE(haptics.Played().empty());
}

TEST(HapticsTest, RecordKeepsTheMostRecentPlays) {
    Haptics haptics;
    haptics.Play(HapticPreset::Rigid);
    // One Rigid and MaxRecorded Mediums make one play too many, so the Rigid, as the oldest, must
    // go.
    for (std::size_t i = 0; i < Haptics::MaxRecorded; ++i) haptics.Play(HapticPreset::Medium);
    const std::vector<HapticPreset> played = haptics.Played();
    ASSERT_EQ(played.size(), Haptics::MaxRecorded);
    EXPECT_EQ(played.front(), HapticPreset::Medium);
}

TEST(HapticsTest, SdlIsTouchedOnlyWhenTheDeviceIsEnabled) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u);
    {
        Haptics haptics;
        haptics.Play(HapticPreset::Light);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u) << "headless play must not start SDL";

        engine::LogCapture log;
        haptics.SetDeviceEnabled(true);
        haptics.Play(HapticPreset::Medium);
        EXPECT_EQ(haptics.Played().size(), 2u) << "recorded with or without a device";
        // Whether a device opens depends on the machine, so the report is checked only where none
        // did.
        if (!haptics.HasDevice()) {
            EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u) << "no device is reported";
        }

        haptics.SetDeviceEnabled(false);
        EXPECT_FALSE(haptics.HasDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u) << "released when turned off";
        // Turned on again so that the destructor has to do the release this time.
        haptics.SetDeviceEnabled(true);
        haptics.Play(HapticPreset::Medium);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_HAPTIC), 0u) << "released on destruction";
    SDL_Quit();
}

}  // namespace
