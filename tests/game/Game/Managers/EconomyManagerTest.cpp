// The economy: the only writer of the balances, through signed requests on the event hub.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Game/Managers/EconomyManager.h"
#include "Game/Managers/EventManager.h"
#include "Game/Scriptables/StatsCache.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/services/DebugOptions.h"
#include "game/App/AppFixture.h"
#include "support/EngineFixture.h"

namespace {

using DefaultNamespace::Game::Scriptables::StatsCache;
using Game::Managers::EconomyManager;
using Game::Managers::EventManager;

// Records what the economy announces, in order.
struct Announcements {
    // The hub's events are static and are given this object's address, so an instance must stay
    // where it was built for as long as it listens.
    Announcements() {
        EventManager::OnSpiceUpdated.Subscribe(this, &Announcements::Spice);
        EventManager::OnMetalUpdated.Subscribe(this, &Announcements::Metal);
    }
    // The same object and method pairs are removed, otherwise the hub would go on calling a
    // destroyed object. Locals die before TearDown, so this runs ahead of the ResetAll there.
    ~Announcements() {
        EventManager::OnSpiceUpdated.Unsubscribe(this, &Announcements::Spice);
        EventManager::OnMetalUpdated.Unsubscribe(this, &Announcements::Metal);
    }
    void Spice(int value) { log.push_back(fmt::format("spice {}", value)); }
    void Metal(int value) { log.push_back(fmt::format("metal {}", value)); }
    std::vector<std::string> log;
};

// Doubled braces are fmt escapes for literal ones. The innermost placeholder fills the Locator's
// fields object, which stays empty when no balances are wanted.
std::string LevelWithEconomy(bool withBalances) {
    return fmt::format(R"({{"objects": [
        {{"name": "Locator", "components": [{{"type": "Locator", "fields": {{{}}}}}]}},
        {{"name": "Economy", "components": [{{"type": "Game.Managers.EconomyManager"}}]}}]}})",
                       withBalances ? R"("_statsCache": {"asset": "assets/Live.json"})" : "");
}

class EconomyManagerTest : public sandforge::test::EngineFixture {
protected:
    // The hub and the Locator are static, so both are cleared before a test and after it. Anything
    // a test subscribes must come after this point.
    void SetUp() override {
        EventManager::ResetAll();
        Locator::ResetForTests();
    }
    void TearDown() override {
        EventManager::ResetAll();
        Locator::ResetForTests();
    }
    // Opens a level by itself with the live balances at (spice, metal).
    EconomyManager* Open(int spice, int metal, bool withBalances = true) {
        // The asset is written before the scene that refers to it by path is loaded. It is written
        // even when withBalances is false; only the Locator's reference to it is left out then.
        WriteContent("assets/Live.json", fmt::format(R"({{"type": "DefaultNamespace.Game.Scriptables.StatsCache",
            "fields": {{"Spice": {}, "Metal": {}}}}})", spice, metal));
        std::string error;
        // An ASSERT needs a function returning void, so this only records the failure, and callers
        // assert on the returned pointer themselves.
        EXPECT_NE(LoadSceneText(LevelWithEconomy(withBalances), &error), nullptr) << error;
        Step();
        return engine::FindFirstObjectOfType<EconomyManager>();
    }
    // Dereferences without a check, so it is only for tests that opened a level with balances. The
    // test without them reads through the economy instead.
    static StatsCache& Live() { return *Locator::Instance()->StatsCache(); }
};

TEST_F(EconomyManagerTest, RequestsAddTheSignedAmountSaturateAndAnnounceTheNewBalance) {
    struct Case {
        const char* name;
        int start;
        int amount;
        int expected;
    };
    // The last two rows leave the int range: INT_MAX - 5 + 10 would be 5 past the top and INT_MIN
    // + 5 - 10 would be 5 past the bottom, so the sum has to be clamped rather than wrapped. Zero
    // is no floor, as 10 - 30 gives -20.
    const Case cases[] = {
        {"earning", 100, 25, 125},
        {"spending the whole balance", 100, -100, 0},
        {"spending past zero is allowed", 10, -30, -20},
        {"a zero request still announces", 7, 0, 7},
        {"past the top saturates", INT_MAX - 5, 10, INT_MAX},
        {"past the bottom saturates", INT_MIN + 5, -10, INT_MIN},
    };
    // One level serves all the cases; the balances are set anew for each.
    ASSERT_NE(Open(0, 0), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the fields directly, around the economy, so setting the start value is not itself
        // a request.
        Live().Spice = Live().Metal = c.start;
        // A fresh listener for each case starts with an empty log.
        Announcements heard;
        EventManager::InvokeOnSpiceUpdateRequest(c.amount);
        EventManager::InvokeOnMetalUpdateRequest(c.amount);
        EXPECT_EQ(Live().Spice, c.expected);
        EXPECT_EQ(Live().Metal, c.expected);
        // Comparing the whole log also proves that each request is announced once, in the order
        // the requests were made, and with the new balance rather than the amount.
        EXPECT_EQ(heard.log, (std::vector<std::string>{fmt::format("spice {}", c.expected), fmt::format("metal {}", c.expected)}));
    }
}

