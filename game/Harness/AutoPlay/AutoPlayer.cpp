/*
 * Plays the game through simulated pointer input, one decision at a time. BeforeFrame finishes a
 * running swipe or press first, then settles the last action, then observes the scene, asks
 * PlayPlanner for a step and presses the matching point. A click spans three calls: Down, then Up,
 * then a fresh observation that Settle compares with the snapshot in `_pending` to record a
 * milestone. Observe turns live objects into plain views and can return the objects in the same
 * order, so a step's building index fits both lists.
 */
#include "Harness/AutoPlay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "App/AppModules/GameManager.h"
#include "App/AppModules/OnboardingManager.h"
#include "Game/Armory/Armory.h"
#include "Game/Base/Base.h"
#include "Game/Harvester/Harvester.h"
#include "Game/Managers/WorkerManager.h"
#include "Game/Purchase.h"
#include "Game/Scriptables/BuildingConfig.h"
#include "Game/Scriptables/Stat.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/Tent/Tent.h"
#include "Game/UI/HarvesterMainUpgradePopup.h"
#include "Game/UI/HarvesterUpgradePanelUI.h"
#include "Game/UI/OnboardingHandController.h"
#include "Game/UI/Popup.h"
#include "Game/UI/TentUpgradePanelUI.h"
#include "Game/UI/WinScreenPanel.h"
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
constexpr int kSwipeFrames = 18;  // 0.3 s at 60 frames a second
constexpr int kCoveredTriesBeforeSwipe = 3;
// Open sand above the bottom sheet and below the balances, in reference pixels; the next is
// tried when a tap left a panel open.
constexpr engine::Vector2 kGroundPoints[] = {{120.0f, 260.0f}, {960.0f, 300.0f}, {540.0f, 420.0f}};

// A null stat gives a default view, without the cap. A level that has no row leaves the next price
// at its default.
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
    // A negative level is reported as 0, which means not bought.
    view.level = std::max(building.Level, 0);
    view.price = building.PurchasePrice();
    view.available = building.IsAvailable();
    const ::Game::UI::Popup* popup = building.CurrentPopup();
    view.panelOpen = popup != nullptr && popup->IsOn();
    // The level-up confirmation is a popup of its own inside the tent panel, so its open state is
    // reported apart from the panel's.
    if (const auto* tentPanel = dynamic_cast<const ::Game::UI::TentUpgradePanelUI*>(popup)) {
        const auto* confirmation = tentPanel->MainUpgradePopup();
        view.levelUpOpen = confirmation != nullptr && confirmation->IsOn();
    }
    if (auto* tent = dynamic_cast<Tent*>(&building)) {
        view.tent = true;
        view.workers = tent->CurrentWorkerAmount();
        view.maxWorkers = tent->MaxWorkerAmount();
        const auto* config = tent->BuildingConfig();
        // At level 0, or without a config, the speed and the level-up fields keep their defaults.
        if (config != nullptr && view.level > 0) {
            view.speed = ViewOf(tent->MovementSpeedStat(), Purchase::StatCap(config, view.level));
            // Offered like the tent panel offers it: the speed at the cap, a level above.
            const auto price = tent->LevelUpPrice();
            // With a cap of 10, speed level 10 or 11 offers the level-up and 9 does not. A tent at
            // its highest level, or one without a price, offers none.
            view.levelUpOffered = price && view.level < tent->HighestLevel() && view.speed.level >= view.speed.cap;
            if (price) {
                view.levelUpSpice = price->Spice;
                view.levelUpMetal = price->Metal;
            }
        }
        return view;
    }
    if (auto* armory = dynamic_cast<Armory*>(&building)) {
        view.armory = true;
        view.nukeProgress = armory->CurrentAmount();
        view.nukeNeeded = armory->AmountNeededForNuke();
        view.spiceDonation = armory->SpiceDonationPrice();
        view.metalDonation = armory->MetalDonationPrice();
        return view;
    }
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
        // Both stats have to sit exactly at the cap: with a cap of 10, levels 10 and 10 offer the
        // level-up, 10 and 9 do not. A missing price withdraws the offer below.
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
    // Level 0 would read as not bought, so the base reports at least 1.
    view.level = std::max(base.Level, 1);
    view.available = true;
    // A level is worth its Spice only when it makes a building available.
    const auto unlocks = base.CheckWhichBuildingWillBeUnlocked();
    // Rows without a building, or with one that is already available, do not count. If no other
    // row is left, the level-up is not offered.
    const bool unlocksSomething = std::any_of(unlocks.begin(), unlocks.end(), [](const BuildingUpgrade& row) {
        return row.BuildingToUnlock.Get() != nullptr && !row.BuildingToUnlock->IsAvailable();
    });
    view.levelUpOffered = !base.IsMaxed() && unlocksSomething;
    view.levelUpSpice = base.NextUpgradePrice();
    const ::Game::UI::Popup* popup = base.CurrentPopup();
    view.panelOpen = popup != nullptr && popup->IsOn();
    return view;
}

