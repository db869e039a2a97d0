#pragma once

// Parses JSON from outside files (saves, preferences) within fixed bounds.
//
//   std::string error;
//   std::optional<nlohmann::json> value = engine::JsonReader::Parse(text, engine::JsonLimits{}, error);
//
// Refused, with the reason in `error`: a syntax error (with its byte position), more text than
// `maxBytes`, nesting deeper than `maxDepth` (the root value is depth 1), a string or key longer
// than `maxString` bytes, and an object that names a key twice. Nothing recurses as deep as
// the text does, so a hostile file cannot exhaust the stack, and nothing here throws.
// The error text is valid UTF-8 (parts of the input it quotes are repaired).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonLimits {
    std::size_t maxBytes = 1 << 20;
    std::size_t maxDepth = 16;
    std::size_t maxString = 1 << 16;
};

class JsonReader {
public:
    [[nodiscard]] static std::optional<nlohmann::json> Parse(std::string_view text, const JsonLimits& limits,
                                                             std::string& error);
};

}  // namespace engine
