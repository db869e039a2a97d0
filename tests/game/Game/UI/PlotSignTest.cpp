/*
 * Checks the signs that PlotSigns puts over unbought building sites, in a level built by
 * LevelFixture. Load writes the sign template, loads the level with a PlotSigns object and steps a
 * frame; the tests then change the balance, the site's lock, the popup or the camera and read the
 * sign's face, texts, colours and place. A sign takes up most such changes on the next frame, so a
 * Step usually comes between a change and its check. The last test adds a camera with known
 * geometry to measure stacking in pixels.
 */
#include "game/Game/LevelFixture.h"

#include "Game/UI/PlotSign.h"
#include "Game/UI/PlotSigns.h"
#include "Game/UI/Popup.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sandforge::test {
namespace {

using Game::UI::PlotSign;
using Face = PlotSign::Face;

// A bare sign: the objects the sign writes, no looks.
constexpr const char* kSignTemplate = R"({"object": {"name": "Sign", "components": [{"type": "Game.UI.PlotSign", "fields": {
    "_content": {"ref": "content"}, "_backing": {"ref": "backing"}, "_nameText": {"ref": "name"}, "_priceText": {"ref": "price"},
    "_priceIcon": {"ref": "icon"}, "_lockIcon": {"ref": "lock"}, "_checkMark": {"ref": "check"},
    "_affordableColor": "#ffffffff", "_shortColor": "#ff0000ff", "_lockedTextColor": "#808080ff", "_lockedBackingColor": "#00000080"}}],
  "children": [{"name": "Content", "id": "content", "children": [
    {"name": "Backing", "id": "backing", "rect": {}, "components": [{"type": "Image", "fields": {"_color": "#3b2716ff"}}]},
    {"name": "Name", "id": "name", "rect": {}, "components": [{"type": "Text"}]},
    {"name": "Price", "id": "price", "rect": {}, "components": [{"type": "Text"}]},
    {"name": "Icon", "id": "icon"}, {"name": "Lock", "id": "lock"}, {"name": "Check", "id": "check"}]}]}})";

class PlotSignTest : public LevelFixture {
protected:
    // `camera`: extra scene objects, such as a camera, after the signs.
    void Load(int spice, bool tentShown = false, const char* camera = "") {
        // The template has to exist before the level loads, since the PlotSigns entry below names
        // it by path.
        WriteContent("templates/Sign.json", kSignTemplate);
        LevelOptions options;
        options.spice = spice;
        options.harvesterPrice = 100;
        options.tentActive = tentShown;
        // The text starts with a comma because it is spliced into the level's object list after
        // other entries; the camera text follows the same form.
        options.extraObjects = std::string(R"(, {"name": "Signs", "components": [{"type": "Game.UI.PlotSigns", "fields": {
            "_signTemplate": {"template": "templates/Sign.json"}, "_height": 2.5}}]})") + camera;
        LoadLevel(options);
        // A label authored on the site, as the levels carry one.
        engine::GameObject* label = engine::GameObject::CreateUI("Label");
        label->GetTransform().SetParent(&TheHarvester().UnlockVisual()->GetTransform(), false);
        _siteLabel = label->AddComponent<engine::Text>();
        Step();
    }
    engine::Text* _siteLabel = nullptr;
    // Inactive children count too, so the sign of a site that is not shown yet is found; the
    // result is null when the building has none.
    static PlotSign* SignOf(const engine::Component& building) {
        return building.GetGameObject().GetComponentInChildren<PlotSign>(true);
    }
    // Paths are relative to the sign's own object and must exist in the template, as the result is
    // dereferenced directly.
    static const engine::GameObject& Part(const PlotSign& sign, const char* path) { return *sign.GetGameObject().FindPath(path); }
    static std::string TextOf(const PlotSign& sign, const char* path) { return Part(sign, path).GetComponent<engine::Text>()->GetText(); }
    static engine::Color ColourOf(const PlotSign& sign, const char* path) { return Part(sign, path).GetComponent<engine::Text>()->Color(); }
    void SetSpice(int spice) {
        // The balance is written directly, and the Step lets the sign see it.
        Live()->Spice = spice;
        Step();
    }
};

TEST_F(PlotSignTest, EveryUnboughtSiteGetsASignAboveItHiddenOnesToo) {
    Load(0);
    const auto* signs = engine::FindFirstObjectOfType<Game::UI::PlotSigns>();
    ASSERT_NE(signs, nullptr);
    // Load leaves the tent inactive here, yet it counts.
    EXPECT_EQ(signs->SignCount(), 2) << "the harvester and the tent that is not shown yet";
    const Tent* hiddenTent = engine::FindFirstObjectOfType<Tent>(true);
    ASSERT_NE(hiddenTent, nullptr);
    EXPECT_NE(SignOf(*hiddenTent), nullptr);
    PlotSign* sign = SignOf(TheHarvester());
    ASSERT_NE(sign, nullptr);
    // The 2.5 is the _height given to PlotSigns in Load.
    EXPECT_FLOAT_EQ(sign->GetTransform().LocalPosition().y, 2.5f);
    EXPECT_EQ(TextOf(*sign, "Content/Name"), "Spice Harvester");
    EXPECT_FALSE(_siteLabel->Enabled()) << "the sign names the site, not twice";
}

