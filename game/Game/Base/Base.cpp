/*
 * Restores the base's level, shows the pieces and unlock rows that go with it, and sells the next
 * level for Spice. Start loads the level first, since its later steps all read Level. A purchase
 * goes from the panel's button through Upgrade into SetLevel, which starts the pop-in routine and
 * sets up the panel again, and then into OpenBuilding for the new level's rows. RefreshUI brings
 * the panel in line after a Spice change, a tap or a level change.
 */
#include "Game/Base/Base.h"

#include "Game/Managers/EventManager.h"
#include "Game/ObjectPooling/PoolIds.h"
#include "Game/ObjectPooling/SceneObjectPool.h"
#include "Game/Purchase.h"
#include "Game/Scriptables/MainBaseScriptable.h"
#include "Game/Scriptables/StatsCache.h"
#include "Game/UI/BaseUpgradePanelUI.h"
#include "Game/UnlockableBuilding.h"
#include "Locator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TransformTweens.h"

using ::Game::Managers::EventManager;

namespace {
constexpr std::string_view kPanelType = "Game.UI.BaseUpgradePanelUI";
constexpr float kPopInDelaySeconds = 0.2f;
constexpr float kPopInSeconds = 0.4f;
}  // namespace

void BuildingUpgrade::Reflect(engine::RecordBuilder<BuildingUpgrade>& r) {
    r.Field("BuildingToUnlock", &BuildingUpgrade::BuildingToUnlock).Field("Level", &BuildingUpgrade::Level);
}

void Base::Reflect(engine::TypeBuilder<Base>& type) {
    type.Field("_mainBaseScriptable", &Base::_mainBaseScriptable)
        .Field("_buildingLevelObjects", &Base::_buildingLevelObjects)
        .Field("_buildingUpgrades", &Base::_buildingUpgrades)
        .Method("TapCallBack", &Base::TapCallBack)
        .Method("Upgrade", &Base::Upgrade);
}

DefaultNamespace::Game::Scriptables::MainBaseScriptable* Base::MainBaseScriptable() const { return _mainBaseScriptable.Get(); }

// The entry at index `level` holds the price of leaving that level: with prices 0, 50, 120 a base
// at level 1 pays 50. A missing table, a negative level or one past the end gives 0.
int Base::PriceAt(int level) const {
    if (!_mainBaseScriptable || level < 0) return 0;
    const auto& list = _mainBaseScriptable->UpgradeCostList();
    return level < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(level)].Price : 0;
}

bool Base::IsMaxed() const {
    // Without a table there is nothing to buy.
    if (!_mainBaseScriptable) return true;
    // The next level needs an entry of its own: with 5 entries level 3 can still go up (5 <= 4
    // fails), while level 4 is the last (5 <= 5 holds).
    return static_cast<int>(_mainBaseScriptable->UpgradeCostList().size()) <= Level + 1;
}

int Base::NextUpgradePrice() const { return IsMaxed() ? 0 : PriceAt(Level); }

void Base::Start() {
    LoadFromSave();
    ShowPieces();
    // Closing also hides the rows of lower levels, so opening must follow it. At level 3 the first
    // call hides rows of levels 1, 2 and 4, and the second shows those of 1, 2 and 3.
    CloseBuilding();
    OpenBuilding(true);
}

void Base::ShowPieces() {
    for (std::size_t i = 0; i < _buildingLevelObjects.size(); ++i) {
        if (_buildingLevelObjects[i]) _buildingLevelObjects[i]->SetActive(static_cast<int>(i) < Level);
    }
}

void Base::SetLevel(int newLevel, bool /*fromSave*/) {
    // Setting the same level again starts no pop-in and leaves the panel alone. Otherwise Level
    // changes before the calls below, since both read it.
    if (newLevel == Level) return;
    Level = newLevel;
    StartRoutine(BuildingScale());
    CreateUI(kPanelType);
}

void Base::CreateUI(std::string_view type) {
    Building::CreateUI(type);
    // The panel of the previous level is kept and initialised again.
    if (!dynamic_cast<Game::UI::BaseUpgradePanelUI*>(currentPopup.Get())) {
        const Locator* locator = Locator::Instance();
        InstantiatePopup(locator != nullptr ? locator->BaseUpgradePanelUI.Get() : nullptr, kPanelType);
    }
    InitializeUI();
}

void Base::InitializeUI() {
    auto* panel = dynamic_cast<Game::UI::BaseUpgradePanelUI*>(currentPopup.Get());
    if (panel == nullptr) return;
    if (panel == _panelWithCallback.Get()) {
        // The kept panel already runs this base's upgrade: a new callback would only cost an
        // allocation at every level-up.
        panel->Initialize(PriceAt(Level), this);
    } else {
        // The Ref is tested when the callback runs, so a base destroyed by then is not called.
        engine::Ref<Base> self = this;
        panel->Initialize([self] { if (self) self->Upgrade(); }, PriceAt(Level), this);
        _panelWithCallback = panel;
    }
    // Without this a restored base would show the template's level and an enabled button until
    // the first Spice change.
    if (const auto* balances = Locator::LiveBalances()) RefreshUI(balances->Spice);
}

