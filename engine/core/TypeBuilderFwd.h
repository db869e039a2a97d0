#pragma once

// Forward declarations of the reflection builders, for headers that only declare a Reflect:
// they need not pull in the field codec, the JSON library and the content layer.
namespace engine {
template <class T>
class TypeBuilder;
template <class T>
struct RecordBuilder;
}  // namespace engine
