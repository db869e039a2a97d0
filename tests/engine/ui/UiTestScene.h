#pragma once

// Small builders for UI tests: canvases and rectangles placed in reference pixels.

#include <string>

#include "engine/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

inline engine::RectTransform& RectOf(engine::GameObject* object) {
    return *object->GetComponent<engine::RectTransform>();
}

// A UI object under `parent` with a centre anchor, `center` relative to the parent's centre.
inline engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, engine::Vector2 center,
                                    engine::Vector2 size) {
    engine::GameObject* object = engine::GameObject::CreateUI(name);
    if (parent) object->GetTransform().SetParent(&parent->GetTransform(), false);
    engine::RectTransform& rect = RectOf(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(center);
    return object;
}

inline engine::Image* MakeImage(const std::string& name, engine::GameObject* parent, engine::Vector2 center,
                                engine::Vector2 size) {
    return MakeRect(name, parent, center, size)->AddComponent<engine::Image>();
}

inline engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* object = engine::GameObject::CreateUI(name);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

// A 1080x1920 screen (scale 1, reference pixels = screen pixels), an event system, and frames.
class UiScene {
public:
    UiScene() {
        _engine.Input().SetScreenSize({1080, 1920});
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }

    engine::Engine& Engine() { return _engine; }
    engine::Input& Input() { return _engine.Input(); }
    void Frame() { _engine.Frame(1.0f / 60.0f); }

    // The screen point (bottom-left origin) at `fromCenter` pixels from the screen's centre.
    engine::Vector2 Screen(engine::Vector2 fromCenter) { return fromCenter + Input().ScreenSize() * 0.5f; }

    void TouchDown(engine::Vector2 fromCenter) {
        Input().InjectTouchDown(0, Screen(fromCenter));
        Frame();
    }
    void TouchUp(engine::Vector2 fromCenter) {
        Input().InjectTouchMove(0, Screen(fromCenter));
        Input().InjectTouchUp(0, Screen(fromCenter));
        Frame();
    }
    void Tap(engine::Vector2 fromCenter) {
        TouchDown(fromCenter);
        TouchUp(fromCenter);
    }

private:
    engine::Engine _engine;
};

}  // namespace uitest
