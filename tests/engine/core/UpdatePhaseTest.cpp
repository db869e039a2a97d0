// The per-frame phases: who gets FixedUpdate, Update and LateUpdate, in what order, and what a
// change made during a phase does to that phase and to the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "support/EngineFixture.h"

using namespace engine;
using sandforge::test::EngineFixture;
using sandforge::test::Journal;

namespace {

using Lines = std::vector<std::string>;

std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
}

// Overrides every per-frame hook and writes "<label>.<Hook>"; an action may run in Update.
class Ticker : public Component {
public:
    std::string label;
    std::function<void(Ticker&)> onUpdate;

protected:
    void FixedUpdate() override { Journal().push_back(label + ".Fixed"); }
    void Update() override {
        Journal().push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Journal().push_back(label + ".Late"); }
};

// Overrides LateUpdate only: it must still get LateUpdate in its place.
class LateOnly : public Component {
public:
    std::string label;

protected:
    void LateUpdate() override { Journal().push_back(label + ".Late"); }
};

// Overrides none of the per-frame hooks.
class Silent : public Component {};

// An intermediate class overriding Update with an empty body, and a class below it: both are
// called (only the engine's own default drops a component from a phase).
class EmptyUpdate : public Component {
protected:
    void Update() override {}
};
class BelowEmpty : public EmptyUpdate {
public:
    std::string label;

protected:
    void Update() override { Journal().push_back(label + ".Update"); }
};

class UpdatePhaseTest : public EngineFixture {
protected:
    Ticker* AddTicker(GameObject* go, const std::string& label) {
        auto* t = go->AddComponent<Ticker>();
        t->label = label;
        return t;
    }
    // Keeps only the lines of one hook.
    static Lines Only(const Lines& lines, const std::string& hook) {
        Lines out;
        for (const auto& l : lines) {
            if (l.size() > hook.size() && l.compare(l.size() - hook.size(), hook.size(), hook) == 0) out.push_back(l);
        }
        return out;
    }
};

TEST_F(UpdatePhaseTest, EachPhaseRunsItsOverridersInEnableOrderSkippingTheRest) {
    GameObject* first = GameObject::Create("First");
    AddTicker(first, "A");
    first->AddComponent<Silent>();
    first->AddComponent<LateOnly>()->label = "L";
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Silent>();
    second->AddComponent<BelowEmpty>()->label = "E";
    AddTicker(second, "B");
    // Enabled later than B although it sits on the first object.
    auto* c = AddTicker(first, "C");
    c->SetEnabled(false);
    c->SetEnabled(true);

    for (int frame = 0; frame < 3; ++frame) {
        Step();
        const Lines lines = Take();
        EXPECT_EQ(Only(lines, ".Update"), (Lines{"A.Update", "E.Update", "B.Update", "C.Update"})) << "frame " << frame;
        EXPECT_EQ(Only(lines, ".Late"), (Lines{"A.Late", "L.Late", "B.Late", "C.Late"})) << "frame " << frame;
        // Every fixed step sees the same order.
        const Lines fixed = Only(lines, ".Fixed");
        ASSERT_EQ(fixed.size() % 3, 0u) << "frame " << frame;
        for (size_t i = 0; i < fixed.size(); i += 3) {
            EXPECT_EQ((Lines{fixed[i], fixed[i + 1], fixed[i + 2]}), (Lines{"A.Fixed", "B.Fixed", "C.Fixed"}));
        }
    }
}

// What one component does in its Update, to the others of a row A B C (or to itself).
struct ChangeCase {
    const char* name;
    // Runs in A's Update (the first frame only) with the three tickers.
    std::function<void(Ticker& a, Ticker& b, Ticker& c)> change;
    Lines sameFrame;  // Update and LateUpdate lines of the frame of the change
    Lines nextFrame;
};

