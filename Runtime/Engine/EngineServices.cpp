#include "Runtime/Engine/EngineServices.h"

namespace
{
constinit EngineServices s_Services;
}

EngineServices& GetEngineServices()
{
    return s_Services;
}
