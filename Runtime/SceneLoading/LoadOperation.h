#pragma once
// LoadOperation: loads objects by instance id on the loading thread and integrates them on the main
// thread while the rest still loads. Textures, meshes and animation clips are handed over as soon
// as they are read (after their upload to the graphics device when one is in flight); everything
// else still waiting when the read ends follows, in awake order. Progress runs from 0 to 0.9 while
// the objects load and is 1.0 when Perform ends.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/SceneLoading/PreloadManagerOperation.h"
#include "Runtime/SceneLoading/ThreadedBlockQueue.h"

class Object;

// Loaded objects waiting for the main thread: instance ids, and (upload request, its version,
// instance id) of objects whose upload is in flight.
struct ObjectIntegrationQueue
{
    // The 32-bit record was 12 bytes; the request is a full pointer here.
    struct UploadRecord
    {
        uintptr_t request;
        int32_t version;
        int32_t instanceID;
    };
    static_assert(sizeof(UploadRecord) == sizeof(void*) + 2 * sizeof(int32_t));

    ThreadedBlockQueue ids{kMemSerialization, 4096, 4096};
    ThreadedBlockQueue uploads{kMemSerialization, 16384, 1024 * sizeof(UploadRecord)};
};

class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation(MemLabelId label, const int32_t* instanceIDs, size_t count);

    void Perform() override;
    bool IntegrateTimeSliced(int32_t limitMs) override;
    void IntegrateMainThread() override;
    const char* GetDebugName() const override { return m_DebugName.c_str(); }

    // The loader's per-object callback (loading thread): queues the object when it must be
    // integrated early.
    static void QueueLoadedObjectForIntegration(Object& object, void* queue);

protected:
    ~LoadOperation() override = default;

    dynamic_array<int32_t> m_InstanceIDs{kMemSerialization};
    ObjectIntegrationQueue m_Integration;
    EngineString m_DebugName{kMemSerialization};
};
