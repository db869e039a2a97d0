#pragma once

#include "App/Singleton.h"

namespace Velt::App::Managers::App {

// Put beside the persistent scene's UI event system: the object then survives level loads, and
// a second copy destroys itself.
class EventSystemSingleton : public ::Singleton<EventSystemSingleton> {};

}  // namespace Velt::App::Managers::App
