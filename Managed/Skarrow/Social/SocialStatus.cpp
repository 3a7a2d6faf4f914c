// Skarrow.AnimationEventRecord and Skarrow.SocialStatus (SocialStatus.decl).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnimationEventRecord.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/EventLogger.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/SocialUser.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Object.h"
#include "Skarrow/SocialStatus.usages.h"

using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;

namespace
{
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using RecordList = System_Collections_Generic_List_1_Skarrow_AnimationEventRecord_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_AnimationEventRecord_t*>;

constexpr int32_t kIphone = 8;
constexpr int32_t kAndroid = 11;
constexpr int32_t kWindowsStore = 20;

std::vector<std::u16string_view> SplitOnComma(std::u16string_view text)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(u',', start);
        if (at == std::u16string_view::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x2028 || c == 0x2029 ||
           c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0x1680 || c == 0x202F || c == 0x205F;
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void RaiseFormat()
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetFormatException("Input string was not in a correct format."));
}

// A decimal integer with optional white space around it and an optional sign.
int32_t ParseInt(QorvString* text)
{
    if (text == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("s"));
    std::u16string_view digits = Trimmed(View(text));
    bool negative = false;
    if (!digits.empty() && (digits.front() == u'-' || digits.front() == u'+'))
    {
        negative = digits.front() == u'-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        RaiseFormat();
    int64_t value = 0;
    for (char16_t c : digits)
    {
        if (c < u'0' || c > u'9')
            RaiseFormat();
        value = value * 10 + (c - u'0');
        if (value > int64_t(INT32_MAX) + 1)
            qorv::vm::Exception::Raise(
                qorv::vm::Exception::GetOverflowException("Value was either too large or too small for an Int32."));
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetOverflowException("Value was either too large or too small for an Int32."));
    return int32_t(value);
}

bool EqualsIgnoringCase(std::u16string_view text, std::u16string_view word)
{
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// "True" or "False" in any letter case, white space around allowed.
bool ParseBool(QorvString* text)
{
    if (text == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("value"));
    const std::u16string_view word = Trimmed(View(text));
    if (EqualsIgnoringCase(word, u"true"))
        return true;
    if (EqualsIgnoringCase(word, u"false"))
        return false;
    qorv::vm::Exception::Raise(
        qorv::vm::Exception::GetFormatException("String was not recognized as a valid Boolean."));
}

bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return View(a) == View(b);
}

bool SameObject(VexelEngine_Animation_t* a, VexelEngine_Animation_t* b)
{
    return VexelEngine_Object_op_Equality(reinterpret_cast<VexelEngine_Object_t*>(a),
                                          reinterpret_cast<VexelEngine_Object_t*>(b), nullptr);
}
} // namespace


// --- AnimationEventRecord ------------------------------------------------------------------------

extern "C" void Skarrow_AnimationEventRecord_ctor(Skarrow_AnimationEventRecord_t* self,
                                                  VexelEngine_Animation_t* animation, QorvString* clipName,
                                                  float time, QorvString* functionName, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->animation = animation;
    self->clipName = clipName;
    self->time = time;
    self->functionName = functionName;
}

// --- SocialStatus --------------------------------------------------------------------------------

extern "C" void Skarrow_SocialStatus_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_cctor);
    auto* statics = Skarrow_SocialStatus_Statics(QORV_CLASS("Skarrow.SocialStatus"));
    statics->animationEvents =
        RecordListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.AnimationEventRecord>"));
}

extern "C" int32_t Skarrow_SocialStatus_GetLoginFlags(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_GetLoginFlags);
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->forceSocialLogin)
        return 1;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    int32_t flags = 0;
    if (Skarrow_SocialManager_get_IsGameCenterLoggedIn(social, nullptr))
        flags |= 2;
    if (Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr))
        flags |= 1;
    return flags;
}

