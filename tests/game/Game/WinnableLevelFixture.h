/*
 * Turns the small test level's JSON into a level that can be won, loads it, and offers lookups for
 * its buildings, panels and shown texts. WriteWinnableLevel parses the text from WriteLevel, edits
 * the existing objects, adds new ones and returns the result as text, which LoadWinnableLevel
 * hands to the scene loader. On the way it writes the asset and panel files that the scene names.
 * Objects are tied together by strings: a ref field in one names the id of another, so both
 * spellings must change together. The lookups expect a loaded level.
 */
#pragma once

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Game/Armory/Armory.h"
#include "Game/Base/Base.h"
#include "Game/Sandworm.h"
#include "Game/UI/ArmoryDonatePanelUI.h"
#include "Game/UI/BaseUpgradePanelUI.h"
#include "Game/UI/TentUpgradePanelUI.h"
#include "Game/UI/WinScreenPanel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game/LevelFixture.h"

namespace sandforge::test {

// The small test level grown into one that can be won: a main base with its unlock table, an
// armory, a sandworm with its explosion and a win screen, and bare tent, base and donate panels.
struct WinnableOptions {
    LevelOptions level;
    // The base's price list and highest level.
    std::string baseCosts = R"([{"Price": 0}, {"Price": 100}, {"Price": 200}, {"Price": 300}])";
    // The default price list has four rows, which fits levels 0 to 3. The base's pieces and the
    // panel's pictures are also fixed at four each, so a higher maximum needs more of those as
    // well as more prices.
    int baseMaxLevel = 3;
    // The unlock table: base level of the tent, the harvester and the armory.
    int tentAt = 1;
    int harvesterAt = 2;
    int armoryAt = 3;
    // The base's first frame runs after the buildings' (it is authored last).
    bool baseLast = false;
    int armoryPrice = 100;
    float armoryConstruction = 1.0f;
    // With the defaults, three times 30 is 90 and four times is 120, so spice steps pass 100
    // without landing on it, while five metal steps of 20 land on it exactly.
    int needed = 100;
    int givenForSpice = 30;
    int reducedFromSpice = 50;
    int givenForMetal = 20;
    int reducedFromMetal = 10;
    // The explosion: one burst at the start of a cycle of `explosionDuration` seconds; the burst
    // is gone by then, so it plays exactly that long. None when `explosion` is false.
    bool explosion = true;
    float explosionDuration = 2.0f;
    // Keep this below explosionDuration: with a burst at 0 s the particles are gone at 0.5 s, and
    // the cycle alone sets the 2 s length. A longer lifetime would let them outlast the cycle.
    float explosionLifetime = 0.5f;
    bool camera = false;
};

// Inherited members are reached through this-> because the parent class depends on the template
// parameter. That parameter also hides the game's own class of the same name, which is why the
// game class is written ::Base further down.
template <class Base>
class WinnableLevelFixtureOn : public LevelFixtureOn<Base> {
protected:
    std::string WriteWinnableLevel(const WinnableOptions& o) {
        // The edits below go by position: object 0 must hold the locator as its first component,
        // the tent and the harvester must have their building component first, and the pools must
        // sit in the second component of their object. A change of order in WriteLevel has to be
        // followed here.
        nlohmann::json scene = nlohmann::json::parse(this->WriteLevel(o.level));
        WriteWinnablePanels();
        // Doubled braces are fmt's escape for literal ones, and the single pairs are filled in
        // argument order. The price list goes in as raw JSON text, so a test has to pass a
        // complete, valid array.
        this->WriteContent("assets/MainBase.json", fmt::format(R"({{"type": "DefaultNamespace.Game.Scriptables.MainBaseScriptable",
            "fields": {{"MaxLevel": {}, "UpgradeCostList": {}}}}})", o.baseMaxLevel, o.baseCosts));
        auto& objects = scene["objects"];
        for (const char* name : {"Picture1", "Picture2", "Picture3"}) {
            this->WriteContent(fmt::format("sprites/{}.json", name), R"({"type": "Sprite", "fields": {"_shape": "Circle"}})");
        }
        const nlohmann::json pictures = nlohmann::json::parse(
            R"([{"asset": "sprites/Picture1.json"}, {"asset": "sprites/Picture2.json"}, {"asset": "sprites/Picture3.json"}])");
        // On a non-const JSON object, operator[] adds a missing key with a null value, so an
        // object without a name would match none of these tests but would gain a null name.
        for (auto& object : objects) {
            if (object["name"] == "Tent" || object["name"] == "Harvester") object["components"][0]["fields"]["buildingsprites"] = pictures;
            // The ids let the base's unlock table refer to these two buildings. They replace an id
            // the object may already have, so other refs in the scene must use the same spelling.
            if (object["name"] == "Tent") object["id"] = "tent";
            if (object["name"] == "Harvester") object["id"] = "harvester";
            if (object["name"] == "Pools") {
                // This appends to the pools already listed instead of replacing them, so id 2 must
                // not be in use there.
                object["components"][1]["fields"]["pools"].push_back(nlohmann::json::parse(
                    R"({"id": 2, "template": {"template": "templates/Effect.json"}, "size": 1})"));
            }
        }
        // This reference points into the objects array, so the locator must be filled in before
        // objects are added below: inserting or appending may move the array's elements and leave
        // the reference dangling.
        auto& locator = objects[0]["components"][0]["fields"];
        // The doubled braces build an object with a single key; one pair of braces would build an
        // array of two strings instead.
        locator["BaseUpgradePanelUI"] = {{"template", "templates/BasePanel.json"}};
        locator["tentUpgradePanelUI"] = {{"template", "templates/TentPanel.json"}};
        locator["ArmoryDonatePanelUI"] = {{"template", "templates/DonatePanel.json"}};
        locator["Sandworm"] = {{"ref", "worm"}};
        locator["WinScreenPanel"] = {{"ref", "win"}};

