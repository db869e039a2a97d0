#include "Game/Scriptables/Stat.h"

#include <cstddef>

#include "Utilities/GeneratorMath.h"
#include "engine/core/TypeBuilder.h"

namespace DefaultNamespace::Game::Scriptables {

using Velt::Game::GeneratorMath;

void StatConfigData::Reflect(engine::RecordBuilder<StatConfigData>& r) {
    r.Field("Stat", &StatConfigData::Stat).Field("UpgradePrice", &StatConfigData::UpgradePrice);
}

void Stat::Reflect(engine::TypeBuilder<Stat>& type) {
    type.Field("Level", &Stat::_level)
        .Field("StatConfigData", &Stat::_statConfigData)
        .Field("BaseCost", &Stat::_baseCost)
        .Field("exponent", &Stat::_exponent)
        .Field("StatBaseCost", &Stat::_statBaseCost)
        .Field("StatExponent", &Stat::_statExponent);
}

void Stat::GrowTo(int count) {
    if (static_cast<std::size_t>(count) > _statConfigData.size()) {
        _statConfigData.resize(static_cast<std::size_t>(count));
    }
}

void Stat::UpgradePrice(int count) {
    if (count <= 0) {
        return;
    }
    GrowTo(count);
    for (int i = 0; i < count; ++i) {
        _statConfigData[static_cast<std::size_t>(i)].UpgradePrice = GeneratorMath::GeometricTerm(_baseCost, _exponent, i);
    }
}

void Stat::SetStat(int count) {
    if (count <= 0) {
        return;
    }
    GrowTo(count);
    for (int i = 0; i < count; ++i) {
        _statConfigData[static_cast<std::size_t>(i)].Stat =
            static_cast<float>(GeneratorMath::GeometricTerm(_statBaseCost, _statExponent, i));
    }
}

void Stat::ResetLevel() { _level = 1; }

SF_REGISTER_ASSET(Stat, "DefaultNamespace.Game.Scriptables.Stat", engine::DataAsset);

}  // namespace DefaultNamespace::Game::Scriptables