TEST_F(PlotSignTest, FaceFollowsTheBalanceTheUnlockAndThePurchase) {
    Load(0);
    PlotSign* sign = SignOf(TheHarvester());
    ASSERT_NE(sign, nullptr);
    const engine::Color white{1, 1, 1, 1};
    const engine::Color red{1, 0, 0, 1};

    // This local type hides the fixture's Step() within the test body, so frames pass through
    // SetSpice instead.
    struct Step {
        const char* name;
        int spice;
        bool unlocked;
        Face face;
        const char* price;
        bool check, lock;
    };
    // The rows run in order on one sign, so each also tests the change from the row before. With
    // 500 in hand the closed site is still Locked: the lock outranks the balance.
    const Step steps[] = {
        {"short by one", 99, true, Face::Short, "100", false, false},
        {"exactly the price", 100, true, Face::Affordable, "100", true, false},
        {"short again", 0, true, Face::Short, "100", false, false},
        {"the base closes the site", 500, false, Face::Locked, "Locked", false, true},
        {"open again and covered", 500, true, Face::Affordable, "100", true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The lock changes before SetSpice, whose frame then shows both changes at once.
        if (s.unlocked) {
            TheHarvester().OpenToBuild();
        } else {
            TheHarvester().CloseBuilding();
        }
        SetSpice(s.spice);
        EXPECT_EQ(sign->CurrentFace(), s.face);
        EXPECT_TRUE(Part(*sign, "Content").ActiveSelf());
        EXPECT_EQ(TextOf(*sign, "Content/Price"), s.price);
        EXPECT_EQ(Part(*sign, "Content/Check").ActiveSelf(), s.check);
        EXPECT_EQ(Part(*sign, "Content/Lock").ActiveSelf(), s.lock);
        // The price icon gives way to the lock, as the text is then no longer a price.
        EXPECT_EQ(Part(*sign, "Content/Icon").ActiveSelf(), !s.lock);
        if (s.face != Face::Locked) {
            EXPECT_EQ(ColourOf(*sign, "Content/Price"), s.face == Face::Short ? red : white);
        }
    }
}

TEST_F(PlotSignTest, ALockedSiteNamesTheBaseLevelThatOpensIt) {
    Load(0);
    PlotSign* sign = SignOf(TheHarvester());
    TheHarvester().CloseBuilding();
    // Binding with a level gives the locked text a number, where the table above expects a plain
    // "Locked". The face and text are read without a Step, so Bind has to refresh them itself.
    sign->Bind(&TheHarvester(), 3);
    EXPECT_EQ(sign->CurrentFace(), Face::Locked);
    EXPECT_EQ(TextOf(*sign, "Content/Price"), "Base level 3");
    const engine::Color backing = Part(*sign, "Content/Backing").GetComponent<engine::Image>()->Color();
    // The locked colour has red 0, while the authored backing has 0x3b, so this tells the two
    // apart. Its alpha 0x80 is 128/255, about 0.502, hence the tolerance on the next check.
    EXPECT_FLOAT_EQ(backing.r, 0.0f) << "the locked backing colour";
    EXPECT_NEAR(backing.a, 0.5f, 0.01f);
    // Opening the site must bring back the colour the template gave the backing, which the sign
    // has to remember while locked.
    TheHarvester().OpenToBuild();
    Step();
    EXPECT_FLOAT_EQ(Part(*sign, "Content/Backing").GetComponent<engine::Image>()->Color().a, 1.0f) << "the authored backing again";
}

TEST_F(PlotSignTest, BecomingAffordablePulsesOnce) {
    Load(99);
    PlotSign* sign = SignOf(TheHarvester());
    const engine::Transform& content = Part(*sign, "Content").GetTransform();
    // One more spice takes the balance from 99 to the price of 100, and that change from Short to
    // Affordable starts the pulse.
    SetSpice(100);
    StepSeconds(0.1f);
    EXPECT_GT(content.LocalScale().x, 1.05f) << "growing";
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(content.LocalScale().x, 1.0f) << "back to its size, and it stays there";
    // The balance stays at 100, so a pulse tied to being affordable rather than to becoming so
    // would show up again in this second wait.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(content.LocalScale().x, 1.0f);
}

TEST_F(PlotSignTest, HiddenWhileThePopupIsOpenAndOnceBought) {
    Load(0);
    PlotSign* sign = SignOf(TheHarvester());
    // An open popup hides the Content child; closing it brings back Short, since the balance is
    // still 0.
    TheHarvester().CurrentPopup()->Toggle(true, true, nullptr);
    Step();
    EXPECT_EQ(sign->CurrentFace(), Face::Hidden);
    EXPECT_FALSE(Part(*sign, "Content").ActiveSelf());
    TheHarvester().CurrentPopup()->Toggle(false, true, nullptr);
    Step();
    EXPECT_EQ(sign->CurrentFace(), Face::Short);

    // No Step follows, so the face must already be up to date when the purchase helper returns.
    BuyHarvester(1.0f);
    EXPECT_EQ(sign->CurrentFace(), Face::Hidden);
    EXPECT_FALSE(Part(*sign, "Content").ActiveSelf());
}

// An orthographic camera looking down 30 degrees along +x at the tent (x -10) and the harvester
// (x 8) behind it, 16 pixels a unit on 1080 x 1920: both signs' points lie on the middle line,
// the harvester's 144 pixels above the tent's, closer than a sign is tall (2 x 82).
constexpr const char* kCameraAlongTheSites = R"(, {"name": "Camera", "transform": {"position": [-44.3, 27.5, 0], "rotation": [30, 90, 0]},
    "components": [{"type": "Camera", "fields": {"_orthographicSize": 60, "_isMainCamera": true}}]})";

