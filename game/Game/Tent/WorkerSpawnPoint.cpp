#include "Game/Tent/WorkerSpawnPoint.h"

SF_REGISTER_COMPONENT(WorkerSpawnPoint, "WorkerSpawnPoint", engine::Component);
