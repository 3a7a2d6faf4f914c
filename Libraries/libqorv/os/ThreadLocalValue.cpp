#include "Libraries/libqorv/os/ThreadLocalValue.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::os
{
ThreadLocalValue::ThreadLocalValue()
{
    m_Valid = pthread_key_create(&m_Key, nullptr) == 0;
    if (!m_Valid)
        SK_LOG_ERROR("Thread-local value: the system has no thread-local key left");
}

ThreadLocalValue::~ThreadLocalValue()
{
    if (m_Valid)
        pthread_key_delete(m_Key);
}

int32_t ThreadLocalValue::SetValue(void* value)
{
    if (!m_Valid || pthread_setspecific(m_Key, value) != 0)
        return ERROR_GEN_FAILURE;
    return ERROR_SUCCESS;
}

void* ThreadLocalValue::GetValue() const
{
    return m_Valid ? pthread_getspecific(m_Key) : nullptr;
}
} // namespace qorv::os
