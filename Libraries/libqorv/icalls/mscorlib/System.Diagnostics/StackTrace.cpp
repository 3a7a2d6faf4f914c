// System.Diagnostics.StackTrace: the frames of an exception's trace.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"

namespace qorv::icalls::mscorlib::System::Diagnostics::StackTrace
{

// One frame per trace entry from `skip` on (innermost first), each holding its method object.
QorvArray* get_trace(QorvObject* exception, int32_t skip, bool)
{
    QorvClass* frameClass = vm::Class::FromName(qorv_defaults.corlib, "System.Diagnostics", "StackFrame");
    if (frameClass == nullptr)
        RaiseInvalidOperation("The core library has no System.Diagnostics.StackFrame.");
    // A null exception, or one without a trace, gives an empty array and not an error.
    QorvArray* trace = exception == nullptr ? nullptr : reinterpret_cast<QorvException*>(exception)->trace;
    const int32_t count = trace == nullptr ? 0 : trace->maxLength;
    // A negative `skip` counts as 0, and one past the end leaves no frames: of 5 entries, skip 2
    // keeps 3 and skip 7 keeps none.
    const int32_t first = skip < 0 ? 0 : skip;
    const int32_t frames = count > first ? count - first : 0;
    QorvArray* result = vm::Array::NewFromElementClass(frameClass, frames);
    QorvField* methodField = vm::Class::GetFieldFromName(frameClass, "methodBase");
    for (int32_t i = first; i < count; ++i)
    {
        // The trace's elements are method pointers stored as pointer-sized integers, not object
        // references.
        const auto* method =
            reinterpret_cast<const QorvMethod*>(vm::Array::Element<intptr_t>(trace, static_cast<size_t>(i)));
        QorvObject* frame = vm::Object::New(frameClass);
        // Stored in the result before the method object is fetched, so the frame is already
        // reachable from the array during that call.
        vm::Array::Element<QorvObject*>(result, static_cast<size_t>(i - first)) = frame;
        // A null entry still gets its frame, with the field unset, so positions in the result keep
        // matching the trace.
        if (method != nullptr && methodField != nullptr)
            vm::Field::SetValue(frame, methodField, vm::Reflection::GetMethodObject(method, nullptr));
    }
    return result;
}

} // namespace qorv::icalls::mscorlib::System::Diagnostics::StackTrace
