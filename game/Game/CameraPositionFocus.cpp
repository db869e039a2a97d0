/*
 * Registers the marker component under its name, with engine::Component as its base.
 */
#include "Game/CameraPositionFocus.h"
#include "engine/core/TypeBuilder.h"

SF_REGISTER_COMPONENT(CameraPositionFocus, "CameraPositionFocus", engine::Component);
