/*
 * Generates a small playable level as content files and gives tests the helpers to load it, buy
 * its buildings and read its balances. WriteLevel turns LevelOptions into assets, templates and
 * scene text tied together by ids and paths, and LoadLevel opens the result through the engine's
 * loader. While the fixture lives, it answers the static spice and metal request events by
 * changing the live balances asset, which it reaches through the Locator singleton. A test
 * therefore loads a level and steps it before it buys the tent and then, if it needs one, the
 * harvester.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "Game/Harvester/Harvester.h"
#include "Game/Harvester/Helicopter.h"
#include "Game/Harvester/WorkerStandPoint.h"
#include "Game/Managers/EventManager.h"
#include "Game/Managers/WorkerManager.h"
#include "Game/Scriptables/FloatVariable.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/Tent/Tent.h"
#include "Game/Worker/Worker.h"
#include "Locator.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/services/Log.h"
#include "game/App/AppFixture.h"
#include "support/EngineFixture.h"

namespace sandforge::test {

// How the small test level is authored.
struct LevelOptions {
    // Starting balance, written into the live balances asset. Zero is enough even for buying,
    // since the purchase helpers add the price first.
    int spice = 0;
    int metal = 0;
    // false: the locator names no live balances asset.
    bool liveBalances = true;
    int tentPrice = 100;
    // Pass the same number to BuyTentAndSpawn, which waits this long plus a margin.
    float tentConstruction = 1.0f;
    // false: the tent is hidden at launch (shown later, as a reveal does).
    bool tentActive = true;
    // This and the other bracketed strings are pasted into the JSON unquoted, so each must be a
    // valid array. Entry n - 1 belongs to building level n: a tent at level 1 supplies 2 workers.
    std::string tentWorkerAmount = "[2, 4, 6]";
    std::string tentMaxLevels = "[3, 6, 9]";
    std::string tentPricing = R"([{"Spice": 50, "Metal": 10}, {"Spice": 80, "Metal": 20}])";
    // Speed rows: level n walks at row n - 1; the end row closes the table.
    std::string speedRows = R"([{"Stat": 3, "UpgradePrice": 0}, {"Stat": 4, "UpgradePrice": 30},
        {"Stat": 5, "UpgradePrice": 60}, {"Stat": -1, "UpgradePrice": 0}])";
    int harvesterPrice = 100;
    float harvesterConstruction = 1.0f;
    // Goes between quotes in the scene text, so it is a bare word without quotes of its own.
    std::string harvesterType = "Spice";
    std::string harvesterWorkerAmount = "[3, 4, 5]";
    // Highest stat level allowed at each building level: at level 1 a stat stops at 5, at level 2
    // at 10.
    std::string harvesterMaxLevels = "[5, 10, 15]";
    // Entry n - 1 is the price of leaving level n, so two entries are enough for three levels.
    std::string harvesterPricing = R"([{"Spice": 100, "Metal": 20}, {"Spice": 200, "Metal": 40}])";
    // Stat level L has the value of row L - 1, and the next upgrade costs the price in row L. At
    // level 1 the duration is 3, and paying 10 brings it to 2.5. The row with -1 closes the table.
    std::string durationRows = R"([{"Stat": 3, "UpgradePrice": 0}, {"Stat": 2.5, "UpgradePrice": 10},
        {"Stat": 2, "UpgradePrice": 20}, {"Stat": 1.5, "UpgradePrice": 30}, {"Stat": 1, "UpgradePrice": 40},
        {"Stat": -1, "UpgradePrice": 0}])";
    std::string outputRows = R"([{"Stat": 5, "UpgradePrice": 0}, {"Stat": 8, "UpgradePrice": 15},
        {"Stat": 12, "UpgradePrice": 25}, {"Stat": -1, "UpgradePrice": 0}])";
    // The tent always uses index 0, so another number here keeps the two buildings' saved state
    // apart.
    int harvesterSaveIndex = 2;
    int standPoints = 5;
    int helicopters = 2;
    // The largest entry in the default tentWorkerAmount is 6, so a pool of 8 leaves two over.
    int workerPoolSize = 8;
    // More root objects, JSON array items after the harvester (each preceded by a comma).
    std::string extraObjects;
};

// A level scene with a locator, the worker registry and pools, a tent and a harvester on a
// walkable ground, built from content files through the real loader. An economy stand-in
// applies the balance requests to the live balances asset and broadcasts the new balances.
// Base is EngineFixture (the level opened by itself) or AppFixture (the level loaded beside the
// persistent scene, with the game manager's save record).
template <class Base>
class LevelFixtureOn : public Base {
protected:
    // The console setting is read in the initializer list, before the body turns the output off,
    // so the destructor can restore what was there. The singleton is cleared so that a Locator
    // from an earlier test cannot answer Live(). The subscriptions exist before a level is loaded,
    // so requests raised during loading are handled too.
    LevelFixtureOn() : _hadConsole(engine::Log::ConsoleOutput()) {
        SingletonBehaviour<Locator>::ResetForTests();
        engine::Log::SetConsoleOutput(false);
        ::Game::Managers::EventManager::OnSpiceUpdateRequest.Subscribe(this, &LevelFixtureOn::ApplySpice);
        ::Game::Managers::EventManager::OnMetalUpdateRequest.Subscribe(this, &LevelFixtureOn::ApplyMetal);
    }
    // The events are static and outlive the fixture, so handlers bound to this object have to go
    // before it does. This body runs before the destructor of Base.
    ~LevelFixtureOn() override {
        ::Game::Managers::EventManager::OnSpiceUpdateRequest.Unsubscribe(this, &LevelFixtureOn::ApplySpice);
        ::Game::Managers::EventManager::OnMetalUpdateRequest.Unsubscribe(this, &LevelFixtureOn::ApplyMetal);
        SingletonBehaviour<Locator>::ResetForTests();
        engine::Log::SetConsoleOutput(_hadConsole);
    }

    // The amount is added as it comes, so a negative one lowers the balance. Nothing is compared
    // with zero here: whether something can be paid for has to be decided before the request is
    // raised.
    void ApplySpice(int amount) {
        // Recorded before the asset is looked up, so requests can be checked even in a level
        // without live balances.
        _spiceRequests.push_back(amount);
        if (auto* live = Live()) {
            // The asset changes before the broadcast, so a listener that reads it sees the number
            // it was sent. With a balance of 100 and a request of -30, both are 70.
            live->Spice += amount;
            ::Game::Managers::EventManager::InvokeOnSpiceUpdated(live->Spice);
        }
    }
    // Works as ApplySpice does, with its own record and its own event, so a cost in both
    // currencies shows up as one entry in each list.
    void ApplyMetal(int amount) {
        _metalRequests.push_back(amount);
        if (auto* live = Live()) {
            live->Metal += amount;
            ::Game::Managers::EventManager::InvokeOnMetalUpdated(live->Metal);
        }
    }

    // Writes the assets and templates and returns the level scene's JSON.
    std::string WriteLevel(const LevelOptions& o) {
        // Text that passes through fmt::format doubles its literal braces, while text written as
        // it stands keeps single ones. Adding a placeholder to a plain string means doubling all
        // its other braces. The this-> is needed because Base is a template parameter, so its
        // members are not found by a bare name.
        this->WriteContent("assets/Live.json", fmt::format(R"({{"type": "DefaultNamespace.Game.Scriptables.StatsCache",
            "fields": {{"Spice": {}, "Metal": {}}}}})", o.spice, o.metal));
        this->WriteStat("assets/Duration.json", o.durationRows);
        this->WriteStat("assets/Output.json", o.outputRows);
        this->WriteStat("assets/Speed.json", o.speedRows);
        // The live values start at 0, while the stat tables start above it. A test that reads
        // another number here therefore sees one that the game code has put there.
        for (const char* name : {"DurationValue", "OutputValue", "SpeedValue"}) {
            this->WriteContent(fmt::format("assets/{}.json", name), R"({"type": "DefaultNamespace.Game.Scriptables.FloatVariable", "fields": {"Value": 0}})");
        }
        // The tent and the harvester share one config type. MaxLevel is fixed at 3 for both, so
        // the arrays for workers and stat caps should offer three entries.
        this->WriteContent("assets/TentConfig.json", fmt::format(R"({{"type": "DefaultNamespace.Game.Scriptables.BuildingConfig",
            "fields": {{"MaxLevel": 3, "WorkerAmount": {}, "MaxLevels": {}, "MainUpgradePricing": {}}}}})",
            o.tentWorkerAmount, o.tentMaxLevels, o.tentPricing));
        this->WriteContent("assets/HarvesterConfig.json", fmt::format(R"({{"type": "DefaultNamespace.Game.Scriptables.BuildingConfig",
            "fields": {{"MaxLevel": 3, "WorkerAmount": {}, "MaxLevels": {}, "MainUpgradePricing": {}}}}})",
            o.harvesterWorkerAmount, o.harvesterMaxLevels, o.harvesterPricing));
        // Trigger and state names are the same words, so a fired trigger can be recognised by the
        // state it leads to. The agent's own speed is 4 while the first default speed row is 3, so
        // a worker walking at 3 has taken its speed from the stat.
        this->WriteContent("templates/Worker.json", R"({"object": {"name": "Worker",
            "components": [{"type": "PathAgent", "fields": {"_maxSpeed": 4}}, {"type": "Worker"}],
            "children": [{"name": "Body", "components": [{"type": "Animator", "fields": {
                "_states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Spice"}, {"name": "Refinery"}],
                "_transitions": [{"trigger": "Idle", "state": "Idle"}, {"trigger": "Walk", "state": "Walk"},
                                 {"trigger": "Spice", "state": "Spice"}, {"trigger": "Refinery", "state": "Refinery"}]}}]}]}})");
        // The locator in the scene text names these templates by path, so they are written before
        // the scene is loaded.
        WritePanels();
        this->WriteContent("sprites/Spice.json", R"({"type": "Sprite", "fields": {"_shape": "Circle"}})");
        this->WriteContent("sprites/Metal.json", R"({"type": "Sprite", "fields": {"_shape": "RoundedPanel"}})");
        // The ids label and coin tie the controller's fields to the two children, so they have to
        // change together.
        this->WriteContent("templates/IncomeText.json", R"({"object": {"name": "IncomeText", "components": [
            {"type": "IncomeTextController", "fields": {"_text": {"ref": "label"}, "_coin": {"ref": "coin"}}}],
            "children": [{"name": "Coin", "id": "coin", "components": [{"type": "Image"}]},
                         {"name": "Label", "id": "label", "components": [{"type": "Text"}]}]}})");
        // One plain effect serves both entries of the scene object pool, ids 0 and 1.
        this->WriteContent("templates/Effect.json", R"({"object": {"name": "Effect", "components": [{"type": "ParticleSystem"}]}})");

        std::string standPoints;
        for (int i = 0; i < o.standPoints; ++i) {
            // Each piece starts with a comma because it follows the harvester's last fixed child,
            // so a count of 0 still leaves valid JSON. The points stand at local x = -2, -1, 0 and
            // so on, at z = 3, turned 180 degrees to face the harvester. From the tent's spawn
            // point to Stand0 is about 16 units, so a worker at speed 3 needs a little over five
            // seconds.
            standPoints += fmt::format(R"(, {{"name": "Stand{}", "transform": {{"position": [{}, 0, 3], "rotation": [0, 180, 0]}},
                "components": [{{"type": "WorkerStandPoint"}}]}})", i, -2 + i);
        }
        std::string helicopters;
        for (int i = 0; i < o.helicopters; ++i) {
            // Numbered from 0 like the stand points and, like them, placed as direct children of
            // the harvester, after the last stand point.
            helicopters += fmt::format(R"(, {{"name": "Helicopter{}", "components": [{{"type": "Helicopter"}}]}})", i);
        }
        // The twelve placeholders are filled by position, so a new one needs its argument at the
        // same place in the list. The first takes a whole field with its trailing comma, or
        // nothing when there are no live balances. The tentActive flag prints as true or false,
        // which is valid JSON as it stands. Only the harvester's L2 and L3 models are authored
        // inactive; the tent's three are all active at load.
        return fmt::format(R"({{"objects": [
            {{"name": "Locator", "components": [{{"type": "Locator", "fields": {{{}
                "ComponentPool": {{"ref": "pools"}}, "SceneObjectPool": {{"ref": "pools"}}, "WorkerManager": {{"ref": "workers"}},
                "FloatingUIParent": {{"ref": "popups"}},
                "SpiceImage": {{"asset": "sprites/Spice.json"}}, "MetalImage": {{"asset": "sprites/Metal.json"}},
                "_purchasePanelUI": {{"template": "templates/PurchasePanel.json"}},
                "tentPurchasePanelUI": {{"template": "templates/PurchasePanel.json"}},
                "HarvesterUpgradePanelUI": {{"template": "templates/HarvesterPanel.json"}},
                "RefineryUpgradePanelUI": {{"template": "templates/HarvesterPanel.json"}},
                "harvesterMainUpgradePopup": {{"template": "templates/LevelUpPopup.json"}},
                "ArmoryPurchasePanelUI": {{"template": "templates/ArmoryPanel.json"}}}}}}]}},
            {{"name": "Popups", "id": "popups", "rect": {{}}}},
            {{"name": "Ground", "components": [{{"type": "NavGround", "fields": {{"_size": [60, 60]}}}}]}},
            {{"name": "Pools", "id": "pools", "components": [
                {{"type": "Velt.Game.ComponentPool", "fields": {{"pools": [
                    {{"id": 0, "template": {{"template": "templates/Worker.json", "component": "Worker"}}, "size": {}}},
                    {{"id": 10, "template": {{"template": "templates/IncomeText.json", "component": "IncomeTextController"}}, "size": 2}}]}}}},
                {{"type": "Velt.Game.SceneObjectPool", "fields": {{"pools": [
                    {{"id": 0, "template": {{"template": "templates/Effect.json"}}, "size": 2}},
                    {{"id": 1, "template": {{"template": "templates/Effect.json"}}, "size": 2}}]}}}}]}},
            {{"name": "WorkerManager", "id": "workers", "components": [{{"type": "WorkerManager"}}]}},
            {{"name": "HarvesterManager", "components": [{{"type": "HarvesterManager"}}]}},
            {{"name": "Tent", "active": {}, "transform": {{"position": [-10, 0, 0]}}, "components": [{{"type": "Tent", "fields": {{
                "_saveIndex": 0, "_purchasePrice": {}, "_constructionTime": {}, "_name": "Tent",
                "_buildingContent": {{"ref": "tentContent"}}, "_unlockVisual": {{"ref": "tentUnlock"}},
                "_upgradedTent": [{{"ref": "tentL1"}}, {{"ref": "tentL2"}}, {{"ref": "tentL3"}}],
                "_movementSpeed": {{"asset": "assets/SpeedValue.json"}}, "_movementSpeedStat": {{"asset": "assets/Speed.json"}},
                "_buildingConfig": {{"asset": "assets/TentConfig.json"}}}}}}],
             "children": [
                {{"name": "Content", "id": "tentContent", "children": [{{"name": "L1", "id": "tentL1"}}, {{"name": "L2", "id": "tentL2"}}, {{"name": "L3", "id": "tentL3"}}]}},
                {{"name": "Unlock", "id": "tentUnlock"}},
                {{"name": "Spawn", "transform": {{"position": [0, 0, 2]}}, "components": [{{"type": "WorkerSpawnPoint"}}]}},
                {{"name": "Focus", "components": [{{"type": "CameraPositionFocus"}}]}}]}},
            {{"name": "Harvester", "transform": {{"position": [8, 0, 0]}}, "components": [{{"type": "Harvester", "fields": {{
                "_saveIndex": {}, "_purchasePrice": {}, "_constructionTime": {}, "_name": "Spice Harvester",
                "_typeOfHarvest": "{}", "_buildingContent": {{"ref": "harvesterContent"}}, "_unlockVisual": {{"ref": "harvesterUnlock"}},
                "_buildingModelList": [{{"ref": "harvesterL1"}}, {{"ref": "harvesterL2"}}, {{"ref": "harvesterL3"}}],
                "_durationStatScriptable": {{"asset": "assets/Duration.json"}}, "_outputStatScriptable": {{"asset": "assets/Output.json"}},
                "_durationStat": {{"asset": "assets/DurationValue.json"}}, "_outputStat": {{"asset": "assets/OutputValue.json"}},
                "_buildingConfig": {{"asset": "assets/HarvesterConfig.json"}}}}}}],
             "children": [
                {{"name": "Content", "id": "harvesterContent", "children": [
                    {{"name": "L1", "id": "harvesterL1"}}, {{"name": "L2", "id": "harvesterL2", "active": false}},
                    {{"name": "L3", "id": "harvesterL3", "active": false}}]}},
                {{"name": "Unlock", "id": "harvesterUnlock"}},
                {{"name": "Focus", "components": [{{"type": "CameraPositionFocus"}}]}}{}{}]}}{}]}})",
                           o.liveBalances ? R"("_statsCache": {"asset": "assets/Live.json"},)" : "", o.workerPoolSize, o.tentActive, o.tentPrice, o.tentConstruction, o.harvesterSaveIndex, o.harvesterPrice,
                           o.harvesterConstruction, o.harvesterType, standPoints, helicopters, o.extraObjects);
    }

    // Bare panel templates: the objects and fields the panels use, no looks.
    void WritePanels() {
        // The ids such as buy and price occur again in the armory panel, so a ref is meant within
        // its own template. A panel field without a matching child id would have nothing to point
        // at.
        this->WriteContent("templates/PurchasePanel.json", R"({"object": {"name": "PurchasePanel", "rect": {},
            "components": [{"type": "Game.UI.PurchasePanelUI", "fields": {"_purchaseButton": {"ref": "buy"},
                "_nameText": {"ref": "name"}, "_priceText": {"ref": "price"}, "_durationText": {"ref": "duration"},
                "_buildingSprite": {"ref": "picture"}}}],
            "children": [{"name": "Buy", "id": "buy", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
                         {"name": "Name", "id": "name", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "Price", "id": "price", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "Duration", "id": "duration", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "Picture", "id": "picture", "rect": {}, "components": [{"type": "Image"}]}]}})");
        // Smaller than the purchase panel: this component is given only a button, a price and a
        // duration, so there is no name or picture child.
        this->WriteContent("templates/ArmoryPanel.json", R"({"object": {"name": "ArmoryPanel", "rect": {},
            "components": [{"type": "Game.UI.ArmoryPurchasePanelUI", "fields": {"_purchaseButton": {"ref": "buy"},
                "_priceText": {"ref": "price"}, "_durationText": {"ref": "duration"}}}],
            "children": [{"name": "Buy", "id": "buy", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
                         {"name": "Price", "id": "price", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "Duration", "id": "duration", "rect": {}, "components": [{"type": "Text"}]}]}})");
        // Used by the assign panel below, which names this file as the template for its worker
        // images.
        this->WriteContent("templates/WorkerIcon.json", R"({"object": {"name": "WorkerIcon", "rect": {},
            "components": [{"type": "Image"}, {"type": "Game.UI.WorkerImage", "fields": {"_filledWorkerImage": {"ref": "filled"}}}],
            "children": [{"name": "Filled", "id": "filled", "rect": {}, "components": [{"type": "Image"}]}]}})");
        // The root carries an id because both buttons call back into it. Their click handlers name
        // the target by id and the method as text, so renaming either callback in the code needs
        // the same change here, and the compiler will not point it out.
        this->WriteContent("templates/AssignPanel.json", R"({"object": {"name": "AssignPanel", "id": "assignPanel", "rect": {},
            "components": [{"type": "Game.UI.AssignPanel", "fields": {"_workerImage": {"template": "templates/WorkerIcon.json"},
                "_assignButton": {"ref": "assign"}, "_deassignButton": {"ref": "deassign"}}}],
            "children": [{"name": "Row", "rect": {}, "components": [{"type": "HorizontalLayoutGroup"}]},
                         {"name": "AssignButton", "id": "assign", "rect": {}, "components": [{"type": "Image"}, {"type": "Button",
                            "fields": {"_onClick": [{"target": "assignPanel", "method": "AssignButtonCallback"}]}}]},
                         {"name": "DeassignButton", "id": "deassign", "rect": {}, "components": [{"type": "Image"}, {"type": "Button",
                            "fields": {"_onClick": [{"target": "assignPanel", "method": "DeassignButtonCallback"}]}}]}]}})");
        // Uses %s marks and a hand-made replacement, so the many JSON braces can stay single. The
        // marks come in a fixed order: the line's name and id, eight refs, then the eight child
        // ids those refs point to.
        const std::string line = R"({"name": "%s", "id": "%s", "rect": {}, "components": [{"type": "Game.UI.UpgradeLine", "fields": {
                "_upgradeButton": {"ref": "%s"}, "_upgradeCostText": {"ref": "%s"}, "_upgradeLevelText": {"ref": "%s"},
                "_outputResultText": {"ref": "%s"}, "_progressBar": {"ref": "%s"}, "_outputImage": {"ref": "%s"},
                "_costIcon": {"ref": "%s"}, "_cappedNote": {"ref": "%s"}}}],
            "children": [{"name": "Button", "id": "%s", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
                         {"name": "Cost", "id": "%s", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "Level", "id": "%s", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "Result", "id": "%s", "rect": {}, "components": [{"type": "Text"}]},
                         {"name": "Bar", "id": "%s", "rect": {}, "components": [{"type": "Image", "fields": {"_type": "Filled"}}]},
                         {"name": "Icon", "id": "%s", "rect": {}, "components": [{"type": "Image"}]},
                         {"name": "CostIcon", "id": "%s", "rect": {}, "components": [{"type": "Image"}]},
                         {"name": "CappedNote", "id": "%s", "rect": {}, "active": false}]})";
        // Builds one upgrade line from the shared text. The harvester panel holds two lines, so
        // each id gets the line's name in front: DurationLineButton and OutputLineButton cannot
        // clash.
        auto makeLine = [&line](const std::string& name) {
            std::string out = line;
            // Must list 18 entries in the order of the marks. The eight suffixed names appear
            // twice, first as refs and then as child ids; a swap in one half would tie a field to
            // the wrong child.
            const std::vector<std::string> ids = {name, name, name + "Button", name + "Cost", name + "Level", name + "Result", name + "Bar",
                                                  name + "Icon", name + "CostIcon", name + "Capped", name + "Button", name + "Cost",
                                                  name + "Level", name + "Result", name + "Bar", name + "Icon", name + "CostIcon",
                                                  name + "Capped"};
            // Each pass replaces the first mark still left, which works because no id contains %s.
            // With more ids than marks, find returns npos and replace throws std::out_of_range;
            // with fewer, unreplaced marks stay in the JSON.
            for (const std::string& id : ids) out.replace(out.find("%s"), 2, id);
            return out;
        };
        // The two finished lines go in as arguments, so fmt does not parse their single braces.
        // The names given to makeLine must match the DurationLine and OutputLine refs in the
        // fields. The locator also uses this template for the refinery panel.
        this->WriteContent("templates/HarvesterPanel.json", fmt::format(R"({{"object": {{"name": "HarvesterPanel", "rect": {{}},
            "components": [{{"type": "Game.UI.HarvesterUpgradePanelUI", "fields": {{"_levelText": {{"ref": "level"}},
                "_outPutImage": {{"ref": "outIcon"}}, "_outPutText": {{"ref": "out"}}, "_durationText": {{"ref": "dur"}},
                "_nameText": {{"ref": "name"}}, "_upgradePanelParent": {{"ref": "assignParent"}},
                "_assignPanelTemplate": {{"template": "templates/AssignPanel.json"}},
                "_durationUpgradeLine": {{"ref": "DurationLine"}}, "_productionUpgradeLine": {{"ref": "OutputLine"}},
                "_upgradeButton": {{"ref": "levelUp"}}, "_upgradeRedCircleObj": {{"ref": "badge"}}, "_progressBar": {{"ref": "bar"}}}}}}],
            "children": [{{"name": "Level", "id": "level", "rect": {{}}, "components": [{{"type": "Text"}}]}},
                         {{"name": "OutIcon", "id": "outIcon", "rect": {{}}, "components": [{{"type": "Image"}}]}},
                         {{"name": "Out", "id": "out", "rect": {{}}, "components": [{{"type": "Text"}}]}},
                         {{"name": "Dur", "id": "dur", "rect": {{}}, "components": [{{"type": "Text"}}]}},
                         {{"name": "Name", "id": "name", "rect": {{}}, "components": [{{"type": "Text"}}]}},
                         {{"name": "AssignParent", "id": "assignParent", "rect": {{}}}},
                         {}, {},
                         {{"name": "LevelUp", "id": "levelUp", "rect": {{}}, "components": [{{"type": "Image"}}, {{"type": "Button"}}]}},
                         {{"name": "Badge", "id": "badge", "rect": {{}}, "components": [{{"type": "Image"}}]}},
                         {{"name": "Bar", "id": "bar", "rect": {{}}, "components": [{{"type": "Image", "fields": {{"_type": "Filled"}}}}]}}]}}}})",
                                                                          makeLine("DurationLine"), makeLine("OutputLine")));
        // Each cost text is a child of its price group, so hiding a group takes its text with it.
        // The background lies beside the content and not around it, so the two can be changed
        // separately.
        this->WriteContent("templates/LevelUpPopup.json", R"({"object": {"name": "LevelUpPopup", "rect": {},
            "components": [{"type": "Game.UI.HarvesterMainUpgradePopup", "fields": {
                "_currentLevelImage": {"ref": "curImage"}, "_nextImage": {"ref": "nextImage"},
                "_currentLevelText": {"ref": "curText"}, "_nextLevelText": {"ref": "nextText"},
                "_upgradeButton": {"ref": "upgrade"}, "_costSpiceText": {"ref": "spice"}, "_costMetalText": {"ref": "metal"},
                "_spicePriceGroup": {"ref": "spiceGroup"}, "_metalPriceGroup": {"ref": "metalGroup"},
                "_content": {"ref": "content"}, "_background": {"ref": "background"}}}],
            "children": [{"name": "Background", "id": "background", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
                         {"name": "Content", "id": "content", "rect": {}, "children": [
                            {"name": "Current", "id": "curImage", "rect": {}, "components": [{"type": "Image"}]},
                            {"name": "Next", "id": "nextImage", "rect": {}, "components": [{"type": "Image"}]},
                            {"name": "CurrentText", "id": "curText", "rect": {}, "components": [{"type": "Text"}]},
                            {"name": "NextText", "id": "nextText", "rect": {}, "components": [{"type": "Text"}]},
                            {"name": "Upgrade", "id": "upgrade", "rect": {}, "components": [{"type": "Image"}, {"type": "Button"}]},
                            {"name": "SpiceGroup", "id": "spiceGroup", "rect": {}, "children": [
                                {"name": "Spice", "id": "spice", "rect": {}, "components": [{"type": "Text"}]}]},
                            {"name": "MetalGroup", "id": "metalGroup", "rect": {}, "children": [
                                {"name": "Metal", "id": "metal", "rect": {}, "components": [{"type": "Text"}]}]}]}]}})");
    }

    // Stats start at level 1, which makes the first row the current one. The rows are pasted in as
    // JSON, so they have to be a complete array.
    void WriteStat(const std::string& path, const std::string& rows) {
        this->WriteContent(path, fmt::format(R"({{"type": "DefaultNamespace.Game.Scriptables.Stat", "fields": {{"Level": 1, "StatConfigData": {}}}}})", rows));
    }

    // Loads the level by itself (not through the persistent scene).
    void LoadLevel(const LevelOptions& options) {
        // The files have to be written first, because the scene text refers to them by path.
        const std::string json = this->WriteLevel(options);
        std::string error;
        ASSERT_NE(this->LoadSceneText(json, &error), nullptr) << error;
    }

    // Returns null before a level is loaded and in a level whose locator names no balances. The
    // purchase helpers dereference the result unchecked, so they need liveBalances left on.
    static DefaultNamespace::Game::Scriptables::StatsCache* Live() {
        const Locator* locator = Locator::Instance();
        return locator != nullptr ? locator->StatsCache() : nullptr;
    }
    // This and the two accessors below search the scene on each call and dereference the result,
    // so a level has to be loaded. If extraObjects adds a second building of the same type, the
    // search decides which one is returned.
    static Tent& TheTent() { return *engine::FindFirstObjectOfType<Tent>(); }
    static Harvester& TheHarvester() { return *engine::FindFirstObjectOfType<Harvester>(); }
    static WorkerManager& Registry() { return *engine::FindFirstObjectOfType<WorkerManager>(); }

    // Steps `seconds` of game time in 1/60 s frames.
    void StepSeconds(float seconds) { this->Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Buys the tent and steps until its first workers are registered.
    void BuyTentAndSpawn(float constructionTime) {
        // Pays the price straight into the asset, so the funding leaves no entry in _spiceRequests
        // and raises no broadcast.
        Live()->Spice += TheTent().PurchasePrice();
        TheTent().UIPurchaseButtonCallBack();
        // The margin of 0.2 s lets the workers appear after construction ends. For 1 s of
        // construction this is 1.2 * 60 = 72 frames.
        StepSeconds(constructionTime + 0.2f);
    }

    // Buys the harvester and steps past its construction.
    void BuyHarvester(float constructionTime) {
        // Added on top of the current balance, so whatever a test has set before is not needed for
        // the purchase.
        Live()->Spice += TheHarvester().PurchasePrice();
        TheHarvester().UIPurchaseButtonCallBack();
        // A margin of 0.1 s is enough here, since only the construction itself has to finish: 66
        // frames for 1 s.
        StepSeconds(constructionTime + 0.1f);
    }

    // Spice requests in the order they came, with their signs. The fixture does not clear the
    // list, so a test that buys something first has to allow for the entries already there.
    std::vector<int> _spiceRequests;
    std::vector<int> _metalRequests;

private:
    // The console switch is shared by the whole process, so the destructor puts back the setting
    // found at construction.
    bool _hadConsole;
};

using LevelFixture = LevelFixtureOn<EngineFixture>;
using AppLevelFixture = LevelFixtureOn<AppFixture>;

}  // namespace sandforge::test
