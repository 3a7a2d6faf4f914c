// System.Diagnostics.StackFrame: the method of a frame of the calling thread's stack.
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/StackTrace.h"

namespace qorv::icalls::mscorlib::System::Diagnostics::StackFrame
{

namespace
{

bool DiagnosticsClass(const QorvMethod* method, const char* name)
{
    const QorvClass* klass = method->declaringClass;
    return klass != nullptr && std::strcmp(klass->namespaceName, "System.Diagnostics") == 0 &&
           std::strcmp(klass->name, name) == 0;
}

} // namespace

// The frame `skip` places out from the caller of the stack-frame classes; false when the stack
// is not that deep. Only the method is written.
bool get_frame_info(int32_t skip, bool, QorvObject** method, int32_t*, int32_t*, QorvString**, int32_t*,
                    int32_t*)
{
    const vm::StackTrace::FrameList& frames = vm::StackTrace::GetStackFrames();
    bool fromTrace = false;
    for (const QorvMethod* frame : frames)
        fromTrace = fromTrace || DiagnosticsClass(frame, "StackTrace");
    int64_t adjustment = fromTrace ? -4 : -2;
    for (const QorvMethod* frame : frames)
        if (DiagnosticsClass(frame, "StackFrame") || DiagnosticsClass(frame, "StackTrace"))
            ++adjustment;
    const int64_t index = static_cast<int64_t>(frames.size()) - (skip + adjustment) - 1;
    if (index < 0 || index >= static_cast<int64_t>(frames.size()))
        return false;
    const QorvMethod* chosen = frames[static_cast<size_t>(index)];
    if (method != nullptr)
        *method =
            reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(chosen, chosen->declaringClass));
    return true;
}

} // namespace qorv::icalls::mscorlib::System::Diagnostics::StackFrame
