// VexelEngine.ScriptableObject and VexelEngine.UnhandledExceptionHandler (ScriptableObject.decl),
// VexelEngine.VexelException and the attribute classes of AttributeHelperEngine.decl.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/DefaultExecutionOrder.h"
#include "VexelEngine/RequiredComponentsAttribute.h"
#include "VexelEngine/RunInEditModeAttribute.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/ScriptableObject.usages.h"
#include "VexelEngine/UniquePerObjectAttribute.h"
#include "VexelEngine/UnhandledExceptionHandler.h"
#include "VexelEngine/VexelException.h"
#include "mscorlib/AppDomain.h"
#include "mscorlib/Exception.h"
#include "mscorlib/UnhandledExceptionEventArgs.h"
#include "mscorlib/UnhandledExceptionEventHandler.h"

using qorv::codegen::CallMethod;

namespace
{
// The result code of the engine's exceptions (E_POINTER).
constexpr int32_t kVexelExceptionResult = int32_t(0x80004003u);
} // namespace

// The base constructor runs first, so Internal_CreateScriptableObject receives an object whose
// Object part is already set up.
extern "C" void VexelEngine_ScriptableObject_ctor(VexelEngine_ScriptableObject_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ScriptableObject_ctor);
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::.ctor"), self);
    CallMethod<void>(QORV_METHOD("VexelEngine.ScriptableObject::Internal_CreateScriptableObject"), self);
}

// Hands the type on without checking it, so a null or unsuitable type is left for
// CreateInstanceFromType to deal with.
extern "C" VexelEngine_ScriptableObject_t*
VexelEngine_ScriptableObject_CreateInstance_System_Type(System_Type_t* type, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ScriptableObject_CreateInstance_System_Type);
    return CallMethod<VexelEngine_ScriptableObject_t*>(
        QORV_METHOD("VexelEngine.ScriptableObject::CreateInstanceFromType"), type);
}

extern "C" void VexelEngine_VexelException_ctor(VexelEngine_VexelException_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_VexelException_ctor);
    CallMethod<void>(QORV_METHOD("System.Exception::.ctor()"), self);
    // Has to follow the base constructor, which sets a general result code of its own and would
    // overwrite this one.
    self->hresult = kVexelExceptionResult;
}

extern "C" void VexelEngine_VexelException_ctor_String(VexelEngine_VexelException_t* self,
                                                       QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_VexelException_ctor_String);
    CallMethod<void>(QORV_METHOD("System.Exception::.ctor(System.String)"), self, message);
    // Same code as in the constructor without a message, so both forms of the exception report the
    // same result.
    self->hresult = kVexelExceptionResult;
}

// A pure marker: the attribute has no values to set, and its presence on a class is the whole
// information.
extern "C" void VexelEngine_UniquePerObjectAttribute_ctor(VexelEngine_UniquePerObjectAttribute_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_UniquePerObjectAttribute_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
}

extern "C" void VexelEngine_RunInEditModeAttribute_ctor(VexelEngine_RunInEditModeAttribute_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_RunInEditModeAttribute_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
}

// Keeps the order exactly as given, with no range check; a negative order such as -100 stays
// negative.
extern "C" void VexelEngine_DefaultExecutionOrder_ctor(VexelEngine_DefaultExecutionOrder_t* self,
                                                       int32_t order, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_DefaultExecutionOrder_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    self->m_Order = order;
}

extern "C" int32_t VexelEngine_DefaultExecutionOrder_get_order(VexelEngine_DefaultExecutionOrder_t* self,
                                                               const QorvMethod*)
{
    // The check comes before the field is read, so a null attribute is caught there and not by the
    // access itself.
    return qorv::codegen::NullCheck(self)->m_Order;
}

// The other two constructors end up here, so this is the one place that fills the three slots. A
// null slot means that no type was given for it.
extern "C" void VexelEngine_RequiredComponentsAttribute_ctor_System_Type_System_Type_System_Type(
    VexelEngine_RequiredComponentsAttribute_t* self, System_Type_t* requiredComponent,
    System_Type_t* requiredComponent2, System_Type_t* requiredComponent3, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_RequiredComponentsAttribute_ctor_System_Type_System_Type_System_Type);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    self->m_Type0 = requiredComponent;
    self->m_Type1 = requiredComponent2;
    self->m_Type2 = requiredComponent3;
}

