/*
 * Checks the armory, where donated Spice and Metal raise a progress until the donate buttons give
 * way to the nuke that kills the worm. The tests buy the armory first, press the panel's buttons
 * and compare the balance, the progress and the shown percentage. The restore tests launch the app
 * from a stored record instead, to check that progress and the offered buttons survive a restart.
 */
#include "Game/UI/ArmoryPurchasePanelUI.h"
#include "engine/fx/ParticleSystem.h"
#include "game/Game/WinnableLevelFixture.h"

namespace sandforge::test {
namespace {

using json = nlohmann::json;

class ArmoryTest : public WinnableLevelFixture {
protected:
    // The level with the armory bought and built.
    void LoadWithBoughtArmory(const WinnableOptions& options) {
        LoadWinnableLevel(options);
        Step();
        // Exactly the price, so the purchase goes through and no Spice is left over for the test.
        Live()->Spice = TheArmory().PurchasePrice();
        TheArmory().UIPurchaseButtonCallBack();
        // The extra tenth of a second makes sure the construction has ended and the donate panel
        // can be used.
        StepSeconds(options.armoryConstruction + 0.1f);
        // Drops the request made by the purchase, so a test sees just those of its donations.
        _spiceRequests.clear();
    }
    // Fires the click event directly, so a hidden or disabled button reacts as well. A refusal
    // seen in a test comes from the code behind the button.
    static void Click(const char* button) { ChildOf(DonatePanel(), button)->GetComponent<engine::Button>()->OnClick().Invoke(); }
    static bool ButtonShown(const char* button) { return ChildOf(DonatePanel(), button)->ActiveSelf(); }
};

TEST_F(ArmoryTest, FourSpiceDonationsOfThirtyPassTheHundredAndOfferOnlyTheNuke) {
    LoadWithBoughtArmory({});
    ASSERT_NE(DonatePanel(), nullptr);
    EXPECT_EQ(TextOf(DonatePanel(), "Percent"), "0.0%");
    EXPECT_TRUE(ButtonShown("SpiceDonateButton"));
    EXPECT_FALSE(ButtonShown("NukeButton"));
    Live()->Spice = 1000;
    // Each click takes 50 Spice and adds 30 progress, so three give 90 and stay short of 100.
    for (int i = 0; i < 3; ++i) Click("SpiceDonateButton");
    EXPECT_EQ(TextOf(DonatePanel(), "Percent"), "90.0%");
    EXPECT_TRUE(ButtonShown("SpiceDonateButton"));
    Click("SpiceDonateButton");
    EXPECT_EQ(TheArmory().CurrentAmount(), 120);
    // The progress is not cut off at the needed amount: the fourth donation gives 120, and the
    // text says so, while the bar below stops at 1.
    EXPECT_EQ(TextOf(DonatePanel(), "Percent"), "120.0%");
    EXPECT_EQ(_spiceRequests, (std::vector<int>{-50, -50, -50, -50}));
    EXPECT_FALSE(ButtonShown("SpiceDonateButton"));
    EXPECT_FALSE(ButtonShown("MetalDonateButton"));
    EXPECT_TRUE(ButtonShown("NukeButton"));
    // Gives the bar time to run to its new fill; read straight after the click it could still be
    // on its way.
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(ChildOf(DonatePanel(), "Bar")->GetComponent<engine::Image>()->FillAmount(), 1.0f) << "a full bar";
}

struct DonationCase {
    const char* name;
    const char* button;
    int balance;         // of the donated resource
    // Can be below zero, because a donation takes its full amount even from a balance of 1: 1 - 50
    // is -49.
    int after;           // its balance after one donation
    int progress;        // after one donation
};

class ArmoryDonationTest : public ArmoryTest, public ::testing::WithParamInterface<DonationCase> {};

// A positive balance is enough, whatever the donation takes; nothing at all at 0 or less.
TEST_P(ArmoryDonationTest, ADonationNeedsOnlyAPositiveBalance) {
    const DonationCase& c = GetParam();
    LoadWithBoughtArmory({});
    const bool spice = std::string(c.button) == "SpiceDonateButton";
    (spice ? Live()->Spice : Live()->Metal) = c.balance;
    Click(c.button);
    EXPECT_EQ(spice ? Live()->Spice : Live()->Metal, c.after);
    EXPECT_EQ(TheArmory().CurrentAmount(), c.progress);
    // After the first click the balance is 0 or less in each of the cases, so this one must change
    // nothing.
    Click(c.button);
    EXPECT_EQ(spice ? Live()->Spice : Live()->Metal, c.after) << "the next one is refused";
    EXPECT_EQ(TheArmory().CurrentAmount(), c.progress);
}

// Spice costs 50 for 30 progress and Metal costs 10 for 20, hence 1 - 10 = -9. The last two cases
// start without a positive balance and are refused from the first click.
INSTANTIATE_TEST_SUITE_P(Balances, ArmoryDonationTest,
                         ::testing::Values(DonationCase{"SpiceOfOne", "SpiceDonateButton", 1, -49, 30},
                                           DonationCase{"MetalOfOne", "MetalDonateButton", 1, -9, 20},
                                           DonationCase{"SpiceOfZero", "SpiceDonateButton", 0, 0, 0},
                                           DonationCase{"MetalNegative", "MetalDonateButton", -5, -5, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArmoryTest, TheNukeClosesThePanelAtOnceAndTheWormDies) {
    WinnableOptions options;
    // One Spice donation of 30 completes the progress, so the nuke is offered after a single
    // click.
    options.needed = 30;
    LoadWithBoughtArmory(options);
    // Opened first, otherwise the checks that the nuke closes the panel would hold without it.
    DonatePanel()->Toggle(true, true, nullptr);
    Live()->Spice = 100;
    Click("SpiceDonateButton");
    Click("NukeButton");
    EXPECT_FALSE(DonatePanel()->IsOn());
    EXPECT_FLOAT_EQ(DonatePanel()->GetTransform().LocalScale().x, 0.0f) << "closed without its animation";
    EXPECT_FALSE(TheWorm().IsDead()) << "the explosion plays first";
    StepSeconds(2.7f);
    EXPECT_TRUE(TheWorm().IsDead());
}

// The level restored from a stored record, launched through the persistent scene.
class ArmoryRestoreTest : public AppWinnableLevelFixture {
protected:
    // In the stored levels, index 4 is the base, put at level 3 where the armory is offered, and
    // index 5 is the armory.
    void LaunchWith(int armoryLevel, int progress) {
        WriteBuild(1);
        this->WriteContent("scenes/Level1.json", WriteWinnableLevel({}));
        StoreRecord({{"Level", 1},
                     {"PlayerData", {{"Spice", 0}, {"Metal", 0}, {"ArmoryDonationProgress", progress},
                                     {"WorkstationLevels", {{4, 3}, {5, armoryLevel}}}}}});
        Launch();
        StepUntilLoaded();
        Step();
    }
};

TEST_F(ArmoryRestoreTest, ARestoredArmoryIsBuiltAtOnceAndACompleteProgressOffersTheNuke) {
    LaunchWith(1, 100);
    EXPECT_TRUE(Shown("Armory/Content"));
    EXPECT_FALSE(Shown("Armory/Unlock")) << "bought: the base's unlock of level 3 does not show it";
    // A purchase and a restore both end with a built armory; the missing effects are what tells
    // them apart here.
    for (const auto* effect : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        EXPECT_NE(effect->GetGameObject().Name(), "Effect") << "no dust or burst on a restore";
    }
    ASSERT_NE(DonatePanel(), nullptr);
    EXPECT_EQ(TheArmory().CurrentAmount(), 100);
    EXPECT_EQ(TextOf(DonatePanel(), "Percent"), "100.0%");
    EXPECT_TRUE(ChildOf(DonatePanel(), "NukeButton")->ActiveSelf());
    EXPECT_FALSE(ChildOf(DonatePanel(), "SpiceDonateButton")->ActiveSelf());
}

TEST_F(ArmoryRestoreTest, TheDonationProgressIsKeptAcrossARestart) {
    LaunchWith(1, 0);
    Live()->Spice = 100;
    Live()->Metal = 100;
    // 30 from Spice and 20 from Metal make the 50 expected in the record and again after the
    // restart.
    TheArmory().DonateSpice();
    TheArmory().DonateMetal();
    while (Velt::App::Managers::GameManager::TimeElapsed() <= 5.05f) Step();
    Game().SaveGame();
    ASSERT_EQ((*StoredRecord())["PlayerData"]["ArmoryDonationProgress"], 50);

    // The statics are reset between the two runs so that the 50 can come from the record alone and
    // not from memory.
    _engine.Scenes().UnloadAll();
    ResetStatics();
    Launch();
    StepUntilLoaded();
    Step();
    EXPECT_EQ(TheArmory().CurrentAmount(), 50);
    EXPECT_EQ(TextOf(DonatePanel(), "Percent"), "50.0%");
}

TEST_F(ArmoryTest, OpenedByItselfTheLevelStartsTheProgressAtZero) {
    LoadWinnableLevel({});
    Step();
    EXPECT_EQ(TheArmory().CurrentAmount(), 0);
    EXPECT_EQ(TheArmory().Level, 0);
    // The cast gives null for any other kind of popup, so this checks the panel's type as well as
    // its presence.
    EXPECT_NE(dynamic_cast<Game::UI::ArmoryPurchasePanelUI*>(TheArmory().CurrentPopup()), nullptr);
}

}  // namespace
}  // namespace sandforge::test
