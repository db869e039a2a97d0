/*
 * Drives the building panels of a harvester and checks their texts, bars, buttons and icons. A
 * test loads a level with chosen price and stat tables, buys the harvester, which swaps its
 * purchase panel for the upgrade panel, and then sets levels and balances directly. Values set
 * that way reach the panel through RefreshValues, and bars need some stepped time before they are
 * read. The level-up popup belongs to the upgrade panel: it is made when both stats reach the cap
 * and destroyed after the level-up, so tests hold a weak reference to see it go.
 */
#include "game/Game/LevelFixture.h"

#include "Game/UI/ArmoryPurchasePanelUI.h"
#include "Game/UI/AssignPanel.h"
#include "Game/UI/HarvesterMainUpgradePopup.h"
#include "Game/UI/HarvesterUpgradePanelUI.h"
#include "Game/UI/PurchasePanelUI.h"
#include "Game/UI/WorkerImage.h"
#include "Utilities/Extensions.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sandforge::test {
namespace {

using Game::UI::HarvesterUpgradePanelUI;
using Game::UI::PurchasePanelUI;

// Duration rows for 15 real levels: value 10 - 0.5 i, price 10 i, then the end row.
std::string LongDurationTable() {
    std::string rows = "[";
    // Row i holds the price for going from level i to level i + 1, so at level 3 the price is 30.
    // Each row ends with a comma, which is valid because the end row follows.
    for (int i = 0; i < 15; ++i) rows += fmt::format(R"({{"Stat": {}, "UpgradePrice": {}}}, )", 10.0 - 0.5 * i, 10 * i);
    // The negative value marks the end of the table and is not a level; level 15 is the last real
    // one.
    return rows + R"({"Stat": -1, "UpgradePrice": 0}])";
}

class BuildingPanelsTest : public LevelFixture {
protected:
    // A wrong path gives a readable placeholder, so the comparison fails with a message. An object
    // that is found must carry a Text.
    static std::string TextAt(const engine::Component& root, const char* path) {
        const engine::GameObject* object = root.GetGameObject().FindPath(path);
        return object != nullptr ? object->GetComponent<engine::Text>()->GetText() : std::string("<missing>");
    }
    // Unlike TextAt this dereferences the result unchecked, and so do the helpers built on it: the
    // path must exist.
    static const engine::GameObject& At(const engine::Component& root, const char* path) { return *root.GetGameObject().FindPath(path); }
    static bool Interactable(const engine::Component& root, const char* path) { return At(root, path).GetComponent<engine::Button>()->Interactable(); }
    static float Fill(const engine::Component& root, const char* path) { return At(root, path).GetComponent<engine::Image>()->FillAmount(); }

    // Looks the popup up afresh on each call, so it follows a replaced panel. The result is null
    // while the harvester shows another kind of popup, such as the purchase panel.
    static HarvesterUpgradePanelUI* Panel() { return dynamic_cast<HarvesterUpgradePanelUI*>(TheHarvester().CurrentPopup()); }

    static int FilledIcons() {
        int filled = 0;
        // Needs an open upgrade panel, since neither the panel nor its assign panel is checked for
        // null.
        for (const auto* icon : Panel()->AssignPanel()->WorkerImages()) filled += icon->IsFilled() ? 1 : 0;
        return filled;
    }
};

TEST_F(BuildingPanelsTest, PurchasePanelsFormatPriceAndDurationTheirOwnWay) {
    LevelOptions options;
    options.harvesterPrice = 1500;
    // The value 2.9 tells the formats apart: the common panel cuts it to 2s, where rounding would
    // give 3s, and the armory panel prints 2.9s. In the same way 1500 reads as 1.5K on one and in
    // full on the other.
    options.harvesterConstruction = 2.9f;
    LoadLevel(options);
    Step();
    auto* panel = dynamic_cast<PurchasePanelUI*>(TheHarvester().CurrentPopup());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TextAt(*panel, "Price"), "1.5K");
    EXPECT_EQ(TextAt(*panel, "Duration"), "2s");
    EXPECT_EQ(TextAt(*panel, "Name"), "Spice Harvester");

    engine::GameObject* copy = engine::Instantiate(*Locator::Instance()->ArmoryPurchasePanelUI);
    auto* armory = copy->GetComponent<Game::UI::ArmoryPurchasePanelUI>();
    // No building is handed over, as this test only reads the texts made from the price and the
    // duration.
    armory->Initialize(nullptr, 1500, 2.9f);
    EXPECT_EQ(TextAt(*armory, "Price"), "1500");
    EXPECT_EQ(TextAt(*armory, "Duration"), "2.9s");
}