TEST_F(PlotSignTest, SignsInTheWayOfEachOtherStackAndAPointOffTheViewHidesItsSign) {
    // The tent is loaded active so that both sites take part in the layout.
    Load(0, true, kCameraAlongTheSites);
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Tent* tent = engine::FindFirstObjectOfType<Tent>();
    ASSERT_NE(tent, nullptr);
    PlotSign* upper = SignOf(TheHarvester());
    PlotSign* lower = SignOf(*tent);
    // This gives where a sign stands now, while AnchorPosition below is its undisturbed point over
    // the site; the difference is the layout's shift.
    const auto screen = [camera](const PlotSign& sign) { return camera->WorldToScreenPoint(sign.GetTransform().Position()); };
    const float upperY = camera->WorldToScreenPoint(upper->AnchorPosition()).y;
    // Fatal on failure, because the pixel values below rest on this distance.
    ASSERT_NEAR(upperY - camera->WorldToScreenPoint(lower->AnchorPosition()).y, 144.0f, 1.0f) << "the fixture's premise";

    EXPECT_EQ(upper->CurrentFace(), Face::Short);
    EXPECT_EQ(lower->CurrentFace(), Face::Short);
    EXPECT_NEAR(screen(*upper).y, upperY, 0.5f) << "the upper sign stays over its site";
    // The signs are 164 pixels tall and their points 144 apart, so the lower one drops by 20.
    EXPECT_NEAR(screen(*lower).y, upperY - 164.0f, 0.5f) << "the lower one moves just clear of it";
    EXPECT_NEAR(screen(*lower).x, 540.0f, 0.5f);
    // Keeping its height, the sign slides level towards the camera: 20 pixels are 1.25 units in
    // the view, which at 30 degrees takes 2.5 units along the ground.
    EXPECT_NEAR(lower->GetTransform().Position().y, 2.5f, 1e-3f) << "at its height over the ground";

    const auto* signs = engine::FindFirstObjectOfType<Game::UI::PlotSigns>();
    const int layouts = signs->LayoutCount();
    Step(3);
    EXPECT_EQ(signs->LayoutCount(), layouts) << "nothing changed, nothing laid out";

    BuyHarvester(1.0f);
    // A bought site's sign takes no room, so nothing pushes the tent's sign any more.
    EXPECT_EQ(upper->CurrentFace(), Face::Hidden);
    EXPECT_EQ(lower->CurrentFace(), Face::Short);
    EXPECT_NEAR(screen(*lower).y, camera->WorldToScreenPoint(lower->AnchorPosition()).y, 0.5f) << "back over its own site";

    // The camera slides 40 units sideways: the tent's point leaves the view and its sign goes,
    // rather than waiting at the edge.
    camera->GetTransform().SetPosition(camera->GetTransform().Position() + engine::Vector3(0.0f, 0.0f, 40.0f));
    // At 16 pixels a unit the slide moves the point 640 pixels sideways, more than the 540 between
    // the middle and the edge.
    Step();
    EXPECT_GT(signs->LayoutCount(), layouts);
    EXPECT_EQ(lower->CurrentFace(), Face::Hidden);
    EXPECT_FALSE(Part(*lower, "Content").ActiveSelf());
}

}  // namespace
}  // namespace sandforge::test