extern "C" bool Skarrow_SocialStatus_IsEventLoggingAllowed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_IsEventLoggingAllowed);
    if (!Skarrow_EventLogger_get_IsEnabled(nullptr))
        return false;
    if (!Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("eventLoggingEnabled"),
                                        false, nullptr))
        return false;
    return !Skarrow_PlayerProfile_get_EventLoggingDisabled(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

extern "C" QorvArray* Skarrow_SocialStatus_CreateUserArray(int32_t count, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_CreateUserArray);
    QorvClass* userClass = QORV_CLASS("Skarrow.SocialUser");
    QorvArray* users = qorv::codegen::NewArray(userClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* user = qorv::codegen::New<Skarrow_SocialUser_t>(userClass);
        Skarrow_SocialUser_ctor(user, nullptr);
        qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(users, i) = user;
    }
    return users;
}

extern "C" QorvString* Skarrow_SocialStatus_StoreReviewUrlFor(int32_t platform, bool firstDeviceFlag,
                                                              bool secondDeviceFlag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_StoreReviewUrlFor);
    switch (platform)
    {
    case kIphone:
        return QORV_STRING("itms-apps://itunes.apple.com/app/id0000000000?action=write-review");
    case kAndroid:
        if (firstDeviceFlag)
            return QORV_STRING("amzn://apps/android?p=com.skarrow.runner");
        if (!secondDeviceFlag)
            return QORV_STRING("samsungapps://ProductDetail/com.skarrow.runner");
        return QORV_STRING("");
    case kWindowsStore:
        return QORV_STRING("ms-windows-store://pdp/?ProductId=skarrow");
    default:
        return QORV_STRING("");
    }
}

extern "C" QorvString* Skarrow_SocialStatus_StoreUpdateUrlFor(int32_t platform, bool firstDeviceFlag,
                                                              bool secondDeviceFlag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_StoreUpdateUrlFor);
    switch (platform)
    {
    case kIphone:
        return QORV_STRING("itms-apps://itunes.apple.com/app/id0000000000");
    case kAndroid:
        if (firstDeviceFlag)
            return QORV_STRING("amzn://apps/android?p=com.skarrow.runner");
        if (secondDeviceFlag)
            return QORV_STRING("samsungapps://ProductDetail/com.skarrow.runner");
        return QORV_STRING("market://details?id=com.skarrow.runner");
    case kWindowsStore:
        return QORV_STRING("ms-windows-store://pdp/?ProductId=skarrow");
    default:
        return QORV_STRING("https://www.skarrow.example/update");
    }
}

// The two Android device queries are false on every platform this player runs on.
extern "C" QorvString* Skarrow_SocialStatus_GetStoreReviewUrl(const QorvMethod*)
{
    return Skarrow_SocialStatus_StoreReviewUrlFor(VexelEngine_Application_get_platform_Wrapper(nullptr), false,
                                                  false, nullptr);
}

extern "C" QorvString* Skarrow_SocialStatus_GetStoreUpdateUrl(const QorvMethod*)
{
    return Skarrow_SocialStatus_StoreUpdateUrlFor(VexelEngine_Application_get_platform_Wrapper(nullptr), false,
                                                  false, nullptr);
}

extern "C" TextMap* Skarrow_SocialStatus_ParsePairs(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_ParsePairs);
    const std::vector<std::u16string_view> parts = SplitOnComma(View(qorv::codegen::NullCheck(text)));
    TextMap* pairs = TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                                     int32_t(parts.size() / 2), nullptr);
    if (parts.size() < 2)
        return pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        TextMapOps::Set(pairs, NewText(parts[i]), NewText(parts[i + 1]));
    return pairs;
}

extern "C" QorvString* Skarrow_SocialStatus_FormatPairs(TextMap* pairs, const QorvMethod*)
{
    std::u16string text;
    TextMapOps::ForEach(qorv::codegen::NullCheck(pairs), [&text](QorvString* key, QorvString* value) {
        if (key != nullptr)
            text += View(key);
        text += u',';
        if (value != nullptr)
            text += View(value);
        text += u',';
    });
    if (!text.empty())
        text.pop_back();
    return NewText(text);
}

