// Skarrow.PushRegistration (PushRegistration.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PushRegistration.h"
#include "Skarrow/PushTokenCallback.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/NotificationServices.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Skarrow/PushRegistration.usages.h"

using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;

namespace
{
constexpr int32_t kPushIphone = 8;
// Alert, badge and sound.
constexpr int32_t kPushAllTypes = 7;

Skarrow_PlayerProfile_t* PushProfile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

// Two nulls are the same, but null and the empty text are not, so StoreToken treats a change
// between them as a change. Otherwise the contents are compared, not the references.
bool PushSameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return View(a) == View(b);
}
} // namespace

extern "C" void Skarrow_PushRegistration_Register(Skarrow_PushTokenCallback_t* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PushRegistration_Register);
    // Must come before the token is fetched below, because GetToken returns the empty text while
    // the setting is off. It is set on all platforms; the registration and the callback are for
    // the iPhone alone.
    Skarrow_PlayerProfile_set_PushNotificationsEnabled(PushProfile(), true, nullptr);
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != kPushIphone)
        return;
    VexelEngine_iOS_NotificationServices_RegisterForNotifications_VexelEngine_iOS_NotificationType_Boolean_Wrapper(
        kPushAllTypes, true, nullptr);
    // The callback runs within this call and gets the token as it stands at that moment, which is
    // the empty text if the platform has none yet.
    if (callback != nullptr)
        Skarrow_PushTokenCallback_Invoke(callback, Skarrow_PushRegistration_GetToken(nullptr), nullptr, nullptr);
}

extern "C" void Skarrow_PushRegistration_Disable(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PushRegistration_Disable);
    Skarrow_PlayerProfile_set_PushNotificationsEnabled(PushProfile(), false, nullptr);
}

// The empty text, not null, stands for "no token", whether the setting is off, the platform is
// another one or the device token is not there yet.
extern "C" QorvString* Skarrow_PushRegistration_GetToken(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PushRegistration_GetToken);
    if (Skarrow_PlayerProfile_get_PushNotificationsEnabled(PushProfile(), nullptr) &&
        VexelEngine_Application_get_platform_Wrapper(nullptr) == kPushIphone)
    {
        QorvArray* token = VexelEngine_iOS_NotificationServices_get_deviceToken_Wrapper(nullptr);
        if (token != nullptr)
            return Skarrow_PushRegistration_BytesToHex(token, nullptr);
    }
    return NewText(std::u16string_view());
}

// Returns the token that was replaced, or null when nothing changed. Storing "B" over "A" returns
// "A", and storing "B" again returns null. Null also comes back when there was no earlier token.
extern "C" QorvString* Skarrow_PushRegistration_StoreToken(QorvString* token, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PushRegistration_StoreToken);
    auto* statics = Skarrow_PushRegistration_Statics(QORV_CLASS("Skarrow.PushRegistration"));
    QorvString* key = NewText(std::string("SocialPushToken"));
    // A separate flag records the load, because null is a valid stored token and could not tell
    // "none" from "not read yet".
    if (!statics->storedTokenLoaded)
    {
        statics->storedToken = VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(key, nullptr, nullptr);
        statics->storedTokenLoaded = true;
    }
    if (PushSameText(token, statics->storedToken))
        return nullptr;
    QorvString* old = statics->storedToken;
    if (token != nullptr)
        VexelEngine_PlayerPrefs_SetString(key, token, nullptr);
    else
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(key, nullptr);
    statics->storedToken = token;
    return old;
}

extern "C" QorvString* Skarrow_PushRegistration_BytesToHex(QorvArray* bytes, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PushRegistration_BytesToHex);
    static const char kDigits[] = "0123456789ABCDEF";
    const int32_t length = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(bytes));
    std::string hex;
    hex.reserve(size_t(length) * 2);
    for (int32_t i = 0; i < length; ++i)
    {
        const uint8_t byte = qorv::codegen::ArrayElement<uint8_t>(bytes, i);
        // The high half of the byte comes first and each byte gives two digits, so the bytes 10
        // and 243 become "0AF3".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return NewText(hex);
}

extern "C" void Skarrow_PushRegistration_ForgetStoredToken(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PushRegistration_ForgetStoredToken);
    auto* statics = Skarrow_PushRegistration_Statics(QORV_CLASS("Skarrow.PushRegistration"));
    // Drops the cached copy but leaves the saved preference in place. The next StoreToken reads it
    // again.
    statics->storedTokenLoaded = false;
    statics->storedToken = nullptr;
}
