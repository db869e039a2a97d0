/*
 * Implements what the map's buildings share: restoring a level, holding one popup and reacting to
 * balance changes. Start() reads the stored or starting level and passes it to the derived
 * SetLevel(), which is where a subclass makes its popup with CreateUI() and InstantiatePopup().
 * From then on `currentPopup` is the shared state: balance events refresh it, and the tap's camera
 * step depends on it being set.
 */
#include "Building.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "App/AppModules/GameManager.h"
#include "App/AppModules/OnboardingManager.h"
#include "Game/CameraPositionFocus.h"
#include "Game/ContentLimits.h"
#include "Game/Managers/EventManager.h"
#include "Game/Scriptables/Stat.h"
#include "Game/UI/PurchasePanelUI.h"
#include "Game/UI/UpgradePanelUI.h"
#include "Locator.h"
#include "Utilities/ListAt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/Log.h"
#include "engine/ui/Sprite.h"

using ::Game::Managers::EventManager;
using Velt::App::Managers::GameManager;

namespace {
// The registered name of a component's exact type, or empty when it is not registered.
std::string_view TypeNameOf(const engine::Component& component) {
    // typeid on a reference to a polymorphic object gives its dynamic type, so a derived popup is
    // not reported under its base's name.
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(std::type_index(typeid(component)));
    return info != nullptr ? std::string_view(info->name) : std::string_view();
}
}  // namespace

void Building::Reflect(engine::TypeBuilder<Building>& type) {
    type.Field("_saveIndex", &Building::_saveIndex)
        .Field("_purchasePrice", &Building::_purchasePrice)
        .Field("_constructionTime", &Building::_constructionTime)
        .Field("buildingsprites", &Building::buildingsprites)
        .Check([](const Building& b, engine::ReadContext& ctx) {
            // No check returns early, so one read can report several bad fields.
            bool ok = true;
            if (b._saveIndex < 0 || b._saveIndex > GameContent::kMaxSaveIndex) {
                ok = ctx.FailAt("_saveIndex", fmt::format("expected a save index 0..{}", GameContent::kMaxSaveIndex));
            }
            if (b._purchasePrice < 0) ok = ctx.FailAt("_purchasePrice", "expected a price of 0 or more");
            // 0 builds at once (the main base is never under construction).
            if (!(b._constructionTime >= 0.0f && b._constructionTime <= GameContent::kMaxDurationSeconds)) {
                // The range test is written as a negation so that NaN, which fails both
                // comparisons, is rejected as well.
                ok = ctx.FailAt("_constructionTime", fmt::format("expected a duration 0..{} s", GameContent::kMaxDurationSeconds));
            }
            return ok;
        });
}

::CameraPositionFocus* Building::CameraPositionFocus() const { return cameraFocusPosition.Get(); }

Game::UI::Popup* Building::CurrentPopup() const { return currentPopup.Get(); }

engine::Sprite* Building::BuildingSprite(int index) const {
    const auto* sprite = EntryAt(buildingsprites, index);
    return sprite != nullptr ? sprite->Get() : nullptr;
}

void Building::Awake() { cameraFocusPosition = GetGameObject().GetComponentInChildren<::CameraPositionFocus>(true); }

void Building::Start() { LoadFromSave(); }

void Building::OnEnable() {
    EventManager::OnSpiceUpdated.Subscribe(this, &Building::HandleSpiceUpdated);
    EventManager::OnMetalUpdated.Subscribe(this, &Building::HandleMetalUpdated);
}

// Mirrors OnEnable() pair by pair, so a disabled building gets no balance events; a new
// subscription there needs its removal here.
void Building::OnDisable() {
    EventManager::OnSpiceUpdated.Unsubscribe(this, &Building::HandleSpiceUpdated);
    EventManager::OnMetalUpdated.Unsubscribe(this, &Building::HandleMetalUpdated);
}

std::optional<int> Building::StoredLevel() const {
    if (!GameManager::IsGameLaunchedFromMain()) return std::nullopt;
    GameManager* gameManager = GameManager::GetInstance();
    if (gameManager == nullptr || !gameManager->PlayerData().WorkstationLevels) return std::nullopt;
    const auto& levels = *gameManager->PlayerData().WorkstationLevels;
    const auto found = levels.find(_saveIndex);
    return found != levels.end() ? std::optional<int>(found->second) : std::nullopt;
}

