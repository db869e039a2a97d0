#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// A short message to the player, drawn over everything else (its canvas sorts above the
// others), for what the player must know but cannot change in the game: progress restored
// from the backup save, progress that cannot be saved, a level that cannot be loaded.
//
// Lives on an always-active object of the persistent scene; `_panel` is the part shown and
// hidden, `_text` the label. Show() puts the text on the first active banner and shows the
// panel for `seconds` of real time; a newer message replaces the one shown. Without a banner
// (tests, a build that authors none) the message is only logged. Every message is logged at
// info level as "Message to the player: ...".
//
// On its first frame the banner tells of a save store that was restored from its backup or
// lost (see SaveStore::Outcome).
class MessageBanner : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<MessageBanner>& type);

    static void Show(std::string text, float seconds = kSeconds);

    // The message on show, empty when none.
    [[nodiscard]] const std::string& Shown() const { return _shown; }

    static constexpr float kSeconds = 5.0f;

protected:
    void Start() override;
    void Update() override;

private:
    void Display(std::string text, float seconds);

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _text;
    std::string _shown;
    float _remaining = 0.0f;
};
