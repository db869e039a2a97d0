// A first launch played by following the tutorial's hand, the way a new player would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/GameRun.h"

namespace {

using nlohmann::json;
using sandforge::test::Play;
using sandforge::test::ReadJson;
using sandforge::test::TempDir;

const json* FindObject(const json& report, const std::string& path) {
    for (const auto& object : report["objects"]) {
        if (object["path"] == path) return &object;
    }
    return nullptr;
}

// Every half second of game time a run from an empty save directory replays the taps made so
// far and stops; when its report shows the hand, the next tap goes where the hand points. Runs
// are deterministic, so each replays the same game up to its end.
TEST(Tutorial, AFirstLaunchPlayedByTappingOnlyWhereTheHandPointsFinishesTheTutorial) {
    json script = json::array();
    std::vector<std::string> targets;
    double at = 0.5;
    json last;
    for (; at < 60.0 && script.size() < 12; at += 0.5) {
        TempDir dir;
        last = Play(dir, "probe", fmt::format("{}", at), script, {}, true);
        if (FindObject(last, "OnboardingHand/Pointer/Hand") == nullptr) {
            if (!targets.empty() && targets.back() == "Buildings/MainBase") break;
            continue;
        }
        const json* pointer = FindObject(last, "OnboardingHand/Pointer");
        ASSERT_NE(pointer, nullptr);
        targets.push_back(pointer->at("fields").at("Game.UI.OnboardingHandController").at("_target").get<std::string>());
        script.push_back({{"at", at + 0.05}, {"do", "tap"}, {"screen", pointer->at("screen")}});
    }
    ASSERT_FALSE(targets.empty()) << "the hand never showed";
    EXPECT_EQ(targets.front(), "Buildings/Tent");
    EXPECT_EQ(targets.back(), "Buildings/MainBase");
    EXPECT_LE(script.size(), 10U) << "more taps than a player following the hand needs: " << json(targets).dump();
    const auto contains = [&](const std::string& part) {
        for (const auto& target : targets) {
            if (target.find(part) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(contains("BuyButton")) << json(targets).dump();
    EXPECT_TRUE(contains("AssignButton")) << json(targets).dump();

    TempDir dir;
    const json report = Play(dir, "played", fmt::format("{}", at + 6.0), script, {}, true);
    const json store = ReadJson(dir.path / "save" / "save.json");
    EXPECT_EQ(store["IsInTutorial"], false);
    EXPECT_EQ(store["HasOpenedTent"], true);
    EXPECT_EQ(store["HasOpenedSpice"], true);
    EXPECT_EQ(FindObject(report, "OnboardingHand/Pointer/Hand"), nullptr) << "the last tap hides the hand";
    EXPECT_EQ(report["openPopup"], "PopupLayer/BasePanel");
    EXPECT_NE(FindObject(report, "Buildings/Tent"), nullptr);
    EXPECT_NE(FindObject(report, "Buildings/SpiceHarvesterA"), nullptr);

    // The next launch starts no tutorial.
    const json relaunched = Play(dir, "relaunched", "12", json::array(), {}, true);
    EXPECT_EQ(FindObject(relaunched, "OnboardingHand/Pointer/Hand"), nullptr);
    EXPECT_EQ(FindObject(relaunched, "TutorialPanels/NukeSandwormPanel"), nullptr);
    EXPECT_NE(FindObject(relaunched, "Buildings/Tent"), nullptr);
}

}  // namespace