void Base::HandleSpiceUpdated(int spice) { RefreshUI(spice); }

// Upgrades cost only Spice, so a change in Metal cannot alter the panel.
void Base::HandleMetalUpdated(int /*metal*/) {}

void Base::Upgrade() {
    const int maxLevel = _mainBaseScriptable ? _mainBaseScriptable->MaxLevel() : 0;
    const int price = PriceAt(Level);
    const auto* balances = Locator::LiveBalances();
    RefreshUI(balances != nullptr ? balances->Spice : 0);
    // A table shorter than MaxLevel would leave the next level without a price.
    if (Level >= maxLevel || IsMaxed()) return;
    Purchase::BuySpice(price, [this] {
        // The level must rise before OpenBuilding runs, which here opens only rows equal to Level:
        // going from 2 to 3 opens the rows of level 3.
        SetLevel(Level + 1, false);
        OpenBuilding(false);
        const Locator* locator = Locator::Instance();
        if (locator != nullptr && locator->SceneObjectPool) {
            locator->SceneObjectPool->SpawnFromPool(Velt::Game::PoolIds::MainBaseUpgrade, GetTransform().Position(),
                                                    engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }, Velt::App::Managers::GameSound::LevelUp);
}

void Base::RefreshUI(int /*spice*/) {
    auto* panel = dynamic_cast<Game::UI::BaseUpgradePanelUI*>(currentPopup.Get());
    if (panel == nullptr) return;
    panel->RefreshInteractable(!IsMaxed() && Purchase::CanAfford(NextUpgradePrice()));
    panel->UpgradeValues(Level, PriceAt(Level), IsMaxed());
}

std::vector<BuildingUpgrade> Base::CheckWhichBuildingWillBeUnlocked() const {
    std::vector<BuildingUpgrade> next;
    CheckWhichBuildingWillBeUnlocked(next);
    return next;
}

void Base::CheckWhichBuildingWillBeUnlocked(std::vector<BuildingUpgrade>& next) const {
    next.clear();
    for (const BuildingUpgrade& row : _buildingUpgrades) {
        if (row.Level == Level + 1) next.push_back(row);
    }
}

void Base::CloseBuilding() {
    for (const BuildingUpgrade& row : _buildingUpgrades) {
        if (row.Level != Level && row.BuildingToUnlock) row.BuildingToUnlock->CloseBuilding();
    }
}

void Base::OpenBuilding(bool fromSave) {
    for (const BuildingUpgrade& row : _buildingUpgrades) {
        const bool open = fromSave ? Level >= row.Level : Level == row.Level;
        if (open && row.BuildingToUnlock) row.BuildingToUnlock->OpenToBuild();
    }
}

void Base::TapCallBack() {
    EventManager::InvokeOnOnboardingHandDisposeRequest();
    // A false result ends the tap before currentPopup is dereferenced.
    if (!FocusCameraOnPopup()) return;
    // The panel was made in the base's first frame, maybe before the buildings it pictures had
    // restored their levels: it shows them as they are now.
    if (const auto* balances = Locator::LiveBalances()) RefreshUI(balances->Spice);
    currentPopup->Toggle(true, false, nullptr);
}

engine::Routine Base::BuildingScale() {
    // Level 3 pops in piece 2; a level of 0, one beyond the list or an empty slot ends the routine
    // at once.
    const int index = Level - 1;
    if (index < 0 || index >= static_cast<int>(_buildingLevelObjects.size()) || !_buildingLevelObjects[static_cast<std::size_t>(index)]) co_return;
    // A copy of the Ref keeps this run on its own piece, even if Level rises again during the
    // wait.
    engine::Ref<engine::GameObject> piece = _buildingLevelObjects[static_cast<std::size_t>(index)];
    // The scale must be read before the tween to zero, or the piece would have no size to grow
    // back to.
    const engine::Vector3 scale = piece->GetTransform().LocalScale();
    engine::TweenLocalScale(piece->GetTransform(), engine::Vector3(0.0f), 0.0f);
    co_await engine::WaitForSeconds(kPopInDelaySeconds);
    if (!piece) co_return;
    engine::TweenLocalScale(piece->GetTransform(), scale, kPopInSeconds);
    // ShowPieces runs only in Start, so a piece gained later is switched on here.
    piece->SetActive(true);
}

SF_REGISTER_COMPONENT(Base, "Base", Building);
