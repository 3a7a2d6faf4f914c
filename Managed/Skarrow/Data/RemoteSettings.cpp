// Skarrow.RemoteSetting's non-generic members (RemoteSettings.decl).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Data/LooseValues.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/RemoteSetting.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/TimedEventDebugOverrides.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/RemoteSettings.usages.h"

namespace
{
// Reads one setting as text, turns that text into an enum member's number or an array, and logs
// the reads that fail. The SkarrowRemote templates drive it: they call ReadText first, stop on
// null or empty text, then call TryMember or ReadArray, and on an exception pass its message to
// the matching log function. Nothing here catches an exception, so the try blocks in those
// templates are what contain a failed conversion. Both conversions receive a System.Type and work
// on the runtime class behind it, which ClassOfType fetches after a null check.
QorvClass* ClassOfType(System_Type_t* type)
{
    return qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(qorv::codegen::NullCheck(type)));
}
} // namespace

// --- RemoteSetting ----------------------------------------------------------------------------------

extern "C" QorvString* Skarrow_RemoteSetting_ReadText(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RemoteSetting_ReadText);
    QorvString* key = qorv::codegen::NewString("feature_variant");
    // While this flag is set the text comes from the debug overrides and the online settings are
    // not asked. The result takes the same path through TryMember or ReadArray either way.
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->useDebugOverrides)
        return Skarrow_TimedEventDebugOverrides_get_Value(Skarrow_TimedEventDebugOverrides_get_Instance(nullptr),
                                                          nullptr);
    QorvString* empty = qorv::codegen::NewString("");
    return reinterpret_cast<QorvString*>(Skarrow_OnlineSettings_GetValue(
        Skarrow_OnlineSettings_get_Instance(nullptr), key, reinterpret_cast<QorvObject*>(empty), nullptr));
}

// The returned bool is the sign of a hit, not the number: a miss writes 0, which may also be a
// real member's number. GetRemoteEnum turns false into a key-not-found exception that its own
// catch logs, then narrows the 64-bit value to the enum's type.
extern "C" bool Skarrow_RemoteSetting_TryMember(System_Type_t* enumType, QorvString* text, int64_t* value,
                                                const QorvMethod*)
{
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(ClassOfType(enumType));
    const int32_t index = members.ExactIndex(qorv::codegen::StringView(text));
    *qorv::codegen::NullCheck(value) = index >= 0 ? members.values[size_t(index)] : 0;
    return index >= 0;
}

// Cuts text at semicolons and converts each part to the element class, so "1;2;3" gives an array
// of length 3. An exception on the way abandons the half-filled array, and GetRemoteArray sets
// found only after this returns, so its caller sees a whole array or none.
extern "C" System_Array_t* Skarrow_RemoteSetting_ReadArray(System_Type_t* arrayType, QorvString* text,
                                                           const QorvMethod*)
{
    QorvClass* arrayClass = ClassOfType(arrayType);
    QorvClass* element = arrayClass->elementClass;
    const std::u16string_view whole = qorv::codegen::StringView(qorv::codegen::NullCheck(text));
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = whole.find(u';', start);
        parts.push_back(
            whole.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        // The test comes after the push, so there is at least one part, and a trailing semicolon
        // adds an empty one: "4;" gives "4" and "".
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    QorvArray* array = qorv::codegen::NewArray(element, int32_t(parts.size()));
    const uint32_t size = qorv::vm::Array::GetElementSize(array->object.klass);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        QorvObject* part = reinterpret_cast<QorvObject*>(
            qorv::vm::String::NewUtf16(parts[i].data(), int32_t(parts[i].size())));
        QorvObject* converted = SkarrowLoose::ChangeType(part, element);
        // Value types lie inline in the array, so their bytes are copied out of the box, which
        // must therefore hold exactly the element type. Reference elements are stored as the
        // pointer.
        void* slot = qorv::vm::Array::GetElementAddress(array, size, i);
        if (element->valueType)
            std::memcpy(slot, qorv::vm::Object::Unbox(converted), size);
        else
            *static_cast<QorvObject**>(slot) = converted;
    }
    return reinterpret_cast<System_Array_t*>(array);
}

// The three arguments match {0}, {1} and {2} by position. The setting's text travels as an
// argument and is not spliced into the format string.
extern "C" void Skarrow_RemoteSetting_LogEnumFailure(QorvString* text, System_Type_t* type,
                                                     QorvString* message, const QorvMethod*)
{
    QorvArray* args = qorv::codegen::NewArray(qorv_defaults.objectClass, 3);
    qorv::codegen::ArrayElement<QorvObject*>(args, 0) = reinterpret_cast<QorvObject*>(text);
    qorv::codegen::ArrayElement<QorvObject*>(args, 1) = reinterpret_cast<QorvObject*>(type);
    qorv::codegen::ArrayElement<QorvObject*>(args, 2) = reinterpret_cast<QorvObject*>(message);
    Skarrow_GameLog_ErrorFormat_String_ObjectArray(
        qorv::codegen::NewString("RemoteSetting: the setting \"{0}\" is no member of {1}: {2}"), args,
        nullptr);
}

// Names the array type and the exception's message but not the setting's text, which
// GetRemoteArray does not pass on.
extern "C" void Skarrow_RemoteSetting_LogArrayFailure(System_Type_t* type, QorvString* message,
                                                      const QorvMethod*)
{
    const std::string text = "RemoteSetting: the setting does not read as " +
                             std::string(enummaps::ToUtf8(qorv::codegen::StringView(
                                 qorv::corlib::ToString(reinterpret_cast<QorvObject*>(type))))) +
                             ": " + enummaps::ToUtf8(qorv::codegen::StringView(message));
    GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
}

// Takes no exception message because UnsupportedValue attempts no conversion; owner is the class
// name it was given.
extern "C" void Skarrow_RemoteSetting_LogUnsupported(QorvString* owner, System_Type_t* type,
                                                     const QorvMethod*)
{
    const std::string text =
        enummaps::ToUtf8(qorv::codegen::StringView(owner)) + ": no conversion of the setting to " +
        enummaps::ToUtf8(
            qorv::codegen::StringView(qorv::corlib::ToString(reinterpret_cast<QorvObject*>(type))));
    GAME_LOG_ERROR(qorv::codegen::NewString(text.c_str()), nullptr);
}