TEST_F(BuildingPanelsTest, BuyButtonFollowsEveryBalanceChangeAcrossThePrice) {
    LevelOptions options;
    options.harvesterPrice = 100;
    options.spice = 99;
    LoadLevel(options);
    Step();
    auto* panel = dynamic_cast<PurchasePanelUI*>(TheHarvester().CurrentPopup());
    ASSERT_NE(panel, nullptr);
    // The changes add up from 99 against a price of 100: 99 is short, 100 is enough, 99 is short
    // again and 104 is enough. The first change of 0 checks the button in its starting state.
    const std::vector<std::pair<int, bool>> steps = {{0, false}, {1, true}, {-1, false}, {5, true}};
    for (const auto& [change, interactable] : steps) {
        ApplySpice(change);
        EXPECT_EQ(Interactable(*panel, "Buy"), interactable) << "spice " << Live()->Spice;
    }
    ApplySpice(-5);
    // Spice is back at 99 here, so a refresh caused by metal must still judge the spice price and
    // leave the button off.
    ApplyMetal(3);  // Metal broadcasts refresh too
    EXPECT_FALSE(Interactable(*panel, "Buy"));
}

TEST_F(BuildingPanelsTest, ClickingBuyBuysAndReplacesThePanel) {
    LevelOptions options;
    options.spice = 100;
    LoadLevel(options);
    Step();
    auto* panel = dynamic_cast<PurchasePanelUI*>(TheHarvester().CurrentPopup());
    ASSERT_NE(panel, nullptr);
    // The reference turns false once the panel is destroyed, which the raw pointer could not show.
    engine::Ref<PurchasePanelUI> purchase = panel;
    At(*panel, "Buy").GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(TheHarvester().Level, 1);
    EXPECT_EQ(Live()->Spice, 0);
    ASSERT_NE(Panel(), nullptr) << "the upgrade panel replaces the purchase panel at once";
    // Replacement and destruction happen at different times: the new panel is there within the
    // click, while the old object is gone only after a step.
    Step();
    EXPECT_FALSE(purchase) << "the purchase panel is destroyed";
}

struct RowCase {
    const char* name;
    int buildingLevel;
    int statLevel;
    int spice;
    // Share of the current bracket, which runs from the cap of the previous building level, or 0,
    // to the cap of this one.
    float fill;
    bool interactable;
    bool levelUpFirst;  // the button shows the note instead of the price
};

class UpgradeLineTest : public BuildingPanelsTest, public ::testing::WithParamInterface<RowCase> {};

// MaxLevels [5, 10, 15]; row L's price is 10 L.
TEST_P(UpgradeLineTest, RowShowsItsBracketAndCap) {
    const RowCase& c = GetParam();
    LevelOptions options;
    options.durationRows = LongDurationTable();
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    // Both levels are set directly, without paying, so any pair can be shown; RefreshValues then
    // makes the panel read them.
    TheHarvester().Level = c.buildingLevel;
    TheHarvester().DurationStatScriptable()->SetLevel(c.statLevel);
    Live()->Spice = c.spice;
    Panel()->RefreshValues();
    // The bar is given 0.4 s to reach its new fill before it is read.
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(Fill(*Panel(), "DurationLine/Bar"), c.fill);
    EXPECT_EQ(Interactable(*Panel(), "DurationLine/Button"), c.interactable);
    EXPECT_EQ(TextAt(*Panel(), "DurationLine/Level"), fmt::format("Lv.{}", c.statLevel));
    // The gain is the difference between neighbouring rows, which is -0.5 throughout this table.
    EXPECT_EQ(TextAt(*Panel(), "DurationLine/Result"), "-0.5");
    EXPECT_EQ(At(*Panel(), "DurationLine/CappedNote").ActiveSelf(), c.levelUpFirst);
    EXPECT_EQ(At(*Panel(), "DurationLine/Cost").ActiveSelf(), !c.levelUpFirst);
    EXPECT_EQ(At(*Panel(), "DurationLine/CostIcon").ActiveSelf(), !c.levelUpFirst);
    if (!c.levelUpFirst) {
        // The price is hidden while the note shows, so its text is checked only in the other
        // cases.
        EXPECT_EQ(TextAt(*Panel(), "DurationLine/Cost"), Velt::Game::Extensions::KiloFormat(10 * c.statLevel));
    }
}

