// SkarrowTests.TrackEnvironmentHandlers (TrackEnvironmentHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/RouteSection.h"
#include "SkarrowTests/TrackEnvironmentHandlers.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/TrackEnvironmentHandlers.usages.h"

extern "C" void SkarrowTests_TrackEnvironmentHandlers_OnBlock(Skarrow_EnvironmentKind_t kind, int32_t blockZ,
                                                              Skarrow_RouteSection_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "block " + std::to_string(kind.type) + "/" + std::to_string(kind.variant) + "@" +
                                  std::to_string(blockZ) + ";";
    auto* doomed = static_cast<VexelEngine_Object_t*>(SkarrowTestRecord::Doomed());
    SkarrowTestRecord::Doomed() = nullptr;
    if (doomed != nullptr && !IsNullByEngineComparison(doomed))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(doomed, nullptr);
}

extern "C" Skarrow_EnvironmentBlockHandler_t* SkarrowTests_TrackEnvironmentHandlers_BlockRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackEnvironmentHandlers_BlockRecorder);
    auto* made = qorv::codegen::New<Skarrow_EnvironmentBlockHandler_t>(QORV_CLASS("Skarrow.EnvironmentBlockHandler"));
    Skarrow_EnvironmentBlockHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackEnvironmentHandlers::OnBlock")), nullptr);
    return made;
}
