// The track trigger tests' probe (HintProbes.decl).
#include <functional>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/HintProbes.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/EnableProbe.h"
#include "SkarrowTests/HintProbes.usages.h"

// Lets a test run its own code from inside a component's OnEnable, through one process-wide hook
// that starts out empty.
std::function<void()>& SkarrowHintProbes::EnableHook()
{
    static std::function<void()> hook;
    return hook;
}

extern "C" void SkarrowTests_EnableProbe_OnEnable(SkarrowTests_EnableProbe_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    SkarrowTestRecord::Calls() += "Enable;";
    // Calling an empty std::function throws, so the hook is tested before it is run.
    if (SkarrowHintProbes::EnableHook())
        SkarrowHintProbes::EnableHook()();
}
