/*
 * Writes each balance given to HandleMoneyUpdated into the bound text, floored at zero first, so
 * -5 reaches KiloFormat as 0.
 */
#include "Game/UI/ResourceLabel.h"

#include <algorithm>

#include "Utilities/Extensions.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Text.h"

void ResourceLabel::Reflect(engine::TypeBuilder<ResourceLabel>& type) { type.Field("_text", &ResourceLabel::_text); }

void ResourceLabel::HandleMoneyUpdated(int money) {
    if (_text) _text->SetText(Velt::Game::Extensions::KiloFormat(std::max(0, money)));
}

SF_REGISTER_COMPONENT(ResourceLabel, "ResourceLabel", engine::Component);
