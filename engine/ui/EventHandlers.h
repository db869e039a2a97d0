#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class EventSystem;

// What the event system passes to a handler. It is built for one dispatch; a handler that
// keeps it (a routine started from OnSelect) keeps a copy: the objects inside are Refs and
// read empty once their objects are deleted.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem);
    virtual ~BaseEventData() = default;
    BaseEventData(const BaseEventData&) = default;
    BaseEventData& operator=(const BaseEventData&) = default;

    // The event system that sent the event (null once it is gone).
    [[nodiscard]] EventSystem* CurrentEventSystem() const;
    // The selected object when the event was sent.
    [[nodiscard]] GameObject* SelectedObject() const { return _selectedObject.Get(); }
    void SetSelectedObject(GameObject* object) { _selectedObject = object; }

    // A handler marks the event as used; nothing in the engine reads it, handlers may.
    [[nodiscard]] bool Used() const { return _used; }
    void Use() { _used = true; }

private:
    Ref<EventSystem> _eventSystem;
    Ref<GameObject> _selectedObject;
    bool _used = false;
};

// A press or release of the primary pointer. Positions are screen pixels from the bottom-left
// corner, like engine::Input.
class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    // Where the pointer is now.
    [[nodiscard]] Vector2 Position() const { return _position; }
    void SetPosition(const Vector2& p) { _position = p; }
    // Where it went down.
    [[nodiscard]] Vector2 PressPosition() const { return _pressPosition; }
    void SetPressPosition(const Vector2& p) { _pressPosition = p; }
    // The object that took the press (the handler object that got OnPointerDown, or else the
    // click handler), or null.
    [[nodiscard]] GameObject* PointerPress() const { return _pointerPress.Get(); }
    void SetPointerPress(GameObject* object) { _pointerPress = object; }
    // The top-most object hit when the pointer went down, handler or not.
    [[nodiscard]] GameObject* RawPointerPress() const { return _rawPointerPress.Get(); }
    void SetRawPointerPress(GameObject* object) { _rawPointerPress = object; }
    // The top-most object under the pointer now.
    [[nodiscard]] GameObject* PointerCurrentRaycast() const { return _currentRaycast.Get(); }
    void SetPointerCurrentRaycast(GameObject* object) { _currentRaycast = object; }

private:
    Vector2 _position{0.0f};
    Vector2 _pressPosition{0.0f};
    Ref<GameObject> _pointerPress;
    Ref<GameObject> _rawPointerPress;
    Ref<GameObject> _currentRaycast;
};

// Handler interfaces, implemented by components. The event system calls every component of
// the receiving object that implements the interface, in component order, and only while the
// component is active and enabled.

// The object became the selected object (EventSystem::SetSelectedGameObject).
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData& eventData) = 0;
};

// The object stopped being the selected object.
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& eventData) = 0;
};

// The primary pointer went down on the object (or on a child without its own handler).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// The primary pointer that went down on the object came up, wherever it is now.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// The primary pointer went down and came up on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine
