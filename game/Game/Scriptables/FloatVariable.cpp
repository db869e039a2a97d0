/*
 * Exposes the stored float to content as "Value" and registers the asset type that shares it.
 */
#include "Game/Scriptables/FloatVariable.h"

#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

void FloatVariable::Reflect(engine::TypeBuilder<FloatVariable>& type) { type.Field("Value", &FloatVariable::_value); }

SF_REGISTER_ASSET(FloatVariable, "DefaultNamespace.Game.Scriptables.FloatVariable", engine::DataAsset);

}  // namespace DefaultNamespace::Game::Scriptables
