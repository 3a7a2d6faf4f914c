// Skarrow.ScreenTrace (ScreenTrace.decl): one log line per call of the screen controller; the
// screens' hold release, the analytics trace, the request popup trace and the pause trace.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsTrace.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/LevelLoader.h"
#include "Skarrow/PauseTrace.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/RequestPopup.h"
#include "Skarrow/RequestPopupTrace.h"
#include "Skarrow/ScreenHoldRelease.h"
#include "Skarrow/ScreenTrace.h"
#include "Skarrow/SlidePanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Component.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "VexelEngine/Time.h"
#include "Skarrow/ScreenTrace.usages.h"

namespace SkarrowScreenTrace
{
using Trace = Skarrow_ScreenTrace_t;

// Views the trace as the screen type whose methods it forwards to. The cast holds only while the
// trace's layout begins with the UIScreen fields. The null check sits here, so a null self stops
// before ScreenName is read.
Skarrow_UIScreen_t* Base(Trace* self)
{
    return reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self));
}

// Builds one line such as "Screens: frame 120 Show Shop" from the frame count, the call's word and
// the screen's name. A screen without a name is written as "null", while an empty name leaves
// nothing after the word.
void Write(Trace* self, const char* call)
{
    QorvString* name = Base(self)->ScreenName;
    std::string text = "null";
    if (name != nullptr)
    {
        const std::u16string_view view = qorv::codegen::StringView(name);
        text = qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
    }
    const std::string line = "Screens: frame " +
                             std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) + " " + call +
                             " " + text;
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())),
                                 nullptr);
}
} // namespace SkarrowScreenTrace

// Like the overrides below, this logs first and forwards second, so its line stands ahead of
// whatever the base call logs and is there even if that call throws. The base function is called
// directly by name; dropping that call would leave the screen without its normal behaviour.
extern "C" void Skarrow_ScreenTrace_Setup(Skarrow_ScreenTrace_t* self, const QorvMethod*)
{
    SkarrowScreenTrace::Write(self, "Setup");
    Skarrow_UIScreen_Setup(SkarrowScreenTrace::Base(self), nullptr);
}

extern "C" void Skarrow_ScreenTrace_Show(Skarrow_ScreenTrace_t* self, const QorvMethod*)
{
    SkarrowScreenTrace::Write(self, "Show");
    Skarrow_UIScreen_Show(SkarrowScreenTrace::Base(self), nullptr);
}

extern "C" void Skarrow_ScreenTrace_Hide(Skarrow_ScreenTrace_t* self, const QorvMethod*)
{
    SkarrowScreenTrace::Write(self, "Hide");
    Skarrow_UIScreen_Hide(SkarrowScreenTrace::Base(self), nullptr);
}

// The log word is shorter than the method's name here and in the next two overrides: "Covered",
// "Again" and "Layout" are what a log search has to use.
extern "C" void Skarrow_ScreenTrace_OnCoveredByPopup(Skarrow_ScreenTrace_t* self, const QorvMethod*)
{
    SkarrowScreenTrace::Write(self, "Covered");
    Skarrow_UIScreen_OnCoveredByPopup(SkarrowScreenTrace::Base(self), nullptr);
}

extern "C" void Skarrow_ScreenTrace_OnShownAgain(Skarrow_ScreenTrace_t* self, const QorvMethod*)
{
    SkarrowScreenTrace::Write(self, "Again");
    Skarrow_UIScreen_OnShownAgain(SkarrowScreenTrace::Base(self), nullptr);
}

extern "C" void Skarrow_ScreenTrace_ApplyLayout(Skarrow_ScreenTrace_t* self, const QorvMethod*)
{
    SkarrowScreenTrace::Write(self, "Layout");
    Skarrow_UIScreen_ApplyLayout(SkarrowScreenTrace::Base(self), nullptr);
}

extern "C" void Skarrow_ScreenHoldRelease_Awake(Skarrow_ScreenHoldRelease_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenHoldRelease_Awake);
    // The value is a static of the loader, not a field of this component, so one Awake resets it
    // for every reader, and any later write replaces the zero.
    Skarrow_LevelLoader_Statics(QORV_CLASS("Skarrow.LevelLoader"))->HoldScreensUntil = 0.0f;
}

namespace
{
// The platform whose analytics client goes through the recording bridge.
constexpr int32_t kRecordedPlatform = 8;
} // namespace