extern "C" void
VexelEngine_RequiredComponentsAttribute_ctor_System_Type(VexelEngine_RequiredComponentsAttribute_t* self,
                                                         System_Type_t* requiredComponent, const QorvMethod*)
{
    // With one type T the slots become T, null, null. The last nullptr is the method argument and
    // not a fourth type.
    VexelEngine_RequiredComponentsAttribute_ctor_System_Type_System_Type_System_Type(
        self, requiredComponent, nullptr, nullptr, nullptr);
}

extern "C" void VexelEngine_RequiredComponentsAttribute_ctor_System_Type_System_Type(
    VexelEngine_RequiredComponentsAttribute_t* self, System_Type_t* requiredComponent,
    System_Type_t* requiredComponent2, const QorvMethod*)
{
    // Fills the first two slots and leaves the third null.
    VexelEngine_RequiredComponentsAttribute_ctor_System_Type_System_Type_System_Type(
        self, requiredComponent, requiredComponent2, nullptr, nullptr);
}

// --- UnhandledExceptionHandler -----------------------------------------------------------------

// The handler is made once; taking it out before adding it keeps it registered once when the
// scripting manager wakes again in the same domain.
extern "C" void VexelEngine_UnhandledExceptionHandler_RegisterUECatcher(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_UnhandledExceptionHandler_RegisterUECatcher);
    VexelEngine_UnhandledExceptionHandler_StaticFields* statics =
        VexelEngine_UnhandledExceptionHandler_Statics(QORV_CLASS("VexelEngine.UnhandledExceptionHandler"));
    // The delegate is kept in a static field, so a later call finds it and registers the same
    // object again.
    if (statics->s_Handler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_UnhandledExceptionEventHandler_t>(
            QORV_CLASS("System.UnhandledExceptionEventHandler"));
        // The target is null because HandleUnhandledException is static; the method itself travels
        // as a pointer-sized integer.
        System_UnhandledExceptionEventHandler_ctor(
            handler, nullptr,
            reinterpret_cast<intptr_t>(
                QORV_METHOD("VexelEngine.UnhandledExceptionHandler::HandleUnhandledException")),
            nullptr);
        // Stored only once the constructor has finished. If that raises, the field stays null and
        // the next call starts over.
        statics->s_Handler = handler;
    }
    System_AppDomain_t* domain = qorv::codegen::NullCheck(System_AppDomain_get_CurrentDomain(nullptr));
    // On the first call there is nothing to remove, and this has no effect. The order matters:
    // adding first and removing afterwards would leave the first call with no handler registered
    // at all.
    System_AppDomain_remove_UnhandledException(domain, statics->s_Handler, nullptr);
    System_AppDomain_add_UnhandledException(domain, statics->s_Handler, nullptr);
}

// Logs what was thrown, if it is an exception, and then passes control to the engine's native
// handler.
extern "C" void VexelEngine_UnhandledExceptionHandler_HandleUnhandledException(
    QorvObject* sender, System_UnhandledExceptionEventArgs_t* args, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_UnhandledExceptionHandler_HandleUnhandledException);
    QorvObject* thrown =
        System_UnhandledExceptionEventArgs_get_ExceptionObject(qorv::codegen::NullCheck(args), nullptr);
    // The event hands over a plain object, because the runtime also allows things to be thrown
    // that do not derive from System.Exception. Those are not logged, but the native handler below
    // still runs for them.
    if (auto* exception = qorv::codegen::IsInst<System_Exception_t>(thrown, QORV_CLASS("System.Exception")))
        VexelEngine_UnhandledExceptionHandler_PrintException(exception, nullptr);
    // Comes after the printing, so the log entries are already made when the native handler takes
    // over.
    VexelEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler_Wrapper(nullptr);
}

// The exception and then each inner exception as the log's exception entry.
extern "C" void VexelEngine_UnhandledExceptionHandler_PrintException(System_Exception_t* exception,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_UnhandledExceptionHandler_PrintException);
    // Goes from the outermost exception inwards: if A wraps B and B wraps C, the log gets A, B, C
    // as three entries. The walk ends at the exception without an inner one, and a null argument
    // logs nothing.
    for (System_Exception_t* current = exception; current != nullptr;
         current = System_Exception_get_InnerException(current, nullptr))
        qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogException(System.Exception)"),
                                        current);
}
