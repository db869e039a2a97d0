#include "engine/content/ContentJson.h"

#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {
// Line and column (1-based, columns in bytes) of the byte at `offset`.
void LineColumn(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Parser messages quote the bytes they met; keep them fit for a log line.
std::string Printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        out.push_back(u >= 0x20 && u < 0x7f ? c : '?');
    }
    return out;
}

// The offset of the first bracket that opens a level beyond the limit, or npos. The parser
// itself does not recurse, but copies, dumps and the builders that walk the result would.
std::size_t FindTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxContentJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}
// Tracks the keys of every open object while the parser runs, so a key named twice (which the
// parser would quietly resolve to its last value) is reported with the path of its object.
class DuplicateKeys {
public:
    bool operator()(int /*depth*/, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start:
                _open.emplace_back();
                break;
            case Event::object_end:
                if (!_open.empty()) _open.pop_back();
                break;
            case Event::key:
                if (!_open.empty() && _duplicate.empty() && !_open.back().insert(parsed.get<std::string>()).second) {
                    _duplicate = parsed.get<std::string>();
                }
                break;
            default:
                break;
        }
        return true;
    }
    [[nodiscard]] const std::string& Duplicate() const { return _duplicate; }

private:
    std::vector<std::unordered_set<std::string>> _open;
    std::string _duplicate;
};
}  // namespace

bool ParseContentJson(std::string_view text, std::string_view file, nlohmann::json& out, std::string& error) {
    std::size_t line = 0;
    std::size_t column = 0;
    if (const std::size_t deep = FindTooDeep(text); deep != std::string_view::npos) {
        LineColumn(text, deep, line, column);
        error = fmt::format("{}: line {}, column {}: nested deeper than {} levels", file, line, column, kMaxContentJsonDepth);
        return false;
    }
    try {
        DuplicateKeys duplicates;
        out = nlohmann::json::parse(text.begin(), text.end(), std::ref(duplicates));
        if (!duplicates.Duplicate().empty()) {
            error = fmt::format("{}: the key \"{}\" is named twice in one object", file, Printable(duplicates.Duplicate()));
            out = nlohmann::json();
            return false;
        }
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte counts from 1 and points at the last byte read.
        LineColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (const std::size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        error = fmt::format("{}: line {}, column {}: {}", file, line, column, Printable(what));
        return false;
    } catch (const nlohmann::json::exception& e) {
        error = fmt::format("{}: {}", file, Printable(e.what()));
        return false;
    }
    return true;
}

}  // namespace engine
