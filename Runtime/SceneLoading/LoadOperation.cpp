/*
 * Reads a list of objects by instance id on the loading thread and passes them to the main thread
 * through two queues. During the read a per-object callback queues what can go live early, and
 * once the read ends Perform adds the ids still waiting. IntegrateTimeSliced drains pending
 * uploads before plain ids within a time budget, and returns true when nothing is left.
 * IntegrateMainThread then frees the queues' blocks.
 */
#include "Runtime/SceneLoading/LoadOperation.h"
#include <ctime>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/SceneLoading/LoadingServices.h"

namespace
{
// Seconds and nanoseconds are summed before dividing because tv_nsec alone can go backwards: from
// 1 s 900000000 ns to 2 s 100000000 ns gives 200 ms. Fractions are cut, so 1.9 ms counts as 1.
uint64_t ElapsedMilliseconds(const timespec& start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns =
        (int64_t(now.tv_sec) - int64_t(start.tv_sec)) * 1000000000ll + (now.tv_nsec - start.tv_nsec);
    return uint64_t(ns / 1000000);
}

// Meshes and animation clips must match their type exactly, while textures include derived types.
// Without a type manager only meshes qualify.
bool IntegratesEarly(const Object& object)
{
    const RTTI* type = object.GetType();
    if (type->persistentTypeID == ClassID::Mesh)
        return true;
    const TypeManager* types = GetTypeManagerPtr();
    if (const RTTI* texture = types != nullptr ? types->FindTypeByName("Texture") : nullptr)
        if (type->IsDerivedFrom(*texture))
            return true;
    const RTTI* clip = types != nullptr ? types->FindTypeByName("AnimationClip") : nullptr;
    return clip != nullptr && type == clip;
}
} // namespace

LoadOperation::LoadOperation(MemLabelId label, const int32_t* instanceIDs, size_t count)
    : PreloadManagerOperation(label)
{
    m_InstanceIDs.insert(m_InstanceIDs.end(), instanceIDs, instanceIDs + count);
}

void LoadOperation::QueueLoadedObjectForIntegration(Object& object, void* queue)
{
    auto* integration = static_cast<ObjectIntegrationQueue*>(queue);
    IAsyncUploadManager* uploads = GetEngineServices().asyncUploadManager;
    ObjectIntegrationQueue::UploadRecord record{0, 0, object.GetInstanceID()};
    if (uploads != nullptr && uploads->FindPendingUpload(object, record.request, record.version))
    {
        // The upload queue alone takes this object, so its id is not also written below.
        integration->uploads.Write(&record, sizeof(record));
        return;
    }
    if (IntegratesEarly(object))
    {
        const int32_t id = object.GetInstanceID();
        integration->ids.Write(&id, sizeof(id));
    }
}

void LoadOperation::Perform()
{
    if (IProceduralMaterials* materials = GetEngineServices().proceduralMaterials)
        materials->IncrementLoadCounter();
    PersistentManager* manager = GetPersistentManagerInstance();
    if (manager != nullptr)
    {
        LoadProgress progress;
        progress.target = &ProgressField();
        progress.share = 0.9f;
        progress.total = float(m_InstanceIDs.size());
        progress.callbacks.push_back(std::make_pair(&QueueLoadedObjectForIntegration, &m_Integration));
        manager->LoadObjectsThreaded(m_InstanceIDs.data(), m_InstanceIDs.size(), progress);
        // Everything else still waiting, in awake order.
        dynamic_array<int32_t> waiting(kMemTempAlloc);
        manager->GetActivationTableInstanceIDs(waiting);
        for (int32_t id : waiting)
            m_Integration.ids.Write(&id, sizeof(id));
    }
    m_InstanceIDs.clear_dealloc();
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateTimeSliced(int32_t limitMs)
{
    PersistentManager* manager = GetPersistentManagerInstance();
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    IAsyncUploadManager* uploads = GetEngineServices().asyncUploadManager;
    ObjectIntegrationQueue::UploadRecord record;
    // The clock is read before each item, so one slow item can overrun the limit. With limitMs 0
    // nothing is integrated; a negative value turns into a huge unsigned one and sets no practical
    // limit.
    while (manager != nullptr && ElapsedMilliseconds(start) < uint64_t(limitMs) &&
           m_Integration.uploads.Peek(&record, sizeof(record)))
    {
        // The record has only been peeked so far: returning here leaves it at the head for the
        // next call, and the plain ids wait behind it.
        if ((uploads != nullptr && !uploads->IsUploadFinished(record.request, record.version)) ||
            !manager->TryIntegrateLoadedObject(record.instanceID))
            return false;
        m_Integration.uploads.Consume(sizeof(record));
    }
    int32_t id;
    while (manager != nullptr && ElapsedMilliseconds(start) < uint64_t(limitMs) &&
           m_Integration.ids.Peek(&id, sizeof(id)))
    {
        if (!manager->TryIntegrateLoadedObject(id))
            return false;
        m_Integration.ids.Consume(sizeof(id));
    }
    // The loops also stop when the time is spent, so what remains must be checked.
    if (!m_Integration.uploads.IsEmpty() || !m_Integration.ids.IsEmpty())
        return false;
    IProceduralMaterials* materials = GetEngineServices().proceduralMaterials;
    return materials == nullptr || !materials->HasPendingWork();
}

void LoadOperation::IntegrateMainThread()
{
    m_Integration.ids.FreeBlocks();
    m_Integration.uploads.FreeBlocks();
}
