/*
 * Creates the header by placement new in temporary job memory and ties its end to its reference
 * count. The constructor takes the light reference that the destructor gives back, after the
 * fitting job has finished.
 */
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include <new>
#include "Runtime/Camera/Light.h"
#include "Runtime/Memory/Memory.h"

ShadowMapJobHeader::ShadowMapJobHeader(const ShadowCullData& data, SharedLightData* lightData,
                                       const MinMaxAABB* receivers)
    : light(lightData), receiverBounds(receivers), cullData(data)
{
    cullData.cullingParameters = nullptr;
    if (light != nullptr)
        light->AddRef();
    casterBounds.Init();
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f(0, 0, 0, 0);
    // These arrays have no initial values in the class, unlike the other matrices, so they are
    // cleared here.
    for (int f = 0; f < 6; ++f)
    {
        faceViews[f] = Matrix4x4f::zero;
        faceProjections[f] = Matrix4x4f::zero;
        faceDirections[f] = Vector3f(0, 0, 0);
    }
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    // A holder that drops the last reference without waiting must not free what the job writes.
    SyncFence(cascadeFence);
    // This comes after the fence wait because the job reads the light through this reference.
    if (light != nullptr)
        ThreadSharedObject::Release(light, light->memoryLabel);
    light = nullptr;
}

ShadowMapJobHeader* CreateShadowMapJobHeader(const ShadowCullData& cullData, SharedLightData* light,
                                             const MinMaxAABB* receiverBounds)
{
    void* memory = SK_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ShadowMapJobHeader), 16);
    return new (memory) ShadowMapJobHeader(cullData, light, receiverBounds);
}

void ReleaseShadowMapJobHeader(ShadowMapJobHeader* header)
{
    // The label must match the one the memory was allocated with in CreateShadowMapJobHeader.
    ThreadSharedObject::Release(header, kMemTempJobAlloc);
}
