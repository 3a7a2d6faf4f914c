// Skarrow.RequestFactory (RequestFactory.decl): the backend requests with their option defaults
// and client context, and the request tags in the player preferences.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpNameValue.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/RequestFactory.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/RequestFactory.usages.h"

using namespace SkarrowHttpBodies;

namespace SkarrowRequestFactory
{
Skarrow_RequestFactory_StaticFields* Statics(QorvClass* factory)
{
    return Skarrow_RequestFactory_Statics(factory);
}

bool IsEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}


bool IsTag(QorvString* text)
{
    static const std::regex pattern("^[A-Za-z0-9_.-]{1,64}$");
    return text != nullptr && std::regex_match(Utf8(text), pattern);
}
} // namespace SkarrowRequestFactory

extern "C" void Skarrow_RequestFactory_cctor(const QorvMethod* method)
{
    auto* statics = static_cast<Skarrow_RequestFactory_StaticFields*>(method->declaringClass->staticFields);
    statics->defaultTimeout = 0.0f;
    statics->defaultReservedSeconds = 5.0f;
    statics->defaultBackoffMinimum = 1.0f;
    statics->defaultBackoffMaximum = 0.0f;
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_cctor);
    statics->tags = TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0,
                                    nullptr);
}

extern "C" float Skarrow_RequestFactory_get_DefaultTimeout(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_get_DefaultTimeout);
    return SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultTimeout;
}

extern "C" void Skarrow_RequestFactory_set_DefaultTimeout(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_set_DefaultTimeout);
    SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultTimeout = seconds;
}

extern "C" float Skarrow_RequestFactory_get_DefaultReservedSeconds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_get_DefaultReservedSeconds);
    return SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultReservedSeconds;
}

extern "C" void Skarrow_RequestFactory_set_DefaultReservedSeconds(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_set_DefaultReservedSeconds);
    SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultReservedSeconds = seconds;
}

extern "C" float Skarrow_RequestFactory_get_DefaultBackoffMinimum(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_get_DefaultBackoffMinimum);
    return SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultBackoffMinimum;
}

extern "C" void Skarrow_RequestFactory_set_DefaultBackoffMinimum(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_set_DefaultBackoffMinimum);
    SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultBackoffMinimum = seconds;
}

extern "C" float Skarrow_RequestFactory_get_DefaultBackoffMaximum(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_get_DefaultBackoffMaximum);
    return SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultBackoffMaximum;
}

extern "C" void Skarrow_RequestFactory_set_DefaultBackoffMaximum(float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_set_DefaultBackoffMaximum);
    SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->defaultBackoffMaximum = seconds;
}


extern "C" TextMap* Skarrow_RequestFactory_get_ClientContext(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_get_ClientContext);
    return SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->clientContext;
}

extern "C" QorvString* Skarrow_RequestFactory_FormatUtcOffset(float hours, const QorvMethod*)
{
    const int whole = int(std::trunc(hours));
    const int minutes = int(std::lround(std::fabs(hours - float(whole)) * 60.0f));
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", hours < 0.0f ? '-' : '+', std::abs(whole), minutes);
    return NewText(std::string(text));
}

extern "C" QorvString* Skarrow_RequestFactory_PlatformName(int32_t platform, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_PlatformName);
    if (platform == 11)
        return QORV_STRING("android");
    if (platform == 8)
        return QORV_STRING("ios");
    return QORV_STRING("other");
}

extern "C" QorvString* Skarrow_RequestFactory_ParseOsVersion(QorvString* operatingSystem, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_ParseOsVersion);
    static const std::regex pattern("([0-9]+(\\.[0-9]+)*)");
    const std::string text = Utf8(operatingSystem);
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return QORV_STRING("unknown");
    return NewText(match[1].str());
}

extern "C" void Skarrow_RequestFactory_ParseLocale(QorvString* locale, QorvString** language, QorvString** country,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_ParseLocale);
    const std::string text = Utf8(locale);
    const size_t hyphen = text.find('-');
    const std::string first = text.substr(0, hyphen);
    std::string second;
    if (hyphen != std::string::npos)
        second = text.substr(hyphen + 1, text.find('-', hyphen + 1) - hyphen - 1);
    *language = first.empty() ? QORV_STRING("en") : NewText(SkarrowRequestFactory::Lower(first));
    *country = second.empty() ? QORV_STRING("US") : NewText(SkarrowRequestFactory::Upper(second));
}

