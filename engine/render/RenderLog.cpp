#include "engine/render/RenderLog.h"

#include <spdlog/spdlog.h>

namespace engine {

void RenderLogWarning(std::string_view message) { spdlog::warn("render: {}", message); }

void RenderLogError(std::string_view message) { spdlog::error("render: {}", message); }

}  // namespace engine
