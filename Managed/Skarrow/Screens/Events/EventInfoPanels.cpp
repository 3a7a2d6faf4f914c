// Skarrow.InfoPopupLauncher, PrizeInfoPopup, EventInfoPanel, EventInfoPanelLarge and PrizeRulesPanel
// (EventInfoPanels.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/EventInfoPanel.h"
#include "Skarrow/EventInfoPanelLarge.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/InfoPopupLauncher.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PrizeInfoPopup.h"
#include "Skarrow/PrizeRulesPanel.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/String.h"
#include "Skarrow/EventInfoPanels.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowEventInfoPanels
{
// Opens and closes the prize popup and fills the labels of its information panels. The two event
// panels work alike: Awake writes the fixed texts, and OnEnable subscribes to event and
// application notices and then refreshes at once. Each refresh looks for an active event of kind
// 4, reads that panel's threshold from the online settings and hands its labels to the shared
// FillThresholds. OnDisable must remove the same handlers that OnEnable added. The rules panel has
// fixed texts alone and needs no subscription.
constexpr char kPopupName[] = "PrizeInfoPopup";
constexpr char kThresholdKeyA[] = "event_info_threshold";
constexpr char kThresholdKeyB[] = "event_info_threshold_large";
// Used when the online setting is missing or not positive, so a panel does not show a threshold of
// zero.
constexpr int32_t kDefaultThresholdA = 900000;
constexpr int32_t kDefaultThresholdB = 1500000;
constexpr int32_t kStandardThreshold = 250000;
constexpr int32_t kEventKind = 4;
constexpr int32_t kCaptionText = 148;
constexpr int32_t kThresholdText = 149;
constexpr int32_t kNoteText = 167;
// The fixed texts label by label; a label left unset (panel A's fourth, panel B's sixth) is skipped.
constexpr int32_t kTextsA[] = {146, 147, 150, 151, 152, 153, 154, 155, 156, 157, 159, 160, 161, 162, 156, 163};
// Position matters: entry i goes to element i of the panel's textLabels, so inserting a number
// shifts every text after it.
constexpr int32_t kTextsB[] = {164, 165, 149, 149, 168, 169, 170, 171, 154, 174, 175, 176, 178, 179, 180, 175, 181};
// The rules texts have consecutive numbers: 12 from 1195 on, so the last is 1206.
constexpr int32_t kFirstRulesText = 1195;
constexpr int32_t kRulesTextCount = 12;

// Gives null for a missing array or an index past its end, so an array shorter than the text table
// is accepted. The index must not be negative.
Skarrow_UILabel_t* LabelAt(QorvArray* labels, int32_t i)
{
    if (labels == nullptr || i >= qorv::codegen::ArrayLength(labels))
        return nullptr;
    return qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i);
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// Each label its text; a label left unset is skipped.
template <size_t N> void SetFixedTexts(QorvArray* labels, const int32_t (&texts)[N])
{
    for (int32_t i = 0; i < int32_t(N); ++i)
        if (Skarrow_UILabel_t* label = LabelAt(labels, i); Alive(label))
            SetText(label, Skarrow_Strings_Get(texts[i], nullptr));
}

void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Text 149 with the threshold grouped in thousands.
QorvString* ThresholdText(int32_t threshold, QorvClass* objectClass)
{
    // Without the format text the result is null, and FillThresholds passes that on to the label.
    QorvString* format = Skarrow_Strings_Get(kThresholdText, nullptr);
    if (format == nullptr)
        return nullptr;
    QorvArray* arguments = qorv::codegen::NewArray(objectClass, 1);
    // The number goes in as text already grouped, so 900000 reaches the format as "900,000".
    qorv::codegen::ArrayElement<QorvObject*>(arguments, 0) =
        reinterpret_cast<QorvObject*>(Skarrow_EventInfoPanel_GroupDigits(threshold, nullptr));
    return System_String_Format_String_ObjectArray(format, arguments, nullptr);
}

// Whether the active timed event of any kind is one of kind 4; the interface class from the caller.
bool KindFourEventActive(QorvClass* eventInterface)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    // Without a manager or an active event the answer is false, and the interface call is not
    // made.
    QorvObject* active =
        events != nullptr ? Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr) : nullptr;
    return active != nullptr &&
           qorv::codegen::CallInterface<int32_t>(active, eventInterface, Skarrow_ITimedEvent_get_Kind_Slot) == kEventKind;
}

