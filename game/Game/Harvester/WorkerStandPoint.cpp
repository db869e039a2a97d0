#include "Game/Harvester/WorkerStandPoint.h"

SF_REGISTER_COMPONENT(WorkerStandPoint, "WorkerStandPoint", engine::Component);