extern "C" void Skarrow_RequestFactory_SetClientContext(QorvString* appId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_SetClientContext);
    QorvString* version = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
    if (SkarrowRequestFactory::IsEmpty(version))
        version = QORV_STRING("unknown");
    const int32_t platformCode =
        qorv::codegen::CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform"));
    QorvString* platform = Skarrow_RequestFactory_PlatformName(platformCode, nullptr);
    QorvString* model = qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("VexelEngine.SystemInfo::get_deviceModel"));
    QorvString* quotedModel = NewText(u"\"" + std::u16string(View(model)) + u"\"");
    QorvString* osVersion = Skarrow_RequestFactory_ParseOsVersion(
        qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("VexelEngine.SystemInfo::get_operatingSystem")), nullptr);
    QorvString* language = nullptr;
    QorvString* country = nullptr;
    Skarrow_RequestFactory_ParseLocale(Skarrow_DeviceUtility_GetLocaleIdentifier(nullptr), &language, &country,
                                       nullptr);
    const System_TimeSpan_t offset = Skarrow_TimeUtil_GetUtcOffset(Skarrow_Clock_get_Now(nullptr), nullptr);
    const float hours = float(double(offset._ticks) / 36000000000.0);
    Skarrow_RequestFactory_SetClientContextValues(appId, version, platform, quotedModel, platform, osVersion, language,
                                                  country, hours, nullptr);
}

extern "C" void Skarrow_RequestFactory_SetClientContextValues(QorvString* appId, QorvString* version,
                                                              QorvString* platform, QorvString* model,
                                                              QorvString* store, QorvString* osVersion,
                                                              QorvString* language, QorvString* country,
                                                              float utcOffsetHours, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_SetClientContextValues);
    using SkarrowRequestFactory::IsEmpty;
    QorvString* const texts[] = {appId, version, platform, model, store, osVersion, language, country};
    bool complete = !(utcOffsetHours > 14.0f || utcOffsetHours < -12.0f || std::isnan(utcOffsetHours));
    for (QorvString* text : texts)
        complete = complete && !IsEmpty(text);
    if (!complete)
    {
        Skarrow_RequestFactory_LogError(QORV_STRING("The client context is incomplete or its UTC offset lies outside "
                                                    "-12..+14 hours; it is left as it was."),
                                        nullptr);
        return;
    }
    TextMap* context = TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    TextMapOps::Add(context, QORV_STRING("X-App-Id"), appId);
    TextMapOps::Add(context, QORV_STRING("X-App-Version"), version);
    TextMapOps::Add(context, QORV_STRING("X-Platform"), platform);
    TextMapOps::Add(context, QORV_STRING("X-Store"), store);
    TextMapOps::Add(context, QORV_STRING("X-Device-Model"), model);
    TextMapOps::Add(context, QORV_STRING("X-OS"), platform);
    TextMapOps::Add(context, QORV_STRING("X-OS-Version"), osVersion);
    TextMapOps::Add(context, QORV_STRING("X-Language"), language);
    TextMapOps::Add(context, QORV_STRING("X-Country"), country);
    TextMapOps::Add(context, QORV_STRING("X-UTC-Offset"), Skarrow_RequestFactory_FormatUtcOffset(utcOffsetHours, nullptr));
    Skarrow_RequestFactory_StaticFields* statics = SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"));
    statics->clientContext = context;

    TextMap* tags = TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"), 0, nullptr);
    QorvString* stored = qorv::codegen::CallMethod<QorvString*>(
        QORV_METHOD("VexelEngine.PlayerPrefs::GetString(System.String,System.String)"), QORV_STRING("RequestFactory.Tags"),
        QORV_STRING(""));
    const std::u16string_view text = View(stored);
    if (!text.empty())
    {
        size_t start = 0;
        while (true)
        {
            const size_t comma = text.find(u',', start);
            TextMapOps::Set(tags, NewText(text.substr(start, comma - start)), QORV_STRING(""));
            if (comma == std::u16string_view::npos)
                break;
            start = comma + 1;
        }
    }
    statics->tags = tags;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_RequestFactory_CreateRequest(QorvString* methodText, QorvString* uri,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_CreateRequest);
    Skarrow_RequestFactory_StaticFields* statics = SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"));
    Skarrow_HttpRequest_t* request = Skarrow_HttpRequest_Create(methodText, uri, nullptr, nullptr);
    Skarrow_HttpRequestExtensions_WithTimeout(request, statics->defaultTimeout, nullptr);
    Skarrow_HttpRequestExtensions_WithReservedSeconds(request, statics->defaultReservedSeconds, nullptr);
    Skarrow_HttpRequestExtensions_WithBackoffMinimum(request, statics->defaultBackoffMinimum, nullptr);
    Skarrow_HttpRequestExtensions_WithBackoffMaximum(request, statics->defaultBackoffMaximum, nullptr);
    TextMap* context = statics->clientContext;
    if (context == nullptr)
    {
        Skarrow_RequestFactory_LogError(
            QORV_STRING("A request was made before the client context was set; it carries no context headers."), nullptr);
        return request;
    }
    QorvArray* pairs = qorv::codegen::NewArray(QORV_CLASS("Skarrow.HttpNameValue"), TextMapOps::Count(context));
    int32_t index = 0;
    TextMapOps::ForEach(context,
                        [&](QorvString* name, QorvString* value)
                        {
                            auto& pair = qorv::codegen::ArrayElement<Skarrow_HttpNameValue_t>(pairs, index++);
                            pair.Name = name;
                            pair.Value = value;
                        });
    Skarrow_HttpHeaders_SetAll(request->headers, pairs, nullptr);
    return request;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_RequestFactory_Get(QorvString* uri, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_Get);
    return Skarrow_RequestFactory_CreateRequest(QORV_STRING("GET"), uri, nullptr);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_RequestFactory_Post(QorvString* uri, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_Post);
    return Skarrow_RequestFactory_CreateRequest(QORV_STRING("POST"), uri, nullptr);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_RequestFactory_Put(QorvString* uri, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_Put);
    return Skarrow_RequestFactory_CreateRequest(QORV_STRING("PUT"), uri, nullptr);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_RequestFactory_Delete(QorvString* uri, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_Delete);
    return Skarrow_RequestFactory_CreateRequest(QORV_STRING("DELETE"), uri, nullptr);
}

