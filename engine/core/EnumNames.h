#pragma once

#include <string_view>
#include <utility>

namespace engine {

// The names content gives an enumeration's values, read and written by the field codec.
// Specialise with SF_ENUM beside the enumeration; this header alone does not pull in the codec.
template <class E>
struct EnumNames;

}  // namespace engine

// Names an enumeration's values for content: SF_ENUM(CanvasType, {"GameUI", CanvasType::GameUI}, ...)
#define SF_ENUM(E, ...)                                                            \
    template <>                                                                    \
    struct engine::EnumNames<E> {                                                  \
        static constexpr std::pair<std::string_view, E> values[] = {__VA_ARGS__}; \
    }
