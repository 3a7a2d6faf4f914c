// The screen controller's application pause, focus and resume (ScreenController.decl): a pause
// saves the profile, forgets the update prompt's shown flag, reports the front popup and, on the
// Windows store platform, stops the game's time while a run shows; the first frame after a return
// from a pause opens the pause screen over a running game and raises ApplicationResumed. A pause and
// a return each count once however the platform reports them (pause message, focus or both). Main thread only; the
// engine delivers the pause and focus messages there.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/UpdatePopup.h"
#include "VexelEngine/Application.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/ApplicationPause.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowApplicationPause
{
using Names = System_Collections_Generic_List_1_String_t;
using NamesOps = qorv::corlib::ListOps<Names, QorvString*>;
namespace Texts = SkarrowScreenTexts;

constexpr int32_t kPlatformEditorA = 0;
constexpr int32_t kPlatformEditorB = 7;
constexpr int32_t kPlatformIPhone = 8;
constexpr int32_t kPlatformAndroid = 11;
constexpr int32_t kPlatformWindowsStore = 20;
// The analytics of a pause: the event by platform, its key and the separator of screen and popup.
constexpr char kAndroidPauseEvent[] = "AppPausedAndroid";
constexpr char kIosPauseEvent[] = "AppPausedIOS";
constexpr char kPauseEvent[] = "AppPaused";
constexpr char kPauseScreenKey[] = "screen";
constexpr char kPauseSeparator[] = " > ";

int32_t Platform()
{
    return int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr));
}

bool Is(QorvString* text, const char* ascii)
{
    if (text == nullptr)
        return false;
    const std::u16string_view view = qorv::codegen::StringView(text);
    const std::string_view expected(ascii);
    if (view.size() != expected.size())
        return false;
    for (size_t i = 0; i < view.size(); ++i)
        if (view[i] != char16_t(expected[i]))
            return false;
    return true;
}

QorvString* TopOf(Skarrow_ScreenController_t* self)
{
    const int32_t count = NamesOps::Count(NullCheck(self)->screenStack);
    return count == 0 ? nullptr : NamesOps::Get(self->screenStack, count - 1);
}

QorvString* FrontPopupOf(Skarrow_ScreenController_t* self)
{
    return NamesOps::Count(NullCheck(self)->popups) == 0 ? nullptr : NamesOps::Get(self->popups, 0);
}

// The run on the game screen goes on: a live session whose run has not ended (crashed).
bool RunShowing(Skarrow_ScreenController_t* self)
{
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    return Is(TopOf(self), Texts::kGameScreenName) && SkarrowUI::Alive(session) && !session->hasCrashed;
}

std::u16string Utf16(const char* ascii)
{
    std::u16string out;
    for (const char* c = ascii; *c != 0; ++c)
        out += char16_t(*c);
    return out;
}
} // namespace SkarrowApplicationPause

namespace AP = SkarrowApplicationPause;

extern "C" void Skarrow_ScreenController_OnApplicationPause(Skarrow_ScreenController_t* self, bool pausing,
                                                           const QorvMethod*)
{
    Skarrow_ScreenController_HandlePause(self, pausing, nullptr);
}

extern "C" void Skarrow_ScreenController_OnApplicationFocus(Skarrow_ScreenController_t* self, bool focused,
                                                           const QorvMethod*)
{
    Skarrow_ScreenController_HandleFocus(self, focused, nullptr);
}

extern "C" void Skarrow_ScreenController_HandlePause(Skarrow_ScreenController_t* self, bool pausing,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_HandlePause);
    NullCheck(self);
    if (pausing)
    {
        // A pause counts once: it may arrive as both a pause and a focus loss, and the second of
        // them is no new pause to save or report.
        if (self->paused)
        {
            self->resumePending = false;
            return;
        }
        self->paused = true;
        if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
            Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
        Skarrow_UpdatePopup_ResetShownFlag(nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        Skarrow_ScreenController_ReportPause(self, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        self->resumePending = false;
        if (AP::Platform() == AP::kPlatformWindowsStore && AP::RunShowing(self))
            Skarrow_TimeScaleUtil_SetTimeScale(0.0f, nullptr);
        return;
    }
    // A return counts once: it may arrive as both an un-pause and a focus gain, in different
    // frames, and the second of them is no new return.
    const bool returning = self->paused;
    self->paused = false;
    if (returning)
        self->resumePending = true;
}

extern "C" void Skarrow_ScreenController_HandleFocus(Skarrow_ScreenController_t* self, bool focused,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_HandleFocus);
    NullCheck(self)->focusLost = !focused;
    const int32_t platform = AP::Platform();
    if (platform == AP::kPlatformEditorA || platform == AP::kPlatformEditorB)
        return;
    Skarrow_ScreenController_HandlePause(self, !focused, nullptr);
    if (!SkarrowUI::Alive(self) || platform != AP::kPlatformAndroid || focused ||
        Skarrow_DeviceUtility_IsAndroidFlagB(nullptr))
        return;
    if (SkarrowUI::Alive(self) && AP::RunShowing(self))
        Skarrow_TimeScaleUtil_SetTimeScale(0.0f, nullptr);
}

extern "C" void Skarrow_ScreenController_Update(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_Update);
    if (!NullCheck(self)->resumePending)
        return;
    self->resumePending = false;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    const bool ended = SkarrowUI::Alive(session) && session->hasCrashed;
    if (AP::Is(AP::TopOf(self), AP::Texts::kGameScreenName) && !ended)
    {
        const bool inRunPopup =
            self->popupShowing && AP::Is(AP::FrontPopupOf(self), AP::Texts::kInRunPopupName);
        if (!inRunPopup)
            Skarrow_ScreenController_ShowScreenFrom(self, nullptr, qorv::codegen::NewString(AP::Texts::kPauseScreenName),
                                                    nullptr);
    }
    // The handlers are script code; the event field is read once, as it is now.
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    if (System_Action_t* resumed = SkarrowEvents::Read(statics->applicationResumed))
        SkarrowCallbacks::SafeInvoke<void>(resumed);
}

extern "C" bool Skarrow_ScreenController_get_HasFocus(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    return !NullCheck(self)->focusLost;
}

extern "C" bool Skarrow_ScreenController_get_IsPaused(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    return NullCheck(self)->paused;
}

extern "C" void Skarrow_ScreenController_ReportPause(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ReportPause);
    QorvString* popup = AP::FrontPopupOf(self);
    if (popup == nullptr || qorv::codegen::StringView(popup).empty())
        return;
    const int32_t platform = AP::Platform();
    const char* event = platform == AP::kPlatformAndroid  ? AP::kAndroidPauseEvent
                        : platform == AP::kPlatformIPhone ? AP::kIosPauseEvent
                                                          : AP::kPauseEvent;
    std::u16string value;
    if (QorvString* top = AP::TopOf(self); top != nullptr && !qorv::codegen::StringView(top).empty())
        value = std::u16string(qorv::codegen::StringView(top)) + AP::Utf16(AP::kPauseSeparator);
    value += qorv::codegen::StringView(popup);
    Skarrow_AnalyticsTracker_LogEvent(qorv::codegen::NewString(event), qorv::codegen::NewString(AP::kPauseScreenKey),
                                      qorv::vm::String::NewUtf16(value.data(), int32_t(value.size())), nullptr);
}
