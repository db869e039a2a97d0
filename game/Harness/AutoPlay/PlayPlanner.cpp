#include "Harness/AutoPlay/PlayPlanner.h"

#include <fmt/format.h>

namespace Harness::AutoPlay {

namespace {
using Kind = Intent::Kind;

// The index of the building whose panel or level-up confirmation is open, or -1.
int OpenBuilding(const PlayState& state) {
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        if (state.buildings[i].panelOpen || state.buildings[i].levelUpOpen) return static_cast<int>(i);
    }
    return -1;
}

// Prefers the building whose panel is already open (no taps to get there), then list order.
bool Better(const PlayState& state, std::size_t candidate, std::size_t best) {
    return state.buildings[candidate].panelOpen && !state.buildings[best].panelOpen;
}

// The harvester with the fewest workers gets the next one, so a new building starts earning.
std::optional<Intent> AssignIdleWorkers(const PlayState& state) {
    if (state.idleWorkers <= 0) return std::nullopt;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.harvester || !b.Bought() || b.workers >= b.maxWorkers) continue;
        const int bestWorkers = best ? state.buildings[*best].workers : 0;
        if (!best || b.workers < bestWorkers || (b.workers == bestWorkers && Better(state, i, *best))) best = i;
    }
    if (!best) return std::nullopt;
    return Intent{Kind::Assign, *best};
}

// With every worker busy, a bought harvester left without any (the refinery, the only source of
// Metal) gets one from the harvester that has the most, as long as that one keeps one.
std::optional<Intent> StaffAnEmptyHarvester(const PlayState& state) {
    if (state.idleWorkers > 0) return std::nullopt;
    bool empty = false;
    std::optional<std::size_t> donor;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.harvester || !b.Bought()) continue;
        if (b.workers == 0 && b.maxWorkers > 0) empty = true;
        if (b.workers >= 2 && (!donor || b.workers >= state.buildings[*donor].workers)) donor = i;
    }
    if (!empty || !donor) return std::nullopt;
    return Intent{Kind::Release, *donor};
}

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

std::optional<Intent> LevelUpWhenOffered(const PlayState& state) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < state.buildings.size(); ++i) {
        const BuildingView& b = state.buildings[i];
        if (!b.Bought() || !b.levelUpOffered || b.levelUpSpice > state.spice || b.levelUpMetal > state.metal) continue;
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

const std::vector<PlayPlanner::Goal>& PlayPlanner::Goals() {
    static const std::vector<Goal> goals{
        {"assign idle workers", &AssignIdleWorkers},
        {"staff an empty harvester", &StaffAnEmptyHarvester},
        {"buy the cheapest building", &BuyCheapestBuilding},
        {"level up", &LevelUpWhenOffered},
        {"buy the cheapest stat level", &BuyCheapestStatLevel},
    };
    return goals;
}

std::optional<Intent> PlayPlanner::ChooseIntent(const PlayState& state) {
    for (const Goal& goal : Goals()) {
        if (auto intent = goal.pick(state)) return intent;
    }
    return std::nullopt;
}

const char* PlayPlanner::ButtonFor(Intent::Kind kind) {
    switch (kind) {
        case Kind::Buy: return "BuyButton";
        case Kind::Assign: return "AssignButton";
        case Kind::Release: return "DeassignButton";
        case Kind::UpgradeDuration: return "DurationUpgradeButton";
        case Kind::UpgradeOutput: return "OutputUpgradeButton";
        case Kind::LevelUp: return "UpgradeButton";
    }
    return "";
}

Step PlayPlanner::NextStep(const PlayState& state, const std::optional<Intent>& intent) {
    const int open = OpenBuilding(state);
    if (!intent || intent->building >= state.buildings.size()) {
        return open >= 0 ? Step{Step::Kind::TapGround, 0, {}} : Step{};
    }
    const BuildingView& target = state.buildings[intent->building];
    if (intent->kind == Kind::LevelUp && target.levelUpOpen) return {Step::Kind::ClickInLevelUp, intent->building, "LevelUpButton"};
    // Anything else open is in the way, a confirmation included (it covers the panel).
    if (open >= 0 && (static_cast<std::size_t>(open) != intent->building || target.levelUpOpen)) {
        return {Step::Kind::TapGround, 0, {}};
    }
    if (target.panelOpen) return {Step::Kind::ClickInPanel, intent->building, ButtonFor(intent->kind)};
    return {Step::Kind::TapBuilding, intent->building, {}};
}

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
        case Kind::LevelUp:
            if (before.Bought() && after.level > before.level) return fmt::format("levelled {} to {}", after.name, after.level);
            break;
    }
    return std::nullopt;
}

}  // namespace Harness::AutoPlay
