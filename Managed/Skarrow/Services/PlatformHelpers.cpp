// Skarrow.AndroidPushRegistration, AudioFocusListener, AndroidLocalNotificationProvider,
// IOSLocalNotificationProvider, ByteTextEncoding, ReferencedNames and EmptyBehaviour
// (PlatformHelpers.decl).
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AndroidLocalNotificationProvider.h"
#include "Skarrow/AndroidPushRegistration.h"
#include "Skarrow/AudioFocusListener.h"
#include "Skarrow/ByteTextEncoding.h"
#include "Skarrow/EmptyBehaviour.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IOSLocalNotificationProvider.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/ReferencedNames.h"
#include "Skarrow/RegistrationHandler.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/LocalNotification.h"
#include "VexelEngine/NotificationServices.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Object.h"
#include "mscorlib/String.h"
#include "Skarrow/PlatformHelpers.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Null becomes empty text, so callers can append the result without a test of their own.
std::string HelperUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Passes a plain C string, so the text ends at its first zero character.
QorvString* HelperText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

[[noreturn]] void RaiseOutOfRange(const char* parameter)
{
    // The exception class is looked up by name in the core library. The lookup can yield null, and
    // then the general argument exception takes its place, so that something is raised in either
    // case.
    QorvException* raised = qorv::vm::Exception::FromNameAndMessage(
        qorv_defaults.corlib, "System", "ArgumentOutOfRangeException",
        (std::string("The index or count is outside the array: ") + parameter).c_str());
    if (raised == nullptr)
        raised = qorv::vm::Exception::GetArgumentException(parameter, "The index or count is outside the array");
    qorv::vm::Exception::Raise(raised);
}

// The base library's range check: the array is there and index..index + count lies inside it.
void CheckRange(QorvArray* array, int32_t index, int32_t count, const char* arrayName, const char* indexName)
{
    // Comes first because the length below is read from the array.
    if (array == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(arrayName));
    // When both numbers are negative, the index is the one reported.
    if (index < 0 || count < 0)
        RaiseOutOfRange(index < 0 ? indexName : "count");
    // Added in 64 bits: index 2147483647 with count 1 would overflow in 32 bits instead of
    // comparing as too large. An empty range at the very end is allowed: index 4 with count 0
    // passes for an array of 4.
    if (int64_t(index) + count > int64_t(qorv::codegen::ArrayLength(array)))
        RaiseOutOfRange(indexName);
}
} // namespace

// --- AndroidPushRegistration ---------------------------------------------------------------------------

namespace
{
Skarrow_AndroidPushRegistration_StaticFields* PushStatics(QorvClass* klass)
{
    return Skarrow_AndroidPushRegistration_Statics(klass);
}
} // namespace

extern "C" QorvString* Skarrow_AndroidPushRegistration_get_RegistrationId(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPushRegistration_get_RegistrationId);
    auto* statics = PushStatics(QORV_CLASS("Skarrow.AndroidPushRegistration"));
    // An id that was never set reads as empty text, so callers get a string in every case and test
    // for emptiness, not null.
    return statics->registrationId != nullptr ? statics->registrationId : HelperText("");
}

extern "C" void Skarrow_AndroidPushRegistration_add_Registered(Skarrow_RegistrationHandler_t* handler,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPushRegistration_add_Registered);
    // The handler list is a static field, so handlers stay registered, and keep their targets
    // alive, until they are removed.
    SkarrowEvents::Add(PushStatics(QORV_CLASS("Skarrow.AndroidPushRegistration"))->registered, handler);
}

extern "C" void Skarrow_AndroidPushRegistration_remove_Registered(Skarrow_RegistrationHandler_t* handler,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPushRegistration_remove_Registered);
    SkarrowEvents::Remove(PushStatics(QORV_CLASS("Skarrow.AndroidPushRegistration"))->registered, handler);
}

// Calls the given handler before returning, with the current id or empty text. Only this one
// handler is called, not those added through add_Registered. A null callback is allowed and does
// nothing.
extern "C" void Skarrow_AndroidPushRegistration_Report(Skarrow_RegistrationHandler_t* callback, const QorvMethod*)
{
    if (callback != nullptr)
        Skarrow_RegistrationHandler_Invoke(callback, Skarrow_AndroidPushRegistration_get_RegistrationId(nullptr),
                                           nullptr);
}

