#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Scriptables/BuildingMainUpgradePriceConfig.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

class CameraPositionFocus;
namespace DefaultNamespace::Game::Scriptables {
class Stat;
}
namespace engine {
class Sprite;
}
namespace Game::UI {
class Popup;
}

// The base of every building on the map (harvesters, refineries, tents, the main base, the
// armory). It owns what they share: the save index and level, the level's restore from the
// save record, the one popup the building shows when tapped (replaced when the building changes
// state), the popup's refresh on every balance change, and the camera focus marker.
//
// Lifecycle:
//   Awake     finds the first CameraPositionFocus on the object or its children.
//   OnEnable  subscribes HandleSpiceUpdated / HandleMetalUpdated to the balance broadcasts;
//   OnDisable removes them.
//   Start     LoadFromSave() once; overrides call it first.
//
// Popups are named by their registered type name ("PurchasePanelUI", ...); the building's
// popup is replaced only when its exact type differs from the one asked for.
class Building : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Building>& type);

    // The building's key in every map of the save record; unique within a level scene.
    [[nodiscard]] int SaveIndex() const { return _saveIndex; }
    // -1 until the first level assignment; 0 = not bought (unlockable buildings), then the level.
    int Level = -1;
    // The level a building has when the save record holds none for it.
    [[nodiscard]] virtual int StartLevel() const { return _startLevel; }
    virtual void SetStartLevel(int level) { _startLevel = level; }
    [[nodiscard]] ::CameraPositionFocus* CameraPositionFocus() const;
    [[nodiscard]] int PurchasePrice() const { return _purchasePrice; }
    [[nodiscard]] float ConstructionTime() const { return _constructionTime; }
    // The building's popup, or null.
    [[nodiscard]] Game::UI::Popup* CurrentPopup() const;
    // Picture `index` of the building (by level), or null.
    [[nodiscard]] engine::Sprite* BuildingSprite(int index) const;

    // The price of raising the building one level now (Purchase::LevelUpPrice on its price
    // table), or none: at the top level, not bought, or a building without levels.
    [[nodiscard]] virtual std::optional<DefaultNamespace::Game::Scriptables::BuildingMainUpgradePriceConfig> LevelUpPrice() const {
        return std::nullopt;
    }

    // Restores the level from the save record (only when launched through the persistent
    // scene and the record has building levels) or sets StartLevel, through SetLevel(…, true).
    // A stored level above HighestLevel() is lowered to it, with a warning.
    virtual void LoadFromSave();
    // The level the save record holds for this building's save index; none when it holds none
    // or the level was not launched through the persistent scene.
    [[nodiscard]] std::optional<int> StoredLevel() const;
    // The highest level the building has (its configuration's MaxLevel); no limit by default.
    [[nodiscard]] virtual int HighestLevel() const;
    // True once the building holds its restored state (its first frame has run, and whatever it
    // restores over later frames has arrived). Until then it has nothing of its own to save.
    [[nodiscard]] virtual bool HasRestored() const { return _restored; }
    // Does nothing when `newLevel` equals Level; otherwise stores it, runs the bought-state
    // work and makes the state's popup. `fromSave`: the construction completes without animation.
    virtual void SetLevel(int newLevel, bool fromSave) = 0;
    // The shared first half of popup creation: destroys the current popup's object when its
    // type is not exactly `type`. Subclasses then make their own popup.
    virtual void CreateUI(std::string_view type);
    virtual void InitializeUI() = 0;
    virtual void HandleSpiceUpdated(int spice);
    virtual void HandleMetalUpdated(int metal);
    // Refreshes an upgrade panel's values or a purchase panel's button; other popups are left.
    void RefreshUI();
    // The tap's camera step: raises OnCameraFocus on the focus marker only when the building has
    // a popup to open, and answers whether it has. The popup's close is what returns the camera,
    // so a focus without one would leave the camera locked.
    bool FocusCameraOnPopup();

    // True while the level's onboarding manager reports IsInTutorial. A level without one has
    // no tutorial running.
    [[nodiscard]] static bool IsTutorialRunning();

protected:
    // Sets `stat` to a level restored from the save record, moved into 1 .. the last level of
    // its table (with a warning naming `what`): a level outside the table has no value.
    void RestoreStatLevel(DefaultNamespace::Game::Scriptables::Stat& stat, int level, std::string_view what) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Replaces the popup with a copy of `popupTemplate` under the locator's FloatingUIParent;
    // the copy's first component registered under `type` becomes the popup (none when missing).
    void InstantiatePopup(const engine::GameObject* popupTemplate, std::string_view type);

    int _saveIndex = 0;
    int _purchasePrice = 0;
    float _constructionTime = 0.0f;
    std::vector<engine::Ref<engine::Sprite>> buildingsprites;
    engine::Ref<Game::UI::Popup> currentPopup;
    engine::Ref<::CameraPositionFocus> cameraFocusPosition;

private:
    int _startLevel = 0;
    bool _restored = false;
};
