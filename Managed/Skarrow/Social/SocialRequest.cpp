// Skarrow.SocialRequest (SocialRequest.decl) and the social backend's settings
// (SocialBackendConfig.h).
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/SocialAnswerHandler.h"
#include "Skarrow/SocialRequest.h"
#include "VexelEngine/WWW.h"
#include "VexelEngine/WWWForm.h"
#include "Skarrow/SocialRequest.usages.h"

#ifndef SKARROW_SOCIAL_SERVER
#define SKARROW_SOCIAL_SERVER ""
#endif
#ifndef SKARROW_SOCIAL_SECRET
#define SKARROW_SOCIAL_SECRET ""
#endif

namespace socialbackend
{
namespace
{
struct Settings
{
    std::string address = SKARROW_SOCIAL_SERVER;
    std::string secret = SKARROW_SOCIAL_SECRET;
};

Settings& Current()
{
    static Settings settings;
    return settings;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}
} // namespace

const std::string& BaseAddress()
{
    return Current().address;
}

const std::string& Secret()
{
    return Current().secret;
}

bool IsAllowedAddress(const std::string& address)
{
    if (StartsWith(address, "https://") && address.size() > 8)
        return true;
    return StartsWith(address, "http://127.0.0.1:") || StartsWith(address, "http://127.0.0.1/") ||
           StartsWith(address, "http://localhost:") || StartsWith(address, "http://localhost/");
}

void SetForTests(const std::string& baseAddress, const std::string& secret)
{
    Current().address = baseAddress;
    Current().secret = secret;
}

void ResetForTests()
{
    Current() = Settings{};
}
} // namespace socialbackend

using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;
using Request = Skarrow_SocialRequest_t;

namespace
{
void RequestLogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(text)), nullptr, nullptr);
}

// A version-4 identifier in its text form: 8-4-4-4-12 lower-case hexadecimal digits.
std::string NewNonce()
{
    static std::random_device device;
    std::uniform_int_distribution<uint32_t> nibble(0, 15);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i)
    {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            text += '-';
        uint32_t value = nibble(device);
        if (i == 12)
            value = 4;
        else if (i == 16)
            value = 8 | (value & 3);
        text += kDigits[value];
    }
    return text;
}

void Answer(Request* self, bool failed, QorvString* payload)
{
    self->state = -1;
    if (self->handler != nullptr)
        Skarrow_SocialAnswerHandler_Invoke(self->handler, failed, payload, self->callback, nullptr);
}
} // namespace

extern "C" void Skarrow_SocialRequest_ctor(Request* self, QorvString* path, QorvArray* parts,
                                           Skarrow_SocialAnswerHandler_t* handler, QorvObject* callback,
                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->path = path;
    self->parts = parts;
    self->handler = handler;
    self->callback = callback;
}

extern "C" QorvObject* Skarrow_SocialRequest_get_Current(Request* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->current;
}

