#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
// Constant-initialised, so handlers registered by static constructors of other files are
// never lost to initialisation order.
constinit EngineCallbacks s_EngineCallbacks;
} // namespace

EngineCallbacks& EngineCallbacks::Get()
{
    return s_EngineCallbacks;
}
