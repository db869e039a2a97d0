#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Limits every content file is held to, so that no file can make a reader recurse or allocate
// as deep or as much as it likes. Our own content stays far below them.
inline constexpr int kMaxContentJsonDepth = 256;            // nested arrays and objects
inline constexpr std::size_t kMaxContentFileBytes = 16u << 20;  // one file
inline constexpr int kMaxObjectDepth = 64;                  // game objects, template roots included

// Parses the text of a content file. On failure returns false with `error` reading
// "<file>: line L, column C: <what>" (a syntax error, or nesting beyond kMaxContentJsonDepth);
// the message holds printable ASCII only, whatever bytes the file had. Never throws.
bool ParseContentJson(std::string_view text, std::string_view file, nlohmann::json& out, std::string& error);

}  // namespace engine