// The active descendant of `root` (or `root`) named `name` that carries a Button.
engine::GameObject* FindButton(engine::GameObject& root, const std::string& name) {
    // The root's own active flag is not tested here, so the caller has to know that it shows.
    if (root.Name() == name && root.GetComponent<engine::Button>() != nullptr) return &root;
    for (const auto& child : root.Children()) {
        // Skipping a hidden child skips its whole subtree, so the own flag of each object is
        // enough on the way down. The search goes depth first and the first match wins.
        if (!child->ActiveSelf()) continue;
        if (engine::GameObject* found = FindButton(*child, name)) return found;
    }
    return nullptr;
}

// The initializer registers the factory during static initialization, without a call from
// elsewhere. The player is created later, when the factory runs, which is why the options are read
// inside it.
const bool registered = [] {
    engine::Application::SetBuiltInPlayerFactory([]() -> std::unique_ptr<engine::BuiltInPlayer> {
        const engine::Application* app = engine::Application::Current();
        // The pauses between actions are drawn from this seed, so the same seed gives the same
        // sequence of pauses.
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
    // Without a locator the state stays empty and the caller's list is left as it was; BeforeFrame
    // then stops at the empty building list.
    if (locator == nullptr) return state;
    if (const auto* balances = locator->StatsCache()) {
        state.spice = balances->Spice;
        state.metal = balances->Metal;
    }
    if (locator->WorkerManager) state.idleWorkers = static_cast<int>(locator->WorkerManager->AvailableWorkers().size());
    std::vector<Building*> found;
    for (Building* building : engine::FindObjectsOfType<Building>()) {
        // Lets through the two kinds that have a view. The static_cast below depends on this:
        // whatever is not a Base has to be an UnlockableBuilding.
        if (dynamic_cast<UnlockableBuilding*>(building) != nullptr || dynamic_cast<Base*>(building) != nullptr) found.push_back(building);
    }
    // Ordering by save index makes the building indexes independent of the search order; buildings
    // that share an index keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(), [](const Building* a, const Building* b) { return a->SaveIndex() < b->SaveIndex(); });
    for (Building* building : found) {
        if (auto* base = dynamic_cast<Base*>(building)) {
            state.buildings.push_back(ViewOf(*base));
        } else {
            state.buildings.push_back(ViewOf(*static_cast<UnlockableBuilding*>(building)));
        }
    }
    // Handed over in sorted order, so position i is the same building here and in the views. Press
    // relies on that when it looks up a popup.
    if (buildings != nullptr) *buildings = std::move(found);
    const auto managers = engine::FindObjectsOfType<Velt::App::Managers::GameManager>();
    if (!managers.empty()) state.level = managers.front()->Level();
    state.winShown = WinButton() != nullptr;
    // Unfinished, the tutorial holds the player back even while it shows no hand (its opening
    // wait, the panel, glides, the construction), and only its saved end counts as finished.
    state.inTutorial = OnboardingManager::Running() != nullptr;
    if (const engine::GameObject* target = HandTarget()) {
        state.hand = HandView{target->HierarchyPath(), target->GetComponent<engine::Button>() != nullptr};
    }
    return state;
}

engine::GameObject* AutoPlayer::HandTarget() {
    for (const auto* hand : engine::FindObjectsOfType<::Game::UI::OnboardingHandController>()) {
        // The first hand that is both shown and aimed at something decides.
        if (hand->IsShown() && hand->Target() != nullptr) return &hand->Target()->GetGameObject();
    }
    return nullptr;
}

engine::GameObject* AutoPlayer::WinButton() {
    const Locator* locator = Locator::Instance();
    if (locator == nullptr || locator->WinScreenPanel.Get() == nullptr) return nullptr;
    const engine::GameObject* content = locator->WinScreenPanel->Content();
    // A panel can exist long before the win, so its content has to be visible before the button
    // counts. The search below starts at the panel's own object, so it also finds a button beside
    // the content.
    if (content == nullptr || !content->ActiveInHierarchy()) return nullptr;
    return FindButton(locator->WinScreenPanel->GetGameObject(), "NextLevelButton");
}

// The order of the branches gives each pointer phase a call of its own, so the game sees a press
// down before it is released. While a swipe or a press is under way, no new decision is made.
void AutoPlayer::BeforeFrame(double gameTime, engine::ScreenInput& input, bool scriptPressing) {
    if (_swipe) {
        ContinueSwipe(input);
        return;
    }
    if (_pressed) {
        input.Pointer(engine::ScriptTarget::PointerPhase::Up, *_pressed);
        _pressed.reset();
        _released = true;
        return;
    }
    if (_released) {
        // The release took effect in the frame that just ran.
        _released = false;
        // Done ahead of the pause check, so the outcome is read right after the release. Waiting
        // out the pause first could credit a later change to this action.
        Settle(Observe());
    }
    if (gameTime < _nextActionAt || scriptPressing) return;
    std::vector<Building*> buildings;
    PlayState state = Observe(&buildings);
    Watch(state);
    if (state.buildings.empty()) return;
    // The launch is remembered by level number, so it lapses by itself: launched on level 3, this
    // is true on 3 and false on 4.
    state.nukeLaunched = _launchedOnLevel == state.level;
    const std::optional<Intent> intent = PlayPlanner::ChooseIntent(state);
    const Step step = PlayPlanner::NextStep(state, intent);
    // Set before the step is tried, so a wait or a failed press also pauses 0.4 to 0.8 s before
    // the next look.
    _nextActionAt = gameTime + _random.Range(kMinPause, kMaxPause);
    if (step.kind == Step::Kind::Wait || !Press(step, state, buildings, input)) return;
    // Opening a building or tapping the ground prepares an intent without completing it, so no
    // snapshot is kept for those steps.
    if (intent && step.kind != Step::Kind::TapBuilding && step.kind != Step::Kind::TapGround) {
        // An intent whose building index is out of range gets an empty view. Following the hand
        // may change a building the intent does not name, so that case keeps them all.
        _pending = Pending{*intent, intent->building < state.buildings.size() ? state.buildings[intent->building] : BuildingView{}, {}};
        if (intent->kind == Intent::Kind::FollowHand) _pending->everyBefore = state.buildings;
    }
}

void AutoPlayer::Watch(const PlayState& state) {
    // Leaving early keeps the last watched level, so the comparison resumes when a positive level
    // is seen again.
    if (state.level <= 0) return;
    // Records one milestone for each level passed: going from 3 to 5 records 3 and 4. As long as
    // no level has been watched, the current one is just taken as the start.
    if (_watchedLevel > 0 && state.level > _watchedLevel) {
        for (int won = _watchedLevel; won < state.level; ++won) engine::Application::RecordMilestone(fmt::format("won level {}", won));
        _nukeReadySeen = false;
    }
    _watchedLevel = state.level;
    // Recorded on the change from running to not running between two looks, so it does not repeat
    // while the tutorial stays finished.
    if (_wasInTutorial && !state.inTutorial) engine::Application::RecordMilestone("tutorial finished");
    _wasInTutorial = state.inTutorial;
    const bool ready = std::any_of(state.buildings.begin(), state.buildings.end(), [](const BuildingView& b) { return b.NukeReady(); });
    if (ready && !_nukeReadySeen) engine::Application::RecordMilestone("nuke ready");
    // Stays set until the level rises, so a ready state that comes and goes is recorded once per
    // level.
    _nukeReadySeen = _nukeReadySeen || ready;
}

void AutoPlayer::Settle(const PlayState& state) {
    if (_lastWasGroundTap) {
        // A ground tap that closed nothing met something else there: the next time, try elsewhere.
        const bool stillOpen = std::any_of(state.buildings.begin(), state.buildings.end(), [](const BuildingView& b) { return b.panelOpen || b.levelUpOpen; });
        // Steps through the three points and wraps around: 0, 1, 2, 0.
        if (stillOpen) _groundPoint = (_groundPoint + 1) % std::size(kGroundPoints);
        _lastWasGroundTap = false;
    }
    if (!_pending) return;
    // Copied and cleared before the checks, so an early return below leaves nothing behind for a
    // later release to settle.
    const Pending pending = *_pending;
    _pending.reset();
    if (pending.intent.kind == Intent::Kind::FollowHand) {
        for (const BuildingView& before : pending.everyBefore) {
            // Matched by hierarchy path, because an index may shift when buildings appear or
            // vanish between the two looks.
            const auto after = std::find_if(state.buildings.begin(), state.buildings.end(), [&](const BuildingView& b) { return b.path == before.path; });
            if (after == state.buildings.end()) continue;
            if (auto milestone = PlayPlanner::Milestone(pending.intent, before, *after)) engine::Application::RecordMilestone(std::move(*milestone));
        }
        return;
    }
    const auto after = std::find_if(state.buildings.begin(), state.buildings.end(), [&](const BuildingView& b) { return b.path == pending.before.path; });
    if (after == state.buildings.end()) return;
    auto milestone = PlayPlanner::Milestone(pending.intent, pending.before, *after);
    if (!milestone) return;
    // Noted once a milestone confirms the launch, so a press without effect does not count as one.
    if (pending.intent.kind == Intent::Kind::LaunchNuke) _launchedOnLevel = state.level;
    engine::Application::RecordMilestone(std::move(*milestone));
}

// Gives the point if it can be tapped now. Otherwise it returns nothing, after starting a swipe or
// simply waiting, and a later call tries again.
std::optional<engine::Vector2> AutoPlayer::ReachableObjectPoint(const std::string& path, engine::ScreenInput& input) {
    const std::optional<engine::Vector2> point = input.ObjectPoint(path);
    if (!point) return std::nullopt;
    const bool inView = PlayPlanner::InView(*point);
    if (inView && !input.OnUI(*point)) {
        _coveredTries = 0;
        return point;
    }
    // Income texts pass over buildings; a point that stays covered lies under the fixed UI.
    if (inView && ++_coveredTries < kCoveredTriesBeforeSwipe) return std::nullopt;
    // Reached at once for a point out of view, and on the third try in a row for one that is in
    // view but covered.
    _coveredTries = 0;
    StartSwipe(*point, input);
    return std::nullopt;
}

void AutoPlayer::StartSwipe(engine::Vector2 target, engine::ScreenInput& input) {
    const engine::Vector2 drag = PlayPlanner::SwipeToward(target);
    const engine::Vector2 from = SwipeStart(input);
    // A positive dot product means that this drag wants about the same direction as the last, so
    // the distances can be compared. Drags (100, 0) and (80, 20) give 8000. With (100, 0) and
    // (-60, 0) it is -6000: the target has passed the middle, and the sign is left alone.
    if (_swipeTarget && drag.x * _lastDrag.x + drag.y * _lastDrag.y > 0.0f) {
        // The last drag did not bring the target nearer: the camera runs the other way round.
        const float before = PlayPlanner::DistanceToMiddle(*_swipeTarget);
        // Progress has to be more than 1: from 400 to 350 keeps the sign, from 400 to 399.5 flips
        // it.
        if (PlayPlanner::DistanceToMiddle(target) >= before - 1.0f) _dragSign = -_dragSign;
    }
    _swipeTarget = target;
    // Stored without the sign, so the next comparison is about the wanted direction and not the
    // pointer's motion.
    _lastDrag = drag;
    _swipe = Swipe{from, {from.x + drag.x * _dragSign, from.y + drag.y * _dragSign}, 0};
    input.Pointer(engine::ScriptTarget::PointerPhase::Down, from);
}

engine::Vector2 AutoPlayer::SwipeStart(engine::ScreenInput& input) {
    // A press on a building opens it: start as far from every building as the view allows.
    std::vector<engine::Vector2> buildings;
    for (const BuildingView& b : Observe().buildings) {
        if (const auto point = input.ObjectPoint(b.path)) buildings.push_back(*point);
    }
    // Used when the UI covers all twelve candidates below. The best distance starts below zero, so
    // the first free candidate replaces it even at distance 0.
    engine::Vector2 best = kGroundPoints[_groundPoint];
    float bestDistance = -1.0f;
    for (const float x : {150.0f, 540.0f, 930.0f}) {
        for (const float y : {300.0f, 620.0f, 940.0f, 1260.0f}) {
            const engine::Vector2 candidate{x, y};
            if (input.OnUI(candidate)) continue;
            // With no building point known, this stays the same for all candidates, and the strict
            // comparison below keeps the first free one.
            float nearest = 1e9f;
            for (const engine::Vector2& p : buildings) nearest = std::min(nearest, std::hypot(p.x - x, p.y - y));
            if (nearest > bestDistance) {
                best = candidate;
                bestDistance = nearest;
            }
        }
    }
    return best;
}

void AutoPlayer::ContinueSwipe(engine::ScreenInput& input) {
    Swipe& swipe = *_swipe;
    ++swipe.frame;
    // StartSwipe sent Down as frame 0. Frames 1 to 18 move, frame 9 being halfway, and frame 19
    // releases where frame 18 arrived. `_released` is not set, so a swipe is not settled like a
    // click.
    if (swipe.frame > kSwipeFrames) {
        input.Pointer(engine::ScriptTarget::PointerPhase::Up, swipe.to);
        _swipe.reset();
        return;
    }
    const float t = static_cast<float>(swipe.frame) / static_cast<float>(kSwipeFrames);
    input.Pointer(engine::ScriptTarget::PointerPhase::Move,
                  {swipe.from.x + (swipe.to.x - swipe.from.x) * t, swipe.from.y + (swipe.to.y - swipe.from.y) * t});
}

// Resolves the step to one screen point and puts the pointer down there; the next BeforeFrame
// lifts it through `_pressed`. False means that no click began, which includes the case where a
// swipe was started to bring the target into view.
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
            point = ReachableObjectPoint(state.buildings[step.building].path, input);
            // The chase is over once the point can be tapped, so the next swipe is not judged
            // against this target.
            if (point) _swipeTarget.reset();
            break;
        case Step::Kind::ClickWin:
            if (engine::GameObject* button = WinButton()) point = input.PressablePoint(*button);
            break;
        case Step::Kind::TapHand:
            if (!state.hand) return false;
            // A button is pressed where the UI allows it, while another target may first need a
            // swipe. The view holds just a path, so the live button is looked up again.
            if (state.hand->ui) {
                if (const engine::GameObject* button = HandTarget()) point = input.PressablePoint(*button);
            } else {
                point = ReachableObjectPoint(state.hand->path, input);
                if (point) _swipeTarget.reset();
            }
            break;
        case Step::Kind::ClickInPanel:
        case Step::Kind::ClickInLevelUp: {
            const ::Game::UI::Popup* popup = buildings[step.building]->CurrentPopup();
            engine::GameObject* root = nullptr;
            // A panel click searches the panel itself; a level-up click searches the confirmation
            // reached through a harvester or tent panel. For a null popup both casts fail as well,
            // the root stays null and nothing is pressed.
            if (step.kind == Step::Kind::ClickInPanel && popup != nullptr) {
                root = &popup->GetGameObject();
            } else if (const auto* panel = dynamic_cast<const ::Game::UI::HarvesterUpgradePanelUI*>(popup)) {
                if (panel->MainUpgradePopup() != nullptr) root = &panel->MainUpgradePopup()->GetGameObject();
            } else if (const auto* tentPanel = dynamic_cast<const ::Game::UI::TentUpgradePanelUI*>(popup)) {
                if (tentPanel->MainUpgradePopup() != nullptr) root = &tentPanel->MainUpgradePopup()->GetGameObject();
            }
            engine::GameObject* button = root != nullptr ? FindButton(*root, step.button) : nullptr;
            if (button != nullptr) point = input.PressablePoint(*button);
            break;
        }
    }
    // A missing button or a target that cannot be reached yet ends here, before `_pressed` is set,
    // so no stray Up follows.
    if (!point) return false;
    input.Pointer(engine::ScriptTarget::PointerPhase::Down, *point);
    _pressed = point;
    return true;
}

}  // namespace Harness::AutoPlay
