/*
 * Keeps the content hidden from the first frame, then reveals it on request with the win sound and
 * a growing scale. Start wires the button, so the listener is in place before the content can be
 * seen. ToggleWinScreen is a routine that its caller has to run, and it leaves the content active
 * when it ends.
 */
#include "Game/UI/WinScreenPanel.h"

#include "App/AppModules/GameManager.h"
#include "App/AppModules/GameSounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"

namespace Game::UI {

namespace {
constexpr float kShowDelaySeconds = 0.5f;
constexpr float kGrowSeconds = 0.5f;
}  // namespace

void WinScreenPanel::Reflect(engine::TypeBuilder<WinScreenPanel>& type) {
    type.Field("_nextLevelButton", &WinScreenPanel::_nextLevelButton).Field("_content", &WinScreenPanel::_content);
}

void WinScreenPanel::Start() {
    if (_content) _content->SetActive(false);
    NextLevel();
}

void WinScreenPanel::NextLevel() {
    if (!_nextLevelButton) return;
    _nextLevelButton->OnClick().AddListener([] {
        if (auto* gameManager = Velt::App::Managers::GameManager::GetInstance()) gameManager->NextLevelCallback();
    });
}

engine::Routine WinScreenPanel::ToggleWinScreen() {
    if (!_content) co_return;
    engine::Ref<engine::GameObject> content = _content;
    // Read before the collapse below; read after it, the scale would be zero and the content would
    // grow to nothing.
    const engine::Vector3 scale = content->GetTransform().LocalScale();
    engine::TweenLocalScale(content->GetTransform(), engine::Vector3(0.0f), 0.0f);
    co_await engine::WaitForSeconds(kShowDelaySeconds);
    // The wait spans frames, so the object may be gone by now.
    if (!content) co_return;
    content->SetActive(true);
    Velt::App::Managers::GameSounds::Play(Velt::App::Managers::GameSound::Win);
    engine::TweenLocalScale(content->GetTransform(), scale, kGrowSeconds);
}

SF_REGISTER_COMPONENT(WinScreenPanel, "Game.UI.WinScreenPanel", engine::Component);

}  // namespace Game::UI
