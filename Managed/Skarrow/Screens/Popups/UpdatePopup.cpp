// Skarrow.UpdatePopup (UpdatePopup.decl): the version check that queues the prompt and the prompt's
// texts and buttons. Version texts come from the device (DeviceUtility) and the online settings; a
// text that is no dotted number is logged and never prompts.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialStatus.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UpdatePopup.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Exception.h"
#include "Skarrow/UpdatePopup.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowUpdatePopup
{
// The analytics answers of the two buttons.
constexpr char kAccepted[] = "accepted";
constexpr char kDeclined[] = "declined";
// In the order of the array in Localize: 684 is the title, 685 the body and 686 the button. The
// loop there runs to 3, so both lists must change together.
constexpr int32_t kLocalizedTexts[] = {684, 685, 686};

// Null becomes an empty text, so callers can compare or test for emptiness without a null case.
// The result is a copy and does not depend on the managed string afterwards.
std::u16string View(QorvString* text)
{
    return text == nullptr ? std::u16string() : std::u16string(qorv::codegen::StringView(text));
}

// Widens each char to one UTF-16 unit, which is right for ASCII only; a UTF-8 sequence of two
// bytes would turn into two wrong characters.
std::u16string Utf16(const char* ascii)
{
    std::u16string out;
    for (const char* c = ascii; *c != 0; ++c)
        out += char16_t(*c);
    return out;
}

QorvString* NewText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

void LogError(const std::u16string& text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(text)), reinterpret_cast<VexelEngine_Object_t*>(context),
                          nullptr);
}

// The setting's text, or null when the online settings lack the key.
QorvString* Setting(const char* key)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    QorvString* value = nullptr;
    // The value is handed out only when the lookup reports success; a missing settings object and
    // a missing key look the same to the caller.
    if (settings == nullptr || !Skarrow_OnlineSettings_TryGetValue(settings, qorv::codegen::NewString(key), &value, nullptr))
        return nullptr;
    return value;
}

// CompareVersions(a, b) < 0 into less; false when a text is no version (logged with both texts).
bool Older(QorvString* a, QorvString* b, bool& less, QorvClass* formatException)
{
    bool ok = true;
    // Only the given format exception is caught; any other exception goes on to the caller. When
    // one is caught the assignment never happened, so the caller's variable keeps its earlier
    // value.
    qorv::codegen::TryCatch(
        formatException, [&] { less = Skarrow_GameUtils_CompareVersions(a, b, nullptr) < 0; },
        [&](QorvException* error)
        {
            ok = false;
            std::u16string message = u"UpdatePopup: cannot compare the versions \"" + View(a) + u"\" and \"" + View(b) +
                                     u"\": " + View(reinterpret_cast<System_Exception_t*>(error)->message);
            LogError(message, nullptr);
        });
    return ok;
}

// The analytics name of the popup's object.
QorvString* AnalyticsName(Skarrow_UpdatePopup_t* self)
{
    return VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)),
                                               nullptr);
}

// An answer without a popup name is dropped, since the name serves as the event's name.
void LogAnswer(QorvString* name, const char* answer)
{
    if (name == nullptr || qorv::codegen::StringView(name).empty())
        return;
    Skarrow_AnalyticsTracker_LogEvent(name, qorv::codegen::NewString("answer"), qorv::codegen::NewString(answer), nullptr);
}

void CloseAndAnswer(Skarrow_UpdatePopup_t* self, const char* answer, QorvClass* popupClass)
{
    // Read first, because closing may destroy the popup. After this line the popup is not used
    // again.
    QorvString* name = AnalyticsName(NullCheck(self));
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
        Skarrow_ScreenController_ClosePopupsUntil(controller, qorv::codegen::NewString("UpdatePopup"), nullptr);
    // Cleared even when there was no controller to close through; otherwise CheckForUpdate would
    // return at its first test from then on. ShownSincePause stays set, so closing does not bring
    // the prompt straight back.
    Skarrow_UpdatePopup_Statics(popupClass)->IsShowing = false;
    LogAnswer(name, answer);
}
} // namespace SkarrowUpdatePopup

namespace UP = SkarrowUpdatePopup;

extern "C" QorvString* Skarrow_UpdatePopup_get_StoreAddress(const QorvMethod*)
{
    return Skarrow_SocialStatus_GetStoreUpdateUrl(nullptr);
}

