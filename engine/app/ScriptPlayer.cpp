/*
 * Validates a JSON script, sorts its events by time and splits them into two queues: pointer
 * gestures, which must take turns, and application events, which do not. BeforeFrame then runs
 * once per frame: it fires the application events that are due, and afterwards either advances the
 * current gesture or starts the next due one. Begin does the dispatch for both queues, calling the
 * target directly or filling in the current gesture. Parsing has to succeed before playback, and
 * playback expects game time that does not run backwards, because both queues are read with
 * forward-only cursors.
 */
#include "engine/app/ScriptPlayer.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/services/JsonReader.h"

namespace engine {

namespace {
using Json = nlohmann::json;
using Kind = ScriptPlayer::Event::Kind;

// A script is an array of flat event objects; these bounds leave room for hours of events while
// a runaway or hostile file is refused before anything walks it.
constexpr JsonLimits kScriptLimits{.maxBytes = 4u << 20, .maxDepth = 4, .maxString = 4096};

// Holds references to the caller's file name and error string, so it must not outlive the Parse
// call. Each check writes the error itself and returns false, which lets callers chain checks with
// || and report the first fault.
struct Parser {
    const std::string& file;
    std::string& error;

    // Returns false in every case so that callers can return its result directly. For file
    // "a.json", index 2 and key "at" the text starts "a.json: /2/at: "; with an empty key, for
    // faults of the whole event, it starts "a.json: /2: ".
    bool Fail(size_t index, std::string_view key, std::string_view message) {
        error = key.empty() ? fmt::format("{}: /{}: {}", file, index, message)
                            : fmt::format("{}: /{}/{}: {}", file, index, key, message);
        return false;
    }
    bool Point(const Json& e, size_t i, const char* key, Vector2& out) {
        const auto it = e.find(key);
        // The order of the tests matters: the elements are read only once the value is known to be
        // an array of exactly two.
        if (it == e.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
            return Fail(i, key, "expected a point [x, y] in reference pixels");
        }
        out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        return true;
    }
    // The key must be present: the iterator is dereferenced without an end test, so callers check
    // with contains first.
    bool Name(const Json& e, size_t i, const char* key, std::string& out) {
        const auto it = e.find(key);
        if (!it->is_string() || it->get<std::string>().empty()) return Fail(i, key, "expected a name or hierarchy path");
        out = it->get<std::string>();
        return true;
    }
    bool Duration(const Json& e, size_t i, double& out) {
        const auto it = e.find("duration");
        // Zero is accepted and makes the gesture behave like a tap; a missing or negative duration
        // is refused.
        if (it == e.end() || !it->is_number() || it->get<double>() < 0) return Fail(i, "duration", "expected a duration in seconds");
        out = it->get<double>();
        return true;
    }
    // Exactly one of "screen", "object", "button" names where a pointer gesture lands.
    bool Where(const Json& e, size_t i, ScriptPlayer::Event& ev) {
        // Adds the three presence flags, so both none (0) and a mix such as "screen" with "button"
        // (2) are refused.
        const int count = static_cast<int>(e.contains("screen")) + static_cast<int>(e.contains("object")) +
                          static_cast<int>(e.contains("button"));
        if (count != 1) return Fail(i, "", "expected exactly one of \"screen\", \"object\" or \"button\"");
        if (e.contains("screen")) {
            Vector2 p;
            if (!Point(e, i, "screen", p)) return false;
            ev.screen = p;
            return true;
        }
        if (e.contains("object")) return Name(e, i, "object", ev.object);
        return Name(e, i, "button", ev.button);
    }
};
}  // namespace

bool ScriptPlayer::Load(const std::filesystem::path& file, ScriptPlayer& player, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the script";
        return false;
    }
    // One byte past the limit is enough for the reader to refuse the file as too large.
    std::string text(kScriptLimits.maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Hitting the end of the file early is the normal case here, so the stream state is not
    // tested; the count of bytes read gives the true length.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return Parse(text, file.string(), player, error);
}

// Events are collected in a local list and the player is replaced only after every one has passed,
// so a failed parse leaves the player as it was.
bool ScriptPlayer::Parse(const std::string& text, const std::string& fileName, ScriptPlayer& player, std::string& error) {
    std::string reason;
    const std::optional<Json> parsed = JsonReader::Parse(text, kScriptLimits, reason);
    if (!parsed) {
        error = fmt::format("{}: not valid JSON: {}", fileName, reason);
        return false;
    }
    const Json& j = *parsed;
    if (!j.is_array()) {
        error = fileName + ": /: expected an array of events";
        return false;
    }
    Parser p{fileName, error};
    std::vector<Event> events;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        if (!e.is_object()) return p.Fail(i, "", "expected an event object");
        Event ev;
        // The contains test has to come first: the event is const, and operator[] on a const JSON
        // object must not be given an absent key.
        if (!e.contains("at") || !e["at"].is_number() || e["at"].get<double>() < 0) {
            return p.Fail(i, "at", "expected a time in seconds");
        }
        ev.at = e["at"].get<double>();
        if (!e.contains("do") || !e["do"].is_string()) return p.Fail(i, "do", "expected an action name");
        const std::string action = e["do"].get<std::string>();
        if (action == "tap") {
            ev.kind = Kind::Tap;
            if (!p.Where(e, i, ev)) return false;
        } else if (action == "click") {
            ev.kind = Kind::Click;
            // Unlike a tap, a click accepts only a button; a "screen" or "object" key beside it is
            // not read.
            if (!e.contains("button")) return p.Fail(i, "button", "expected the button to click");
            if (!p.Name(e, i, "button", ev.button)) return false;
        } else if (action == "hold") {
            ev.kind = Kind::Hold;
            if (!p.Where(e, i, ev) || !p.Duration(e, i, ev.duration)) return false;
        } else if (action == "swipe") {
            ev.kind = Kind::Swipe;
            if (!p.Point(e, i, "from", ev.from) || !p.Point(e, i, "to", ev.to) || !p.Duration(e, i, ev.duration)) return false;
        } else if (action == "pause") {
            ev.kind = Kind::Pause;
        } else if (action == "resume") {
            ev.kind = Kind::Resume;
        } else if (action == "focus-lost") {
            ev.kind = Kind::FocusLost;
        } else if (action == "focus-gained") {
            ev.kind = Kind::FocusGained;
        } else if (action == "quit") {
            ev.kind = Kind::Quit;
        } else if (action == "debug") {
            ev.kind = Kind::Debug;
            if (!e.contains("option")) return p.Fail(i, "option", "expected the debug option's name");
            if (!p.Name(e, i, "option", ev.option)) return false;
        } else if (action == "call") {
            ev.kind = Kind::Call;
            if (!e.contains("object")) return p.Fail(i, "object", "expected the object whose method is called");
            if (!e.contains("method")) return p.Fail(i, "method", "expected the method's name");
            if (!p.Name(e, i, "object", ev.object) || !p.Name(e, i, "method", ev.method)) return false;
        } else {
            return p.Fail(i, "do",
                          fmt::format("unknown action \"{}\" (tap, click, hold, swipe, pause, resume, focus-lost, "
                                      "focus-gained, quit, debug, call)",
                                      action));
        }
        events.push_back(std::move(ev));
    }
    // Stability keeps events with equal times in file order, so a script can list a pause and then
    // a resume at the same second and rely on that sequence.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    // Assigning a fresh player also resets both cursors and drops a gesture in progress, so a
    // reused player starts from the beginning.
    player = ScriptPlayer();
    for (auto& e : events) {
        // Each queue keeps the sorted order, since events are handed out in sequence.
        const bool pointer = e.kind == Kind::Tap || e.kind == Kind::Click || e.kind == Kind::Hold || e.kind == Kind::Swipe;
        (pointer ? player._gestures : player._appEvents).push_back(std::move(e));
    }
    return true;
}

