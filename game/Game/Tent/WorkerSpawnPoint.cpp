/*
 * Registers the spawn point component so content can name it.
 */
#include "Game/Tent/WorkerSpawnPoint.h"
#include "engine/core/TypeBuilder.h"

SF_REGISTER_COMPONENT(WorkerSpawnPoint, "WorkerSpawnPoint", engine::Component);
