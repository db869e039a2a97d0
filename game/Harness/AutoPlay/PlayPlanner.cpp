/*
 * Turns a snapshot of the level into one input action and, after the press, judges what it
 * achieved. ChooseIntent walks the goal functions in priority order and takes the first intent
 * offered; NextStep compares that intent with the panels open in the same snapshot and returns a
 * single tap or click toward it. Nothing is remembered between calls, so an intent that needs
 * several taps is reached by asking again with a fresh PlayState. An intent's building index is
 * only meaningful for the state it was chosen from.
 */
#include "Harness/AutoPlay/PlayPlanner.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Harness::AutoPlay {

namespace {
using Kind = Intent::Kind;

// The index of the building whose panel or level-up confirmation is open, or -1.
int OpenBuilding(const PlayState& state) {
    // Either flag counts as open; if several buildings are open, the first in list order is
    // reported.
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        if (state.buildings[i].panelOpen || state.buildings[i].levelUpOpen) return static_cast<int>(i);
    }
    return -1;
}

// Prefers the building whose panel is already open (no taps to get there), then list order.
bool Better(const PlayState& state, std::size_t candidate, std::size_t best) {
    // False when both panels are open or both closed, so on a full tie the caller keeps the
    // earlier candidate.
    return state.buildings[candidate].panelOpen && !state.buildings[best].panelOpen;
}

// The harvester with the fewest workers gets the next one, so a new building starts earning.
std::optional<Intent> AssignIdleWorkers(const PlayState& state) {
    if (state.idleWorkers <= 0) return std::nullopt;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        // Full harvesters are skipped, so idle workers with no free slot yield no intent and the
        // later goals get their turn.
        if (!b.harvester || !b.Bought() || b.workers >= b.maxWorkers) continue;
        const int bestWorkers = best ? state.buildings[*best].workers : 0;
        // With 2, 1 and 1 workers and the third panel open, the picks run first, second, third:
        // fewer workers wins, then the open panel breaks the tie.
        if (!best || b.workers < bestWorkers || (b.workers == bestWorkers && Better(state, i, *best))) best = i;
    }
    if (!best) return std::nullopt;
    return Intent{Kind::Assign, *best};
}

// With every worker busy, a bought harvester left without any (the refinery, the only source of
// Metal) gets one from the harvester that has the most, as long as that one keeps one.
std::optional<Intent> StaffAnEmptyHarvester(const PlayState& state) {
    // Only the release is chosen here. Once that worker counts as idle, AssignIdleWorkers, earlier
    // in the list, sends it to the harvester with the fewest workers, which is the empty one.
    if (state.idleWorkers > 0) return std::nullopt;
    bool empty = false;
    std::optional<std::size_t> donor;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.harvester || !b.Bought()) continue;
        // A harvester without slots doesn't count as empty; otherwise workers would be released
        // for a place that can't take them.
        if (b.workers == 0 && b.maxWorkers > 0) empty = true;
        // Needing two workers leaves the donor with one, so the move can't create a new empty
        // harvester. On a tie the later building gives: 3, 0, 3 releases from the third.
        if (b.workers >= 2 && (!donor || b.workers >= state.buildings[*donor].workers)) donor = i;
    }
    if (!empty || !donor) return std::nullopt;
    return Intent{Kind::Release, *donor};
}

// The index 0 is a placeholder: NextStep handles NextLevel before it looks at the index or at open
// panels.
std::optional<Intent> PressTheWinButton(const PlayState& state) {
    if (!state.winShown) return std::nullopt;
    return Intent{Kind::NextLevel, 0};
}

std::optional<Intent> LaunchTheNuke(const PlayState& state) {
    // NukeReady looks at donated points, not at the launch, so a bar that stays full would
    // otherwise be picked again.
    if (state.nukeLaunched) return std::nullopt;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        if (state.buildings[i].NukeReady()) return Intent{Kind::LaunchNuke, i};
    }
    return std::nullopt;
}

// Metal first: a donation of it is worth as much as one of Spice, which keeps paying for
// upgrades. Only what the balance covers: a donation may take the balance below zero.
std::optional<Intent> FundTheArmory(const PlayState& state) {
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.armory || !b.Bought() || b.NukeReady() || state.nukeLaunched) continue;
        // An amount of 0 means there is no donation to make, and without the check it would pass
        // as affordable. With 30 Metal against 50 and 80 Spice against 50, the Spice donation is
        // chosen.
        if (b.metalDonation > 0 && state.metal >= b.metalDonation) return Intent{Kind::DonateMetal, i};
        if (b.spiceDonation > 0 && state.spice >= b.spiceDonation) return Intent{Kind::DonateSpice, i};
    }
    return std::nullopt;
}