void ScriptPlayer::BeforeFrame(double gameTime, ScriptTarget& target) {
    // Summed frame times can land just short of a round value: an event at 2.0 still fires in a
    // frame that starts at 1.9999995.
    constexpr double kTolerance = 1e-6;
    // Every due application event runs in this frame, before the pointer is touched, so an event
    // due at the same time as a gesture takes effect first.
    while (_nextApp < _appEvents.size() && _appEvents[_nextApp].at <= gameTime + kTolerance) {
        Begin(_appEvents[_nextApp++], gameTime, target);
    }
    if (_gesture) {
        Gesture& g = *_gesture;
        // The share of the gesture that has passed: a swipe begun at 9.0 lasting 0.3 is at 0.5
        // when the time is 9.15, halfway between its ends. A zero duration counts as complete,
        // which avoids dividing by zero, and the clamp stops a late frame from overshooting the
        // end.
        const double t = g.duration > 0 ? std::clamp((gameTime - g.start) / g.duration, 0.0, 1.0) : 1.0;
        const Vector2 point = g.from + (g.to - g.from) * static_cast<float>(t);
        if (!g.pressed) {
            target.Pointer(ScriptTarget::PointerPhase::Down, g.from);
            g.pressed = true;
        } else if (gameTime + kTolerance >= g.start + g.duration) {
            // The release gets a frame of its own; the next gesture starts after it.
            target.Pointer(ScriptTarget::PointerPhase::Up, g.to);
            _gesture.reset();
        } else {
            // Sent in each frame between press and release, also for a hold, whose two ends are
            // equal, so the finger is reported at the same place again.
            target.Pointer(ScriptTarget::PointerPhase::Move, point);
        }
        return;
    }
    // Loops because Begin may start nothing when its target cannot be found; the next due gesture
    // then gets its chance in the same frame. The first one that does start ends the loop.
    while (_nextGesture < _gestures.size() && _gestures[_nextGesture].at <= gameTime + kTolerance) {
        const Event& e = _gestures[_nextGesture++];
        Begin(e, gameTime, target);
        if (_gesture) {
            // Pressing in the frame the gesture begins means even a tap spans two frames: down
            // now, up at the next call.
            target.Pointer(ScriptTarget::PointerPhase::Down, _gesture->from);
            _gesture->pressed = true;
            return;
        }
    }
}

