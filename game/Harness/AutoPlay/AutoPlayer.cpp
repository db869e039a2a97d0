#include "Harness/AutoPlay/AutoPlayer.h"

#include <algorithm>
#include <iterator>

#include "Game/Base/Base.h"
#include "Game/Harvester/Harvester.h"
#include "Game/Managers/WorkerManager.h"
#include "Game/Purchase.h"
#include "Game/Scriptables/BuildingConfig.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/UI/HarvesterMainUpgradePopup.h"
#include "Game/UI/HarvesterUpgradePanelUI.h"
#include "Game/UI/Popup.h"
#include "Harness/AutoPlay/PlayPlanner.h"
#include "Locator.h"
#include "engine/app/Application.h"
#include "engine/app/ScreenInput.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

using DefaultNamespace::Game::Scriptables::Stat;

namespace Harness::AutoPlay {

namespace {
constexpr double kFirstActionAt = 1.5;
constexpr float kMinPause = 0.4f;
constexpr float kMaxPause = 0.8f;
// Open sand above the bottom sheet and below the balances, in reference pixels; the next is
// tried when a tap left a panel open.
constexpr engine::Vector2 kGroundPoints[] = {{120.0f, 260.0f}, {960.0f, 300.0f}, {540.0f, 420.0f}};

StatView ViewOf(const Stat* stat, int cap) {
    StatView view;
    if (stat == nullptr) return view;
    view.level = stat->Level();
    view.cap = cap;
    if (const auto* row = stat->Row(view.level)) view.nextPrice = row->UpgradePrice;
    return view;
}

BuildingView ViewOf(UnlockableBuilding& building) {
    BuildingView view;
    view.name = building.GetGameObject().Name();
    view.path = building.GetGameObject().HierarchyPath();
    view.level = std::max(building.Level, 0);
    view.price = building.PurchasePrice();
    view.available = building.IsAvailable();
    const ::Game::UI::Popup* popup = building.CurrentPopup();
    view.panelOpen = popup != nullptr && popup->IsOn();
    auto* harvester = dynamic_cast<Harvester*>(&building);
    if (harvester == nullptr) return view;
    view.harvester = true;
    view.workers = harvester->CurrentWorkerAmount();
    view.maxWorkers = harvester->MaxWorkerAmount();
    const auto* config = harvester->BuildingConfig();
    if (config != nullptr && view.level > 0) {
        const int cap = Purchase::StatCap(config, view.level);
        view.duration = ViewOf(harvester->DurationStatScriptable(), cap);
        view.output = ViewOf(harvester->OutputStatScriptable(), cap);
        view.levelUpOffered = view.duration.level == cap && view.output.level == cap;
        if (const auto price = harvester->LevelUpPrice()) {
            view.levelUpSpice = price->Spice;
            view.levelUpMetal = price->Metal;
        } else {
            view.levelUpOffered = false;
        }
    }
    if (const auto* panel = dynamic_cast<const ::Game::UI::HarvesterUpgradePanelUI*>(popup)) {
        const auto* confirmation = panel->MainUpgradePopup();
        view.levelUpOpen = confirmation != nullptr && confirmation->IsOn();
    }
    return view;
}

// The main base as a building that is always bought and levels up for Spice alone.
BuildingView ViewOf(Base& base) {
    BuildingView view;
    view.name = base.GetGameObject().Name();
    view.path = base.GetGameObject().HierarchyPath();
    view.level = std::max(base.Level, 1);
    view.available = true;
    view.levelUpOffered = !base.IsMaxed();
    view.levelUpSpice = base.NextUpgradePrice();
    const ::Game::UI::Popup* popup = base.CurrentPopup();
    view.panelOpen = popup != nullptr && popup->IsOn();
    return view;
}

// The active descendant of `root` (or `root`) named `name` that carries a Button.
engine::GameObject* FindButton(engine::GameObject& root, const std::string& name) {
    if (root.Name() == name && root.GetComponent<engine::Button>() != nullptr) return &root;
    for (const auto& child : root.Children()) {
        if (!child->ActiveSelf()) continue;
        if (engine::GameObject* found = FindButton(*child, name)) return found;
    }
    return nullptr;
}

bool OnScreen(engine::Vector2 p) { return p.x >= 0.0f && p.x <= 1080.0f && p.y >= 0.0f && p.y <= 1920.0f; }

const bool registered = [] {
    engine::Application::SetBuiltInPlayerFactory([]() -> std::unique_ptr<engine::BuiltInPlayer> {
        const engine::Application* app = engine::Application::Current();
        const auto seed = app != nullptr && app->Options().seed ? *app->Options().seed : engine::Random::DefaultSeed;
        return std::make_unique<AutoPlayer>(seed);
    });
    return true;
}();
}  // namespace

AutoPlayer::AutoPlayer(std::uint64_t seed) : _random(seed), _nextActionAt(kFirstActionAt) {}

PlayState AutoPlayer::Observe(std::vector<Building*>* buildings) {
    PlayState state;
    const Locator* locator = Locator::Instance();
    if (locator == nullptr) return state;
    if (const auto* balances = locator->StatsCache()) {
        state.spice = balances->Spice;
        state.metal = balances->Metal;
    }
    if (locator->WorkerManager) state.idleWorkers = static_cast<int>(locator->WorkerManager->AvailableWorkers().size());
    std::vector<Building*> found;
    for (Building* building : engine::FindObjectsOfType<Building>()) {
        if (dynamic_cast<UnlockableBuilding*>(building) != nullptr || dynamic_cast<Base*>(building) != nullptr) found.push_back(building);
    }
    std::stable_sort(found.begin(), found.end(), [](const Building* a, const Building* b) { return a->SaveIndex() < b->SaveIndex(); });
    for (Building* building : found) {
        if (auto* base = dynamic_cast<Base*>(building)) {
            state.buildings.push_back(ViewOf(*base));
        } else {
            state.buildings.push_back(ViewOf(*static_cast<UnlockableBuilding*>(building)));
        }
    }
    if (buildings != nullptr) *buildings = std::move(found);
    return state;
}

void AutoPlayer::BeforeFrame(double gameTime, engine::ScreenInput& input, bool scriptPressing) {
    if (_pressed) {
        input.Pointer(engine::ScriptTarget::PointerPhase::Up, *_pressed);
        _pressed.reset();
        _released = true;
        return;
    }
    if (_released) {
        // The release took effect in the frame that just ran.
        _released = false;
        Settle(Observe());
    }
    if (gameTime < _nextActionAt || scriptPressing) return;
    std::vector<Building*> buildings;
    const PlayState state = Observe(&buildings);
    if (state.buildings.empty()) return;
    const std::optional<Intent> intent = PlayPlanner::ChooseIntent(state);
    const Step step = PlayPlanner::NextStep(state, intent);
    _nextActionAt = gameTime + _random.Range(kMinPause, kMaxPause);
    if (step.kind == Step::Kind::Wait || !Press(step, state, buildings, input)) return;
    if (intent && (step.kind == Step::Kind::ClickInPanel || step.kind == Step::Kind::ClickInLevelUp)) {
        _pending = Pending{*intent, state.buildings[intent->building]};
    }
}

void AutoPlayer::Settle(const PlayState& state) {
    if (_lastWasGroundTap) {
        // A ground tap that closed nothing met something else there: the next time, try elsewhere.
        const bool stillOpen = std::any_of(state.buildings.begin(), state.buildings.end(), [](const BuildingView& b) { return b.panelOpen || b.levelUpOpen; });
        if (stillOpen) _groundPoint = (_groundPoint + 1) % std::size(kGroundPoints);
        _lastWasGroundTap = false;
    }
    if (!_pending) return;
    const Pending pending = *_pending;
    _pending.reset();
    const auto after = std::find_if(state.buildings.begin(), state.buildings.end(), [&](const BuildingView& b) { return b.path == pending.before.path; });
    if (after == state.buildings.end()) return;
    if (auto milestone = PlayPlanner::Milestone(pending.intent, pending.before, *after)) engine::Application::RecordMilestone(std::move(*milestone));
}

bool AutoPlayer::Press(const Step& step, const PlayState& state, const std::vector<Building*>& buildings,
                       engine::ScreenInput& input) {
    std::optional<engine::Vector2> point;
    switch (step.kind) {
        case Step::Kind::Wait: return false;
        case Step::Kind::TapGround:
            point = kGroundPoints[_groundPoint];
            _lastWasGroundTap = true;
            break;
        case Step::Kind::TapBuilding:
            point = input.ObjectPoint(state.buildings[step.building].path);
            if (point && (!OnScreen(*point) || input.OnUI(*point))) point.reset();
            break;
        case Step::Kind::ClickInPanel:
        case Step::Kind::ClickInLevelUp: {
            const ::Game::UI::Popup* popup = buildings[step.building]->CurrentPopup();
            engine::GameObject* root = nullptr;
            if (step.kind == Step::Kind::ClickInPanel && popup != nullptr) {
                root = &popup->GetGameObject();
            } else if (const auto* panel = dynamic_cast<const ::Game::UI::HarvesterUpgradePanelUI*>(popup)) {
                if (panel->MainUpgradePopup() != nullptr) root = &panel->MainUpgradePopup()->GetGameObject();
            }
            engine::GameObject* button = root != nullptr ? FindButton(*root, step.button) : nullptr;
            if (button != nullptr) point = input.PressablePoint(*button);
            break;
        }
    }
    if (!point) return false;
    input.Pointer(engine::ScriptTarget::PointerPhase::Down, *point);
    _pressed = point;
    return true;
}

}  // namespace Harness::AutoPlay
