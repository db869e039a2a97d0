#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/time/Routine.h"

namespace engine {
class Button;
}

namespace Game::UI {

// The win screen of a level: hidden from its first frame until the sandworm's flow starts
// ToggleWinScreen; its button leads to the next level through the game manager.
class WinScreenPanel : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<WinScreenPanel>& type);

    // Adds a listener to the button that calls GameManager::NextLevelCallback. Runs once, on
    // the first frame; each further call would add one more.
    void NextLevel();
    // The content collapses, 0.5 s later shows and grows back to its scale over 0.5 s. It stays
    // until the button is pressed.
    engine::Routine ToggleWinScreen();

    [[nodiscard]] engine::GameObject* Content() const { return _content.Get(); }

protected:
    void Start() override;

private:
    engine::Ref<engine::Button> _nextLevelButton;
    engine::Ref<engine::GameObject> _content;
};

}  // namespace Game::UI
