#include "Locator.h"

#include "Game/Scriptables/StatsCache.h"

void Locator::Reflect(engine::TypeBuilder<Locator>& type) {
    type.Field("CameraTransform", &Locator::CameraTransform)
        .Field("Camera", &Locator::Camera)
        .Field("FloatingUIParent", &Locator::FloatingUIParent)
        .Field("_statsCache", &Locator::_statsCache)
        .Field("NukeSandwormPanel", &Locator::NukeSandwormPanel);
}

DefaultNamespace::Game::Scriptables::StatsCache* Locator::StatsCache() const { return _statsCache.Get(); }

SF_REGISTER_COMPONENT(SingletonBehaviour<Locator>, "SingletonBehaviour<Locator>", engine::Component);
SF_REGISTER_COMPONENT(Locator, "Locator", SingletonBehaviour<Locator>);
