// The smaller core classes: delegates, type objects, the domain, the environment, threads,
// versions, cultures and the singletons DBNull.Value and Missing.Value.
#include <algorithm>
#include <atomic>
#include <string>
#include "Libraries/libqorv/os/Time.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "mscorlib/AppDomain.h"
#include "mscorlib/CilType.h"
#include "mscorlib/CoreClasses.usages.h"
#include "mscorlib/CultureInfo.h"
#include "mscorlib/DBNull.h"
#include "mscorlib/CustomAttributeData.h"
#include "mscorlib/Delegate.h"
#include "mscorlib/Environment.h"
#include "mscorlib/Enum.h"
#include "mscorlib/ErrorWrapper.h"
#include "mscorlib/Missing.h"
#include "mscorlib/ObsoleteAttribute.h"
#include "mscorlib/Thread.h"
#include "mscorlib/Type.h"
#include "mscorlib/UnhandledExceptionEventArgs.h"
#include "mscorlib/UnhandledExceptionEventHandler.h"
#include "mscorlib/Version.h"

using qorv::corlib::NewString;
using qorv::corlib::Utf16;

// --- System.Delegate ------------------------------------------------------------------------------

extern "C" QorvObject* System_Delegate_get_Target(System_Delegate_t* self, const QorvMethod*)
{
    return self->target;
}

// Equal when both call the same method on the same target.
extern "C" bool System_Delegate_Equals(System_Delegate_t* self, QorvObject* obj, const QorvMethod*)
{
    // Delegates of different classes are unequal even when they call the same method on the same
    // target.
    if (obj == nullptr || obj->klass != self->object.klass)
        return false;
    const auto* other = reinterpret_cast<System_Delegate_t*>(obj);
    return other->method_ == self->method_ && other->target == self->target &&
           other->methodPointer == self->methodPointer;
}

// Folds the high half of the method value into the low half: 0x00007F1200001000 gives 0x6F12. The
// target is left out, so equal delegates still hash alike, and delegates to one method on
// different targets collide.
extern "C" int32_t System_Delegate_GetHashCode(System_Delegate_t* self, const QorvMethod*)
{
    const auto bits = static_cast<uint64_t>(self->method_);
    return static_cast<int32_t>(bits ^ (bits >> 32));
}

extern "C" QorvObject* System_Delegate_Clone(System_Delegate_t* self, const QorvMethod*)
{
    return qorv::vm::Object::Clone(&self->object);
}

// --- Type objects, DBNull, Missing -----------------------------------------------------------------

extern "C" QorvString* System_CilType_ToString(System_CilType_t* self, const QorvMethod*)
{
    // The field holds the address of the runtime's type record as an integer, hence the cast.
    const auto* type = reinterpret_cast<const QorvType*>(self->type);
    return qorv::vm::String::New(qorv::vm::Type::GetName(type, QorvTypeNameFormat::Reflection).c_str());
}

// Reaches its class through the method record, so it must be called with a real one, unlike the
// many functions here that ignore that argument. The object is stored in the statics as the single
// DBNull.
extern "C" void System_DBNull_cctor(const QorvMethod* method)
{
    QorvClass* klass = method->declaringClass;
    auto* statics = static_cast<System_DBNull_StaticFields*>(klass->staticFields);
    statics->Value = qorv::codegen::New<System_DBNull_t>(klass);
}

extern "C" QorvString* System_DBNull_ToString(System_DBNull_t*, const QorvMethod*)
{
    return qorv::vm::String::Empty();
}

extern "C" void System_Reflection_Missing_cctor(const QorvMethod* method)
{
    // Same scheme as DBNull's: the class comes from the method record, and one instance goes into
    // its static field.
    QorvClass* klass = method->declaringClass;
    auto* statics = static_cast<System_Reflection_Missing_StaticFields*>(klass->staticFields);
    statics->Value = qorv::codegen::New<System_Reflection_Missing_t>(klass);
}

// --- Domain, environment, threads -----------------------------------------------------------------

extern "C" System_AppDomain_t* System_AppDomain_get_CurrentDomain(const QorvMethod*)
{
    return reinterpret_cast<System_AppDomain_t*>(qorv::vm::Domain::GetCurrent()->domainObject);
}

extern "C" QorvString* System_AppDomain_get_FriendlyName(System_AppDomain_t* self, const QorvMethod*)
{
    // `data` holds the native domain's address. It stays zero if nothing has filled it, and both
    // that case and a domain without a name yield an empty text.
    const auto* domain = reinterpret_cast<const QorvDomain*>(self->data);
    return qorv::vm::String::New(domain != nullptr && domain->friendlyName != nullptr ? domain->friendlyName
                                                                                      : "");
}