extern "C" void Skarrow_AnalyticsTrace_Awake(Skarrow_AnalyticsTrace_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTrace_Awake);
    qorv::codegen::NullCheck(self);
    // The client is chosen before the session starts, so that the session's opening calls already
    // go to the chosen client.
    Skarrow_AnalyticsClient_ChooseFor(kRecordedPlatform, nullptr);
    Skarrow_AnalyticsTracker_StartSession(qorv::codegen::NewString("trace"), qorv::codegen::NewString("trace"),
                                          nullptr);
    // The session's own calls are not the game's events.
    self->logged = int32_t(AnalyticsBridgeRecord::Calls().size());
}

// Prints the bridge calls added since the last frame. With logged at 3 and 5 calls recorded, it
// prints the entries at 3 and 4 and sets logged to 5. If the record has become shorter, nothing is
// printed and logged drops to the new size.
extern "C" void Skarrow_AnalyticsTrace_LateUpdate(Skarrow_AnalyticsTrace_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnalyticsTrace_LateUpdate);
    // The loop walks this local list, and logged later takes its size. A call recorded while the
    // lines are being written is therefore left for the next frame, neither lost nor printed
    // twice.
    const std::vector<std::string> calls = AnalyticsBridgeRecord::Calls();
    const std::string frame = std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr));
    for (size_t i = size_t(qorv::codegen::NullCheck(self)->logged); i < calls.size(); ++i)
    {
        const std::string line = "Analytics: frame " + frame + " " + calls[i];
        VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())),
                                     nullptr);
    }
    self->logged = int32_t(calls.size());
}

// --- RequestPopupTrace --------------------------------------------------------------------------------

namespace
{
// The label class doubles as a switch: Open passes one and gets the popup's texts, Closed passes
// null and gets the name alone. An opened popup with two labels gives "Screens: frame 88 Open
// Offer: Buy | Cancel".
void WriteRequestPopup(Skarrow_RequestPopupTrace_t* self, const char* call, QorvClass* labelClass)
{
    std::string name = "null";
    // The liveness test comes before the engine calls; a popup that fails it keeps the name
    // "null".
    if (SkarrowUI::Alive(self))
        if (QorvString* text = VexelEngine_Object_get_name_Wrapper(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr))
        {
            const std::u16string_view view = qorv::codegen::StringView(text);
            name = qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
        }
    std::string line = "Screens: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) + " " +
                       call + " " + name;
    // What the opened popup's active labels say, in the order of its hierarchy.
    if (labelClass != nullptr && SkarrowUI::Alive(self))
    {
        QorvArray* labels = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(labelClass), false, nullptr);
        std::string texts;
        // The null test is part of the loop condition, so a missing array simply gives no texts.
        for (int32_t i = 0; labels != nullptr && i < qorv::codegen::ArrayLength(labels); ++i)
        {
            auto* label = qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i);
            QorvString* text = SkarrowUI::Alive(label) ? Skarrow_UILabel_get_text(label, nullptr) : nullptr;
            if (text == nullptr || qorv::codegen::StringView(text).empty())
                continue;
            const std::u16string_view view = qorv::codegen::StringView(text);
            // The separator goes in front of every text but the first. As empty labels were
            // skipped above, two separators never meet with nothing between them.
            texts += (texts.empty() ? "" : " | ") + qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
        }
        if (!texts.empty())
            line += ": " + texts;
    }
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())), nullptr);
}
} // namespace

// These declarations must match the definitions exactly: extern "C" names carry no parameter
// types, so the linker would not notice a difference.
extern "C" void Skarrow_RequestPopup_ctor(Skarrow_RequestPopup_t* self, const QorvMethod* method);
extern "C" void Skarrow_SlidePanel_Open(Skarrow_SlidePanel_t* self, System_Action_t* callback, const QorvMethod*);
extern "C" void Skarrow_SlidePanel_OnClosed(Skarrow_SlidePanel_t* self, const QorvMethod* method);

extern "C" void Skarrow_RequestPopupTrace_ctor(Skarrow_RequestPopupTrace_t* self, const QorvMethod*)
{
    Skarrow_RequestPopup_ctor(reinterpret_cast<Skarrow_RequestPopup_t*>(qorv::codegen::NullCheck(self)), nullptr);
}

