#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A pressable control. A click is the primary pointer going down on the button and coming up
// over the same button while it is interactable; the click runs OnClick(): the authored calls
// (content "_onClick"), then the listeners added at run time, in order.
class Button : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(TypeBuilder<Button>& type);

    // AddListener adds run-time listeners; RemoveAllListeners removes those and keeps the
    // authored calls.
    [[nodiscard]] Event& OnClick() { return _onClick; }
    [[nodiscard]] const Event& OnClick() const { return _onClick; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    Event _onClick;
};

}  // namespace engine
