/*
 * Handles the single completion callback of an operation. InvokeCoroutine and CleanupCoroutine
 * both copy the stored fields, clear them and only then call out, so one registration is used at
 * most once whichever of them runs first.
 */
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"

void AsyncOperation::Release()
{
    ThreadSharedObject::Release(this, m_Label);
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback callback, Object* object, void* userData,
                                          CleanupCallback cleanup)
{
    // An earlier registration is overwritten without its clean-up being called.
    m_CoroutineCallback = callback;
    // An id is kept instead of the pointer, so the object may be destroyed while the operation is
    // still running.
    m_CoroutineObjectID = object != nullptr ? object->GetInstanceID() : 0;
    m_CoroutineUserData = userData;
    m_CoroutineCleanup = cleanup;
}

int AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return 0;
    // Forgotten first: a callback that waits on the operation again sets a new one.
    const CoroutineCallback callback = m_CoroutineCallback;
    const CleanupCallback cleanup = m_CoroutineCleanup;
    void* const userData = m_CoroutineUserData;
    const int32_t objectID = m_CoroutineObjectID;
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (Object* object = DereferencePPtr(objectID))
        callback(object, userData);
    // Runs even when the object is gone, so the user data still gets its clean-up.
    if (cleanup != nullptr)
        cleanup(userData);
    return 0;
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    const CleanupCallback cleanup = m_CoroutineCleanup;
    void* const userData = m_CoroutineUserData;
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
    if (cleanup != nullptr)
        cleanup(userData);
}

void SetAsyncOperationPriorityFromScript(AsyncOperation& operation, int32_t priority)
{
    if (priority < 0)
    {
        LogMessage("Priority can't be set to negative value", 0, __FILE__, __LINE__, kLogModeErrorAndScript);
        // A priority of -5 is logged and then passed on as 0.
        priority = 0;
    }
    operation.SetPriority(priority);
}