extern "C" void Skarrow_UpdatePopup_ctor(Skarrow_UpdatePopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// Each condition ends the check early, and the flags change only once the prompt is queued. With
// an installed version 1.4.0 and a latest version 1.5.0 the comparison is below zero and the
// prompt is queued; with equal versions it is not.
extern "C" void Skarrow_UpdatePopup_CheckForUpdate(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdatePopup_CheckForUpdate);
    auto* statics = Skarrow_UpdatePopup_Statics(QORV_CLASS("Skarrow.UpdatePopup"));
    if (statics->IsShowing)
        return;
    // The flag above also covers a prompt that is queued but not yet the current popup. This test
    // covers one that is current while the flag is clear.
    if (UP::View(Skarrow_ScreenController_get_CurrentPopupName(nullptr)) == UP::Utf16("UpdatePopup"))
        return;
    // Without a store address the update button would have nothing to open.
    if (UP::View(Skarrow_UpdatePopup_get_StoreAddress(nullptr)).empty())
        return;
    QorvString* latest = UP::Setting("update_latest_version");
    if (latest == nullptr)
        return;
    QorvClass* formatException = QORV_CLASS("System.FormatException");
    bool tooOld = false;
    // The minimum can only hold the prompt back. If it is missing or cannot be compared, the
    // device counts as new enough; a latest version that cannot be compared ends the check
    // instead.
    if (QorvString* minimum = UP::Setting("update_minimum_os_version"))
        if (!UP::Older(Skarrow_DeviceUtility_GetOSVersion(nullptr), minimum, tooOld, formatException))
            tooOld = false;
    bool outdated = false;
    if (!UP::Older(Skarrow_DeviceUtility_GetBundleVersion(nullptr), latest, outdated, formatException))
        return;
    statics = Skarrow_UpdatePopup_Statics(QORV_CLASS("Skarrow.UpdatePopup"));
    // ShownSincePause is tested after the comparisons, so an unreadable version text is still
    // logged when the prompt has already been shown.
    if (!outdated || tooOld || statics->ShownSincePause)
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (controller == nullptr)
        return;
    Skarrow_ScreenController_QueuePopup(controller, qorv::codegen::NewString("UpdatePopup"), nullptr);
    statics = Skarrow_UpdatePopup_Statics(QORV_CLASS("Skarrow.UpdatePopup"));
    // Both flags are set after queueing, so a check that found no controller leaves them clear and
    // a later one can try again.
    statics->IsShowing = true;
    statics->ShownSincePause = true;
}

extern "C" void Skarrow_UpdatePopup_ResetShownFlag(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdatePopup_ResetShownFlag);
    // Allows one more prompt. IsShowing is left alone, so a prompt that is still open is not
    // queued a second time.
    Skarrow_UpdatePopup_Statics(QORV_CLASS("Skarrow.UpdatePopup"))->ShownSincePause = false;
}

extern "C" void Skarrow_UpdatePopup_Localize(Skarrow_UpdatePopup_t* self, const QorvMethod*)
{
    Skarrow_UILabel_t* labels[] = {NullCheck(self)->titleLabel, self->bodyLabel, self->buttonLabel};
    // All or nothing: one missing label leaves all three texts unchanged, so the popup does not
    // mix old and new texts.
    for (Skarrow_UILabel_t* label : labels)
        if (!SkarrowUI::Alive(label))
            return;
    // Each label is tested again because setting the text before it may have destroyed it.
    for (int32_t i = 0; i < 3; ++i)
        if (SkarrowUI::Alive(labels[i]))
            Skarrow_UILabel_set_text(labels[i], Skarrow_Strings_Get(UP::kLocalizedTexts[i], nullptr), nullptr);
}

extern "C" void Skarrow_UpdatePopup_Show(Skarrow_UpdatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdatePopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    QorvString* text = UP::Setting("update_version_text");
    QorvString* shown = nullptr;
    // A setting of "1.5.0" is shown as "1.5.0 is available". An empty setting is not null, so it
    // takes this branch too.
    if (text != nullptr)
        shown = UP::NewText(UP::View(text) + UP::Utf16(" is available"));
    else
    {
        // The popup is passed along as the log's context object, and the general text takes the
        // version's place.
        UP::LogError(u"UpdatePopup: the online settings have no version text", self);
        shown = qorv::codegen::NewString("A new version is available");
    }
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->versionLabel))
        Skarrow_UILabel_set_text(self->versionLabel, shown, nullptr);
}

extern "C" void Skarrow_UpdatePopup_OnUpdatePressed(Skarrow_UpdatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdatePopup_OnUpdatePressed);
    QorvString* address = Skarrow_UpdatePopup_get_StoreAddress(nullptr);
    // Opened before the popup closes. Without an address only the opening is skipped: the popup
    // still closes and the answer is still logged as accepted.
    if (address != nullptr)
        VexelEngine_Application_OpenURL_Wrapper(address, nullptr);
    UP::CloseAndAnswer(self, UP::kAccepted, QORV_CLASS("Skarrow.UpdatePopup"));
}

extern "C" void Skarrow_UpdatePopup_OnClosePressed(Skarrow_UpdatePopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UpdatePopup_OnClosePressed);
    UP::CloseAndAnswer(self, UP::kDeclined, QORV_CLASS("Skarrow.UpdatePopup"));
}