// The two texts of both panels; the notes only on panel B.
struct ThresholdLabels
{
    Skarrow_UILabel_t* captions[2];
    Skarrow_UILabel_t* standard[2];
    Skarrow_UILabel_t* event[2];
    // Null entries mean that the panel has no notes; FillThresholds then skips the note text.
    Skarrow_UILabel_t* notes[2];
    VexelEngine_GameObject_t* standardGroup;
    VexelEngine_GameObject_t* eventGroup;
};

// Shared by both panels: switches between the standard and the event group, then writes the two
// copies of each text. Dead or unset labels and groups are skipped one by one, so a panel may lack
// some of them.
void FillThresholds(const ThresholdLabels& labels, bool kindFour, int32_t standardThreshold, int32_t eventThreshold,
                    QorvClass* objectClass)
{
    QorvString* caption = Skarrow_Strings_Get(kCaptionText, nullptr);
    QorvString* standard = ThresholdText(standardThreshold, objectClass);
    // The groups exclude each other: an active event of kind 4 shows the event group and hides the
    // standard one.
    SetActive(labels.standardGroup, !kindFour);
    SetActive(labels.eventGroup, kindFour);
    for (int32_t i = 0; i < 2; ++i)
    {
        SetText(labels.captions[i], caption);
        SetText(labels.standard[i], standard);
        // Written just while the event group is shown; otherwise its labels keep their earlier
        // text out of sight.
        if (kindFour)
            SetText(labels.event[i], ThresholdText(eventThreshold, objectClass));
        if (labels.notes[i] != nullptr)
            SetText(labels.notes[i], Skarrow_Strings_Get(kNoteText, nullptr));
    }
}
} // namespace SkarrowEventInfoPanels

namespace EI = SkarrowEventInfoPanels;

extern "C" void Skarrow_InfoPopupLauncher_Open(const QorvMethod*)
{
    // Existence is asked before the instance is fetched, so without a controller the call does
    // nothing.
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        Skarrow_ScreenController_PushPopup(controller, qorv::codegen::NewString(EI::kPopupName), nullptr);
}

extern "C" void Skarrow_PrizeInfoPopup_ctor(Skarrow_PrizeInfoPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_PrizeInfoPopup_Close(Skarrow_PrizeInfoPopup_t* self, const QorvMethod*)
{
    // An unset or empty screen name falls back to the name under which Open pushes the popup.
    QorvString* name = NullCheck(self)->ScreenName;
    if (name == nullptr || name->length == 0)
        name = qorv::codegen::NewString(EI::kPopupName);
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}

// --- EventInfoPanel --------------------------------------------------------------------------------

extern "C" void Skarrow_EventInfoPanel_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventInfoPanel_cctor);
    // The large panel reads this same static, so one change affects both.
    Skarrow_EventInfoPanel_Statics(QORV_CLASS("Skarrow.EventInfoPanel"))->StandardThreshold = EI::kStandardThreshold;
}

// Reads a threshold from the online settings. Missing settings and values of zero or less both end
// in the default: a stored 0 for the first panel gives 900000, a stored 750000 stays.
extern "C" int32_t Skarrow_EventInfoPanel_EventThreshold(QorvString* key, int32_t defaultValue, const QorvMethod*)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    const int32_t value = settings != nullptr ? Skarrow_OnlineSettings_GetInt(settings, key, defaultValue, nullptr) : 0;
    return value > 0 ? value : defaultValue;
}

// Puts a comma before each full group of three digits counted from the right. It works on the bare
// digits, with the sign already written, so a minus is not counted as a digit.
extern "C" QorvString* Skarrow_EventInfoPanel_GroupDigits(int32_t value, const QorvMethod*)
{
    // Widened to 64 bits before the sign is turned, since the positive counterpart of the smallest
    // 32-bit value, 2147483648, does not fit in 32 bits.
    const std::string digits = std::to_string(value < 0 ? -int64_t(value) : int64_t(value));
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        grouped.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // For 1234567 the remaining digits are 6 at i = 1 and 3 at i = 4, giving "1,234,567". The
        // test i > 0 stops a leading comma when the length is a multiple of three, as in 900000.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return qorv::codegen::NewString(grouped.c_str());
}

