#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Logging/LogAssert.h"

CacheWriterBase::~CacheWriterBase() = default;

void* CacheWriterBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheWriterBase which does not support it", 0, __FILE__,
               __LINE__, kLogModeError);
    return nullptr;
}
