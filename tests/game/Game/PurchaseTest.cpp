/*
 * Checks that purchases are refused when they must be and that the upgrade popup agrees with the
 * rule behind it. The first suite runs each kind of purchase in a level without live balances,
 * where all prices are zero, and compares a level before and after. The second sets exact balances
 * and compares the affordability check, the popup's button and the outcome of the level-up itself.
 * Both are driven by case tables, so a new purchase or price is added as a row.
 */
#include "game/Game/LevelFixture.h"

#include <functional>

#include "Game/Purchase.h"
#include "Game/UI/HarvesterMainUpgradePopup.h"
#include "Game/UI/HarvesterUpgradePanelUI.h"
#include "engine/ui/Button.h"

namespace sandforge::test {
namespace {

// Rows whose every level is free, so that only the balances asset can refuse a purchase.
constexpr const char* kFreeRows = R"([{"Stat": 3, "UpgradePrice": 0}, {"Stat": 2, "UpgradePrice": 0},
    {"Stat": 1, "UpgradePrice": 0}, {"Stat": -1, "UpgradePrice": 0}])";
constexpr const char* kFreePricing = R"([{"Spice": 0, "Metal": 0}, {"Spice": 0, "Metal": 0}])";

// One kind of purchase, as a pair of functions: `buy` triggers it and `state` reads the level that
// it would raise.
struct NoBalancesCase {
    const char* name;
    bool built;  // both buildings stand at level 1 before the purchase
    std::function<void(Tent&, Harvester&)> buy;
    // What stays as it was when the purchase is refused.
    std::function<int(Tent&, Harvester&)> state;
};

class NoBalancesTest : public LevelFixture, public ::testing::WithParamInterface<NoBalancesCase> {};

