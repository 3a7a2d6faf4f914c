#include "Runtime/Audio/ScriptAudioBuffers.h"
#include <algorithm>
#include <cstring>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Cil/ScriptingBindings.h"

namespace
{
int32_t LengthOf(QorvArray* array)
{
    return array != nullptr ? array->maxLength : 0;
}

int32_t NewPinnedArray(int32_t length)
{
    return Scripting::NewGCHandle(
        reinterpret_cast<QorvObject*>(Scripting::NewArray(qorv_defaults.singleClass, length)));
}
} // namespace

ScriptAudioBuffers::~ScriptAudioBuffers()
{
    Scripting::FreeGCHandle(m_ClipHandle);
    Scripting::FreeGCHandle(m_FilterHandle);
}

void ScriptAudioBuffers::Reallocate(int32_t filterLength)
{
    std::scoped_lock lock(m_FilterMutex, m_ClipMutex);
    Scripting::FreeGCHandle(m_ClipHandle);
    Scripting::FreeGCHandle(m_FilterHandle);
    m_ClipInUse = nullptr; // a read that has the old array gives it back to no effect
    m_ClipHandle = NewPinnedArray(kClipBufferLength);
    m_FilterLength = std::max(filterLength, 0);
    m_FilterHandle = NewPinnedArray(m_FilterLength);
    m_ReadyFilterLength.store(m_FilterLength, std::memory_order_release);
}

void ScriptAudioBuffers::ReallocateForFilters(int32_t filterLength)
{
    // Without the mutexes when nothing changes: a script may add another filter from inside a read
    // (or a PCM callback), while its own thread has the arrays in use.
    if (m_ReadyFilterLength.load(std::memory_order_acquire) == std::max(filterLength, 0))
        return;
    {
        std::scoped_lock lock(m_FilterMutex, m_ClipMutex);
        if (m_FilterHandle != Scripting::kNoGCHandle && m_FilterLength == std::max(filterLength, 0))
            return;
    }
    Reallocate(filterLength);
}

QorvArray* ScriptAudioBuffers::Cached(int32_t handle, int32_t length, bool fresh)
{
    QorvArray* cached = reinterpret_cast<QorvArray*>(Scripting::GetGCHandleTarget(handle));
    const int32_t cachedLength = LengthOf(cached);
    if (cached != nullptr && cachedLength == length && !fresh)
        return cached;
    QorvArray* made = Scripting::NewArray(qorv_defaults.singleClass, std::max(length, 0));
    const int32_t copied = std::min(std::max(length, 0), cachedLength);
    if (copied > 0)
        std::memcpy(Scripting::GetArrayElementAddress(made, 0, sizeof(float)),
                    Scripting::GetArrayElementAddress(cached, 0, sizeof(float)),
                    size_t(copied) * sizeof(float));
    return made;
}

QorvArray* ScriptAudioBuffers::GetClipBuffer(int32_t length)
{
    return Cached(m_ClipHandle, length, false);
}

QorvArray* ScriptAudioBuffers::GetFilterBuffer(int32_t length)
{
    return Cached(m_FilterHandle, length, false);
}

QorvArray* ScriptAudioBuffers::TakeClipBuffer(int32_t samples)
{
    std::unique_lock<std::mutex> lock(m_ClipMutex);
    if (m_ClipHandle == Scripting::kNoGCHandle)
    {
        // First use: made here, on the reading thread (attached), under both mutexes.
        lock.unlock();
        Reallocate(m_FilterLength);
        lock.lock();
    }
    QorvArray* pooled = reinterpret_cast<QorvArray*>(Scripting::GetGCHandleTarget(m_ClipHandle));
    if (m_ClipInUse == nullptr && pooled != nullptr && LengthOf(pooled) == samples)
    {
        m_ClipInUse = pooled;
        return pooled;
    }
    // Another read has the pooled array: this one gets an array of its own.
    return Cached(m_ClipHandle, samples, m_ClipInUse != nullptr);
}

void ScriptAudioBuffers::GiveBackClipBuffer(QorvArray* array)
{
    std::lock_guard<std::mutex> lock(m_ClipMutex);
    if (array != nullptr && array == m_ClipInUse)
        m_ClipInUse = nullptr;
}