extern "C" void Skarrow_RequestFactory_AddTags(QorvArray* texts, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_AddTags);
    TextMap* tags = SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->tags;
    const int32_t count = texts == nullptr ? 0 : qorv::codegen::ArrayLength(texts);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* text = qorv::codegen::ArrayElement<QorvString*>(texts, i);
        if (!SkarrowRequestFactory::IsTag(text))
        {
            const std::string message =
                "A request tag holds letters, digits, '_', '-' and '.' only (1 to 64 of them): " + Utf8(text);
            qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException("texts", message.c_str()));
        }
        TextMapOps::Set(tags, text, QORV_STRING(""));
    }
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.PlayerPrefs::SetString(System.String,System.String)"),
                                    QORV_STRING("RequestFactory.Tags"), Skarrow_RequestFactory_GetTagsText(nullptr));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.PlayerPrefs::Save"));
}

extern "C" void Skarrow_RequestFactory_RemoveTags(QorvArray* texts, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_RemoveTags);
    TextMap* tags = SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->tags;
    const int32_t count = texts == nullptr ? 0 : qorv::codegen::ArrayLength(texts);
    for (int32_t i = 0; i < count; ++i)
        if (QorvString* text = qorv::codegen::ArrayElement<QorvString*>(texts, i))
            TextMapOps::Remove(tags, text);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.PlayerPrefs::SetString(System.String,System.String)"),
                                    QORV_STRING("RequestFactory.Tags"), Skarrow_RequestFactory_GetTagsText(nullptr));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.PlayerPrefs::Save"));
}

extern "C" bool Skarrow_RequestFactory_HasTag(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_HasTag);
    return text != nullptr && TextMapOps::ContainsKey(SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->tags, text);
}

extern "C" QorvString* Skarrow_RequestFactory_GetTagsText(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_GetTagsText);
    std::u16string joined;
    bool first = true;
    TextMapOps::ForEach(SkarrowRequestFactory::Statics(QORV_CLASS("Skarrow.RequestFactory"))->tags,
                        [&](QorvString* tag, QorvString*)
                        {
                            if (!first)
                                joined += u',';
                            joined += View(tag);
                            first = false;
                        });
    return NewText(joined);
}

extern "C" Skarrow_HttpRequest_t* Skarrow_RequestFactory_AddDeviceIdHeader(Skarrow_HttpRequest_t* request,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_AddDeviceIdHeader);
    Skarrow_HttpHeaders_Add_String_Object(qorv::codegen::NullCheck(request)->headers, QORV_STRING("X-Device-Id"),
                                          &Skarrow_DeviceUtility_GetDeviceIdentifier(nullptr)->object, nullptr);
    return request;
}

extern "C" Skarrow_HttpRequest_t* Skarrow_RequestFactory_AddTagsHeader(Skarrow_HttpRequest_t* request,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_AddTagsHeader);
    Skarrow_HttpHeaders_Set_String_String(qorv::codegen::NullCheck(request)->headers, QORV_STRING("X-Client-Tags"),
                                          Skarrow_RequestFactory_GetTagsText(nullptr), nullptr);
    return request;
}

extern "C" void Skarrow_RequestFactory_Log(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_Log);
    QorvString* text = NewText(u"[RequestFactory] " + std::u16string(View(message)));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Debug::Log(System.Object)"), &text->object);
}

extern "C" void Skarrow_RequestFactory_LogError(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestFactory_LogError);
    QorvString* text = NewText(u"[RequestFactory] " + std::u16string(View(message)));
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogError(System.Object)"), &text->object);
}
