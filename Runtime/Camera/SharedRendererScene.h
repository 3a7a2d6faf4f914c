#pragma once
// SharedRendererScene: the reference-counted snapshot of what one camera's render loop needs
// after culling: the render node queue, a second queue, a copy of the active lights (each record
// holding a reference on its SharedLightData), the fence of the job that computes the per-object
// light lists and those lists, and a copy of the reflection-probe data. The camera's culling
// results build it on first request
// (CullResults::GetOrCreateSharedRendererScene); the render loop and its jobs hold references, and
// it dies with the last one. This system has no light probe proxy volumes, so the snapshot
// carries no records of them.
//
// Concurrency: the main thread writes the record while the culling results fill it, and the
// per-object light job writes only the two light-list arrays before it signals the light-list
// fence; after that the record is only read. The destructor waits for that fence before it frees
// anything, so releasing the last reference while the job runs is safe.
#include <cstdint>
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Graphics/ReflectionProbeData.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class CullResults;

class SharedRendererScene : public ThreadSharedObject
{
public:
    // Allocate with SK_NEW under kMemTempJobAlloc and release under the same label. Both queues
    // and the light lists use the label; the active lights use kMemTempJobAlloc.
    explicit SharedRendererScene(MemLabelId label = kMemTempJobAlloc);

    // Test hook: runs at the start of the destructor, before it waits for the light-list fence.
    using DestroyHook = void (*)(SharedRendererScene& scene, void* userData);
    static void SetDestroyHookForTests(DestroyHook hook, void* userData);

    RenderNodeQueue renderNodes;
    RenderNodeQueue secondRenderNodes;
    ActiveLights activeLights;
    JobFence lightListFence;
    dynamic_array<int32_t> perObjectLightOffsets;
    dynamic_array<int32_t> perObjectLightIndices;
    // The reflection-probe context's data as the camera's culling found it.
    ReflectionProbeData reflectionProbes;

protected:
    // Waits for the light-list job, then frees the reflection-probe data, the light lists, the
    // active lights (dropping their references), the second queue and the render node queue, in
    // that order.
    ~SharedRendererScene() override;
};

// Prepares the queue from the culling results' node lists and visible lists; true when its node
// count changed.
bool PrepareRenderNodeQueue(const CullResults& results, uint32_t flags, RenderNodeQueue& queue,
                            const RenderNodeLightingContext& lighting = RenderNodeLightingContext());
