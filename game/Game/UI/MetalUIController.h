#pragma once

#include "Game/UI/ResourceLabel.h"

// The Metal balance label of the heads-up display: a ResourceLabel of OnMetalUpdated.
class MetalUIController : public ResourceLabel {
protected:
    void OnEnable() override;
    void OnDisable() override;
};
