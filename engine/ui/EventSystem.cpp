/*
 * Turns the frame's pointer state into selection changes and handler calls. Process() fits the
 * canvases, then hands a button down to Press() and a button up to Release(). Press() hit-tests,
 * picks the targets and stores the press in members; Release() addresses the up and click calls
 * from that stored press and does nothing without one. The stored targets are Refs, since objects
 * may be deleted between the two.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <array>

#include "engine/services/Log.h"

#include "engine/Engine.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
// Kept in the order of enabling: the front one is current, and the next takes over when it is
// disabled.
std::vector<EventSystem*>& EnabledSystems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.Components()) {
        // A disabled handler does not count, so a search through the parents climbs past an object
        // whose handlers are all off.
        if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return true;
    }
    return false;
}

template <class Handler>
GameObject* FindHandlerInParents(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        if (HasHandler<Handler>(*o)) return o;
    }
    return nullptr;
}

// Calls `fn` on every active and enabled component of `object` implementing Handler, over a
// snapshot so that handlers may add components.
template <class Handler, class F>
void Execute(GameObject* object, F fn) {
    if (!object) return;
    // An object has few handlers: they fit in place, and only a crowd of them goes to the heap.
    constexpr size_t InPlace = 8;
    // Refs, so a component deleted by an earlier handler reads as null below and is skipped.
    std::array<Ref<Component>, InPlace> near;
    std::vector<Ref<Component>> more;
    size_t count = 0;
    for (const auto& c : object->Components()) {
        if (!dynamic_cast<Handler*>(c.get())) continue;
        if (count < InPlace) near[count] = c.get();
        else more.emplace_back(c.get());
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        // With ten handlers, indices 0 to 7 come from `near`, and 8 and 9 from `more[0]` and
        // `more[1]`.
        Component* c = i < InPlace ? near[i].Get() : more[i - InPlace].Get();
        // Checked again at the call, because an earlier handler may have disabled this component.
        if (c && c->IsActiveAndEnabled()) fn(*dynamic_cast<Handler*>(c));
    }
}

GameObject* FindSelectTarget(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent()) {
        // A Selectable that is not interactable still ends the search. Pressing it therefore
        // clears another object's selection without selecting anything in its place.
        if (HasHandler<Selectable>(*o) || HasHandler<ISelectHandler>(*o)) return o;
    }
    return nullptr;
}

bool CanSelect(const GameObject& object) {
    for (const auto& c : object.Components()) {
        // The first active Selectable decides alone. An object with none, found through its
        // ISelectHandler, can always be selected.
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsActiveAndEnabled()) return s->IsInteractable();
    }
    return true;
}
}  // namespace

BaseEventData::BaseEventData(EventSystem* eventSystem) : _eventSystem(eventSystem) {}

EventSystem* BaseEventData::CurrentEventSystem() const { return _eventSystem.Get(); }

EventSystem* EventSystem::Current() {
    auto& systems = EnabledSystems();
    return systems.empty() ? nullptr : systems.front();
}

void EventSystem::ProcessCurrent() {
    if (EventSystem* system = Current()) system->Process();
}

void EventSystem::OnEnable() { EnabledSystems().push_back(this); }

void EventSystem::OnDisable() {
    auto& systems = EnabledSystems();
    systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
    // Drops a press in progress, so its release is ignored even if the system is enabled again by
    // then. The selection is kept.
    _pointerPress.Reset();
    _pressActive = false;
    _pressHits.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    BaseEventData data(this);
    SetSelectedGameObject(object, data);
}

void EventSystem::SetSelectedGameObject(GameObject* object, BaseEventData& data) {
    if (_selecting) {
        Log::Warning("EventSystem: selecting \"{}\" while a selection change is running; ignored",
                     object ? object->HierarchyPath() : std::string("nothing"));
        return;
    }
    if (object == _selected.Get()) return;
    _selecting = true;
    // The event names the old object during OnDeselect and the new one during OnSelect;
    // `_selected` switches between the two calls, so handlers reading it see the same.
    data.SetSelectedObject(_selected.Get());
    Execute<IDeselectHandler>(_selected.Get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
    _selected = object;
    data.SetSelectedObject(object);
    Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
    _selecting = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPoint) {
    std::vector<RaycastResult> hits;
    RaycastAll(screenPoint, hits);
    return hits;
}

void EventSystem::RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& hits) {
    Canvas::ForceUpdateCanvases();
    hits.clear();
    // Kept between calls so that a hit test allocates nothing once warm; the engine runs on one
    // thread, and nothing below calls back into the hit test.
    static std::vector<Canvas*> canvases;
    static std::vector<Graphic*> graphics;
    // Canvases first drawn first; hits are collected bottom-most first and reversed at the end.
    Canvas::CanvasesInDrawOrder(canvases);
    for (Canvas* canvas : canvases) {
        graphics.clear();
        canvas->GraphicsInDrawOrder(graphics);
        for (size_t i = 0; i < graphics.size(); ++i) {
            Graphic* g = graphics[i];
            const RectTransform* rect = g->GetRectTransform();
            if (!g->RaycastTarget() || !rect || !Canvas::InputRect(*rect).Contains(screenPoint)) continue;
            GameObject& object = g->GetGameObject();
            // The depth is the index among all graphics of the canvas, including those the point
            // missed, so depths in the result can have gaps.
            hits.push_back({&object, g, object.GetLayer(), canvas->SortingOrder(), static_cast<int>(i)});
        }
    }
    // Hits A0, A2 on a lower canvas and B0 on a higher one are collected in that order and come
    // out as B0, A2, A0.
    std::reverse(hits.begin(), hits.end());
    // Leaves no object pointers behind between calls while the storage stays for the next one.
    canvases.clear();
    graphics.clear();
}

void EventSystem::Process() {
    _pressHits.clear();
    Canvas::ForceUpdateCanvases();
    const Input& input = Engine::Current().Input();
    const Vector2 position = input.MousePosition();
    // Down is handled before up, so a tap that starts and ends within one frame still gets both.
    if (input.GetMouseButtonDown(0)) Press(position);
    if (input.GetMouseButtonUp(0)) Release(position);
}

void EventSystem::Press(const Vector2& position) {
    RaycastAll(position, _pressHits);
    GameObject* hit = _pressHits.empty() ? nullptr : _pressHits.front().gameObject;

    PointerEventData data(this);
    data.SetPosition(position);
    data.SetPressPosition(position);
    data.SetRawPointerPress(hit);
    data.SetPointerCurrentRaycast(hit);
    data.SetSelectedObject(_selected.Get());

    GameObject* selectTarget = FindSelectTarget(hit);
    // A press on nothing has a null target and so clears the selection too. This happens before
    // any OnPointerDown.
    if (selectTarget != _selected.Get()) SetSelectedGameObject(nullptr, data);

    GameObject* downTarget = FindHandlerInParents<IPointerDownHandler>(hit);
    GameObject* press = downTarget;
    if (!press) press = FindHandlerInParents<IPointerClickHandler>(hit);
    if (!press) press = FindHandlerInParents<IPointerUpHandler>(hit);
    data.SetPointerPress(press);
    // Stored before the handlers run: if one of them disables this system, OnDisable() clears the
    // press and it stays cleared.
    _pointerPress = press;
    _rawPointerPress = hit;
    _pressPosition = position;
    _pressActive = true;
    Execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });

    // Tested after OnPointerDown, because those handlers may have queued the target for
    // destruction or changed whether it is interactable.
    if (selectTarget && !selectTarget->IsDestroyQueued() && CanSelect(*selectTarget)) {
        SetSelectedGameObject(selectTarget, data);
    }
}

void EventSystem::Release(const Vector2& position) {
    if (!_pressActive) return;
    _pressActive = false;
    RaycastAll(position, _releaseHits);
    GameObject* hit = _releaseHits.empty() ? nullptr : _releaseHits.front().gameObject;
    // Null when the pressed object was deleted since the press; then neither call below is made.
    GameObject* press = _pointerPress.Get();
    _pointerPress.Reset();

    PointerEventData data(this);
    data.SetPosition(position);
    data.SetPressPosition(_pressPosition);
    data.SetRawPointerPress(_rawPointerPress.Get());
    data.SetPointerCurrentRaycast(hit);
    data.SetPointerPress(press);
    data.SetSelectedObject(_selected.Get());

    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Pressing a button's label and releasing over its background both resolve to the button, so
    // it clicks. A child that took the press only as a pointer-down handler never equals a click
    // handler above it, so no click follows. The search runs after OnPointerUp and sees what those
    // handlers changed.
    if (press && FindHandlerInParents<IPointerClickHandler>(hit) == press) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

void EventSystem::Reflect(TypeBuilder<EventSystem>&) {}

SF_REGISTER_COMPONENT(EventSystem, "EventSystem", Component);

}  // namespace engine