TEST_F(UpdatePhaseTest, ChangesDuringAPhase) {
    const std::vector<ChangeCase> cases = {
        {"disable a later one: skipped at once, in LateUpdate too",
         [](Ticker&, Ticker& b, Ticker&) { b.SetEnabled(false); },
         {"A.Update", "C.Update", "A.Late", "C.Late"},
         {"A.Update", "C.Update", "A.Late", "C.Late"}},
        {"disable and enable a later one again: it moves to the end from the next pass",
         [](Ticker&, Ticker& b, Ticker&) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         {"A.Update", "C.Update", "A.Late", "C.Late", "B.Late"},
         {"A.Update", "C.Update", "B.Update", "A.Late", "C.Late", "B.Late"}},
        {"disable itself: no LateUpdate",
         [](Ticker& a, Ticker&, Ticker&) { a.SetEnabled(false); },
         {"A.Update", "B.Update", "C.Update", "B.Late", "C.Late"},
         {"B.Update", "C.Update", "B.Late", "C.Late"}},
        {"destroy a later object: it runs to the end of the frame",
         [](Ticker&, Ticker& b, Ticker&) { Destroy(&b.GetGameObject()); },
         {"A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"},
         {"A.Update", "C.Update", "A.Late", "C.Late"}},
        {"deactivate a later object: skipped at once",
         [](Ticker&, Ticker&, Ticker& c) { c.GetGameObject().SetActive(false); },
         {"A.Update", "B.Update", "A.Late", "B.Late"},
         {"A.Update", "B.Update", "A.Late", "B.Late"}},
        {"add a component: it starts next frame, after the others",
         [](Ticker&, Ticker& b, Ticker&) { b.GetGameObject().AddComponent<Ticker>()->label = "N"; },
         {"A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"},
         {"A.Update", "B.Update", "C.Update", "N.Update", "A.Late", "B.Late", "C.Late", "N.Late"}},
        {"disable an earlier one's object and bring it back: it goes to the end",
         [](Ticker&, Ticker&, Ticker& c) {
             c.GetGameObject().SetActive(false);
             c.GetGameObject().SetActive(true);
         },
         {"A.Update", "B.Update", "A.Late", "B.Late", "C.Late"},
         {"A.Update", "B.Update", "C.Update", "A.Late", "B.Late", "C.Late"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Ticker* a = AddTicker(GameObject::Create("A"), "A");
        Ticker* b = AddTicker(GameObject::Create("B"), "B");
        Ticker* c = AddTicker(GameObject::Create("C"), "C");
        const std::vector<Ref<GameObject>> objects = {&a->GetGameObject(), &b->GetGameObject(), &c->GetGameObject()};
        Step();
        Take();
        bool done = false;
        a->onUpdate = [&](Ticker& self) {
            if (done) return;
            done = true;
            tc.change(self, *b, *c);
        };
        Step();
        Lines lines = Take();
        Lines updates = Only(lines, ".Update");
        const Lines late = Only(lines, ".Late");
        updates.insert(updates.end(), late.begin(), late.end());
        EXPECT_EQ(updates, tc.sameFrame);
        Step();
        lines = Take();
        updates = Only(lines, ".Update");
        const Lines nextLate = Only(lines, ".Late");
        updates.insert(updates.end(), nextLate.begin(), nextLate.end());
        EXPECT_EQ(updates, tc.nextFrame);
        a->onUpdate = nullptr;
        for (const auto& object : objects) {
            if (object) Destroy(object.Get());
        }
        Step();
        Take();
    }
}

TEST_F(UpdatePhaseTest, AComponentThatSkipsAPhaseStillGetsItAfterBeingDisabledAndEnabled) {
    GameObject* go = GameObject::Create("Go");
    auto* late = go->AddComponent<LateOnly>();
    late->label = "L";
    auto* silent = go->AddComponent<Silent>();
    Step(2);
    Take();
    late->SetEnabled(false);
    silent->SetEnabled(false);
    Step();
    EXPECT_TRUE(Take().empty());
    late->SetEnabled(true);
    silent->SetEnabled(true);
    Step(2);
    EXPECT_EQ(Take(), (Lines{"L.Late", "L.Late"}));
}

}  // namespace
