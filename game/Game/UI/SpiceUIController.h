#pragma once

#include "Game/UI/ResourceLabel.h"

// The Spice balance label of the heads-up display: a ResourceLabel of OnSpiceUpdated.
class SpiceUIController : public ResourceLabel {
protected:
    void OnEnable() override;
    void OnDisable() override;
};
