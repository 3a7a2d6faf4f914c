#include "Runtime/Math/ColorSpace.h"

namespace
{
ActiveColorSpaceProvider s_Provider = nullptr;
}

int GetActiveColorSpace()
{
    return s_Provider != nullptr ? s_Provider() : kUninitializedColorSpace;
}

void SetActiveColorSpaceProvider(ActiveColorSpaceProvider provider)
{
    s_Provider = provider;
}