void ScriptPlayer::Begin(const Event& e, double gameTime, ScriptTarget& target) {
    // Resolves the position when the event plays, not when the script loads, so it finds the
    // object where it is at that moment. Parsing guarantees that one kind of target is set, so the
    // button is the remaining case and needs no test of its own.
    auto locate = [&](const Event& ev) -> std::optional<Vector2> {
        if (ev.screen) return ev.screen;
        if (!ev.object.empty()) {
            auto p = target.ObjectPoint(ev.object);
            if (!p) target.Warn(fmt::format("Script: no object \"{}\" to tap at {:.2f} s; skipped", ev.object, ev.at));
            return p;
        }
        auto p = target.ButtonPoint(ev.button);
        if (!p) target.Warn(fmt::format("Script: no button \"{}\" to press at {:.2f} s; skipped", ev.button, ev.at));
        return p;
    };
    switch (e.kind) {
        case Kind::Tap:
        case Kind::Click:
        case Kind::Hold: {
            const auto p = locate(e);
            // Leaving without a gesture is what skips the event; the warning has already been
            // given by the lookup.
            if (!p) return;
            // Starts at the frame's time rather than the event's, so a delayed gesture keeps its
            // full length: a 1.0 s hold due at 5.0 that has to wait until 5.5 is released in the
            // first frame at or after 6.5.
            _gesture = Gesture{*p, *p, gameTime, e.kind == Kind::Hold ? e.duration : 0.0, false};
            return;
        }
        // The ends come straight from the script, so a swipe needs no lookup and cannot be
        // skipped.
        case Kind::Swipe: _gesture = Gesture{e.from, e.to, gameTime, e.duration, false}; return;
        case Kind::Pause: target.Pause(true); return;
        case Kind::Resume: target.Pause(false); return;
        case Kind::FocusLost: target.Focus(false); return;
        case Kind::FocusGained: target.Focus(true); return;
        case Kind::Quit: target.Quit(); return;
        case Kind::Debug:
            // An unknown name only produces a warning; the rest of the script goes on.
            if (!target.DebugAction(e.option)) {
                target.Warn(fmt::format("Script: no debug option \"{}\" at {:.2f} s; skipped", e.option, e.at));
            }
            return;
        case Kind::Call:
            // False covers a missing object as well as a missing method, so the one warning names
            // both.
            if (!target.CallMethod(e.object, e.method)) {
                target.Warn(fmt::format("Script: no method \"{}\" on \"{}\" at {:.2f} s; skipped", e.method, e.object, e.at));
            }
            return;
    }
}

}  // namespace engine
