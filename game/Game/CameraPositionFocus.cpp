#include "Game/CameraPositionFocus.h"

SF_REGISTER_COMPONENT(CameraPositionFocus, "CameraPositionFocus", engine::Component);