extern "C" void Skarrow_AndroidPushRegistration_Reset(Skarrow_RegistrationHandler_t* callback,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidPushRegistration_Reset);
    // Cleared before the report, so both the callback's argument and any get_RegistrationId call
    // inside it give the empty id.
    PushStatics(QORV_CLASS("Skarrow.AndroidPushRegistration"))->registrationId = HelperText("");
    Skarrow_AndroidPushRegistration_Report(callback, nullptr);
}

// This and the next two methods call the engine's log directly, not through the GAME_LOG macros,
// so messages and warnings are written even in builds without the ENABLE_LOGGING switches.
extern "C" void Skarrow_AndroidPushRegistration_Log(QorvString* message, VexelEngine_Object_t* context,
                                                    const QorvMethod*)
{
    VexelEngine_Debug_Log_Object_VexelEngine_Object(reinterpret_cast<QorvObject*>(message), context, nullptr);
}

extern "C" void Skarrow_AndroidPushRegistration_LogWarning(QorvString* message, VexelEngine_Object_t* context,
                                                           const QorvMethod*)
{
    VexelEngine_Debug_LogWarning_Object_VexelEngine_Object(reinterpret_cast<QorvObject*>(message), context, nullptr);
}

extern "C" void Skarrow_AndroidPushRegistration_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                         const QorvMethod*)
{
    VexelEngine_Debug_LogError_Object_VexelEngine_Object(reinterpret_cast<QorvObject*>(message), context, nullptr);
}

// --- AudioFocusListener ----------------------------------------------------------------------------------

extern "C" void Skarrow_AudioFocusListener_add_FocusChanged(Skarrow_AudioFocusListener_t* self,
                                                            System_Action_1_String_t* handler, const QorvMethod*)
{
    // The list belongs to this listener object, unlike the static one of AndroidPushRegistration,
    // so subscribers must add themselves again to a newly created listener.
    SkarrowEvents::Add(NullCheck(self)->focusChanged, handler);
}

extern "C" void Skarrow_AudioFocusListener_remove_FocusChanged(Skarrow_AudioFocusListener_t* self,
                                                               System_Action_1_String_t* handler, const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->focusChanged, handler);
}

extern "C" Skarrow_AudioFocusListener_t* Skarrow_AudioFocusListener_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioFocusListener_Create);
    QorvClass* listenerClass = QORV_CLASS("Skarrow.AudioFocusListener");
    // The registry takes a System.Type, so the class is first turned into its reflection object.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(listenerClass)));
    VexelEngine_Component_t* added =
        Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, QORV_STRING("AudioFocusListener"), true, nullptr);
    // A checked cast: the result is null when the registry returned null or a component of another
    // class, so callers must be ready for null.
    return qorv::codegen::IsInst<Skarrow_AudioFocusListener_t>(added, listenerClass);
}

extern "C" void Skarrow_AudioFocusListener_StartListening(Skarrow_AudioFocusListener_t*, const QorvMethod*)
{
}

extern "C" void Skarrow_AudioFocusListener_StopListening(Skarrow_AudioFocusListener_t*, const QorvMethod*)
{
}

extern "C" void Skarrow_AudioFocusListener_RequestFocus(Skarrow_AudioFocusListener_t*, const QorvMethod*)
{
}

// Passes a focus change on to the subscribers. The text arrives as a string and is handed on
// unparsed, so its meaning is up to the handlers.
extern "C" void Skarrow_AudioFocusListener_OnFocusChanged(Skarrow_AudioFocusListener_t* self, QorvString* hasFocus,
                                                          const QorvMethod*)
{
    // The list is read once into a local and tested there, as it is null without subscribers. A
    // handler that unsubscribes while being called changes the field, not the list being run.
    if (System_Action_1_String_t* handlers = SkarrowEvents::Read(NullCheck(self)->focusChanged))
        System_Action_1_Invoke_String(handlers, hasFocus, nullptr);
}

extern "C" void Skarrow_AudioFocusListener_Log(QorvObject* value, VexelEngine_Object_t* context, const QorvMethod*)
{
    // Null is logged as the word null, while an object whose ToString returns null adds nothing
    // after the prefix. A value with the text "gain" is logged as "AudioFocusListener: gain".
    std::string text = "null";
    if (value != nullptr)
        text = HelperUtf8(qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot));
    // Uses the error form, so the line is written in every build, whatever the logging switches
    // say.
    GAME_LOG_ERROR(HelperText("AudioFocusListener: " + text), context);
}

// --- AndroidLocalNotificationProvider --------------------------------------------------------------------

