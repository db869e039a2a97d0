/*
 * Registers the stand point component, whose whole behaviour is in its header.
 */
#include "Game/Harvester/WorkerStandPoint.h"
#include "engine/core/TypeBuilder.h"

SF_REGISTER_COMPONENT(WorkerStandPoint, "WorkerStandPoint", engine::Component);
