#pragma once

#include <functional>

namespace Game::UI {

// Anything that opens and closes: the popup tracker holds popups through this interface.
//
// Toggle(on, instant, onComplete) opens (`on` true) or closes the object, at once with
// `instant`, else animated; `onComplete` runs when the change has finished. Asking for the
// state the object is already in does nothing, and `onComplete` is then not run.
//
// An implementation that is also an engine::Object (every Popup is) lets holders test its
// liveness; holders never own it.
class IToggleableUI {
public:
    virtual ~IToggleableUI() = default;

    virtual void Toggle(bool on, bool instant, std::function<void()> onComplete) = 0;

protected:
    IToggleableUI() = default;
    IToggleableUI(const IToggleableUI&) = default;
    IToggleableUI& operator=(const IToggleableUI&) = default;
};

}  // namespace Game::UI
