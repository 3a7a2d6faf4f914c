#include "Runtime/Objects/TimeClocks.h"

namespace
{
ITimeClocks* gTimeClocks = nullptr;
} // namespace

ITimeClocks* GetITimeClocks()
{
    return gTimeClocks;
}

void SetITimeClocks(ITimeClocks* clocks)
{
    gTimeClocks = clocks;
}
