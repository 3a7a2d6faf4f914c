/*
 * Holds one shared text that is read and replaced under a single mutex, and is created by
 * whichever call comes first.
 */
#include "Runtime/Utilities/SystemCopyBuffer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
struct CopyBuffer
{
    EngineString text{kMemUtility};
};

// Created on first use; freed in the start-up registry's clean-up pass.
RuntimeStatic<CopyBuffer>& CopyBufferStatic()
{
    static RuntimeStatic<CopyBuffer> buffer("Utilities", "SystemCopyBuffer", kMemUtility,
                                            kRuntimeStaticCreateOnFirstUse);
    return buffer;
}

Mutex& CopyBufferMutex()
{
    static Mutex mutex;
    return mutex;
}
} // namespace

EngineString GetSystemCopyBuffer()
{
    Mutex::AutoLock lock(CopyBufferMutex());
    // The copy is made while the lock is held, so a later SetSystemCopyBuffer cannot alter the
    // string the caller receives.
    return EngineString(CopyBufferStatic()->text, kMemString);
}

void SetSystemCopyBuffer(const char* text)
{
    Mutex::AutoLock lock(CopyBufferMutex());
    CopyBufferStatic()->text.assign(text);
}
