#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "Game/Managers/UIManager.h"
#include "Game/UnlockableBuilding.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "game/App/AppFixture.h"

namespace sandforge::test {
namespace {

// The game's own content played on SDL's disk audio driver, which writes the mixed output to a
// file as a sound card would play it (16-bit stereo samples, in real time).
class SoundOutputTest : public AppFixture {
protected:
    SoundOutputTest() : _output(_root / "mixed.raw") {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", _output.c_str(), 1);
    }
    ~SoundOutputTest() override { _engine.Audio().CloseDevice(); }

    // Steps frames at the pace of the clock on the wall, so the device mixes what they start.
    void PlayFor(double seconds) {
        const auto frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    }
    [[nodiscard]] std::uintmax_t Written() const { return std::filesystem::file_size(_output); }

    // The loudest sample in [from, to) bytes of the output.
    [[nodiscard]] int Peak(std::uintmax_t from, std::uintmax_t to) const {
        std::ifstream in(_output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        for (std::uintmax_t i = from & ~std::uintmax_t{1}; i + 1 < std::min<std::uintmax_t>(to, bytes.size()); i += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, &bytes[i], 2);
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        return peak;
    }

    static void Buy(const char* building) {
        auto* found = engine::FindObject(building);
        ASSERT_NE(found, nullptr) << building;
        auto* unlockable = found->GetComponent<UnlockableBuilding>();
        ASSERT_NE(unlockable, nullptr) << building;
        unlockable->UIPurchaseButtonCallBack();
    }

    std::filesystem::path _output;
};

TEST_F(SoundOutputTest, APurchaseIsHeardAndTheSoundSwitchSilencesTheNext) {
    ASSERT_TRUE(_engine.Audio().OpenDevice()) << "SDL's disk audio driver";
    _engine.Assets().SetRoot(std::filesystem::path(SANDFORGE_SOURCE_DIR) / "content");
    _engine.Scenes().SetBuildList({"scenes/Persistent.json", "scenes/Level1.json"});
    // A finished tutorial shows every site at once.
    for (const char* key : {"IsInTutorial", "HasOpenedTent", "HasOpenedSpice"}) {
        ASSERT_TRUE(_engine.Save().Save(key, std::string_view(key) != "IsInTutorial"));
    }
    Launch();
    StepUntilLoaded();
    PlayFor(0.3);

    const auto beforePurchase = Written();
    ASSERT_GT(beforePurchase, 0u) << "the device writes silence while nothing plays";
    Buy("Buildings/Tent");
    PlayFor(0.5);
    const auto afterPurchase = Written();
    EXPECT_EQ(Peak(0, beforePurchase), 0) << "nothing sounds before the purchase";
    EXPECT_GT(Peak(beforePurchase, afterPurchase), 1000) << "the purchase is heard";

    auto* panel = engine::FindFirstObjectOfType<UIManager>();
    ASSERT_NE(panel, nullptr) << "the in-game settings panel";
    panel->SoundSetting();
    PlayFor(0.1);
    const auto muted = Written();
    Buy("Buildings/SpiceHarvesterA");
    PlayFor(0.5);
    _engine.Audio().CloseDevice();
    EXPECT_GT(Written(), muted);
    EXPECT_EQ(Peak(muted, Written()), 0) << "the player's mute silences every later sound";
}

}  // namespace
}  // namespace sandforge::test