        // The three numbers fill the unlock table in the order tent, harvester, armory. Pieces 0
        // and 2 have authored scales of 2 and 3 while the others state none, so a test can see
        // whether a piece's own scale survives being shown or hidden.
        const nlohmann::json base = nlohmann::json::parse(fmt::format(R"({{"name": "MainBase", "components": [{{"type": "Base", "fields": {{
            "_saveIndex": 4, "_mainBaseScriptable": {{"asset": "assets/MainBase.json"}},
            "_buildingLevelObjects": [{{"ref": "piece0"}}, {{"ref": "piece1"}}, {{"ref": "piece2"}}, {{"ref": "piece3"}}],
            "_buildingUpgrades": [{{"BuildingToUnlock": {{"ref": "tent"}}, "Level": {}}}, {{"BuildingToUnlock": {{"ref": "harvester"}}, "Level": {}}},
                                  {{"BuildingToUnlock": {{"ref": "armory"}}, "Level": {}}}]}}}}],
            "children": [{{"name": "Piece0", "id": "piece0", "transform": {{"scale": [2, 2, 2]}}}}, {{"name": "Piece1", "id": "piece1"}},
                         {{"name": "Piece2", "id": "piece2", "transform": {{"scale": [3, 3, 3]}}}}, {{"name": "Piece3", "id": "piece3"}},
                         {{"name": "Focus", "components": [{{"type": "CameraPositionFocus"}}]}}]}})",
                                                                     o.tentAt, o.harvesterAt, o.armoryAt));
        // Seven values fill the placeholders purely by position: price, construction time, needed
        // amount, then given and reduced for spice and the same for metal. Swapping two of them
        // would still compile and load, only with the wrong numbers.
        const nlohmann::json armory = nlohmann::json::parse(fmt::format(R"({{"name": "Armory", "id": "armory", "transform": {{"position": [0, 0, 12]}},
            "components": [{{"type": "Armory", "fields": {{"_saveIndex": 5, "_purchasePrice": {}, "_constructionTime": {},
                "_buildingContent": {{"ref": "armoryContent"}}, "_unlockVisual": {{"ref": "armoryUnlock"}},
                "buildingsprites": [{{"asset": "sprites/Picture3.json"}}],
                "_amountNeededForNuke": {}, "_amountGivenForSpice": {}, "_amountReducedFromSpice": {},
                "_amountGivenForMetal": {}, "_amountReducedFromMetal": {}}}}}],
            "children": [{{"name": "Content", "id": "armoryContent"}}, {{"name": "Unlock", "id": "armoryUnlock"}},
                         {{"name": "Focus", "components": [{{"type": "CameraPositionFocus"}}]}}]}})",
                                                                        o.armoryPrice, o.armoryConstruction, o.needed, o.givenForSpice,
                                                                        o.reducedFromSpice, o.givenForMetal, o.reducedFromMetal));
        // Death does not loop and the only transition leads into it, so once triggered the body
        // has no authored way back to Idle. The object is left non-const because the explosion may
        // be added to it.
        nlohmann::json worm = nlohmann::json::parse(R"({"name": "Sandworm", "id": "worm", "transform": {"position": [0, 0, -12]},
            "components": [{"type": "Sandworm", "fields": {"_focusDuration": 1.0}}],
            "children": [{"name": "Body", "components": [{"type": "Animator", "fields": {"_defaultState": "Idle",
                "_states": [{"name": "Idle"}, {"name": "Death", "loop": false}], "_transitions": [{"trigger": "Death", "state": "Death"}]}}]},
                {"name": "Focus", "components": [{"type": "CameraPositionFocus"}]}]})");
        // The effect field and the child it refers to are added together, so without an explosion
        // the field is absent instead of pointing at an id that does not exist. The effect does
        // not play on awake, so something has to start it.
        if (o.explosion) {
            worm["components"][0]["fields"]["_explosingVFX"] = {{"ref", "explosion"}};
            worm["children"].push_back(nlohmann::json::parse(fmt::format(R"({{"name": "Explosion", "id": "explosion", "components": [
                {{"type": "ParticleSystem", "fields": {{"_looping": false, "_playOnAwake": false, "_duration": {}, "_startLifetime": {},
                  "_burstCount": 3, "_emissionRate": 0}}}}]}})", o.explosionDuration, o.explosionLifetime)));
        }
        // The content is a child of its own, apart from the object that carries the panel
        // component, so it can be shown or hidden while the component's object stays as it is.
        const nlohmann::json win = nlohmann::json::parse(R"({"name": "WinScreen", "id": "win", "rect": {},
            "components": [{"type": "Game.UI.WinScreenPanel", "fields": {"_nextLevelButton": {"ref": "next"}, "_content": {"ref": "winContent"}}}],
            "children": [{"name": "Content", "id": "winContent", "rect": {}, "transform": {"scale": [1, 1, 1]}, "children": [
                {"name": "NextLevelButton", "id": "next", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})");
        if (o.baseLast) {
            objects.push_back(armory);
            objects.push_back(base);
        } else {
            // Index 1 places the base right after the locator, which stays first, and ahead of the
            // objects that followed it. With baseLast it comes after the armory as well as the
            // tent and the harvester.
            objects.insert(objects.begin() + 1, base);
            objects.push_back(armory);
        }
        objects.push_back(worm);
        objects.push_back(win);
        // The camera is appended at the end in both orders, so switching it on leaves the order of
        // the other objects unchanged.
        if (o.camera) {
            objects.push_back(nlohmann::json::parse(R"({"name": "Rig", "children": [{"name": "Camera", "transform": {"position": [0, 0, -40]},
                "components": [{"type": "Camera", "fields": {"_orthographicSize": 12}}, {"type": "CameraController"}]}]})"));
        }
        return scene.dump();
    }

    void WriteWinnablePanels() {
        // The level text starts out as a placeholder word, so a check can tell a text the panel
        // has filled in from one it never touched.
        this->WriteContent("templates/BasePanel.json", R"({"object": {"name": "BasePanel", "rect": {},
            "components": [{"type": "Game.UI.BaseUpgradePanelUI", "fields": {"_levelText": {"ref": "level"}, "_upgradeButton": {"ref": "upgrade"},
                "_upgradeCostText": {"ref": "cost"}, "_buildingSpriteList": [{"ref": "pic0"}, {"ref": "pic1"}, {"ref": "pic2"}, {"ref": "pic3"}]}}],
            "children": [{"name": "Level", "id": "level", "rect": {}, "components": [{"type": "Text", "fields": {"_text": "template"}}]},
                         {"name": "Cost", "id": "cost", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "UpgradeButton", "id": "upgrade", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
                         {"name": "Pic0", "id": "pic0", "rect": {}, "components": [{"type": "Image"}]},
                         {"name": "Pic1", "id": "pic1", "rect": {}, "components": [{"type": "Image"}]},
                         {"name": "Pic2", "id": "pic2", "rect": {}, "components": [{"type": "Image"}]},
                         {"name": "Pic3", "id": "pic3", "rect": {}, "components": [{"type": "Image"}]}]}})");
        std::string icons;
        std::string iconRefs;
        for (int i = 0; i < 9; ++i) {
            // Every icon object starts with a comma because the whole string is glued on behind
            // the last fixed child of the panel. The index 0 in the format lets one argument serve
            // both the name and the id.
            icons += fmt::format(R"(, {{"name": "Icon{0}", "id": "icon{0}", "rect": {{}}, "components": [{{"type": "Image"}}]}})", i);
            // These refs fill a list of their own, so the comma goes only between entries: the
            // first pass adds icon0 without one, the second adds a comma and then icon1.
            iconRefs += fmt::format(R"({}{{"ref": "icon{}"}})", i == 0 ? "" : ", ", i);
        }
        // The refs go in first, inside the capacity list, and the icon objects last, after
        // SpeedLine. The other way round the JSON would not parse, as the list would open with a
        // comma.
        this->WriteContent("templates/TentPanel.json", fmt::format(R"({{"object": {{"name": "TentPanel", "rect": {{}},
            "components": [{{"type": "Game.UI.TentUpgradePanelUI", "fields": {{"_levelText": {{"ref": "level"}}, "_upgradeButton": {{"ref": "levelUp"}},
                "_houseCapacityText": {{"ref": "capacity"}}, "_houseCapacityList": [{}]}}}}],
            "children": [{{"name": "Level", "id": "level", "rect": {{}}, "components": [{{"type": "Text"}}]}},
                         {{"name": "Capacity", "id": "capacity", "rect": {{}}, "components": [{{"type": "Text"}}]}},
                         {{"name": "UpgradeButton", "id": "levelUp", "rect": {{}}, "components": [{{"type": "Image"}}, {{"type": "Button"}}]}},
                         {{"name": "SpeedLine", "rect": {{}}, "components": [{{"type": "Game.UI.UpgradeLine", "fields": {{
                            "_upgradeButton": {{"ref": "speedButton"}}, "_upgradeCostText": {{"ref": "speedCost"}}}}}}],
                          "children": [{{"name": "SpeedButton", "id": "speedButton", "rect": {{}}, "components": [{{"type": "Image"}}, {{"type": "Button"}}]}},
                                       {{"name": "Cost", "id": "speedCost", "rect": {{}}, "components": [{{"type": "Text"}}]}}]}}{}]}}}})",
                                                                   iconRefs, icons));
        // The root needs the id donate because the two donate buttons name it as the target of
        // their clicks, with the method given as a string. Renaming either callback in the panel
        // class means changing it here too. The nuke button has no click authored, so its listener
        // must come from code.
        this->WriteContent("templates/DonatePanel.json", R"({"object": {"name": "DonatePanel", "id": "donate", "rect": {},
            "components": [{"type": "Game.UI.ArmoryDonatePanelUI", "fields": {"_progressBar": {"ref": "bar"},
                "_spiceDonateButton": {"ref": "spice"}, "_metalDonateButton": {"ref": "metal"}, "_nukeButton": {"ref": "nuke"},
                "_progressPercentageText": {"ref": "percent"}}}],
            "children": [{"name": "Bar", "id": "bar", "rect": {}, "components": [{"type": "Image", "fields": {"_type": "Filled"}}]},
                         {"name": "Percent", "id": "percent", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "SpiceDonateButton", "id": "spice", "rect": {}, "components": [{"type": "Image"}, {"type": "Button",
                            "fields": {"_onClick": [{"target": "donate", "method": "SpiceDonateButtonCallback"}]}}]},
                         {"name": "MetalDonateButton", "id": "metal", "rect": {}, "components": [{"type": "Image"}, {"type": "Button",
                            "fields": {"_onClick": [{"target": "donate", "method": "MetalDonateButtonCallback"}]}}]},
                         {"name": "NukeButton", "id": "nuke", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]}]}})");
    }

    // Returns void because a fatal gtest assertion needs that. Such a failure ends only this
    // helper and not the calling test, which would then go on without a level unless it checks
    // HasFatalFailure.
    void LoadWinnableLevel(const WinnableOptions& options) {
        std::string error;
        ASSERT_NE(this->LoadSceneText(WriteWinnableLevel(options), &error), nullptr) << error;
    }

    // These three lookups dereference the search result at once, so they are for use only while a
    // level with that object is loaded.
    static ::Base& TheBase() { return *engine::FindFirstObjectOfType<::Base>(); }
    static Armory& TheArmory() { return *engine::FindFirstObjectOfType<Armory>(); }
    static Sandworm& TheWorm() { return *engine::FindFirstObjectOfType<Sandworm>(); }
    // The cast gives null both when no popup is open and when the open one is of another type, so
    // comparing with null tests for this very panel.
    static Game::UI::BaseUpgradePanelUI* BasePanel() { return dynamic_cast<Game::UI::BaseUpgradePanelUI*>(TheBase().CurrentPopup()); }
    static Game::UI::ArmoryDonatePanelUI* DonatePanel() {
        return dynamic_cast<Game::UI::ArmoryDonatePanelUI*>(TheArmory().CurrentPopup());
    }
    // The text of the popup's descendant `name`.
    static std::string TextOf(const Game::UI::Popup* popup, const std::string& name) {
        // Missing pieces come back as marker strings instead of a null or a crash, so a failed
        // comparison prints which popup or child was absent. An object that has the name but no
        // Text component also counts as absent.
        if (popup == nullptr) return "<no popup>";
        for (const auto* text : popup->GetGameObject().template GetComponentsInChildren<engine::Text>(true)) {
            if (text->GetGameObject().Name() == name) return text->GetText();
        }
        return "<no " + name + ">";
    }
    // Searches transforms instead of texts, so it also finds buttons and pictures. The first match
    // wins, so names should be unique within a panel.
    static engine::GameObject* ChildOf(const Game::UI::Popup* popup, const std::string& name) {
        if (popup == nullptr) return nullptr;
        for (auto* transform : popup->GetGameObject().template GetComponentsInChildren<engine::Transform>(true)) {
            if (transform->GetGameObject().Name() == name) return &transform->GetGameObject();
        }
        return nullptr;
    }
    // The path has to name an existing object, since the result is used without a null check.
    static bool Shown(const char* path) { return engine::FindObject(path, true)->ActiveSelf(); }
};

using WinnableLevelFixture = WinnableLevelFixtureOn<EngineFixture>;
using AppWinnableLevelFixture = WinnableLevelFixtureOn<AppFixture>;

}  // namespace sandforge::test
