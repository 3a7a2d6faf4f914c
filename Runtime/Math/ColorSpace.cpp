#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Engine/EngineServices.h"

int GetActiveColorSpace()
{
    ActiveColorSpaceProvider provider = GetEngineServices().activeColorSpace;
    return provider != nullptr ? provider() : kUninitializedColorSpace;
}
