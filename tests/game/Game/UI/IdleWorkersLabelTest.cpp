/*
 * Puts an idle-workers label into a loaded level and follows its pill, text and alpha as workers
 * appear, are assigned and are sent home. The pill stays hidden until there is a worker; after
 * that it stays up even at zero idle, only dimmed.
 */
#include "game/Game/LevelFixture.h"

#include "Game/UI/IdleWorkersLabel.h"
#include "engine/ui/Text.h"

namespace sandforge::test {
namespace {

class IdleWorkersLabelTest : public LevelFixture {};

TEST_F(IdleWorkersLabelTest, CountsTheIdleWorkersOnceThereAreAny) {
    LevelOptions options;
    // The leading comma lets this text follow other entries in a JSON list.
    options.extraObjects = R"(, {"name": "Idle", "rect": {}, "components": [{"type": "Game.UI.IdleWorkersLabel",
        "fields": {"_text": {"ref": "idleText"}, "_content": {"ref": "idlePill"}, "_noneAlpha": 0.5}}],
        "children": [{"name": "Pill", "id": "idlePill", "rect": {}, "children": [
            {"name": "Text", "id": "idleText", "rect": {}, "components": [{"type": "Text", "fields": {"_text": "?"}}]}]}]})";
    LoadLevel(options);
    Step();
    const engine::GameObject* idle = engine::FindObject("Idle");
    ASSERT_NE(idle, nullptr);
    const engine::GameObject* pill = idle->FindPath("Pill");
    const engine::Text* text = idle->FindPath("Pill/Text")->GetComponent<engine::Text>();
    EXPECT_FALSE(pill->ActiveSelf()) << "no worker yet";

    BuyTentAndSpawn(1.0f);
    BuyHarvester(1.0f);
    Step();
    EXPECT_TRUE(pill->ActiveSelf());
    EXPECT_EQ(text->GetText(), "2 idle");
    EXPECT_FLOAT_EQ(text->Alpha(), 1.0f);

    // Each row assigns one more worker. The third finds nobody idle, so the count stays at 0 and
    // the alpha at the authored _noneAlpha of 0.5.
    const struct {
        int assign;
        const char* shown;
        float alpha;
    } steps[] = {{1, "1 idle", 1.0f}, {1, "0 idle", 0.5f}, {1, "0 idle", 0.5f}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.assign; ++i) Registry().AssignWorkerToRequestedArea(&TheHarvester());
        Step();
        EXPECT_EQ(text->GetText(), s.shown);
        EXPECT_FLOAT_EQ(text->Alpha(), s.alpha);
        EXPECT_TRUE(pill->ActiveSelf());
    }
    // Both workers are assigned by now, so freeing one takes the count from 0 to 1.
    Registry().DeassignWorkerFromRequestedArea(Registry().AllWorkers().front());
    Step();
    EXPECT_EQ(text->GetText(), "1 idle") << "a worker sent home is idle again";
}

}  // namespace
}  // namespace sandforge::test
