#include "engine/content/ContentJson.h"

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
        out = nlohmann::json::parse(text.begin(), text.end());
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
