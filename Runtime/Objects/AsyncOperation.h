#pragma once
// AsyncOperation: the reference-counted base of every engine operation that completes over several
// frames and that scripts poll or wait on (is it done, how far is it, its priority, may its scene
// become active). Holders (the creator, a queue, a waiting coroutine, the script wrapper) each
// keep one reference; the last Release destroys the operation.
//
// A waiting coroutine is the operation's one completion callback: the owner marks the operation
// done, calls InvokeCoroutine (which calls it at most once) and releases its reference.
//
//   op->SetCoroutineCallback(&Resume, behaviour, coroutine, &ReleaseCoroutine);
//   ...                                  // the owner, on the main thread, when the work is done:
//   op->InvokeCoroutine();               // Resume(behaviour, coroutine), then ReleaseCoroutine
//   op->Release();
//
// Thread rules: references change atomically from any thread; the callback runs on the main
// thread.
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class Object;

class AsyncOperation : public ThreadSharedObject
{
public:
    using CoroutineCallback = void (*)(Object* object, void* userData);
    using CleanupCallback = void (*)(void* userData);

    // `label` is the one the operation was allocated with; the last Release frees it there.
    explicit AsyncOperation(MemLabelId label) : m_Label(label) {}
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}
    // Drops one reference; the last one destroys the operation.
    virtual void Release();

    // Stores the callback, the object it is meant for (by instance id), the user data and the
    // clean-up; all null clears it.
    void SetCoroutineCallback(CoroutineCallback callback, Object* object, void* userData,
                              CleanupCallback cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // With a callback set: calls it with the stored object (resolved by id, loaded if need be)
    // when that object still exists, then the clean-up, then forgets the callback. Returns 0.
    int InvokeCoroutine();
    // With a callback set: calls only the clean-up and forgets the callback.
    void CleanupCoroutine();

protected:
    ~AsyncOperation() override = default;

private:
    MemLabelId m_Label;
    CoroutineCallback m_CoroutineCallback = nullptr;
    CleanupCallback m_CoroutineCleanup = nullptr;
    void* m_CoroutineUserData = nullptr;
    int32_t m_CoroutineObjectID = 0;
};

// The script API's priority setter: a negative value logs "Priority can't be set to negative
// value" and stores 0.
void SetAsyncOperationPriorityFromScript(AsyncOperation& operation, int32_t priority);

// A callback that fires once: Fire calls the function with the user data and disarms the record;
// a disarmed record does nothing.
struct OneShotCallback
{
    bool armed = false;
    void (*function)(void* userData) = nullptr;
    void* userData = nullptr;

    void Arm(void (*callback)(void*), void* data)
    {
        function = callback;
        userData = data;
        armed = true;
    }
    void Fire()
    {
        if (!armed)
            return;
        armed = false;
        if (function != nullptr)
            function(userData);
    }
};
