// Constructors of the core classes that hold no state of their own to set: the object's fields
// start zeroed and the runtime fills the fields it reads itself.
#include "mscorlib/AppDomain.h"
#include "mscorlib/AppDomainSetup.h"
#include "mscorlib/Array.h"
#include "mscorlib/Assembly.h"
#include "mscorlib/AssemblyName.h"
#include "mscorlib/AsyncResult.h"
#include "mscorlib/Attribute.h"
#include "mscorlib/AutoResetEvent.h"
#include "mscorlib/CilAsyncCall.h"
#include "mscorlib/CilCMethod.h"
#include "mscorlib/CilEvent.h"
#include "mscorlib/CilField.h"
#include "mscorlib/CilGenericCMethod.h"
#include "mscorlib/CilGenericMethod.h"
#include "mscorlib/CilMethod.h"
#include "mscorlib/CilProperty.h"
#include "mscorlib/CilType.h"
#include "mscorlib/ConstructorInfo.h"
#include "mscorlib/Context.h"
#include "mscorlib/CustomAttributeData.h"
#include "mscorlib/DBNull.h"
#include "mscorlib/Delegate.h"
#include "mscorlib/Enum.h"
#include "mscorlib/EventInfo.h"
#include "mscorlib/EventWaitHandle.h"
#include "mscorlib/FieldInfo.h"
#include "mscorlib/FlagsAttribute.h"
#include "mscorlib/ManualResetEvent.h"
#include "mscorlib/MarshalByRefObject.h"
#include "mscorlib/MemberInfo.h"
#include "mscorlib/MethodBase.h"
#include "mscorlib/MethodInfo.h"
#include "mscorlib/Missing.h"
#include "mscorlib/Module.h"
#include "mscorlib/MulticastDelegate.h"
#include "mscorlib/Object.h"
#include "mscorlib/ParamArrayAttribute.h"
#include "mscorlib/ParameterInfo.h"
#include "mscorlib/Pointer.h"
#include "mscorlib/PropertyInfo.h"
#include "mscorlib/SafeHandle.h"
#include "mscorlib/SerializableAttribute.h"
#include "mscorlib/SortKey.h"
#include "mscorlib/StackFrame.h"
#include "mscorlib/StackTrace.h"
#include "mscorlib/Thread.h"
#include "mscorlib/Type.h"
#include "mscorlib/UnmanagedMarshal.h"
#include "mscorlib/ValueType.h"
#include "mscorlib/WaitHandle.h"
#include "mscorlib/__QorvComObject.h"

// Pastes the class's C name into a parameterless constructor: System_Enum becomes
// `System_Enum_ctor(System_Enum_t*, const QorvMethod*)` with an empty body. The `_t` type must be
// declared by one of the headers above, and extern "C" keeps the symbol equal to the pasted name,
// with no C++ mangling. The expansion ends in a function body, so the uses below take no
// semicolon. Constructors with further parameters do not fit this shape and need a definition of
// their own, as the three-argument one of CustomAttributeData has in CoreClasses.cpp.
#define QORV_CORLIB_EMPTY_CONSTRUCTOR(prefix)                                                                \
    extern "C" void prefix##_ctor(prefix##_t*, const QorvMethod*) {}

// Written out by hand because its first parameter is the runtime's own QorvObject, while the macro
// would ask for a type named System_Object_t.
extern "C" void System_Object_ctor(QorvObject*, const QorvMethod*) {}

// One line per class, since a repeated name would define the same function twice.
// System_ObsoleteAttribute is absent for that reason: its empty constructor stands in
// CoreClasses.cpp beside the one that takes a message. A class belongs here only while zeroed
// fields are a valid start for it. System_Version, for example, does not fit, because its absent
// parts are -1 and not 0. Code that reads a field of these classes must allow for the zero left
// here, as the AppDomain's FriendlyName getter does when it tests `data` for null.
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_AppDomain)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_AppDomainSetup)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Array)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Attribute)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_CilAsyncCall)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_CilType)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_DBNull)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Delegate)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Diagnostics_StackFrame)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Diagnostics_StackTrace)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Enum)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_FlagsAttribute)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Globalization_SortKey)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_MarshalByRefObject)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_MulticastDelegate)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_ParamArrayAttribute)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_AssemblyName)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_Assembly)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CilCMethod)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CilEvent)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CilField)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CilGenericCMethod)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CilGenericMethod)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CilMethod)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CilProperty)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_ConstructorInfo)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_CustomAttributeData)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_Emit_UnmanagedMarshal)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_EventInfo)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_FieldInfo)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_MemberInfo)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_MethodBase)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_MethodInfo)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_Missing)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_Module)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_ParameterInfo)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_Pointer)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Reflection_PropertyInfo)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Runtime_InteropServices_SafeHandle)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Runtime_Remoting_Contexts_Context)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Runtime_Remoting_Messaging_AsyncResult)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_SerializableAttribute)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Threading_AutoResetEvent)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Threading_EventWaitHandle)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Threading_ManualResetEvent)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Threading_Thread)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Threading_WaitHandle)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_Type)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System_ValueType)
QORV_CORLIB_EMPTY_CONSTRUCTOR(System___QorvComObject)