extern "C" void Skarrow_SocialRequest_Reset(Request*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_SocialRequest_Dispose(Request* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = -1;
    if (self->download != nullptr)
        VexelEngine_WWW_Dispose(self->download, nullptr);
    self->download = nullptr;
}

extern "C" QorvString* Skarrow_SocialRequest_get_LogText(Request* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->logText;
}

extern "C" QorvString* Skarrow_SocialRequest_get_BaseAddress(const QorvMethod*)
{
    return NewText(socialbackend::BaseAddress());
}

extern "C" bool Skarrow_SocialRequest_MoveNext(Request* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRequest_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->state == 0)
    {
        const std::string base = socialbackend::BaseAddress();
        const std::string address = base + (self->path == nullptr ? std::string() : SkarrowHttpBodies::Utf8(self->path));
        self->address = NewText(address);
        if (base.empty())
        {
            // A build without a backend: the exchange is answered as failed, once noted in the log.
            static bool noted = false;
            if (!noted)
                Skarrow_GameLog_Log(reinterpret_cast<QorvObject*>(NewText(
                                        "SocialRequest: no backend address is set; exchanges are skipped")),
                                    nullptr, nullptr);
            noted = true;
            Answer(self, true, nullptr);
            return false;
        }
        if (!socialbackend::IsAllowedAddress(base))
        {
            RequestLogError("SocialRequest: the backend address is not an https address: " + base);
            Answer(self, true, nullptr);
            return false;
        }
        std::vector<std::optional<std::u16string>> parts;
        const int32_t count = self->parts == nullptr ? 0 : qorv::codegen::ArrayLength(self->parts);
        for (int32_t i = 0; i < count; ++i)
        {
            QorvString* part = qorv::codegen::ArrayElement<QorvString*>(self->parts, i);
            if (part == nullptr)
                parts.emplace_back(std::nullopt);
            else
                parts.emplace_back(std::u16string(View(part)));
        }
        const socialrules::RequestForm built = socialrules::BuildForm(parts);
        for (const std::string& error : built.errors)
            RequestLogError(error);
        const std::string nonce = NewNonce();
        self->nonce = NewText(nonce);
        std::u16string signedText(nonce.begin(), nonce.end());
        signedText += built.joinedValues;
        const std::string signature = socialrules::Sign(signedText, socialbackend::Secret());
        auto* form = qorv::codegen::New<VexelEngine_WWWForm_t>(QORV_CLASS("VexelEngine.WWWForm"));
        VexelEngine_WWWForm_ctor(form, nullptr);
        VexelEngine_WWWForm_AddField_String_String(form, QORV_STRING("nonce"), self->nonce, nullptr);
        VexelEngine_WWWForm_AddField_String_String(form, QORV_STRING("sig"), NewText(signature), nullptr);
        std::string log = "SocialRequest " + address;
        for (const auto& [key, value] : built.pairs)
        {
            VexelEngine_WWWForm_AddField_String_String(form, NewText(std::u16string_view(key)),
                                                       NewText(std::u16string_view(value)), nullptr);
            log += " " + SkarrowHttpBodies::Utf8(NewText(std::u16string_view(key))) + "=" + socialrules::Mask(value);
        }
        self->logText = NewText(log);
        auto* download = qorv::codegen::New<VexelEngine_WWW_t>(QORV_CLASS("VexelEngine.WWW"));
        VexelEngine_WWW_ctor_String_VexelEngine_WWWForm(download, self->address, form, nullptr);
        self->download = download;
        self->current = nullptr;
        self->state = 1;
        return true;
    }
    if (self->state != 1)
        return false;
    VexelEngine_WWW_t* download = self->download;
    if (download == nullptr)
    {
        self->state = -1;
        return false;
    }
    if (!VexelEngine_WWW_get_isDone_Wrapper(download, nullptr))
        return true;
    QorvString* error = VexelEngine_WWW_get_error_Wrapper(download, nullptr);
    std::string log = SkarrowHttpBodies::Utf8(self->logText);
    if (error != nullptr && !View(error).empty())
    {
        log += " error: " + SkarrowHttpBodies::Utf8(error);
        self->logText = NewText(log);
        RequestLogError("SocialRequest: the exchange failed: " + log);
        VexelEngine_WWW_Dispose(download, nullptr);
        self->download = nullptr;
        Answer(self, true, nullptr);
        return false;
    }
    QorvString* text = VexelEngine_WWW_get_text(download, nullptr);
    VexelEngine_WWW_Dispose(download, nullptr);
    self->download = nullptr;
    const std::optional<std::u16string> payload =
        socialrules::ExtractPayload(text == nullptr ? std::u16string_view() : View(text));
    log += payload ? " answered" : " answered without payload";
    self->logText = NewText(log);
    if (!payload)
        RequestLogError("SocialRequest: the exchange failed: " + log);
    Answer(self, !payload, payload ? NewText(std::u16string_view(*payload)) : nullptr);
    return false;
}
