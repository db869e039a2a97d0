#pragma once

// Texts taken from files can hold any bytes; the log and the report only take valid UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// `text` with every byte that does not belong to a well-formed UTF-8 sequence (overlong forms,
// surrogates and values past U+10FFFF included) replaced by U+FFFD.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

// At most `maxBytes` of `text` as valid UTF-8, with "..." when cut: a file's text quoted in a log line.
[[nodiscard]] std::string Excerpt(std::string_view text, std::size_t maxBytes = 40);

// True when `text` is well-formed UTF-8.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

}  // namespace engine
