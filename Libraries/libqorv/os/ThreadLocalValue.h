#pragma once
// One pointer-sized value per thread, without a destructor: a thread's value simply vanishes
// when the thread ends.
#include <cstdint>
#include <pthread.h>
#include "Libraries/libqorv/os/NonCopyable.h"

namespace qorv::os
{
class ThreadLocalValue : qorv::utils::NonCopyable
{
public:
    ThreadLocalValue();
    ~ThreadLocalValue();

    // 0, or ERROR_GEN_FAILURE when the platform refuses (or had no key to give).
    int32_t SetValue(void* value);
    void* GetValue() const;

private:
    pthread_key_t m_Key;
    bool m_Valid;
};
} // namespace qorv::os
