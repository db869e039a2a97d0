#pragma once

#include <string_view>

namespace engine {

// The render layer's only route to the log, so switching the logging backend touches one file.
void RenderLogWarning(std::string_view message);
void RenderLogError(std::string_view message);

}  // namespace engine