extern "C" void Skarrow_AndroidLocalNotificationProvider_ctor(Skarrow_AndroidLocalNotificationProvider_t* self,
                                                              const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_AndroidLocalNotificationProvider_Schedule(Skarrow_AndroidLocalNotificationProvider_t*,
                                                                  System_DateTime_t, QorvString*, QorvString*,
                                                                  QorvString*, const QorvMethod*)
{
}

extern "C" void Skarrow_AndroidLocalNotificationProvider_CancelAll(Skarrow_AndroidLocalNotificationProvider_t*,
                                                                   const QorvMethod*)
{
}

extern "C" void Skarrow_AndroidLocalNotificationProvider_SetFlag(Skarrow_AndroidLocalNotificationProvider_t*, bool,
                                                                 const QorvMethod*)
{
}

extern "C" void Skarrow_AndroidLocalNotificationProvider_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                                  const QorvMethod*)
{
    // The error macro has no switch, so this stays in every build; message and context may each be
    // null as far as the macro's casts are concerned.
    GAME_LOG_ERROR(message, context);
}

// --- IOSLocalNotificationProvider ------------------------------------------------------------------------

extern "C" void Skarrow_IOSLocalNotificationProvider_ctor(Skarrow_IOSLocalNotificationProvider_t* self,
                                                          const QorvMethod*)
{
    NullCheck(self);
}

// Builds one engine notification from the arguments and hands it to the system. It reports nothing
// back, so a caller cannot tell a scheduled notification from one left out for lack of text.
extern "C" void Skarrow_IOSLocalNotificationProvider_Schedule(Skarrow_IOSLocalNotificationProvider_t* self,
                                                              System_DateTime_t fireDate, QorvString* alertAction,
                                                              QorvString* alertBody, QorvString* soundName,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_IOSLocalNotificationProvider_Schedule);
    NullCheck(self);
    // Both texts are required, but a missing one is not an error: the method leaves before
    // creating anything. Empty strings are not null and do pass.
    if (alertAction == nullptr || alertBody == nullptr)
        return;
    auto* notification =
        qorv::codegen::New<VexelEngine_iOS_LocalNotification_t>(QORV_CLASS("VexelEngine.iOS.LocalNotification"));
    VexelEngine_iOS_LocalNotification_ctor(notification, nullptr);
    // The date is passed on as given; neither its kind nor whether it is already past is checked
    // here.
    VexelEngine_iOS_LocalNotification_set_fireDate(notification, fireDate, nullptr);
    VexelEngine_iOS_LocalNotification_set_alertAction_Wrapper(notification, alertAction, nullptr);
    VexelEngine_iOS_LocalNotification_set_alertBody_Wrapper(notification, alertBody, nullptr);
    // Without a sound name the property is not touched, so the notification keeps the value it was
    // constructed with.
    if (soundName != nullptr)
        VexelEngine_iOS_LocalNotification_set_soundName_Wrapper(notification, soundName, nullptr);
    // Must come last, after date, texts and sound are set, since this call hands the notification
    // over.
    VexelEngine_iOS_NotificationServices_ScheduleLocalNotification_Wrapper(notification, nullptr);
}

extern "C" void Skarrow_IOSLocalNotificationProvider_CancelAll(Skarrow_IOSLocalNotificationProvider_t*,
                                                               const QorvMethod*)
{
    // Works on the whole application: it also cancels notifications that were not scheduled
    // through this object. Self is not used, so it is not checked for null.
    VexelEngine_iOS_NotificationServices_CancelAllLocalNotifications_Wrapper(nullptr);
}

extern "C" void Skarrow_IOSLocalNotificationProvider_SetFlag(Skarrow_IOSLocalNotificationProvider_t* self, bool value,
                                                             const QorvMethod*)
{
    // Only stored for get_Flag; Schedule and CancelAll do not consult it.
    NullCheck(self)->flag = value;
}

extern "C" bool Skarrow_IOSLocalNotificationProvider_get_Flag(Skarrow_IOSLocalNotificationProvider_t* self,
                                                              const QorvMethod*)
{
    return NullCheck(self)->flag;
}

// --- ByteTextEncoding ------------------------------------------------------------------------------------

namespace
{
// The code page the encoding reports: ISO-8859-1, whose characters it keeps.
constexpr int32_t kByteTextCodePage = 28591;
} // namespace