// With every worker busy and harvester slots left empty, the tent grows: its speed up to the
// cap, then the level-up that houses more workers.
std::optional<Intent> GrowTheTent(const PlayState& state) {
    if (state.idleWorkers > 0) return std::nullopt;
    int freeSlots = 0;
    for (const BuildingView& b : state.buildings) {
        // Clamped per building so an overfull one can't hide another's free slots: 5 of 3 and 1 of
        // 3 give 0 + 2 = 2, where a plain sum would give 0.
        if (b.harvester && b.Bought()) freeSlots += std::max(b.maxWorkers - b.workers, 0);
    }
    if (freeSlots == 0) return std::nullopt;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.tent || !b.Bought()) continue;
        // While a level-up is offered, speed isn't considered, even if the level-up is too
        // expensive; the later goals may then still spend the Spice.
        if (b.levelUpOffered) {
            if (b.levelUpSpice <= state.spice && b.levelUpMetal <= state.metal) return Intent{Kind::LevelUp, i};
        } else if (b.speed.CanRaise() && b.speed.nextPrice <= state.spice) {
            return Intent{Kind::UpgradeSpeed, i};
        }
    }
    return std::nullopt;
}

// A price equal to the balance is affordable, and the earlier building wins a tie: with 80 Spice
// and prices 100, 60, 60 the second is bought.
std::optional<Intent> BuyCheapestBuilding(const PlayState& state) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (b.Bought() || !b.available || b.price > state.spice) continue;
        if (!best || b.price < state.buildings[*best].price) best = i;
    }
    if (!best) return std::nullopt;
    return Intent{Kind::Buy, *best};
}

// Candidates are ranked by Spice alone; Metal only decides whether one is affordable. The tent is
// left out because GrowTheTent levels it, and only while harvester slots are free.
std::optional<Intent> LevelUpWhenOffered(const PlayState& state) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.Bought() || b.tent || !b.levelUpOffered || b.levelUpSpice > state.spice || b.levelUpMetal > state.metal) continue;
        if (!best || b.levelUpSpice < state.buildings[*best].levelUpSpice) best = i;
    }
    if (!best) return std::nullopt;
    return Intent{Kind::LevelUp, *best};
}

std::optional<Intent> BuyCheapestStatLevel(const PlayState& state) {
    std::optional<Intent> best;
    int bestPrice = 0;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.harvester || !b.Bought()) continue;
        for (const auto& [kind, stat] : {std::pair{Kind::UpgradeDuration, b.duration}, std::pair{Kind::UpgradeOutput, b.output}}) {
            if (!stat.CanRaise() || stat.nextPrice > state.spice) continue;
            const bool cheaper = !best || stat.nextPrice < bestPrice;
            // An open panel breaks ties between buildings. Within one building Better compares it
            // with itself and is false, so duration, tried first, wins over output at the same
            // price.
            const bool tieOnOpenPanel = best && stat.nextPrice == bestPrice && Better(state, i, best->building);
            if (cheaper || tieOnOpenPanel) {
                best = Intent{kind, i};
                bestPrice = stat.nextPrice;
            }
        }
    }
    return best;
}
}  // namespace

// The order of the entries is the priority. The list is built on the first call and the same one
// is returned afterwards.
const std::vector<PlayPlanner::Goal>& PlayPlanner::Goals() {
    static const std::vector<Goal> goals{
        {"press the win button", &PressTheWinButton},
        {"launch the nuke", &LaunchTheNuke},
        {"assign idle workers", &AssignIdleWorkers},
        {"staff an empty harvester", &StaffAnEmptyHarvester},
        {"buy the cheapest building", &BuyCheapestBuilding},
        {"fund the armory", &FundTheArmory},
        {"grow the tent", &GrowTheTent},
        {"level up", &LevelUpWhenOffered},
        {"buy the cheapest stat level", &BuyCheapestStatLevel},
    };
    return goals;
}

std::optional<Intent> PlayPlanner::ChooseIntent(const PlayState& state) {
    // While the tutorial runs only the hand says what to do.
    if (state.inTutorial) {
        // Without a hand no other goal is tried; NextStep then closes an open panel or waits.
        if (state.hand) return Intent{Kind::FollowHand, 0};
        return std::nullopt;
    }
    for (const Goal& goal : Goals()) {
        if (auto intent = goal.pick(state)) return intent;
    }
    return std::nullopt;
}