extern "C" void Skarrow_EventInfoPanel_Awake(Skarrow_EventInfoPanel_t* self, const QorvMethod*)
{
    Skarrow_EventInfoPanel_SetTexts(self, nullptr);
}

extern "C" void Skarrow_EventInfoPanel_SetTexts(Skarrow_EventInfoPanel_t* self, const QorvMethod*)
{
    EI::SetFixedTexts(NullCheck(self)->textLabels, EI::kTextsA);
}

// Subscribes the panel while it is visible. The refresh at the end catches up on events that began
// or ended while it was disabled, when no notice reached it.
extern "C" void Skarrow_EventInfoPanel_OnEnable(Skarrow_EventInfoPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventInfoPanel_OnEnable);
    using SkarrowScreenHandlers::NewAction;
    QorvClass* action = QORV_CLASS("System.Action");
    // The handlers are made once and kept, so OnDisable can remove the very delegates added here.
    // They are created as a pair, so testing one covers both.
    if (NullCheck(self)->updateHandler == nullptr)
    {
        self->updateHandler = NewAction(action, self, QORV_METHOD("Skarrow.EventInfoPanel::UpdateEventTexts"));
        self->resumedHandler = NewAction(action, self, QORV_METHOD("Skarrow.EventInfoPanel::UpdateEventTexts"));
    }
    Skarrow_TimedEventManager_add_EventStarted(self->updateHandler, nullptr);
    Skarrow_TimedEventManager_add_EventEnded(self->updateHandler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(self->resumedHandler, nullptr);
    Skarrow_EventInfoPanel_UpdateEventTexts(self, nullptr);
}

// Mirrors OnEnable notice for notice; a handler left behind would go on calling a disabled panel.
extern "C" void Skarrow_EventInfoPanel_OnDisable(Skarrow_EventInfoPanel_t* self, const QorvMethod*)
{
    Skarrow_TimedEventManager_remove_EventStarted(NullCheck(self)->updateHandler, nullptr);
    Skarrow_TimedEventManager_remove_EventEnded(self->updateHandler, nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(self->resumedHandler, nullptr);
}

// Runs on enable, when a timed event starts or ends and when the application resumes. It works
// everything out afresh, so repeated calls do no harm.
extern "C" void Skarrow_EventInfoPanel_UpdateEventTexts(Skarrow_EventInfoPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventInfoPanel_UpdateEventTexts);
    NullCheck(self);
    // Read before any label changes: the event's kind is script code.
    const bool kindFour = EI::KindFourEventActive(QORV_CLASS("Skarrow.ITimedEvent"));
    if (!Alive(self))
        return;
    const int32_t threshold =
        Skarrow_EventInfoPanel_EventThreshold(qorv::codegen::NewString(EI::kThresholdKeyA), EI::kDefaultThresholdA, nullptr);
    const int32_t standard = Skarrow_EventInfoPanel_Statics(QORV_CLASS("Skarrow.EventInfoPanel"))->StandardThreshold;
    // The values are matched to the struct's members by position, so this order must follow the
    // declaration. The null pair stands for the notes this panel lacks.
    const EI::ThresholdLabels labels = {{self->captionLabel1, self->captionLabel2},
                                        {self->standardLabel1, self->standardLabel2},
                                        {self->eventLabel1, self->eventLabel2},
                                        {nullptr, nullptr},
                                        self->standardGroup,
                                        self->eventGroup};
    EI::FillThresholds(labels, kindFour, standard, threshold, QORV_CLASS("System.Object"));
}

// --- EventInfoPanelLarge ---------------------------------------------------------------------------

extern "C" void Skarrow_EventInfoPanelLarge_Awake(Skarrow_EventInfoPanelLarge_t* self, const QorvMethod*)
{
    Skarrow_EventInfoPanelLarge_SetTexts(self, nullptr);
}