// Creates the one shared encoding before the class is first used. Instance is assigned after the
// constructor, so nobody reads an encoding whose base part, with the code page, is not set up yet.
extern "C" void Skarrow_ByteTextEncoding_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ByteTextEncoding_cctor);
    QorvClass* encodingClass = QORV_CLASS("Skarrow.ByteTextEncoding");
    auto* instance = qorv::codegen::New<Skarrow_ByteTextEncoding_t>(encodingClass);
    Skarrow_ByteTextEncoding_ctor(instance, nullptr);
    Skarrow_ByteTextEncoding_Statics(encodingClass)->Instance = instance;
}

extern "C" void Skarrow_ByteTextEncoding_ctor(Skarrow_ByteTextEncoding_t* self, const QorvMethod*)
{
    // The code page is all the state this class sets; the conversions below use no fields, so one
    // instance can serve all callers.
    System_Text_Encoding_ctor(reinterpret_cast<System_Text_Encoding_t*>(NullCheck(self)), kByteTextCodePage, nullptr);
}

// One UTF-16 unit always becomes one byte and one byte one unit, so the largest possible count is
// also the exact one. GetMaxCharCount relies on the same rule in the other direction.
extern "C" int32_t Skarrow_ByteTextEncoding_GetMaxByteCount(Skarrow_ByteTextEncoding_t*, int32_t charCount,
                                                            const QorvMethod*)
{
    return charCount;
}

extern "C" int32_t Skarrow_ByteTextEncoding_GetMaxCharCount(Skarrow_ByteTextEncoding_t*, int32_t byteCount,
                                                            const QorvMethod*)
{
    return byteCount;
}

extern "C" int32_t Skarrow_ByteTextEncoding_GetByteCount_CharArray_Int32_Int32(Skarrow_ByteTextEncoding_t*,
                                                                               QorvArray* chars, int32_t index,
                                                                               int32_t count, const QorvMethod*)
{
    // The answer is just `count`, but the range is still checked, so that a wrong range raises
    // here and not only later in GetBytes.
    CheckRange(chars, index, count, "chars", "index");
    return count;
}

extern "C" int32_t Skarrow_ByteTextEncoding_GetByteCount_CharArray(Skarrow_ByteTextEncoding_t*, QorvArray* chars,
                                                                   const QorvMethod*)
{
    // Checked here because the array's length is read directly, without CheckRange.
    if (chars == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("chars"));
    return qorv::codegen::ArrayLength(chars);
}

extern "C" int32_t Skarrow_ByteTextEncoding_GetCharCount(Skarrow_ByteTextEncoding_t*, QorvArray* bytes, int32_t index,
                                                         int32_t count, const QorvMethod*)
{
    CheckRange(bytes, index, count, "bytes", "index");
    return count;
}

// Writes the low byte of each character into the caller's array and returns the number written.
// Bytes outside the target range are left as they were.
extern "C" int32_t Skarrow_ByteTextEncoding_GetBytes_CharArray_Int32_Int32_ByteArray_Int32(
    Skarrow_ByteTextEncoding_t*, QorvArray* chars, int32_t charIndex, int32_t charCount, QorvArray* bytes,
    int32_t byteIndex, const QorvMethod*)
{
    CheckRange(chars, charIndex, charCount, "chars", "charIndex");
    // The room needed is charCount bytes, because each character takes one. Both checks stand
    // before the loop, so a failing call writes nothing.
    CheckRange(bytes, byteIndex, charCount, "bytes", "byteIndex");
    // Characters up to U+00FF keep their value: U+00E9 becomes 0xE9. Above that the upper byte is
    // dropped with no error or replacement sign, so U+0141 becomes 0x41, the letter A, and does
    // not survive a round trip.
    for (int32_t i = 0; i < charCount; ++i)
        qorv::codegen::ArrayElement<uint8_t>(bytes, byteIndex + i) =
            uint8_t(qorv::codegen::ArrayElement<char16_t>(chars, charIndex + i) & 0xFF);
    return charCount;
}

// The reverse of GetBytes: each byte becomes the character with the same number, so 0xE9 gives
// U+00E9. Any byte sequence therefore survives the way to text and back unchanged.
extern "C" int32_t Skarrow_ByteTextEncoding_GetChars(Skarrow_ByteTextEncoding_t*, QorvArray* bytes, int32_t byteIndex,
                                                     int32_t byteCount, QorvArray* chars, int32_t charIndex,
                                                     const QorvMethod*)
{
    CheckRange(bytes, byteIndex, byteCount, "bytes", "byteIndex");
    // The target needs byteCount characters. As in GetBytes, both arrays are checked before the
    // first write.
    CheckRange(chars, charIndex, byteCount, "chars", "charIndex");
    for (int32_t i = 0; i < byteCount; ++i)
        qorv::codegen::ArrayElement<char16_t>(chars, charIndex + i) =
            char16_t(qorv::codegen::ArrayElement<uint8_t>(bytes, byteIndex + i));
    return byteCount;
}

