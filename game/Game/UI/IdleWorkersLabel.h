#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Game::UI {

// The HUD's count of idle workers ("3 idle"), so a player sees at once that workers wait for a
// harvester. _content shows once the level has any worker and stays hidden before. The count
// is read from the level's worker registry every frame (no list is made); the text is written
// only when the count changes. With no idle worker the label dims to _noneAlpha.
class IdleWorkersLabel : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<IdleWorkersLabel>& type);

    // Brings the label up to date now.
    void Refresh();
    [[nodiscard]] int ShownCount() const { return _shown; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::GameObject> _content;
    float _noneAlpha = 0.55f;
    int _shown = -1;
};

}  // namespace Game::UI