// The labels are read before the panel's own Open runs, so the line shows the texts as the caller
// left them. The callback is passed on untouched.
extern "C" void Skarrow_RequestPopupTrace_Open(Skarrow_RequestPopupTrace_t* self, System_Action_t* callback,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RequestPopupTrace_Open);
    WriteRequestPopup(self, "Open", QORV_CLASS("Skarrow.UILabel"));
    Skarrow_SlidePanel_Open(reinterpret_cast<Skarrow_SlidePanel_t*>(qorv::codegen::NullCheck(self)), callback,
                            nullptr);
}

extern "C" void Skarrow_RequestPopupTrace_OnClosed(Skarrow_RequestPopupTrace_t* self, const QorvMethod*)
{
    // Written before the base handler, so nothing that handler does to the popup can change the
    // name in the line.
    WriteRequestPopup(self, "Closed", nullptr);
    Skarrow_SlidePanel_OnClosed(reinterpret_cast<Skarrow_SlidePanel_t*>(qorv::codegen::NullCheck(self)), nullptr);
}

// --- PauseTrace ------------------------------------------------------------------------------------

namespace
{
void WriteFrameLine(const std::string& what)
{
    const std::string line =
        "Screens: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) + " " + what;
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())), nullptr);
}

// Gives 0 both for a missing profile and for one that has not saved yet; LateUpdate treats a fall
// to 0 as a new baseline, not as a save.
int32_t ProfileSaves()
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    return profile != nullptr ? Skarrow_PlayerProfile_get_Saves(profile, nullptr) : 0;
}
} // namespace

extern "C" void Skarrow_PauseTrace_Awake(Skarrow_PauseTrace_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PauseTrace_Awake);
    // Saves made before this point become the baseline and are not reported: with 4 at Awake, the
    // first line is for 5 or more.
    qorv::codegen::NullCheck(self)->saves = ProfileSaves();
    auto* resumed = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(resumed), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.PauseTrace::OnResumed"));
    // The handler is kept because OnDestroy has to remove this same delegate. The event belongs to
    // no instance, so a handler left on it would still call this trace after its destruction.
    self->resumedHandler = resumed;
    Skarrow_ScreenController_add_ApplicationResumed(resumed, nullptr);
}

extern "C" void Skarrow_PauseTrace_OnDestroy(Skarrow_PauseTrace_t* self, const QorvMethod*)
{
    // The handler is null if Awake never got as far as storing it; then there is nothing to
    // remove. Clearing the field afterwards makes a second call harmless.
    if (qorv::codegen::NullCheck(self)->resumedHandler != nullptr)
        Skarrow_ScreenController_remove_ApplicationResumed(self->resumedHandler, nullptr);
    self->resumedHandler = nullptr;
}

// Compares counts once a frame, so several saves within one frame share a line: going from 4 to 6
// writes only "ProfileSaved 6".
extern "C" void Skarrow_PauseTrace_LateUpdate(Skarrow_PauseTrace_t* self, const QorvMethod*)
{
    const int32_t saves = ProfileSaves();
    if (saves == qorv::codegen::NullCheck(self)->saves)
        return;
    // A new profile (another instance) starts its own count: only growth is a save.
    if (saves > self->saves)
        WriteFrameLine("ProfileSaved " + std::to_string(saves));
    // Stored after a fall as well. If 6 stayed when a new profile starts at 0, that profile's
    // first six saves would go unreported.
    self->saves = saves;
}

// Awake binds this method by its name string, so renaming it means changing that string too.
// "Resumed" marks the controller's event, apart from the "Pause 0" line of the application
// callback.
extern "C" void Skarrow_PauseTrace_OnResumed(Skarrow_PauseTrace_t*, const QorvMethod*)
{
    WriteFrameLine("Resumed");
}

extern "C" void Skarrow_PauseTrace_OnApplicationPause(Skarrow_PauseTrace_t*, bool pausing, const QorvMethod*)
{
    WriteFrameLine(std::string("Pause ") + (pausing ? "1" : "0"));
}

// Kept apart from the pause line, since an application can lose focus without being paused; 1
// means focus was gained, 0 that it was lost.
extern "C" void Skarrow_PauseTrace_OnApplicationFocus(Skarrow_PauseTrace_t*, bool focused, const QorvMethod*)
{
    WriteFrameLine(std::string("Focus ") + (focused ? "1" : "0"));
}
