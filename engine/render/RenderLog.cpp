/*
 * Puts "render: " in front of each message and hands it to Log.
 */
#include "engine/render/RenderLog.h"

#include "engine/services/Log.h"

namespace engine {

void RenderLogWarning(std::string_view message) { Log::Warning("render: {}", message); }

void RenderLogError(std::string_view message) { Log::Error("render: {}", message); }

}  // namespace engine
