// The handlers of the clip player tests (ClipPlayerHandlers.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/ClipPlayerFinished.h"
#include "SkarrowTests/ClipPlayerHandlers.h"
#include "SkarrowTests/ClipPlayerHandlers.usages.h"

// Logs the end of a clip to the shared call text through a static handler, which Finished wraps in
// a delegate for the clip player.
extern "C" void SkarrowTests_ClipPlayerHandlers_OnFinished(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "finished;";
}

extern "C" Skarrow_ClipPlayerFinished_t* SkarrowTests_ClipPlayerHandlers_Finished(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ClipPlayerHandlers_Finished);
    auto* handler = qorv::codegen::New<Skarrow_ClipPlayerFinished_t>(QORV_CLASS("Skarrow.ClipPlayerFinished"));
    // OnFinished needs no object, so the target is null; handlers from separate calls all write
    // the same entry and cannot be told apart.
    Skarrow_ClipPlayerFinished_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ClipPlayerHandlers::OnFinished")),
        nullptr);
    return handler;
}
