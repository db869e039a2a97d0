/*
 * Translates between reference pixels and screen pixels, and carries out script actions as
 * injected touches, object lookups or calls to the application. A caller usually gets a point from
 * ObjectPoint or ButtonPoint and passes it to Pointer, both in reference pixels, so conversion to
 * the screen happens only inside this class. UI lookups refresh the canvases before they raycast,
 * since hits depend on current layout. An empty point means there is nothing to aim at.
 */
#include "engine/app/ScreenInput.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/app/Application.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/DebugOptions.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Active objects with a Button named `name` (or the one object at a hierarchy path).
std::vector<GameObject*> ButtonsNamed(const std::string& name) {
    std::vector<GameObject*> out;
    // A slash marks the name as a hierarchy path, which yields one object at most; a plain name
    // can match many.
    if (name.find('/') != std::string::npos) {
        if (GameObject* go = FindObject(name); go && go->GetComponent<Button>()) out.push_back(go);
        return out;
    }
    VisitObjects(false, [&](GameObject& go) {
        if (go.Name() == name && go.GetComponent<Button>()) out.push_back(&go);
        return true;
    });
    return out;
}

// The walk starts at the object itself and goes up through its parents, so a hit on a button's
// label counts as a hit on the button. A null object gives false.
bool IsSelfOrAncestor(const GameObject* ancestor, const GameObject* object) {
    for (; object != nullptr; object = object->Parent()) {
        if (object == ancestor) return true;
    }
    return false;
}
}  // namespace

// Down, Move and Up share one finger id, which is what ties them into a single touch; callers must
// send them in that order.
void ScreenInput::Pointer(PointerPhase phase, Vector2 reference) {
    Input& input = _engine.Input();
    const Vector2 p = ToScreen(reference);
    switch (phase) {
        case PointerPhase::Down: input.InjectTouchDown(_finger, p); break;
        case PointerPhase::Move: input.InjectTouchMove(_finger, p); break;
        case PointerPhase::Up: input.InjectTouchUp(_finger, p); break;
    }
}

std::optional<Vector2> ScreenInput::ObjectPoint(const std::string& name) {
    GameObject* go = FindObject(name);
    if (!go) return std::nullopt;
    if (auto* rect = dynamic_cast<RectTransform*>(&go->GetTransform())) {
        Canvas::ForceUpdateCanvases();
        return ToReference(Canvas::InputRect(*rect).Center());
    }
    // World objects need the main camera for projection; without one the result is empty, just as
    // for an unknown name.
    Camera* camera = Camera::Main();
    if (!camera) return std::nullopt;
    const Vector3 s = camera->WorldToScreenPoint(go->GetTransform().Position());
    return ToReference({s.x, s.y});
}

// Several copies of a panel may carry a button of one name (closed popups stay active at scale
// zero); the click goes to the first whose centre the player can actually press.
std::optional<Vector2> ScreenInput::ButtonPoint(const std::string& name) {
    // Remembers the first candidate that has a rectangle, so a button that is covered everywhere
    // still gives a point instead of being reported as absent.
    std::optional<Vector2> fallback;
    for (GameObject* go : ButtonsNamed(name)) {
        if (auto p = PressablePoint(*go)) return p;
        if (auto* rect = dynamic_cast<RectTransform*>(&go->GetTransform()); rect && !fallback) {
            fallback = ToReference(Canvas::InputRect(*rect).Center());
        }
    }
    return fallback;
}

std::optional<Vector2> ScreenInput::PressablePoint(const GameObject& button) const {
    auto* rect = dynamic_cast<RectTransform*>(&button.GetTransform());
    if (!rect || !button.ActiveInHierarchy()) return std::nullopt;
    Canvas::ForceUpdateCanvases();
    const Vector2 centre = Canvas::InputRect(*rect).Center();
    const auto hits = EventSystem::RaycastAll(centre);
    // Only the front hit matters. If a panel lies over the button, the front hit is the panel,
    // which is not inside the button, so the result is empty even though the button may be further
    // down the list.
    if (hits.empty() || !IsSelfOrAncestor(&button, hits.front().gameObject)) return std::nullopt;
    return ToReference(centre);
}

bool ScreenInput::OnUI(Vector2 reference) const {
    Canvas::ForceUpdateCanvases();
    // Any raycast hit counts here, not just buttons, so a plain panel also makes this true.
    return !EventSystem::RaycastAll(ToScreen(reference)).empty();
}

void ScreenInput::Pause(bool paused) {
    // Does nothing when no application is current.
    if (Application* app = Application::Current()) app->NotifyPause(paused);
}

void ScreenInput::Focus(bool focused) {
    if (Application* app = Application::Current()) app->NotifyFocus(focused);
}

void ScreenInput::Quit() { Application::Quit(); }

bool ScreenInput::DebugAction(const std::string& name) { return _engine.Debug().InvokeAction(name); }

bool ScreenInput::CallMethod(const std::string& nameOrPath, const std::string& method) {
    GameObject* go = FindObject(nameOrPath);
    if (!go) return false;
    for (const auto& component : go->Components()) {
        const TypeInfo* type = component->Type();
        const MethodInfo* info = type != nullptr ? type->FindMethod(method) : nullptr;
        if (info == nullptr) continue;
        // The method receives a null JSON value as its argument. The search ends here, so later
        // components with the same method are not called, and true means only that the call was
        // made.
        info->invoke(*component, nlohmann::json());
        return true;
    }
    return false;
}

void ScreenInput::Warn(const std::string& message) { Log::Warning("{}", message); }

// Flips y before scaling, as the screen origin is at the bottom left. On a 540x960 screen
// reference (540, 480) becomes x = 540 * 540 / 1080 = 270 and y = (1920 - 480) * 960 / 1920 = 720.
Vector2 ScreenInput::ToScreen(Vector2 reference) const {
    const Vector2 screen = _engine.Input().ScreenSize();
    return {reference.x * screen.x / 1080.0f, (1920.0f - reference.y) * screen.y / 1920.0f};
}

// The inverse of ToScreen: with the same 540x960 screen (270, 720) returns to (540, 1920 - 1440) =
// (540, 480). It divides by the screen size, so neither side may be zero.
Vector2 ScreenInput::ToReference(Vector2 p) const {
    const Vector2 screen = _engine.Input().ScreenSize();
    return {p.x * 1080.0f / screen.x, 1920.0f - p.y * 1920.0f / screen.y};
}

}  // namespace engine
