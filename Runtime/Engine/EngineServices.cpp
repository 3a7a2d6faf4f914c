/*
 * Holds the process-wide service record and tests a slot for null by its byte offset.
 */
#include "Runtime/Engine/EngineServices.h"
#include <cstring>

namespace
{
constinit EngineServices s_Services;
}

EngineServices& GetEngineServices()
{
    return s_Services;
}

bool IsServiceSlotFilled(const ServiceSlot& slot)
{
    if (slot.offset > sizeof(EngineServices) - sizeof(void*))
        return false;
    uintptr_t value;
    // Copied as bytes because the slots have different pointer types.
    std::memcpy(&value, reinterpret_cast<const char*>(&s_Services) + slot.offset, sizeof(value));
    return value != 0;
}
