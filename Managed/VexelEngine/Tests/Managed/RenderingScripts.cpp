// The bodies of RenderingScripts.decl.
#include "Managed/VexelEngine/Tests/Managed/RenderingScripts.h"
#include "EngineTests/RenderingRecorder.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/CullingGroupEvent.h"

// Collects culling state changes from all recorders in a single process-wide list, which is
// created on first use and is not emptied here.
std::vector<std::string>& RenderingCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

extern "C" void EngineTests_RenderingRecorder_OnStateChanged(EngineTests_RenderingRecorder_t* self,
                                                             VexelEngine_CullingGroupEvent_t sphere,
                                                             const QorvMethod*)
{
    // A recorder with tag 3 told of sphere 5 adds "3 sphere 5".
    RenderingCalls().push_back(std::to_string(self->tag) + " sphere " + std::to_string(sphere.m_Index));
}
