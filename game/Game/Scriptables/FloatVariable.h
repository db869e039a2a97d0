#pragma once

#include "engine/content/AssetDatabase.h"
#include "engine/core/TypeBuilderFwd.h"

namespace DefaultNamespace::Game::Scriptables {

// One shared live float: the current value of an upgradeable stat (harvest duration, output per
// cycle, worker movement speed). The owning building writes it; workers and panels read it
// through the shared asset. Changes live in memory for the run and are never written back.
class FloatVariable : public engine::DataAsset {
public:
    static void Reflect(engine::TypeBuilder<FloatVariable>& type);

    [[nodiscard]] float Value() const { return _value; }
    void SetValue(float value) { _value = value; }

    // Anywhere a float is expected, the variable stands for its value.
    operator float() const { return _value; }  // NOLINT(google-explicit-constructor)

private:
    float _value = 0.0f;
};

}  // namespace DefaultNamespace::Game::Scriptables
