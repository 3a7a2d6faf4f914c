// VexelEngine.PlayerPrefs (PlayerPrefs.decl): setters that raise when the store refuses, and the
// short forms of the getters.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/PlayerPrefs.usages.h"
#include "VexelEngine/PlayerPrefsException.h"

using qorv::codegen::CallMethod;

namespace
{
// Raises PlayerPrefsException (its class, constructor and message given by the caller's usage
// slots) when the store refused the value.
void RaiseUnlessStored(bool stored, QorvClass* exceptionClass, const QorvMethod* constructor,
                       QorvString* message)
{
    // Success leaves before any exception object is allocated.
    if (stored)
        return;
    auto* exception = qorv::codegen::New<VexelEngine_PlayerPrefsException_t>(exceptionClass);
    // The constructor runs as a separate step after allocation and has to finish before the throw,
    // or the exception would carry no message.
    CallMethod<void>(constructor, exception, message);
    qorv::codegen::Throw(exception);
}
} // namespace

// Adds no state of its own: the text goes straight to the System.Exception constructor, which
// keeps it as the exception's message.
extern "C" void VexelEngine_PlayerPrefsException_ctor(VexelEngine_PlayerPrefsException_t* self,
                                                      QorvString* error, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_PlayerPrefsException_ctor);
    CallMethod<void>(QORV_METHOD("System.Exception::.ctor(System.String)"), self, error);
}

// Returns nothing, so a normal return is the caller's sign that the value was stored. The class,
// constructor and message are arguments of the helper and so are looked up on success too.
extern "C" void VexelEngine_PlayerPrefs_SetInt(QorvString* key, int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_PlayerPrefs_SetInt);
    RaiseUnlessStored(VexelEngine_PlayerPrefs_TrySetInt_Wrapper(
                          key, value, QORV_METHOD("VexelEngine.PlayerPrefs::TrySetInt")),
                      QORV_CLASS("VexelEngine.PlayerPrefsException"),
                      QORV_METHOD("VexelEngine.PlayerPrefsException::.ctor"),
                      QORV_STRING("Could not store preference value"));
}

// The float goes to its own store call without conversion; a refusal raises the same exception and
// text as SetInt.
extern "C" void VexelEngine_PlayerPrefs_SetFloat(QorvString* key, float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_PlayerPrefs_SetFloat);
    RaiseUnlessStored(VexelEngine_PlayerPrefs_TrySetFloat_Wrapper(
                          key, value, QORV_METHOD("VexelEngine.PlayerPrefs::TrySetFloat")),
                      QORV_CLASS("VexelEngine.PlayerPrefsException"),
                      QORV_METHOD("VexelEngine.PlayerPrefsException::.ctor"),
                      QORV_STRING("Could not store preference value"));
}

// Neither key nor value is tested for null here; both go to the store call as given.
extern "C" void VexelEngine_PlayerPrefs_SetString(QorvString* key, QorvString* value,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_PlayerPrefs_SetString);
    RaiseUnlessStored(VexelEngine_PlayerPrefs_TrySetSetString_Wrapper(
                          key, value, QORV_METHOD("VexelEngine.PlayerPrefs::TrySetSetString")),
                      QORV_CLASS("VexelEngine.PlayerPrefsException"),
                      QORV_METHOD("VexelEngine.PlayerPrefsException::.ctor"),
                      QORV_STRING("Could not store preference value"));
}

// Fixes the second argument of the two-argument overload at 0. Callers that need another value
// must use that overload directly.
extern "C" int32_t VexelEngine_PlayerPrefs_GetInt_String(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_PlayerPrefs_GetInt_String);
    return VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(
        key, 0, QORV_METHOD("VexelEngine.PlayerPrefs::GetInt(System.String,System.Int32)"));
}

// The second argument is a managed string literal and not a null pointer, so the longer overload
// receives a real string object.
extern "C" QorvString* VexelEngine_PlayerPrefs_GetString_String(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_PlayerPrefs_GetString_String);
    return VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(
        key, QORV_STRING(""), QORV_METHOD("VexelEngine.PlayerPrefs::GetString(System.String,System.String)"));
}
