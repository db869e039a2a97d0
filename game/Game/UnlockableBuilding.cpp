/*
 * Takes a building from an unbought site to a bought one. A tap focuses the camera and opens the
 * popup; the popup's button runs the purchase, which raises the level from 0 to 1 and hides the
 * visual on the site. Subclasses fill the popup through InitializePurchasePanel and run
 * PlayConstruction to reveal the model that Awake hid. The level is the shared state: the visual
 * and the availability both depend on it.
 */
#include "Game/UnlockableBuilding.h"

#include "Game/CameraPositionFocus.h"
#include "Game/Managers/EventManager.h"
#include "Game/ObjectPooling/PoolIds.h"
#include "Game/ObjectPooling/SceneObjectPool.h"
#include "Game/Purchase.h"
#include "Game/UI/PurchasePanelUI.h"
#include "Locator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr float kScaleUpSeconds = 0.5f;
}  // namespace

void UnlockableBuilding::Reflect(engine::TypeBuilder<UnlockableBuilding>& type) {
    type.Field("_buildingContent", &UnlockableBuilding::_buildingContent)
        .Field("_unlockVisual", &UnlockableBuilding::_unlockVisual)
        .Method("UIPurchaseButtonCallBack", &UnlockableBuilding::UIPurchaseButtonCallBack);
}

void UnlockableBuilding::Awake() {
    Building::Awake();
    // Hidden whatever the level, so the model of a building that is already bought also has to be
    // shown again later.
    if (_buildingContent) _buildingContent->SetActive(false);
}

void UnlockableBuilding::UIPurchaseButtonCallBack() {
    Purchase::BuySpice(_purchasePrice, [this] {
        // The hand may point at the buy button, which goes with the purchase popup.
        if (IsTutorialRunning()) ::Game::Managers::EventManager::InvokeOnOnboardingHandDisposeRequest();
        SetLevel(1, false);
        if (_unlockVisual) _unlockVisual->SetActive(false);
    });
}

void UnlockableBuilding::OpenToBuild() {
    // A bought building keeps it hidden, so the base's first frame may run before or after the
    // building restored its level.
    if (_unlockVisual) _unlockVisual->SetActive(!IsPurchased());
}

void UnlockableBuilding::CloseBuilding() {
    if (_unlockVisual) _unlockVisual->SetActive(false);
}

// At level 1 or above the visual does not matter. At level 0 a site without a visual counts as
// available; with one, the visual and its parents have to be active.
bool UnlockableBuilding::IsAvailable() const { return IsPurchased() || !_unlockVisual || _unlockVisual->ActiveInHierarchy(); }

std::string UnlockableBuilding::SiteName() const { return GetGameObject().Name(); }

void UnlockableBuilding::TapCallBack() {
    ::Game::Managers::EventManager::InvokeOnOnboardingHandDisposeRequest();
    // The site of a building the base has not unlocked yet is bare sand: nothing to buy there.
    if (!IsAvailable() || !FocusCameraOnPopup()) return;
    // A false result of FocusCameraOnPopup has ended the tap by now, before currentPopup is used.
    // The hand is requested after the dispose request above, which would otherwise take it away
    // again.
    if (IsTutorialRunning()) PointAtPopupButton();
    currentPopup->Toggle(true, false, nullptr);
}

void UnlockableBuilding::PointAtPopupButton() {
    // The cast gives null for a null popup too, so one test covers a missing popup and one of
    // another type.
    auto* purchase = dynamic_cast<::Game::UI::PurchasePanelUI*>(currentPopup.Get());
    if (purchase == nullptr || purchase->PurchaseButton() == nullptr) return;
    engine::Transform* button = purchase->PurchaseButton();
    // The rect's origin need not be its middle, so the centre is passed as an offset. A rect from
    // (0, 0) to (200, 80) gives (100, 40); a plain Transform keeps zero.
    engine::Vector3 offset(0.0f);
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(button)) {
        const engine::Vector2 centre = rect->Rect().Center();
        offset = engine::Vector3(centre.x, centre.y, 0.0f);
    }
    ::Game::Managers::EventManager::InvokeOnOnboardingHandRequest(button, true, offset);
}

bool UnlockableBuilding::InitializePurchasePanel(const std::string& name) {
    auto* purchase = dynamic_cast<::Game::UI::PurchasePanelUI*>(currentPopup.Get());
    if (purchase == nullptr) return false;
    // The button may be pressed long after this call; through the Ref the action does nothing once
    // the building is gone.
    engine::Ref<UnlockableBuilding> self = this;
    purchase->Initialize(name, _purchasePrice, _constructionTime, [self] { if (self) self->UIPurchaseButtonCallBack(); },
                         BuildingSprite(Level));
    return true;
}

engine::GameObject* UnlockableBuilding::SpawnEffect(int poolId) const {
    const Locator* locator = Locator::Instance();
    if (locator == nullptr || !locator->SceneObjectPool) return nullptr;
    return locator->SceneObjectPool->SpawnFromPool(poolId, GetTransform().Position(), engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::Routine UnlockableBuilding::PlayConstruction(float duration, bool scaleIn) {
    // Without `scaleIn` this stays null, so the content is not collapsed and is just activated at
    // the end.
    engine::GameObject* content = scaleIn ? _buildingContent.Get() : nullptr;
    // Taken before the collapse to zero, so the last tween knows the size to return to.
    const engine::Vector3 scale = content != nullptr ? content->GetTransform().LocalScale() : engine::Vector3(1.0f);
    engine::Ref<engine::ParticleSystem> dust;
    if (engine::GameObject* effect = SpawnEffect(Velt::Game::PoolIds::ConstructionDust)) {
        effect->GetTransform().SetRotation(engine::EulerDegrees(engine::Vector3(-90.0f, 0.0f, 0.0f)));
        dust = effect->GetComponentInChildren<engine::ParticleSystem>(true);
    }
    if (content != nullptr) engine::TweenLocalScale(content->GetTransform(), engine::Vector3(0.0f), 0.0f);
    co_await engine::WaitForSeconds(duration);
    if (dust) dust->Stop();
    SpawnEffect(Velt::Game::PoolIds::BuildingEffect);
    // Asked of the Ref again, because the raw pointer from before the wait may be stale. The
    // content is still at scale zero when activated, so it grows into view instead of appearing at
    // full size.
    if (_buildingContent) {
        _buildingContent->SetActive(true);
        if (scaleIn) engine::TweenLocalScale(_buildingContent->GetTransform(), scale, kScaleUpSeconds);
    }
}

SF_REGISTER_COMPONENT(UnlockableBuilding, "UnlockableBuilding", Building);