void Building::LoadFromSave() {
    _restored = true;
    const std::optional<int> stored = StoredLevel();
    int level = stored.value_or(StartLevel());
    // Only a stored level is lowered: with a highest level of 10, a stored 12 becomes 10, while a
    // StartLevel() of 12 would pass unchanged.
    if (stored && level > HighestLevel()) {
        engine::Log::Warning("{}: the saved level {} is above the highest, {}; it is lowered to {}.", GetGameObject().Name(),
                             level, HighestLevel(), HighestLevel());
        level = HighestLevel();
    }
    // The flag is true for a starting level as well, so a building that begins the scene already
    // bought does not play its construction.
    SetLevel(level, true);
}

// With the largest int as the limit, the check in LoadFromSave() can never lower a level unless a
// subclass overrides this.
int Building::HighestLevel() const { return std::numeric_limits<int>::max(); }

void Building::RestoreStatLevel(DefaultNamespace::Game::Scriptables::Stat& stat, int level, std::string_view what) const {
    // Tables hold one row more than the real levels.
    const int highest = std::max(1, static_cast<int>(stat.StatConfigData().size()) - 1);
    const int restored = std::clamp(level, 1, highest);
    if (restored != level) {
        engine::Log::Warning("{}: the saved {} level {} is outside its table (1 to {}); it is set to {}.",
                             GetGameObject().Name(), what, level, highest, restored);
    }
    stat.SetLevel(restored);
}

void Building::CreateUI(std::string_view type) {
    // Only the object is destroyed here; the reference is replaced later, when the subclass calls
    // InstantiatePopup().
    if (currentPopup && TypeNameOf(*currentPopup) != type) engine::Destroy(&currentPopup->GetGameObject());
}

void Building::InstantiatePopup(const engine::GameObject* popupTemplate, std::string_view type) {
    // Cleared first, so that each early return below leaves the building without a popup instead
    // of with the former one.
    currentPopup.Reset();
    if (popupTemplate == nullptr) return;
    const Locator* locator = Locator::Instance();
    engine::Transform* parent = locator != nullptr ? locator->FloatingUIParent.Get() : nullptr;
    engine::GameObject* copy = engine::Instantiate(*popupTemplate, parent, false);
    if (copy == nullptr) return;
    const engine::TypeInfo* wanted = engine::TypeRegistry::Instance().Find(type);
    if (wanted == nullptr) return;
    for (const auto& component : copy->Components()) {
        const engine::Component& object = *component;
        const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(std::type_index(typeid(object)));
        // IsA also accepts a component derived from the wanted type, whereas CreateUI() compares
        // exact names.
        if (info != nullptr && info->IsA(*wanted)) {
            currentPopup = dynamic_cast<Game::UI::Popup*>(component.get());
            return;
        }
    }
}

void Building::HandleSpiceUpdated(int /*spice*/) { RefreshUI(); }

void Building::HandleMetalUpdated(int /*metal*/) { RefreshUI(); }

// The new balance passed to the handlers is not used; the panels are told to refresh themselves,
// and only the purchase panel is handed a value, the price.
void Building::RefreshUI() {
    if (!currentPopup) return;
    if (auto* upgradePanel = dynamic_cast<Game::UI::UpgradePanelUI*>(currentPopup.Get())) {
        upgradePanel->RefreshValues();
    } else if (auto* purchasePanel = dynamic_cast<Game::UI::PurchasePanelUI*>(currentPopup.Get())) {
        purchasePanel->RefreshElements(_purchasePrice);
    }
}

bool Building::FocusCameraOnPopup() {
    if (!currentPopup) return false;
    // A building without a focus marker still raises the event, with null, and still returns true:
    // the result speaks of the popup, not of the marker.
    EventManager::InvokeOnCameraFocus(cameraFocusPosition ? &cameraFocusPosition->GetTransform() : nullptr);
    return true;
}

bool Building::IsTutorialRunning() { return OnboardingManager::Running() != nullptr; }

SF_REGISTER_COMPONENT(Building, "Building", engine::Component);
