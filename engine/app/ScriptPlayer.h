#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// What a script acts on: the application implements it over the real input path.
// Points are in reference pixels (1080x1920, origin top-left).
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    enum class PointerPhase { Down, Move, Up };
    virtual void Pointer(PointerPhase phase, Vector2 referencePoint) = 0;
    // The projected point of a world object, or of a UI button's centre; empty when absent.
    virtual std::optional<Vector2> ObjectPoint(const std::string& nameOrPath) = 0;
    virtual std::optional<Vector2> ButtonPoint(const std::string& nameOrPath) = 0;
    virtual void Pause(bool paused) = 0;
    virtual void Focus(bool focused) = 0;
    virtual void Quit() = 0;
    // Runs the debug panel's action of that name; false when there is none.
    virtual bool DebugAction(const std::string& name) = 0;
    // Runs a bindable method (one that authored events such as a button's click can call) of a
    // component of the object; false when the object or the method is absent.
    virtual bool CallMethod(const std::string& nameOrPath, const std::string& method) = 0;
    virtual void Warn(const std::string& message) = 0;
};

// Timed input events read from a JSON script and played frame by frame:
//   [{"at": 6.0, "do": "tap", "screen": [540, 960]}, {"at": 7.0, "do": "tap", "object": "Tent"},
//    {"at": 8.0, "do": "click", "button": "AssignButton"},
//    {"at": 9.0, "do": "swipe", "from": [x, y], "to": [x, y], "duration": 0.3},
//    {"at": 10.0, "do": "hold", "button": "UpgradeButton", "duration": 1.0},
//    {"at": 11.0, "do": "debug", "option": "Reset Game"},
//    {"at": 12.0, "do": "call", "object": "GameManager", "method": "NextLevelCallback"},
//    {"do": "pause"|"resume"|"focus-lost"|"focus-gained"|"quit", "at": ...}]
// A tap presses in the frame its time comes and releases in the next; a hold or swipe keeps
// the pointer down for its duration. One gesture plays at a time; a gesture due while another
// plays starts in the frame after that one's release. Pause, resume, focus, quit, debug
// options and calls happen when due, gesture or not.
class ScriptPlayer {
public:
    struct Event {
        enum class Kind { Tap, Click, Hold, Swipe, Pause, Resume, FocusLost, FocusGained, Quit, Debug, Call };
        Kind kind = Kind::Tap;
        double at = 0.0;
        std::optional<Vector2> screen;
        std::string object;
        std::string button;
        std::string option;  // debug: the action's name
        std::string method;  // call: the method's name
        Vector2 from{0.0f};
        Vector2 to{0.0f};
        double duration = 0.0;
    };

    // Parses a script; on failure `error` names the file and the JSON position of the fault.
    static bool Load(const std::filesystem::path& file, ScriptPlayer& player, std::string& error);
    static bool Parse(const std::string& text, const std::string& fileName, ScriptPlayer& player, std::string& error);

    // Called once before each frame with the game time that frame starts at.
    void BeforeFrame(double gameTime, ScriptTarget& target);
    // A gesture holds the pointer (from its press to its release).
    [[nodiscard]] bool Pressing() const { return _gesture.has_value(); }
    [[nodiscard]] bool Finished() const {
        return _nextGesture >= _gestures.size() && _nextApp >= _appEvents.size() && !_gesture;
    }

private:
    struct Gesture {
        Vector2 from{0.0f};
        Vector2 to{0.0f};
        double start = 0.0;
        double duration = 0.0;
        bool pressed = false;
    };
    void Begin(const Event& e, double gameTime, ScriptTarget& target);

    std::vector<Event> _gestures;   // sorted by time, stable
    std::vector<Event> _appEvents;  // sorted by time, stable
    size_t _nextGesture = 0;
    size_t _nextApp = 0;
    std::optional<Gesture> _gesture;
};

}  // namespace engine
