/*
 * Parse passes the text to nlohmann's event parser, and the builder turns each event into a piece
 * of the document, so a bound is checked when the piece arrives and not after the whole tree
 * exists. Values and new containers go through Place, which picks their spot from the stack of
 * open containers; closing a container just pops that stack. The builder keeps references to
 * Parse's root, limits and error text, so it must not outlive that call.
 */
#include "engine/services/JsonReader.h"

#include <exception>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/services/Utf8.h"

namespace engine {
namespace {

using nlohmann::json;

std::string Quoted(std::string_view text) { return "\"" + Excerpt(text) + "\""; }

// Builds the document from the parser's events without recursion; stops at the first bound
// the text crosses (returning false ends the parse).
class BoundedBuilder {
public:
    BoundedBuilder(json& root, const JsonLimits& limits, std::string& error)
        : _root(root), _limits(limits), _error(error) {}

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(json::number_integer_t value) { return Value(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Value(value); }
    bool number_float(json::number_float_t value, const json::string_t& /*text*/) { return Value(value); }
    bool string(json::string_t& value) {
        if (!FitsString(value, "a string")) return false;
        return Value(std::move(value));
    }
    // JSON text has no binary values, but the parser interface requires this handler.
    bool binary(json::binary_t& /*value*/) {
        _error = "binary data";
        return false;
    }
    bool start_object(std::size_t /*elements*/) { return Open(json::object()); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t /*elements*/) { return Open(json::array()); }
    bool end_array() { return Close(); }
    bool key(json::string_t& name) {
        if (!FitsString(name, "a key")) return false;
        json& object = *_open.back();
        // This test must come before operator[], which would return the existing member and let
        // the second value replace the first.
        if (object.contains(name)) {
            _error = fmt::format("the key {} appears twice in one object", Quoted(name));
            return false;
        }
        // Creates the member as null; the parser's next event is its value, which Place writes
        // through this pointer.
        _slot = &object[name];
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/, const nlohmann::detail::exception& e) {
        _error = ValidUtf8(e.what());
        return false;
    }

private:
    bool FitsString(const json::string_t& text, std::string_view what) {
        if (text.size() <= _limits.maxString) return true;
        _error = fmt::format("{} of {} bytes, longer than the {} accepted", what, text.size(), _limits.maxString);
        return false;
    }

    // Where the next value goes: the root, the end of the open array, or the slot of the last key.
    json* Place(json value) {
        if (_open.empty()) {
            _root = std::move(value);
            return &_root;
        }
        json& parent = *_open.back();
        if (parent.is_array()) {
            // Growing the array may move earlier elements, but none of them is still in _open: a
            // child is closed before its parent gets another value.
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *_slot = std::move(value);
        return _slot;
    }

    bool Value(json value) {
        Place(std::move(value));
        return true;
    }

    bool Open(json container) {
        // Only containers count. With maxDepth 16, the sixteenth nested one passes (15 + 1) and
        // the seventeenth is refused (16 + 1).
        if (_open.size() + 1 > _limits.maxDepth) {
            _error = fmt::format("nested deeper than the {} levels accepted", _limits.maxDepth);
            return false;
        }
        // The stack needs the address of the container inside the document, since the argument has
        // been moved from.
        _open.push_back(Place(std::move(container)));
        return true;
    }

    bool Close() {
        _open.pop_back();
        return true;
    }

    json& _root;
    const JsonLimits& _limits;
    std::string& _error;
    std::vector<json*> _open;  // the containers being filled, outermost first
    json* _slot = nullptr;
};

}  // namespace

std::optional<nlohmann::json> JsonReader::Parse(std::string_view text, const JsonLimits& limits, std::string& error) {
    if (text.size() > limits.maxBytes) {
        error = fmt::format("{} bytes, more than the {} accepted", text.size(), limits.maxBytes);
        return std::nullopt;
    }
    json root;
    BoundedBuilder builder(root, limits, error);
    bool parsed = false;
    try {
        // Text left over after the root value is a syntax error too, because sax_parse is strict
        // by default.
        parsed = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        error = ValidUtf8(e.what());
        return std::nullopt;
    }
    if (!parsed) {
        if (error.empty()) error = "not valid JSON";
        return std::nullopt;
    }
    return root;
}

}  // namespace engine