// For LevelUp this is only the panel's button; the confirmation that follows has its own, which
// NextStep names itself.
const char* PlayPlanner::ButtonFor(Intent::Kind kind) {
    switch (kind) {
        case Kind::Buy: return "BuyButton";
        case Kind::Assign: return "AssignButton";
        case Kind::Release: return "DeassignButton";
        case Kind::UpgradeDuration: return "DurationUpgradeButton";
        case Kind::UpgradeOutput: return "OutputUpgradeButton";
        case Kind::UpgradeSpeed: return "SpeedUpgradeButton";
        case Kind::LevelUp: return "UpgradeButton";
        case Kind::DonateSpice: return "SpiceDonateButton";
        case Kind::DonateMetal: return "MetalDonateButton";
        case Kind::LaunchNuke: return "NukeButton";
        case Kind::NextLevel: return "NextLevelButton";
        case Kind::FollowHand: return "";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new kind has no button here.
    return "";
}

// Each call gives one step. Levelling up the third building while the first one's panel is open
// takes four: TapGround, TapBuilding, ClickInPanel on "UpgradeButton", then ClickInLevelUp on
// "LevelUpButton".
Step PlayPlanner::NextStep(const PlayState& state, const std::optional<Intent>& intent) {
    const int open = OpenBuilding(state);
    // The hand may point into an open panel, and the win screen lies over everything.
    if (intent && intent->kind == Kind::FollowHand) return {Step::Kind::TapHand, 0, {}};
    if (intent && intent->kind == Kind::NextLevel) return {Step::Kind::ClickWin, 0, ButtonFor(Kind::NextLevel)};
    // An index past the end is treated like no intent, which keeps the lookup below within the
    // list.
    if (!intent || intent->building >= state.buildings.size()) {
        return open >= 0 ? Step{Step::Kind::TapGround, 0, {}} : Step{};
    }
    const BuildingView& target = state.buildings[intent->building];
    // Must come before the check for open panels, which would treat the target's own confirmation
    // as an obstacle and close it.
    if (intent->kind == Kind::LevelUp && target.levelUpOpen) return {Step::Kind::ClickInLevelUp, intent->building, "LevelUpButton"};
    // Anything else open is in the way, a confirmation included (it covers the panel).
    if (open >= 0 && (static_cast<std::size_t>(open) != intent->building || target.levelUpOpen)) {
        return {Step::Kind::TapGround, 0, {}};
    }
    if (target.panelOpen) return {Step::Kind::ClickInPanel, intent->building, ButtonFor(intent->kind)};
    return {Step::Kind::TapBuilding, intent->building, {}};
}

// Both views must show the same building. An empty result means the expected change isn't visible
// between them.
std::optional<std::string> PlayPlanner::Milestone(const Intent& intent, const BuildingView& before, const BuildingView& after) {
    switch (intent.kind) {
        case Kind::Buy:
            if (!before.Bought() && after.Bought()) return fmt::format("bought {}", after.name);
            break;
        case Kind::Assign:
            if (after.workers > before.workers) return fmt::format("assigned worker to {}", after.name);
            break;
        case Kind::Release:
            if (after.workers < before.workers) return fmt::format("released worker from {}", after.name);
            break;
        case Kind::UpgradeDuration:
            if (after.duration.level > before.duration.level) return fmt::format("upgraded {} duration to {}", after.name, after.duration.level);
            break;
        case Kind::UpgradeOutput:
            if (after.output.level > before.output.level) return fmt::format("upgraded {} output to {}", after.name, after.output.level);
            break;
        case Kind::UpgradeSpeed:
            if (after.speed.level > before.speed.level) return fmt::format("upgraded {} speed to {}", after.name, after.speed.level);
            break;
        case Kind::LevelUp:
            // Requiring a bought building keeps a purchase, level 0 to 1, from being reported as a
            // level-up.
            if (before.Bought() && after.level > before.level) return fmt::format("levelled {} to {}", after.name, after.level);
            break;
        case Kind::DonateSpice:
        case Kind::DonateMetal:
            if (after.nukeProgress > before.nukeProgress) {
                return fmt::format("donated {} to {} ({}/{})", intent.kind == Kind::DonateSpice ? "Spice" : "Metal", after.name,
                                   after.nukeProgress, after.nukeNeeded);
            }
            break;
        case Kind::LaunchNuke:
            // Judged by the panel closing between the two views, not by the donated points.
            if (before.panelOpen && !after.panelOpen) return std::string("nuke launched");
            break;
        case Kind::FollowHand:
            // The tutorial's clicks buy its buildings and staff the harvester.
            if (!before.Bought() && after.Bought()) return fmt::format("bought {}", after.name);
            if (after.workers > before.workers) return fmt::format("assigned worker to {}", after.name);
            break;
        case Kind::NextLevel: break;
    }
    return std::nullopt;
}

// The edges count as inside: x from 40 to 1040, y from 40 to 1880.
bool PlayPlanner::InView(engine::Vector2 point) {
    return point.x >= kViewMargin && point.x <= kViewWidth - kViewMargin && point.y >= kViewMargin && point.y <= kViewHeight - kViewMargin;
}

float PlayPlanner::DistanceToMiddle(engine::Vector2 point) {
    return std::hypot(point.x - kViewWidth / 2.0f, point.y - kViewHeight / 2.0f);
}

// The drag runs opposite to the target's offset from the middle. A target at (540, 2160) gives (0,
// -1200), cut to (0, -400) with its direction kept, so a distant target takes several swipes.
engine::Vector2 PlayPlanner::SwipeToward(engine::Vector2 target) {
    engine::Vector2 drag{kViewWidth / 2.0f - target.x, kViewHeight / 2.0f - target.y};
    const float length = std::hypot(drag.x, drag.y);
    // Dividing only when the length exceeds the limit also keeps a target exactly in the middle
    // from dividing by zero.
    if (length > kLongestSwipe) drag = {drag.x * kLongestSwipe / length, drag.y * kLongestSwipe / length};
    return drag;
}

}  // namespace Harness::AutoPlay