namespace
{
using DelegateChange = System_Delegate_t* (*)(System_Delegate_t*, System_Delegate_t*, const QorvMethod*);

// The domain's handler field replaced by compare-and-swap (Combine or Remove with the value), so
// handlers added or removed on two threads at once are all kept.
void ChangeUnhandledExceptionHandlers(System_AppDomain_t* self,
                                      System_UnhandledExceptionEventHandler_t* value, DelegateChange change)
{
    // The field is an ordinary pointer in the managed object; atomic_ref gives this function
    // atomic access to it without changing the object's layout.
    std::atomic_ref<System_UnhandledExceptionEventHandler_t*> field(self->UnhandledException);
    System_UnhandledExceptionEventHandler_t* seen = field.load(std::memory_order_acquire);
    for (;;)
    {
        // Computes the new list from the list just seen, which is null while there are no
        // handlers. The result is dropped if the swap fails, so `change` must build a new value
        // and leave `seen` as it was.
        auto* next = reinterpret_cast<System_UnhandledExceptionEventHandler_t*>(
            change(reinterpret_cast<System_Delegate_t*>(seen), reinterpret_cast<System_Delegate_t*>(value),
                   nullptr));
        // On failure the current field value is loaded into `seen`, and the next round starts from
        // it. If two threads add A and B to an empty field and A wins, B's swap fails, and its
        // second round combines B with A. The weak form may also fail for no reason, which costs
        // one more round.
        if (field.compare_exchange_weak(seen, next, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}
} // namespace

extern "C" void System_AppDomain_add_UnhandledException(System_AppDomain_t* self,
                                                        System_UnhandledExceptionEventHandler_t* value,
                                                        const QorvMethod*)
{
    // The delegate function's address is passed directly, so its signature must stay the same as
    // DelegateChange.
    ChangeUnhandledExceptionHandlers(self, value, &System_Delegate_Combine);
}

extern "C" void System_AppDomain_remove_UnhandledException(System_AppDomain_t* self,
                                                           System_UnhandledExceptionEventHandler_t* value,
                                                           const QorvMethod*)
{
    ChangeUnhandledExceptionHandlers(self, value, &System_Delegate_Remove);
}

extern "C" void System_UnhandledExceptionEventArgs_ctor(System_UnhandledExceptionEventArgs_t* self,
                                                        QorvObject* exception, bool isTerminating,
                                                        const QorvMethod*)
{
    self->m_Exception = exception;
    self->m_IsTerminating = isTerminating;
}

extern "C" QorvObject*
System_UnhandledExceptionEventArgs_get_ExceptionObject(System_UnhandledExceptionEventArgs_t* self,
                                                       const QorvMethod*)
{
    return self->m_Exception;
}

extern "C" bool
System_UnhandledExceptionEventArgs_get_IsTerminating(System_UnhandledExceptionEventArgs_t* self,
                                                     const QorvMethod*)
{
    return self->m_IsTerminating;
}

extern "C" QorvString* System_Environment_get_NewLine(const QorvMethod*)
{
    // A single line feed on every platform, with no carriage return.
    return qorv::vm::String::New("\n");
}

extern "C" int32_t System_Environment_get_TickCount(const QorvMethod*)
{
    // Keeps the low 32 bits, so the result turns negative once the count passes 2147483647. Code
    // that measures a span should subtract two readings as unsigned numbers and not compare them
    // directly.
    return static_cast<int32_t>(qorv::os::Time::GetTickCount());
}

extern "C" System_Threading_Thread_t* System_Threading_Thread_get_CurrentThread(const QorvMethod*)
{
    // The runtime's current thread record is itself the managed Thread object, so a cast is
    // enough.
    return reinterpret_cast<System_Threading_Thread_t*>(qorv::vm::Thread::Current());
}

extern "C" int32_t System_Threading_Thread_get_ManagedThreadId(System_Threading_Thread_t* self,
                                                               const QorvMethod*)
{
    return self->managedId;
}

extern "C" int32_t System_Threading_Thread_GetHashCode(System_Threading_Thread_t* self, const QorvMethod*)
{
    // The same number as ManagedThreadId, so the hash does not depend on the object's address.
    return self->managedId;
}

// --- Attributes and wrappers ----------------------------------------------------------------------

extern "C" void System_ObsoleteAttribute_ctor(System_ObsoleteAttribute_t*, const QorvMethod*) {}

extern "C" void System_ObsoleteAttribute_ctor_String(System_ObsoleteAttribute_t* self, QorvString* message,
                                                     const QorvMethod*)
{
    // The parameterless constructor above leaves this field null, so a reader must expect an
    // attribute without a message.
    self->message = message;
}

extern "C" void
System_Runtime_InteropServices_ErrorWrapper_ctor(System_Runtime_InteropServices_ErrorWrapper_t* self,
                                                 int32_t errorCode, const QorvMethod*)
{
    self->errorCode = errorCode;
}

extern "C" int32_t
System_Runtime_InteropServices_ErrorWrapper_get_ErrorCode(System_Runtime_InteropServices_ErrorWrapper_t* self,
                                                          const QorvMethod*)
{
    return self->errorCode;
}

// --- System.Version: "major.minor[.build[.revision]]", absent parts -1 ---------------------------

namespace
{

// Checks all four parts before writing any, so a refused call leaves the object as it was. Major
// and minor must be present, while build and revision may also be -1, the mark for an absent part.
void SetVersion(System_Version_t* self, int32_t major, int32_t minor, int32_t build, int32_t revision)
{
    if (major < 0 || minor < 0 || build < -1 || revision < -1)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException(
            major < 0    ? "major"
            : minor < 0  ? "minor"
            : build < -1 ? "build"
                         : "revision",
            "Version's parameters must be greater than or equal to zero."));
    self->_Major = major;
    self->_Minor = minor;
    self->_Build = build;
    self->_Revision = revision;
}

// Compares instead of subtracting, because the difference of two int32_t values can overflow.
int Compare(int32_t a, int32_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

extern "C" void System_Version_ctor(System_Version_t* self, const QorvMethod*)
{
    // Gives 0.0 with build and revision absent, which prints as "0.0". Zeroed fields alone would
    // mean 0.0.0.0.
    SetVersion(self, 0, 0, -1, -1);
}

extern "C" void System_Version_ctor_Int32_Int32(System_Version_t* self, int32_t major, int32_t minor,
                                                const QorvMethod*)
{
    SetVersion(self, major, minor, -1, -1);
}

extern "C" void System_Version_ctor_Int32_Int32_Int32_Int32(System_Version_t* self, int32_t major,
                                                            int32_t minor, int32_t build, int32_t revision,
                                                            const QorvMethod*)
{
    // SetVersion takes -1 as "absent", but a caller who names all four parts may not leave one
    // out. Turning any negative into -2 makes SetVersion refuse it, so 1, 2, -1, 0 raises an
    // exception for "build".
    SetVersion(self, major, minor, build < 0 ? -2 : build, revision < 0 ? -2 : revision);
}

extern "C" int32_t System_Version_get_Major(System_Version_t* self, const QorvMethod*)
{
    return self->_Major;
}

extern "C" int32_t System_Version_get_Minor(System_Version_t* self, const QorvMethod*)
{
    return self->_Minor;
}

extern "C" QorvObject* System_Version_Clone(System_Version_t* self, const QorvMethod*)
{
    return qorv::vm::Object::Clone(&self->object);
}

// Orders by major, then minor, build and revision. Parts are compared as numbers, so 1.10 comes
// after 1.9. An absent part is -1 and sorts before 0, which puts 1.2 before 1.2.0.0.
extern "C" int32_t System_Version_CompareTo(System_Version_t* self, QorvObject* version, const QorvMethod*)
{
    // Null sorts before any version.
    if (version == nullptr)
        return 1;
    // Another class raises an exception here, whereas Equals answers false.
    if (version->klass != self->object.klass)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("version", "Argument must be of type Version."));
    const auto* other = reinterpret_cast<const System_Version_t*>(version);
    // The condition declares `c` and tests it at once: a nonzero result decides the order, and
    // zero moves on to the next part.
    if (int c = Compare(self->_Major, other->_Major))
        return c;
    if (int c = Compare(self->_Minor, other->_Minor))
        return c;
    if (int c = Compare(self->_Build, other->_Build))
        return c;
    return Compare(self->_Revision, other->_Revision);
}

extern "C" bool System_Version_Equals(System_Version_t* self, QorvObject* obj, const QorvMethod*)
{
    if (obj == nullptr || obj->klass != self->object.klass)
        return false;
    const auto* other = reinterpret_cast<const System_Version_t*>(obj);
    return self->_Major == other->_Major && self->_Minor == other->_Minor && self->_Build == other->_Build &&
           self->_Revision == other->_Revision;
}

extern "C" int32_t System_Version_GetHashCode(System_Version_t* self, const QorvMethod*)
{
    return ((self->_Major & 0xF) << 28) | ((self->_Minor & 0xFF) << 20) | ((self->_Build & 0xFF) << 12) |
           (self->_Revision & 0xFFF);
}

extern "C" QorvString* System_Version_ToString(System_Version_t* self, const QorvMethod*)
{
    std::string text = std::to_string(self->_Major) + "." + std::to_string(self->_Minor);
    // The revision test sits inside the build test, so a revision is not printed without a build
    // before it. A build of 0 is present and printed; -1 is not.
    if (self->_Build >= 0)
    {
        text += "." + std::to_string(self->_Build);
        if (self->_Revision >= 0)
            text += "." + std::to_string(self->_Revision);
    }
    return qorv::vm::String::New(text.c_str());
}

// --- System.Globalization.CultureInfo: every culture formats as the invariant culture ------------

extern "C" void System_Globalization_CultureInfo_ctor(System_Globalization_CultureInfo_t* self,
                                                      QorvString* name, const QorvMethod*)
{
    if (name == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("name"));
    self->name = name;
    // Any name that is not null is accepted without a lookup. Just an empty one gets 0x7F, the
    // identifier of the invariant culture; the others get 0.
    self->lcid = name->length == 0 ? 0x7F : 0;
}

extern "C" System_Globalization_CultureInfo_t*
System_Globalization_CultureInfo_get_InvariantCulture(const QorvMethod* method)
{
    // The class comes from this body's own usage slots: native callers pass no method record.
    QORV_METHOD_PROLOGUE(System_Globalization_CultureInfo_get_InvariantCulture);
    QorvClass* klass = QORV_CLASS("System.Globalization.CultureInfo");
    auto* statics = System_Globalization_CultureInfo_Statics(klass);
    // Created on the first call and kept in the class's statics, so later calls return the same
    // object.
    if (statics->invariantCulture == nullptr)
    {
        auto* culture = qorv::codegen::New<System_Globalization_CultureInfo_t>(klass);
        // The instance is made without running the constructor above, so both fields are set here
        // by hand. They must match what that constructor stores for an empty name.
        culture->name = qorv::vm::String::Empty();
        culture->lcid = 0x7F;
        statics->invariantCulture = culture;
    }
    return statics->invariantCulture;
}

extern "C" System_Globalization_CultureInfo_t*
System_Globalization_CultureInfo_get_CurrentCulture(const QorvMethod* method)
{
    // The machine's settings and the calling thread play no part: the current culture is the
    // shared invariant object.
    return System_Globalization_CultureInfo_get_InvariantCulture(method);
}

extern "C" QorvString* System_Globalization_CultureInfo_get_Name(System_Globalization_CultureInfo_t* self,
                                                                 const QorvMethod*)
{
    return self->name;
}

extern "C" QorvObject* System_Globalization_CultureInfo_GetFormat(System_Globalization_CultureInfo_t*,
                                                                  System_Type_t*, const QorvMethod*)
{
    // Offers no format object for any requested type, so a caller must be ready for null.
    return nullptr;
}

extern "C" QorvString* System_Globalization_CultureInfo_ToString(System_Globalization_CultureInfo_t* self,
                                                                 const QorvMethod*)
{
    // The invariant culture has an empty name, so its text is empty as well.
    return self->name;
}

// --- Types by name and enumerations ----------------------------------------------------------

extern "C" System_Type_t* System_Type_GetType_String(QorvString* typeName, const QorvMethod*)
{
    // The two flags are throwOnError and ignoreCase, in that order. This overload asks for no
    // exception and a case-sensitive match.
    return System_Type_internal_from_name(typeName, false, false, nullptr);
}

extern "C" System_Type_t* System_Type_GetType_String_Boolean(QorvString* typeName, bool throwOnError,
                                                             const QorvMethod*)
{
    // The caller chooses whether a failed lookup raises an exception; the match stays
    // case-sensitive.
    return System_Type_internal_from_name(typeName, throwOnError, false, nullptr);
}

extern "C" System_Type_t* System_Type_GetType_String_Boolean_Boolean(QorvString* typeName, bool throwOnError,
                                                                     bool ignoreCase, const QorvMethod*)
{
    return System_Type_internal_from_name(typeName, throwOnError, ignoreCase, nullptr);
}

extern "C" System_Type_t* System_Enum_GetUnderlyingType(System_Type_t* enumType, const QorvMethod*)
{
    // Hands the work to the runtime's own lookup, which gets a null method record, as do the type
    // lookups above.
    return System_Enum_get_underlying_type(enumType, nullptr);
}

// System.Reflection.CustomAttributeData: what the custom-attribute data call records of one
// attribute (its constructor and the argument lists, which the runtime leaves null).
extern "C" void System_Reflection_CustomAttributeData_ctor_System_Reflection_ConstructorInfo_Object_Object(
    System_Reflection_CustomAttributeData_t* self, System_Reflection_ConstructorInfo_t* ctorInfo,
    QorvObject* ctorArgs, QorvObject* namedArgs, const QorvMethod*)
{
    // Stores the three references as given, so the argument lists stay null when the runtime
    // passes null, and readers must allow for that.
    self->ctorInfo = ctorInfo;
    self->ctorArgs = ctorArgs;
    self->namedArgs = namedArgs;
}
