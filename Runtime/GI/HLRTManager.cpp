/*
 * Supplies the kit's update manager with engine-specific creation, destruction and construction
 * properties.
 */
#include "Runtime/GI/HLRTManager.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Runtime/GI/AtlasedSystem.h"

void HLRTManager::Destroy()
{
    // Ends the object's lifetime, so the caller must drop its pointer afterwards.
    gikit::Delete(this, "HLRTManager this");
}

// RegisterGISystem casts the result to AtlasedSystem, so the type made here must remain that or
// derive from it.
gikit::CpuSystem* HLRTManager::CreateSystem(int32_t flags)
{
    return gikit::New<AtlasedSystem>("AtlasedSystem", 0);
}

gikit::UpdateManagerProperties MakeHLRTManagerProperties(gikit::IThreadGroup* threadGroup)
{
    gikit::UpdateManagerProperties properties;
    properties.word0 = 0;
    properties.word1 = 0;
    properties.bounceIterations = 6;
    properties.word3 = 6;
    properties.word4 = 1;
    properties.word5 = 1;
    properties.maxPendingUpdates = 4;
    properties.word7 = 0;
    properties.word8 = 0;
    properties.threadGroup = threadGroup;
    properties.word10 = 0;
    properties.word11 = 0;
    properties.word12 = -1;
    properties.word13 = -1;
    properties.word14 = 0;
    properties.finalFlag = false;
    return properties;
}