extern "C" QorvArray* Skarrow_ByteTextEncoding_GetBytes_String(Skarrow_ByteTextEncoding_t*, QorvString* s,
                                                               const QorvMethod*)
{
    if (s == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("s"));
    // The length counts UTF-16 units, so a character stored as a surrogate pair takes two bytes.
    // An empty string gives an empty array, not null.
    QorvArray* bytes = qorv::codegen::NewArray(qorv_defaults.byteClass, s->length);
    for (int32_t i = 0; i < s->length; ++i)
        qorv::codegen::ArrayElement<uint8_t>(bytes, i) = uint8_t(s->chars[i] & 0xFF);
    return bytes;
}

extern "C" QorvString* Skarrow_ByteTextEncoding_GetString_ByteArray_Int32_Int32(Skarrow_ByteTextEncoding_t*,
                                                                                QorvArray* bytes, int32_t index,
                                                                                int32_t count, const QorvMethod*)
{
    CheckRange(bytes, index, count, "bytes", "index");
    // The characters are gathered in a native buffer first, so that the managed string is created
    // once, with its final content.
    std::u16string text(size_t(count), u'\0');
    for (int32_t i = 0; i < count; ++i)
        text[size_t(i)] = char16_t(qorv::codegen::ArrayElement<uint8_t>(bytes, index + i));
    // The length is passed along with the data, so zero bytes within the range become U+0000
    // characters and do not end the text.
    return qorv::vm::String::NewUtf16(text.data(), count);
}

extern "C" QorvString* Skarrow_ByteTextEncoding_GetString_ByteArray(Skarrow_ByteTextEncoding_t* self, QorvArray* bytes,
                                                                    const QorvMethod*)
{
    // Must precede the call below: the array's length is read for its arguments, before CheckRange
    // could notice a null.
    if (bytes == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("bytes"));
    return Skarrow_ByteTextEncoding_GetString_ByteArray_Int32_Int32(self, bytes, 0, qorv::codegen::ArrayLength(bytes),
                                                                   nullptr);
}

// --- ReferencedNames -------------------------------------------------------------------------------------

extern "C" QorvArray* Skarrow_ReferencedNames_CollectNames(Skarrow_ReferencedNames_t* self, const QorvMethod*)
{
    // Collects the lower-case names of the referenced objects, each name once, in the order first,
    // second, firstList, secondList. Objects named "Door", "door" and "Key" give "door" and "key".
    NullCheck(self);
    std::vector<QorvString*> names;
    // Holds the text of the names already taken. Equal names arrive as separate string objects, so
    // comparing the references in `names` would not find duplicates.
    std::vector<std::u16string> seen;
    auto add = [&](VexelEngine_Object_t* object) {
        // Skips empty references and destroyed engine objects, so the name is asked only of
        // objects that still exist.
        if (!SkarrowTools::Alive(object))
            return;
        QorvString* name = VexelEngine_Object_get_name_Wrapper(object, nullptr);
        if (name == nullptr)
            return;
        // Lowered before the comparison, so names that differ only in case count as one; the
        // lowered form is also what is returned.
        QorvString* lower = System_String_ToLower(name, nullptr);
        std::u16string key(qorv::codegen::StringView(lower));
        // A linear search for every object, so the work grows with the square of the number of
        // distinct names.
        for (const std::u16string& known : seen)
            if (known == key)
                return;
        seen.push_back(key);
        names.push_back(lower);
    };
    add(self->first);
    add(self->second);
    // A list that was never assigned is skipped, and empty elements inside a list are dropped by
    // `add`.
    for (QorvArray* list : {self->firstList, self->secondList})
        if (list != nullptr)
            for (int32_t i = 0; i < qorv::codegen::ArrayLength(list); ++i)
                add(qorv::codegen::ArrayElement<VexelEngine_Object_t*>(list, i));
    // Created only now, when the number of distinct names is known, so the array has no null
    // slots. Without any names the result is an empty array, not null.
    QorvArray* result = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(result, int32_t(i)) = names[i];
    return result;
}