// At building level 1 the bracket is 0 to 5, so stat level 3 fills 3/5 = 0.6 and level 5 fills it
// whole, where no amount of spice helps. At building level 2 it is 5 to 10, so the same stat level
// 5 gives (5 - 5) / 5 = 0 and can be bought again for 50.
INSTANTIATE_TEST_SUITE_P(MaxLevels, UpgradeLineTest,
                         ::testing::Values(RowCase{"MidBracketAffordable", 1, 3, 30, 0.6f, true, false},
                                           RowCase{"MidBracketShort", 1, 3, 29, 0.6f, false, false},
                                           RowCase{"CappedAtBuildingLevel", 1, 5, 100000, 1.0f, false, true},
                                           RowCase{"NextBracketAfterLevelUp", 2, 5, 50, 0.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stat already at the last cap while the building is below its last level (a shared or
// restored stat) stays in the last bracket: there is no later one to show it in.
TEST_F(BuildingPanelsTest, AStatAtTheLastCapStaysInTheLastBracket) {
    LevelOptions options;
    options.durationRows = LongDurationTable();
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    TheHarvester().Level = 2;
    // Level 15 is both the last cap and the last real row, so the cost reads MAX although the
    // building could still rise.
    TheHarvester().DurationStatScriptable()->SetLevel(15);
    Panel()->RefreshValues();
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(Fill(*Panel(), "DurationLine/Bar"), 1.0f) << "level 15 of the bracket 10 to 15";
    EXPECT_EQ(TextAt(*Panel(), "DurationLine/Level"), "Lv.15");
    EXPECT_EQ(TextAt(*Panel(), "DurationLine/Cost"), "MAX");
}

TEST_F(BuildingPanelsTest, LastLevelRowShowsMaxAndTheLastStep) {
    LevelOptions options;
    // Three real levels and the end row. At level 3 no next value exists, so the result shows the
    // step that led there, 2 - 2.5 = -0.5; reading the end row as a value would give -3.
    options.durationRows = R"([{"Stat": 3, "UpgradePrice": 0}, {"Stat": 2.5, "UpgradePrice": 10},
        {"Stat": 2, "UpgradePrice": 20}, {"Stat": -1, "UpgradePrice": 0}])";
    options.harvesterMaxLevels = "[3, 6, 9]";
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    TheHarvester().DurationStatScriptable()->SetLevel(3);
    Panel()->RefreshValues();
    EXPECT_EQ(TextAt(*Panel(), "DurationLine/Cost"), "MAX");
    EXPECT_EQ(TextAt(*Panel(), "DurationLine/Result"), "-0.5");
    EXPECT_FALSE(Interactable(*Panel(), "DurationLine/Button"));
    EXPECT_FALSE(At(*Panel(), "DurationLine/CostIcon").ActiveSelf()) << "MAX stands alone, without a price icon";
    EXPECT_FALSE(At(*Panel(), "DurationLine/CappedNote").ActiveSelf());
    EXPECT_TRUE(At(*Panel(), "DurationLine/Cost").ActiveSelf());
}

TEST_F(BuildingPanelsTest, BothStatsAtTheCapOfferTheLevelUp) {
    LevelOptions options;
    options.durationRows = LongDurationTable();
    options.outputRows = LongDurationTable();
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    // One stat at the cap of 5 and the other one level below it: the level-up must not be offered,
    // and no popup may exist yet.
    TheHarvester().DurationStatScriptable()->SetLevel(5);
    TheHarvester().OutputStatScriptable()->SetLevel(4);
    Panel()->RefreshValues();
    EXPECT_FALSE(Interactable(*Panel(), "LevelUp"));
    EXPECT_FALSE(At(*Panel(), "Badge").ActiveSelf());
    EXPECT_EQ(Panel()->MainUpgradePopup(), nullptr);

    TheHarvester().OutputStatScriptable()->SetLevel(5);
    Panel()->RefreshValues();
    StepSeconds(0.4f);
    EXPECT_TRUE(Interactable(*Panel(), "LevelUp"));
    EXPECT_TRUE(At(*Panel(), "Badge").ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(*Panel(), "Bar"), 1.0f);
    Game::UI::HarvesterMainUpgradePopup* popup = Panel()->MainUpgradePopup();
    ASSERT_NE(popup, nullptr);
    // Reaching the cap creates the popup closed; it opens only when the level-up button is
    // pressed.
    EXPECT_FALSE(popup->IsOn());
    EXPECT_EQ(TextAt(*popup, "Content/CurrentText"), "LV.1");
    EXPECT_EQ(TextAt(*popup, "Content/NextText"), "LV.2");
    EXPECT_EQ(TextAt(*popup, "Content/SpiceGroup/Spice"), "100");
    EXPECT_EQ(TextAt(*popup, "Content/MetalGroup/Metal"), "20");
    EXPECT_TRUE(At(*popup, "Content/MetalGroup").ActiveSelf());

    At(*Panel(), "LevelUp").GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_TRUE(popup->IsOn());
}

TEST_F(BuildingPanelsTest, PanelBarSpansBothStatsBetweenTheCaps) {
    LevelOptions options;
    options.durationRows = LongDurationTable();
    options.outputRows = LongDurationTable();
    options.harvesterMaxLevels = "[5, 10]";
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    TheHarvester().Level = 2;
    // Building level 2 spans 5 to 10 for each stat. The stats have gained 7 - 5 = 2 and 6 - 5 = 1
    // of 5 + 5 possible levels, so the bar stands at 3/10.
    TheHarvester().DurationStatScriptable()->SetLevel(7);
    TheHarvester().OutputStatScriptable()->SetLevel(6);
    Panel()->RefreshValues();
    StepSeconds(0.4f);
    EXPECT_NEAR(Fill(*Panel(), "Bar"), 0.3f, 1e-6f);
    EXPECT_EQ(TextAt(*Panel(), "Level"), "Lv.2");
}

TEST_F(BuildingPanelsTest, AssignButtonFillsIconsOnlyForWorkersAssigned) {
    LevelOptions options;
    // With a single worker and three icons, the second press finds free places but nobody to fill
    // them. The icons must count workers really assigned, not presses.
    options.tentWorkerAmount = "[1, 2, 3]";
    LoadLevel(options);
    Step();
    BuyTentAndSpawn(1.0f);
    BuyHarvester(1.0f);
    ASSERT_EQ(Panel()->AssignPanel()->WorkerImages().size(), 3u);
    At(*Panel()->AssignPanel(), "AssignButton").GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(FilledIcons(), 1);
    At(*Panel()->AssignPanel(), "AssignButton").GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(FilledIcons(), 1) << "no idle worker left";
    At(*Panel()->AssignPanel(), "DeassignButton").GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(FilledIcons(), 0);
}

// The assign button dims while a press can fill no slot, and its callback still runs then.
TEST_F(BuildingPanelsTest, AssignButtonDimsWhileItCanFillNoSlot) {
    LevelOptions options;
    options.tentWorkerAmount = "[4, 5, 6]";
    // Two places against four workers, so the harvester fills up while idle workers remain; a
    // dimmed button then can only mean that it is full.
    options.harvesterWorkerAmount = "[2, 3, 4]";
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    const engine::GameObject& assign = At(*Panel()->AssignPanel(), "AssignButton");
    auto* image = assign.GetComponent<engine::Image>();
    auto* button = assign.GetComponent<engine::Button>();
    const engine::Color bright = engine::Color::White();  // the template's own colour
    const engine::Color& dim = button->DisabledColor();
    // The dimmed look is the normal colour multiplied channel by channel by the button's disabled
    // colour.
    const engine::Color dimmed(bright.r * dim.r, bright.g * dim.g, bright.b * dim.b, bright.a * dim.a);
    auto press = [&] {
        button->OnClick().Invoke();
        Step();
    };
    // The steps build on each other: each starts from the state the one before left, so their
    // order must not change. The lambdas act on the level, and the remaining fields describe the
    // button and the icons afterwards.
    const struct {
        const char* state;
        std::function<void()> reach;
        bool dimmed;
        int filled;
    } steps[] = {
        {"no worker at all", [] {}, true, 0},
        {"a press with no idle worker still runs", press, true, 0},
        {"idle workers and free slots", [&] { BuyTentAndSpawn(1.0f); }, false, 0},
        {"one slot left", press, false, 1},
        {"full", press, true, 2},
        {"a press when full changes nothing", press, true, 2},
        {"a slot freed", [&] { At(*Panel()->AssignPanel(), "DeassignButton").GetComponent<engine::Button>()->OnClick().Invoke(); Step(); }, false, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        step.reach();
        Step();
        // The panel's own answer and the drawn colour are checked together, so the two cannot
        // drift apart.
        EXPECT_EQ(Panel()->AssignPanel()->CanAssign(), !step.dimmed);
        const engine::Color shown = image->Color();
        const engine::Color& expected = step.dimmed ? dimmed : bright;
        EXPECT_NEAR(shown.r, expected.r, 1e-6f);
        EXPECT_NEAR(shown.g, expected.g, 1e-6f);
        EXPECT_NEAR(shown.a, expected.a, 1e-6f);
        EXPECT_TRUE(button->Interactable()) << "dimmed, not disabled: the callback keeps working";
        EXPECT_EQ(FilledIcons(), step.filled);
    }
}

TEST_F(BuildingPanelsTest, LevelUpAddsIconsForTheNewCapacity) {
    LevelOptions options;
    options.harvesterWorkerAmount = "[2, 4, 5]";
    options.durationRows = LongDurationTable();
    options.outputRows = LongDurationTable();
    LoadLevel(options);
    Step();
    BuyTentAndSpawn(1.0f);
    BuyHarvester(1.0f);
    // Two requests fill both places of level 1, so the level-up happens with the harvester full.
    TheHarvester().RequestWorker();
    TheHarvester().RequestWorker();
    TheHarvester().DurationStatScriptable()->SetLevel(5);
    TheHarvester().OutputStatScriptable()->SetLevel(5);
    Live()->Spice = 100;
    Live()->Metal = 20;
    Panel()->RefreshValues();
    Game::UI::HarvesterMainUpgradePopup* popup = Panel()->MainUpgradePopup();
    ASSERT_NE(popup, nullptr);
    // The popup is destroyed later in the test, so its end is observed through this reference and
    // not through the pointer.
    engine::Ref<Game::UI::HarvesterMainUpgradePopup> popupRef = popup;
    // The popup must be open when the upgrade is bought, for only then is there a closing
    // animation to wait for.
    popup->Toggle(true, true, nullptr);
    At(*popup, "Content/Upgrade").GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_EQ(TheHarvester().Level, 2);
    ASSERT_EQ(Panel()->AssignPanel()->WorkerImages().size(), 4u);
    // The capacity went from 2 to 4: two icons are added empty, and the workers already assigned
    // keep the first two.
    EXPECT_EQ(FilledIcons(), 2);
    const auto icons = Panel()->AssignPanel()->WorkerImages();
    EXPECT_TRUE(icons[0]->IsFilled());
    EXPECT_TRUE(icons[1]->IsFilled());
    StepSeconds(0.3f);
    EXPECT_FALSE(popupRef) << "the level-up popup goes after its closing animation";
    EXPECT_EQ(Panel()->MainUpgradePopup(), nullptr);
}

// A level-up bought while its popup is closed has no closing animation to wait for: the popup
// goes at the end of the frame, so the next offer makes a fresh one.
TEST_F(BuildingPanelsTest, ALevelUpWithItsPopupClosedDestroysThePopupAtOnce) {
    LevelOptions options;
    options.durationRows = LongDurationTable();
    options.outputRows = LongDurationTable();
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    TheHarvester().DurationStatScriptable()->SetLevel(5);
    TheHarvester().OutputStatScriptable()->SetLevel(5);
    Live()->Spice = 100;
    Live()->Metal = 20;
    Panel()->RefreshValues();
    ASSERT_NE(Panel()->MainUpgradePopup(), nullptr);
    engine::Ref<Game::UI::HarvesterMainUpgradePopup> popupRef = Panel()->MainUpgradePopup();
    ASSERT_FALSE(popupRef->IsOn());
    // Calls the panel's upgrade directly, because the popup stays closed and its own button is not
    // pressed.
    Panel()->UpgradeButtonCallback();
    EXPECT_EQ(TheHarvester().Level, 2);
    // The panel lets go of the popup within the call, while the object itself lives until the step
    // below.
    EXPECT_EQ(Panel()->MainUpgradePopup(), nullptr);
    Step();
    EXPECT_FALSE(popupRef) << "destroyed at the end of the frame";
}

TEST_F(BuildingPanelsTest, LevelUpPopupWithoutMetalShowsSpiceOnlyAndOpensOnce) {
    LevelOptions options;
    // A metal price of 0 hides the whole metal group, and spice alone then decides whether the
    // upgrade can be bought.
    options.harvesterPricing = R"([{"Spice": 100, "Metal": 0}, {"Spice": 200, "Metal": 0}])";
    options.durationRows = LongDurationTable();
    options.outputRows = LongDurationTable();
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    TheHarvester().DurationStatScriptable()->SetLevel(5);
    TheHarvester().OutputStatScriptable()->SetLevel(5);
    Live()->Spice = 100;
    Panel()->RefreshValues();
    Game::UI::HarvesterMainUpgradePopup* popup = Panel()->MainUpgradePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(At(*popup, "Content/MetalGroup").ActiveSelf());
    EXPECT_TRUE(At(*popup, "Content/SpiceGroup").ActiveSelf());
    EXPECT_TRUE(Interactable(*popup, "Content/Upgrade"));
    Live()->Spice = 99;
    Panel()->RefreshValues();
    // The popup already exists, so a refresh has to update its button as well as the panel.
    EXPECT_FALSE(Interactable(*popup, "Content/Upgrade"));

    int completions = 0;
    // The callback runs inside the call that opens the popup, as no step comes before the count.
    // The second call finds the popup open and must not report a completion again, so the count
    // stays at 1.
    popup->Toggle(true, true, [&completions] { ++completions; });
    popup->Toggle(true, true, [&completions] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(At(*popup, "Background").ActiveSelf());
    // A click on the background closes the popup and hides the background itself; the upgrade
    // panel behind it stays.
    At(*popup, "Background").GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_FALSE(popup->IsOn());
    EXPECT_FALSE(At(*popup, "Background").ActiveSelf());
    EXPECT_TRUE(Panel() != nullptr);
}

TEST_F(BuildingPanelsTest, LevelUpPopupMarksThePriceThatIsNotCovered) {
    LevelOptions options;
    options.harvesterPricing = R"([{"Spice": 100, "Metal": 40}, {"Spice": 200, "Metal": 80}])";
    options.durationRows = LongDurationTable();
    options.outputRows = LongDurationTable();
    LoadLevel(options);
    Step();
    BuyHarvester(1.0f);
    TheHarvester().DurationStatScriptable()->SetLevel(5);
    TheHarvester().OutputStatScriptable()->SetLevel(5);
    Live()->Spice = 100;
    Live()->Metal = 40;
    Panel()->RefreshValues();
    Game::UI::HarvesterMainUpgradePopup* popup = Panel()->MainUpgradePopup();
    ASSERT_NE(popup, nullptr);
    auto* spiceText = At(*popup, "Content/SpiceGroup/Spice").GetComponent<engine::Text>();
    auto* metalText = At(*popup, "Content/MetalGroup/Metal").GetComponent<engine::Text>();
    // The colours are taken while both prices are covered, so the cases can check that the text
    // returns to exactly these.
    const engine::Color spiceCovered = spiceText->Color();
    const engine::Color metalCovered = metalText->Color();
    // Red is judged by wide limits on each channel, so the exact shade can change without breaking
    // the test.
    const auto isRed = [](const engine::Color& c) { return c.r > 0.8f && c.g < 0.4f && c.b < 0.4f; };
    ASSERT_FALSE(isRed(spiceCovered));

    struct Case {
        const char* name;
        int spice, metal;
        // Expected marking of each price on its own: a shortage of one must not colour the other.
        bool spiceShort, metalShort;
    };
    const Case cases[] = {
        {"both covered", 100, 40, false, false},
        {"spice short by one", 99, 40, true, false},
        {"metal short by one", 100, 39, false, true},
        {"both short", 0, 0, true, true},
        {"covered again", 500, 500, false, false},
    };
    // The same popup goes through all cases in order, so the last one shows that the red is taken
    // back once both prices are covered again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Live()->Spice = c.spice;
        Live()->Metal = c.metal;
        Panel()->RefreshValues();
        EXPECT_EQ(isRed(spiceText->Color()), c.spiceShort);
        EXPECT_EQ(isRed(metalText->Color()), c.metalShort);
        EXPECT_EQ(spiceText->Color() == spiceCovered, !c.spiceShort);
        EXPECT_EQ(metalText->Color() == metalCovered, !c.metalShort);
        // The upgrade needs both prices, so one shortage is enough to disable it.
        EXPECT_EQ(Interactable(*popup, "Content/Upgrade"), !c.spiceShort && !c.metalShort);
    }
}

}  // namespace
}  // namespace sandforge::test