TEST_F(EconomyManagerTest, ARequestWithNoEconomyActiveChangesNothing) {
    EconomyManager* economy = Open(50, 5);
    ASSERT_NE(economy, nullptr);
    // The requests below are still raised on the hub, but an inactive economy does not act on
    // them.
    economy->GetGameObject().SetActive(false);
    Announcements heard;
    EventManager::InvokeOnSpiceUpdateRequest(100);
    EventManager::InvokeOnMetalUpdateRequest(-5);
    EXPECT_EQ(Live().Spice, 50);
    EXPECT_EQ(Live().Metal, 5);
    EXPECT_TRUE(heard.log.empty());

    // Active again, it hears requests again; the ones it missed stay lost.
    economy->GetGameObject().SetActive(true);
    // The result is 50 + 1 = 51; had the missed request for 100 been kept, it would be 151.
    EventManager::InvokeOnSpiceUpdateRequest(1);
    EXPECT_EQ(Live().Spice, 51);
}

TEST_F(EconomyManagerTest, WithoutABalancesAssetEveryChangeIsIgnored) {
    EconomyManager* economy = Open(0, 0, false);
    ASSERT_NE(economy, nullptr);
    Announcements heard;
    EventManager::InvokeOnSpiceUpdateRequest(100);
    // The direct setter is covered as well as the request path: it must neither store the 3 nor
    // announce it.
    economy->SetMetal(3);
    EXPECT_EQ(economy->Spice(), 0);
    EXPECT_EQ(economy->Metal(), 0);
    EXPECT_TRUE(heard.log.empty());
}

TEST_F(EconomyManagerTest, CheatsAddSpiceOnly) {
    const struct {
        const char* name;
        // A pointer to member lets one loop call the different cheat methods.
        void (EconomyManager::*cheat)();
        int added;
    } cheats[] = {
        {"5K adds the same as 20K", &EconomyManager::CheatMoney5K, 20000},
        {"20K", &EconomyManager::CheatMoney20K, 20000},
        {"1M", &EconomyManager::CheatMoney1M, 1000000},
    };
    EconomyManager* economy = Open(10, 4);
    ASSERT_NE(economy, nullptr);
    // The cheats run on the same balance, so the expected total accumulates: 10, then 20010, 40010
    // and 1040010. Metal stays at its authored 4 throughout.
    int spice = 10;
    for (const auto& c : cheats) {
        SCOPED_TRACE(c.name);
        (economy->*c.cheat)();
        spice += c.added;
        EXPECT_EQ(Live().Spice, spice);
        EXPECT_EQ(Live().Metal, 4);
    }

    // The debug panel offers the amounts while the economy is active.
    engine::DebugOptions& debug = _engine.Debug();
    EXPECT_TRUE(debug.InvokeAction("Cheats", "Add 20K Spice"));
    EXPECT_TRUE(debug.InvokeAction("Cheats", "Add 1M Spice"));
    // The two panel actions add 20000 + 1000000 on top of the loop's total, giving 2060010.
    EXPECT_EQ(Live().Spice, spice + 1020000);
    economy->GetGameObject().SetActive(false);
    // InvokeAction reports false once the economy is inactive, so its entries cannot be used
    // without it.
    EXPECT_FALSE(debug.InvokeAction("Cheats", "Add 20K Spice"));
    EXPECT_FALSE(debug.InvokeAction("Cheats", "Add 1M Spice"));
}

TEST_F(EconomyManagerTest, ALevelOpenedByItselfKeepsTheAuthoredBalancesAndAnnouncesNothing) {
    // Listening starts before the level opens, so an announcement made during loading would be
    // caught.
    Announcements heard;
    ASSERT_NE(Open(300, 12), nullptr);
    EXPECT_EQ(Live().Spice, 300);
    EXPECT_EQ(Live().Metal, 12);
    EXPECT_TRUE(heard.log.empty());
}

// Goes through an application launch instead of loading a bare scene, so that a stored record
// takes part.
class EconomyLaunchTest : public sandforge::test::AppFixture {};

TEST_F(EconomyLaunchTest, ALaunchedLevelLoadsTheStoredBalancesSpiceFirst) {
    WriteBuild(1);
    WriteContent("scenes/Level1.json", R"({"objects": [
        {"name": "Locator", "components": [{"type": "Locator", "fields": {"_statsCache": {"asset": "assets/LiveStatsCache.json"}}}]},
        {"name": "Economy", "components": [{"type": "Game.Managers.EconomyManager"}]}]})");
    // The record must be stored before Launch. Spice and metal differ, so swapping them would
    // show.
    StoreRecord({{"Level", 1}, {"PlayerData", {{"Spice", 4321}, {"Metal", 77}, {"ArmoryDonationProgress", 0}}}});
    // Subscribed ahead of the launch because the announcements come while the level starts up.
    Announcements heard;
    Launch();
    StepUntilLoaded();
    Step();
    const StatsCache* live = Locator::Instance()->StatsCache();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->Spice, 4321);
    EXPECT_EQ(live->Metal, 77);
    // The log holds one entry per balance, so the stored values are announced once each, with
    // spice ahead of metal.
    EXPECT_EQ(heard.log, (std::vector<std::string>{"spice 4321", "metal 77"}));
}

}  // namespace
