#pragma once

#include "Game/UI/Popup.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class Armory;

namespace Game::UI {

// The popup of a bought armory: the nuke's progress as a bar and a percentage, a Spice and a
// Metal donate button, and the nuke button that replaces them once the progress is complete.
// Balance changes do not refresh it; only its own buttons and the armory's restore do.
class ArmoryDonatePanelUI : public Popup {
public:
    static void Reflect(engine::TypeBuilder<ArmoryDonatePanelUI>& type);

    // The bar starts empty; the nuke button gets NukeButtonCallback; then the values.
    void Initialize(Armory* armory, float currentAmount, float maxAmount);
    // The bar tweens to current / max over 0.3 s; the label shows the percentage with one
    // decimal ("42.5%", past 100 when over-donated); then the buttons.
    void RefreshValues(float currentAmount, float maxAmount);
    // Complete: only the nuke button shows; otherwise only the two donate buttons.
    void NukeButtonToggle(float currentAmount, float maxAmount);
    // One donation through the armory, then the values; nothing once the armory is gone.
    void SpiceDonateButtonCallback();
    void MetalDonateButtonCallback();
    // Starts the sandworm's end sequence and closes the panel at once.
    void NukeButtonCallback();

private:
    engine::Ref<engine::Image> _progressBar;
    engine::Ref<engine::Button> _spiceDonateButton;
    engine::Ref<engine::Button> _metalDonateButton;
    engine::Ref<engine::Button> _nukeButton;
    engine::Ref<engine::Text> _progressPercentageText;
    engine::Ref<Armory> _armory;
};

}  // namespace Game::UI
