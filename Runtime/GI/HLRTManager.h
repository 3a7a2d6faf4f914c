#pragma once
// The engine's update manager over the kit's: it lives in kit memory (tag "HLRTManager
// (properties)"), makes AtlasedSystem its systems (tag "AtlasedSystem") and frees itself with the
// tag "HLRTManager this". Everything else is the kit's update manager (command queue, worker
// thread, solve); GIUpdateManagerHost creates, recreates and destroys it.
#include "Platform/GIKit/UpdateManager.h"

class HLRTManager : public gikit::UpdateManager
{
public:
    explicit HLRTManager(const gikit::UpdateManagerProperties& properties) : gikit::UpdateManager(properties) {}
    void Destroy() override;
    gikit::CpuSystem* CreateSystem(int32_t flags) override;
};

// The properties record the engine constructs its manager with: 0, 0, 6, 6, 1, 1, 4, 0, 0, the
// thread group, 0, 0, -1, -1, 0, false.
gikit::UpdateManagerProperties MakeHLRTManagerProperties(gikit::IThreadGroup* threadGroup);