extern "C" void Skarrow_EventInfoPanelLarge_SetTexts(Skarrow_EventInfoPanelLarge_t* self, const QorvMethod*)
{
    EI::SetFixedTexts(NullCheck(self)->textLabels, EI::kTextsB);
}

// Same pattern as the smaller panel, with handlers bound to this class's own UpdateEventTexts.
extern "C" void Skarrow_EventInfoPanelLarge_OnEnable(Skarrow_EventInfoPanelLarge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventInfoPanelLarge_OnEnable);
    using SkarrowScreenHandlers::NewAction;
    QorvClass* action = QORV_CLASS("System.Action");
    if (NullCheck(self)->updateHandler == nullptr)
    {
        self->updateHandler = NewAction(action, self, QORV_METHOD("Skarrow.EventInfoPanelLarge::UpdateEventTexts"));
        self->resumedHandler = NewAction(action, self, QORV_METHOD("Skarrow.EventInfoPanelLarge::UpdateEventTexts"));
    }
    Skarrow_TimedEventManager_add_EventStarted(self->updateHandler, nullptr);
    Skarrow_TimedEventManager_add_EventEnded(self->updateHandler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(self->resumedHandler, nullptr);
    Skarrow_EventInfoPanelLarge_UpdateEventTexts(self, nullptr);
}

// Removes the stored handlers, which exist by then because OnEnable made them.
extern "C" void Skarrow_EventInfoPanelLarge_OnDisable(Skarrow_EventInfoPanelLarge_t* self, const QorvMethod*)
{
    Skarrow_TimedEventManager_remove_EventStarted(NullCheck(self)->updateHandler, nullptr);
    Skarrow_TimedEventManager_remove_EventEnded(self->updateHandler, nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(self->resumedHandler, nullptr);
}

extern "C" void Skarrow_EventInfoPanelLarge_UpdateEventTexts(Skarrow_EventInfoPanelLarge_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventInfoPanelLarge_UpdateEventTexts);
    NullCheck(self);
    const bool kindFour = EI::KindFourEventActive(QORV_CLASS("Skarrow.ITimedEvent"));
    // The panel is tested again because asking the event for its kind runs script code, and its
    // labels are read below.
    if (!Alive(self))
        return;
    // Has its own settings key and a default of 1500000, while the standard threshold below is the
    // one shared with the smaller panel.
    const int32_t threshold =
        Skarrow_EventInfoPanel_EventThreshold(qorv::codegen::NewString(EI::kThresholdKeyB), EI::kDefaultThresholdB, nullptr);
    const int32_t standard = Skarrow_EventInfoPanel_Statics(QORV_CLASS("Skarrow.EventInfoPanel"))->StandardThreshold;
    // Unlike the smaller panel this one passes its note labels, so FillThresholds writes text 167
    // to them.
    const EI::ThresholdLabels labels = {{self->captionLabel1, self->captionLabel2},
                                        {self->standardLabel1, self->standardLabel2},
                                        {self->eventLabel1, self->eventLabel2},
                                        {self->noteLabel1, self->noteLabel2},
                                        self->standardGroup,
                                        self->eventGroup};
    EI::FillThresholds(labels, kindFour, standard, threshold, QORV_CLASS("System.Object"));
}

// --- PrizeRulesPanel -------------------------------------------------------------------------------

extern "C" void Skarrow_PrizeRulesPanel_Awake(Skarrow_PrizeRulesPanel_t* self, const QorvMethod*)
{
    Skarrow_PrizeRulesPanel_SetTexts(self, nullptr);
}

// Gives label i the text 1195 + i, so label 0 has 1195 and label 11 has 1206. Missing labels are
// skipped inside SetText, after their text has been fetched.
extern "C" void Skarrow_PrizeRulesPanel_SetTexts(Skarrow_PrizeRulesPanel_t* self, const QorvMethod*)
{
    QorvArray* labels = NullCheck(self)->labels;
    for (int32_t i = 0; i < EI::kRulesTextCount; ++i)
        EI::SetText(EI::LabelAt(labels, i), Skarrow_Strings_Get(EI::kFirstRulesText + i, nullptr));
}
