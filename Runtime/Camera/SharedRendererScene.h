#pragma once
// SharedRendererScene: the reference-counted snapshot of what one camera's render loop needs
// after culling: the render node queue, the active lights (each holding a reference on its
// SharedLightData), the fence of the job that computes the per-object light lists and those
// lists, and a copy of the reflection-probe data. The camera's culling results build it on first request
// (CullResults::GetOrCreateSharedRendererScene); the render loop and its jobs hold references, and
// it dies with the last one.
//
// Concurrency: the main thread writes the record while the culling results fill it, and the
// per-object light job writes only the two light-list arrays before it signals the light-list
// fence; after that the record is only read. The destructor waits for that fence before it frees
// anything, so releasing the last reference while the job runs is safe.
#include <cstdint>
#include "Runtime/Graphics/ReflectionProbeData.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class CullResults;
class SharedLightData;

class SharedRendererScene : public ThreadSharedObject
{
public:
    // Allocate with SK_NEW under kMemTempJobAlloc and release under the same label.
    explicit SharedRendererScene(MemLabelId label = kMemTempJobAlloc);

    // Takes one more reference on the light's record.
    void AddActiveLight(SharedLightData* light);
    const dynamic_array<SharedLightData*>& GetActiveLights() const { return m_ActiveLights; }

    RenderNodeQueue renderNodes;
    RenderNodeQueue secondRenderNodes;
    JobFence lightListFence;
    dynamic_array<int32_t> perObjectLightOffsets;
    dynamic_array<int32_t> perObjectLightIndices;
    // The reflection-probe context's data as the camera's culling found it.
    ReflectionProbeData reflectionProbes;

protected:
    ~SharedRendererScene() override;

private:
    dynamic_array<SharedLightData*> m_ActiveLights;
};

// Prepares the queue from the culling results' node lists and visible lists; true when its node
// count changed.
bool PrepareRenderNodeQueue(const CullResults& results, uint32_t flags, RenderNodeQueue& queue,
                            const RenderNodeLightingContext& lighting = RenderNodeLightingContext());
