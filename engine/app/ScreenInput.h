#pragma once

#include <optional>
#include <string>

#include "engine/app/ScriptPlayer.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;
class GameObject;

// The real input path as a person uses it: presses of one finger at reference pixels
// (1080x1920, origin top-left), and the points where world objects and UI buttons show.
// The script player and the built-in player both act through it, each with its own finger.
class ScreenInput final : public ScriptTarget {
public:
    ScreenInput(Engine& engine, int fingerId) : _engine(engine), _finger(fingerId) {}

    void Pointer(PointerPhase phase, Vector2 reference) override;
    // A world object's projected point, or a UI object's input rectangle centre.
    std::optional<Vector2> ObjectPoint(const std::string& nameOrPath) override;
    // The centre of the first active button of that name (or path) that a press there reaches;
    // else the first one's centre.
    std::optional<Vector2> ButtonPoint(const std::string& nameOrPath) override;
    void Pause(bool paused) override;
    void Focus(bool focused) override;
    void Quit() override;
    bool DebugAction(const std::string& name) override;
    // The first component of the object (in order) whose type or a base declares the method.
    bool CallMethod(const std::string& nameOrPath, const std::string& method) override;
    void Warn(const std::string& message) override;

    // The centre of `button` when a press there reaches it (or one of its children); empty
    // when it has no rectangle or something else lies on top.
    [[nodiscard]] std::optional<Vector2> PressablePoint(const GameObject& button) const;
    // True when a press at the reference point lands on a UI element.
    [[nodiscard]] bool OnUI(Vector2 reference) const;

    [[nodiscard]] Vector2 ToScreen(Vector2 reference) const;
    [[nodiscard]] Vector2 ToReference(Vector2 screenBottomLeft) const;

private:
    Engine& _engine;
    int _finger;
};

}  // namespace engine