extern "C" QorvArray* Skarrow_SocialStatus_ParseIntArray(QorvArray* texts, const QorvMethod*)
{
    const int32_t count = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(texts));
    QorvArray* values = qorv::codegen::NewArray(qorv_defaults.int32Class, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<int32_t>(values, i) = ParseInt(qorv::codegen::ArrayElement<QorvString*>(texts, i));
    return values;
}

extern "C" QorvArray* Skarrow_SocialStatus_ParseBoolArray(QorvArray* texts, const QorvMethod*)
{
    const int32_t count = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(texts));
    QorvArray* values = qorv::codegen::NewArray(qorv_defaults.booleanClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<bool>(values, i) = ParseBool(qorv::codegen::ArrayElement<QorvString*>(texts, i));
    return values;
}

extern "C" QorvArray* Skarrow_SocialStatus_FormatIntArray(QorvArray* values, const QorvMethod*)
{
    const int32_t count = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(values));
    QorvArray* texts = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvString*>(texts, i) =
            NewText(std::to_string(qorv::codegen::ArrayElement<int32_t>(values, i)));
    return texts;
}

extern "C" QorvArray* Skarrow_SocialStatus_FormatBoolArray(QorvArray* values, const QorvMethod*)
{
    const int32_t count = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(values));
    QorvArray* texts = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<QorvString*>(texts, i) =
            NewText(std::u16string(qorv::codegen::ArrayElement<bool>(values, i) ? u"True" : u"False"));
    return texts;
}

extern "C" bool Skarrow_SocialStatus_AddAnimationEvent(VexelEngine_Animation_t* animation, QorvString* clipName,
                                                       VexelEngine_AnimationEvent_t* evt, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialStatus_AddAnimationEvent);
    qorv::codegen::NullCheck(evt);
    const float time = VexelEngine_AnimationEvent_get_time(evt, nullptr);
    QorvString* functionName = VexelEngine_AnimationEvent_get_functionName(evt, nullptr);
    RecordList* records = Skarrow_SocialStatus_Statics(QORV_CLASS("Skarrow.SocialStatus"))->animationEvents;
    for (int32_t i = 0; i < RecordListOps::Count(records); ++i)
    {
        Skarrow_AnimationEventRecord_t* record = RecordListOps::Get(records, i);
        if (record != nullptr && SameObject(record->animation, animation) && SameText(record->clipName, clipName) &&
            record->time == time && SameText(record->functionName, functionName))
            return false;
    }
    auto* record =
        qorv::codegen::New<Skarrow_AnimationEventRecord_t>(QORV_CLASS("Skarrow.AnimationEventRecord"));
    Skarrow_AnimationEventRecord_ctor(record, animation, clipName, time, functionName, nullptr);
    RecordListOps::Add(records, record);

    qorv::codegen::NullCheck(animation);
    const bool playing = VexelEngine_Animation_IsPlaying_Wrapper(animation, clipName, nullptr);
    VexelEngine_AnimationClip_t* clip = VexelEngine_Animation_GetClip(animation, clipName, nullptr);
    VexelEngine_Animation_RemoveClip_String(animation, clipName, nullptr);
    VexelEngine_AnimationClip_AddEvent(qorv::codegen::NullCheck(clip), evt, nullptr);
    VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, clip, clipName, nullptr);
    if (playing)
        VexelEngine_Animation_Play_String(animation, clipName, nullptr);
    return true;
}

extern "C" void Skarrow_SocialStatus_LogError(QorvString* message, VexelEngine_Object_t* context,
                                              const QorvMethod*)
{
    std::u16string text = u"SocialStatus: ";
    if (message != nullptr)
        text += View(message);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(text)), context, nullptr);
}
