// System.Diagnostics.StackTrace and StackFrame: the managed frames of the calling thread or of an
// exception's trace, innermost first, each with its method. The runtime records no file or line.
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/StackTrace.h"
#include "mscorlib/Exception.h"
#include "mscorlib/MethodBase.h"
#include "mscorlib/StackFrame.h"
#include "mscorlib/StackTrace.h"

namespace
{

bool IsStackTraceMethod(const QorvMethod* method)
{
    const QorvClass* klass = method->declaringClass;
    return klass != nullptr && std::strcmp(klass->namespaceName, "System.Diagnostics") == 0 &&
           std::strcmp(klass->name, "StackTrace") == 0;
}

} // namespace

// The frames list is outermost first and may end in this constructor's own frame (and in those of
// other StackTrace members that called it); they are not the caller's and are dropped first.
extern "C" void System_Diagnostics_StackTrace_ctor_Int32_Boolean(System_Diagnostics_StackTrace_t* self,
                                                                 int32_t skipFrames, bool fNeedFileInfo,
                                                                 const QorvMethod*)
{
    const qorv::vm::StackTrace::FrameList& frames = qorv::vm::StackTrace::GetStackFrames();
    int64_t innermost = static_cast<int64_t>(frames.size()) - 1;
    while (innermost >= 0 && IsStackTraceMethod(frames[static_cast<size_t>(innermost)]))
        --innermost;
    innermost -= skipFrames > 0 ? skipFrames : 0;

    // The frame list is the thread's own and is rewritten by its next walk: the methods are copied
    // out before the allocations below, which may run managed code.
    std::vector<const QorvMethod*> methods;
    for (int64_t i = innermost; i >= 0; --i)
        methods.push_back(frames[static_cast<size_t>(i)]);
    const int32_t count = static_cast<int32_t>(methods.size());

    QorvClass* frameClass =
        qorv::vm::Class::FromName(qorv_defaults.corlib, "System.Diagnostics", "StackFrame");
    QorvArray* result = qorv::vm::Array::NewFromElementClass(frameClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* frame = reinterpret_cast<System_Diagnostics_StackFrame_t*>(qorv::vm::Object::New(frameClass));
        qorv::vm::Array::Element<System_Diagnostics_StackFrame_t*>(result, static_cast<size_t>(i)) = frame;
        frame->methodBase = reinterpret_cast<System_Reflection_MethodBase_t*>(
            qorv::vm::Reflection::GetMethodObject(methods[static_cast<size_t>(i)], nullptr));
    }
    self->frames = result;
    self->debugInfo = fNeedFileInfo;
}

extern "C" void System_Diagnostics_StackTrace_ctor_System_Exception_Boolean(
    System_Diagnostics_StackTrace_t* self, System_Exception_t* e, bool fNeedFileInfo, const QorvMethod*)
{
    if (e == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("e"));
    self->frames = System_Diagnostics_StackTrace_get_trace(e, 0, fNeedFileInfo, nullptr);
    self->debugInfo = fNeedFileInfo;
}

extern "C" int32_t System_Diagnostics_StackTrace_get_FrameCount(System_Diagnostics_StackTrace_t* self,
                                                                const QorvMethod*)
{
    return self->frames == nullptr ? 0 : self->frames->maxLength;
}

extern "C" System_Diagnostics_StackFrame_t*
System_Diagnostics_StackTrace_GetFrame(System_Diagnostics_StackTrace_t* self, int32_t index,
                                       const QorvMethod*)
{
    if (self->frames == nullptr || index < 0 || index >= self->frames->maxLength)
        return nullptr;
    return qorv::vm::Array::Element<System_Diagnostics_StackFrame_t*>(self->frames,
                                                                      static_cast<size_t>(index));
}

extern "C" System_Reflection_MethodBase_t*
System_Diagnostics_StackFrame_GetMethod(System_Diagnostics_StackFrame_t* self, const QorvMethod*)
{
    return self->methodBase;
}

extern "C" QorvString* System_Diagnostics_StackFrame_GetFileName(System_Diagnostics_StackFrame_t* self,
                                                                 const QorvMethod*)
{
    return self->fileName;
}

extern "C" int32_t System_Diagnostics_StackFrame_GetFileLineNumber(System_Diagnostics_StackFrame_t* self,
                                                                   const QorvMethod*)
{
    return self->lineNumber;
}