// A level without a live balances asset ignores every charge; buying there would be free.
TEST_P(NoBalancesTest, EveryPurchaseIsRefusedAndNothingIsCharged) {
    const NoBalancesCase& c = GetParam();
    LevelOptions options;
    options.liveBalances = false;
    options.tentPrice = 0;
    options.harvesterPrice = 0;
    options.tentPricing = kFreePricing;
    options.harvesterPricing = kFreePricing;
    options.speedRows = kFreeRows;
    options.durationRows = kFreeRows;
    options.outputRows = kFreeRows;
    LoadLevel(options);
    Step();
    // Confirms the premise: with a live asset present, free purchases would go through and the
    // test would say nothing about the refusal.
    ASSERT_EQ(Locator::LiveBalances(), nullptr);
    Tent& tent = TheTent();
    Harvester& harvester = TheHarvester();
    if (c.built) {
        // The level is set directly because no purchase could raise it here. Upgrades need
        // standing buildings, while the first-purchase case needs the harvester unbuilt.
        tent.SetLevel(1, true);
        harvester.SetLevel(1, true);
        Step();
    }
    const int before = c.state(tent, harvester);
    c.buy(tent, harvester);
    EXPECT_EQ(c.state(tent, harvester), before);
    // An unchanged level is not enough: a charge sent before the refusal would show up in these
    // lists.
    EXPECT_TRUE(_spiceRequests.empty());
    EXPECT_TRUE(_metalRequests.empty());
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Purchases, NoBalancesTest,
    ::testing::Values(
        NoBalancesCase{"HarvesterPurchase", false, [](Tent&, Harvester& h) { h.UIPurchaseButtonCallBack(); },
                       [](Tent&, Harvester& h) { return h.Level; }},
        NoBalancesCase{"HarvesterLevelUp", true, [](Tent&, Harvester& h) { h.BuildingUpgrade(); }, [](Tent&, Harvester& h) { return h.Level; }},
        NoBalancesCase{"TentLevelUp", true, [](Tent& t, Harvester&) { t.BuildingUpgrade(); }, [](Tent& t, Harvester&) { return t.Level; }},
        NoBalancesCase{"HarvesterDurationStat", true, [](Tent&, Harvester& h) { h.DurationUpgrade(); },
                       [](Tent&, Harvester& h) { return h.DurationStatScriptable()->Level(); }},
        NoBalancesCase{"HarvesterOutputStat", true, [](Tent&, Harvester& h) { h.ProductionOutputUpgrade(); },
                       [](Tent&, Harvester& h) { return h.OutputStatScriptable()->Level(); }},
        NoBalancesCase{"TentSpeedStat", true, [](Tent& t, Harvester&) { t.WorkerMovementSpeedUpgrade(); },
                       [](Tent& t, Harvester&) { return t.MovementSpeedStat()->Level(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// One price list against one pair of balances. The list has a single entry, the price of going
// from level 1 to level 2.
struct LevelUpOfferCase {
    const char* name;
    const char* pricing;
    int spice;
    int metal;
    bool affordable;
};

class LevelUpOfferTest : public LevelFixture, public ::testing::WithParamInterface<LevelUpOfferCase> {};

// The popup's button and the level-up itself ask the same question, so the button is never
// pressable for a level-up that is then refused, nor the other way round.
TEST_P(LevelUpOfferTest, PopupButtonOffersExactlyWhatTheLevelUpAccepts) {
    const LevelUpOfferCase& c = GetParam();
    LevelOptions options;
    options.harvesterPricing = c.pricing;
    // At building level 1 the cap for both stats is 1. Setting them to 1 below reaches it, which
    // is what makes the panel offer the level-up.
    options.harvesterMaxLevels = "[1, 2, 3]";
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    Harvester& harvester = TheHarvester();
    harvester.DurationStatScriptable()->SetLevel(1);
    harvester.OutputStatScriptable()->SetLevel(1);
    // The balances are set after the harvester is bought, so whatever that purchase left does not
    // enter the case.
    Live()->Spice = c.spice;
    Live()->Metal = c.metal;
    auto* panel = dynamic_cast<Game::UI::HarvesterUpgradePanelUI*>(harvester.CurrentPopup());
    ASSERT_NE(panel, nullptr);
    // The balances were written straight into the fields, so the panel is refreshed explicitly
    // before its button is read.
    panel->RefreshValues();
    Game::UI::HarvesterMainUpgradePopup* popup = panel->MainUpgradePopup();
    ASSERT_NE(popup, nullptr) << "both stats at the cap offer the level-up";
    // The button is read before the level-up, which changes the level and so the offer itself.
    const bool pressable = popup->GetGameObject().FindPath("Content/Upgrade")->GetComponent<engine::Button>()->Interactable();

    EXPECT_EQ(Purchase::CanAfford(*harvester.LevelUpPrice()), c.affordable);
    EXPECT_EQ(pressable, c.affordable);
    harvester.BuildingUpgrade();
    EXPECT_EQ(harvester.Level, c.affordable ? 2 : 1);
}

// The amounts sit at the edge: 100 and 20 pay exactly and are accepted, while one Metal less (19)
// or one Spice less (99) is refused. The last row shows that a price without Metal still checks
// the Spice.
INSTANTIATE_TEST_SUITE_P(
    Balances, LevelUpOfferTest,
    ::testing::Values(LevelUpOfferCase{"BothExact", R"([{"Spice": 100, "Metal": 20}])", 100, 20, true},
                      LevelUpOfferCase{"MetalShort", R"([{"Spice": 100, "Metal": 20}])", 100, 19, false},
                      LevelUpOfferCase{"SpiceShort", R"([{"Spice": 100, "Metal": 20}])", 99, 20, false},
                      // A Metal part of 0 is a Spice-only price: a Metal debt does not block it.
                      LevelUpOfferCase{"SpiceOnlyWithMetalDebt", R"([{"Spice": 100, "Metal": 0}])", 100, -5, true},
                      LevelUpOfferCase{"SpiceOnlySpiceShort", R"([{"Spice": 100, "Metal": 0}])", 99, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sandforge::test
