// Skarrow.TimedEventScreen and EventMenuBanner (TimedEventScreen.decl). Main thread only.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/Vector3f.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/EventInfoPanel.h"
#include "Skarrow/EventMenuBanner.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardFactory.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/TimedEventScreen.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/TimedEventScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowTimedEventScreen
{
// The Text constants are ids handed to Skarrow_Strings_Get, while the Kind constants are compared
// with the number that get_Kind returns for an event.
constexpr int32_t kCountdownText = 849;
constexpr int32_t kEndedText = 863;
constexpr int32_t kNoContentText = 965;
constexpr int32_t kProgressEventKind = 8;
constexpr int32_t kGoalsEventKind = 4;
constexpr int32_t kHeadingText = 1436;
constexpr int32_t kFooterText = 860;
// Stands for "no event". It equals none of the kinds tested in this code, so a null event takes
// the plain layout, shows no banner entry and makes a press do nothing.
constexpr int32_t kNoKind = -1;

// Skips an object that does not pass Alive, so callers may hand over unset or destroyed references
// without testing them first.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// The event's kind and id (script code: the caller looks at its objects again); none for null.
int32_t KindOf(QorvObject* event, QorvClass* eventInterface)
{
    return event == nullptr ? kNoKind
                            : qorv::codegen::CallInterface<int32_t>(event, eventInterface, Skarrow_ITimedEvent_get_Kind_Slot);
}

// Unlike KindOf this has no answer for a null event: the caller must test for null first, as
// OnEventChanged does.
int64_t IdOf(QorvObject* event, QorvClass* eventInterface)
{
    return qorv::codegen::CallInterface<int64_t>(event, eventInterface, Skarrow_ITimedEvent_get_Id_Slot);
}

// The scene's screen controller when one exists, else null.
Skarrow_ScreenController_t* Controller()
{
    // Existence is asked first so that get_Instance is called only when there is an instance to
    // return.
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? controller : nullptr;
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// The active event of any kind; null without a manager (asking makes none).
QorvObject* ActiveEvent(QorvClass* managerClass)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(managerClass)->instance;
    return events == nullptr ? nullptr : Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
}
} // namespace SkarrowTimedEventScreen

namespace TES = SkarrowTimedEventScreen;
using Screen = Skarrow_TimedEventScreen_t;

extern "C" void Skarrow_TimedEventScreen_ctor(Screen* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// Gives hours, minutes and seconds, with minutes and seconds padded to two digits. Hours are not
// folded into days: 90061 seconds becomes "25:01:01".
extern "C" QorvString* Skarrow_TimedEventScreen_FormatRemaining(int32_t seconds, const QorvMethod*)
{
    // C++ remainders keep the sign of the dividend, so without this clamp a negative time would
    // print negative parts; -5 comes out as "0:00:00".
    seconds = seconds < 0 ? 0 : seconds;
    const int32_t hours = seconds / 3600;
    // Evaluated left to right: whole minutes first, then the part left over from full hours. For
    // 3725 seconds that is 62, then 2.
    const int32_t minutes = seconds / 60 % 60;
    const int32_t rest = seconds % 60;
    // The largest int32_t gives "596523:14:07", 12 characters, so 32 bytes leave ample room for
    // the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", hours, minutes, rest);
    return qorv::codegen::NewString(text);
}

// Fills the screen in a fixed order: the event is stored first because ShowTexts and ShowContent
// read it from the field, then come layout, texts, content and countdown. Each step can run script
// code that destroys the screen, hence the Alive test before the next one.
extern "C" void Skarrow_TimedEventScreen_Show(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // EventMenuBanner_OnPressed raises this static flag before it asks for its screen. It is
    // lowered after the base Show, so a raised flag lasts through that call and no further.
    Skarrow_TimedEventScreen_Statics(QORV_CLASS("Skarrow.TimedEventScreen"))->openedFromBanner = false;
    self->currentEvent = TES::ActiveEvent(QORV_CLASS("Skarrow.TimedEventManager"));
    const int32_t kind = TES::KindOf(self->currentEvent, QORV_CLASS("Skarrow.ITimedEvent"));
    if (!Alive(self))
        return;
    Skarrow_TimedEventScreen_ApplyKindLayout(self, kind, nullptr);
    if (!Alive(self))
        return;
    Skarrow_TimedEventScreen_ShowTexts(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_TimedEventScreen_ShowContent(self, nullptr);
    if (Alive(self))
        Skarrow_TimedEventScreen_UpdateCountdown(self, nullptr);
}

// Picks one of three fixed layouts by kind and applies it to the header, panels, separator,
// content anchor and item widgets. Parts that are unset or destroyed are passed over one by one,
// so the rest still get their sizes.
extern "C" void Skarrow_TimedEventScreen_ApplyKindLayout(Screen* self, int32_t kind, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventScreen_ApplyKindLayout);
    NullCheck(self);
    struct Layout
    {
        // Decides whether headerObject is active; headerAt is used only when this is true, so
        // kPlain's zero vector is never applied.
        bool header;
        // All four are heights. The panel widths do not vary with the kind and are written in the
        // calls below: 270 for panelA and 280 for panelB.
        int32_t panelA, panelB, separator, item;
        Vector3f headerAt, contentAt;
    };
    // Function-level statics are built once, on the first call, and shared by all later ones; they
    // are const because every screen reads the same values.
    static const Layout kPreview{true, 280, 292, 80, 43, Vector3f(-3, -131, 0), Vector3f(-2, -7, 0)};
    static const Layout kGoals{true, 305, 317, 105, 55, Vector3f(-3, -156, 0), Vector3f(-2, -19, 0)};
    static const Layout kPlain{false, 213, 226, 80, 43, Vector3f(0, 0, 0), Vector3f(-2, -7, 0)};
    // Kinds 1, 3, 6 and 7 are the ones for which the banner offers its board or character entry.
    // Anything not listed, kNoKind included, falls to kPlain. Kind 6, for example, gives panelA
    // 270 by 280 and puts the header at (-3, -131, 0).
    const Layout& layout = kind == 1 || kind == 3 || kind == 6 || kind == 7 ? kPreview
                           : kind == TES::kGoalsEventKind                   ? kGoals
                                                                            : kPlain;
    // Showing and hiding the header may run its scripts: the screen's fields are read after it.
    TES::SetActive(self->headerObject, layout.header);
    if (!Alive(self))
        return;
    // headerObject is tested again because the activation above may have destroyed it while the
    // screen itself survived.
    if (layout.header && Alive(self->headerObject))
        VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(self->headerObject, nullptr),
                                                layout.headerAt, nullptr);
    if (Alive(self->panelA))
        Skarrow_UIWidget_SetDimensions(self->panelA, 270, layout.panelA, nullptr);
    if (Alive(self->panelB))
        Skarrow_UIWidget_SetDimensions(self->panelB, 280, layout.panelB, nullptr);
    if (Alive(self->separator))
        Skarrow_UIWidget_set_height(self->separator, layout.separator, nullptr);
    if (Alive(self->contentAnchor))
        VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(self->contentAnchor, nullptr),
                                                layout.contentAt, nullptr);
    // A missing array counts as empty, and the loop skips slots whose widget is gone.
    const int32_t items = self->itemWidgets == nullptr ? 0 : qorv::codegen::ArrayLength(self->itemWidgets);
    for (int32_t i = 0; i < items; ++i)
        if (Skarrow_UIWidget_t* item = qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(self->itemWidgets, i); Alive(item))
            Skarrow_UIWidget_set_height(item, layout.item, nullptr);
}

// Collects the event's texts into locals first, then writes the labels, so that script code runs
// before the screen's label fields are read. Expects currentEvent to have been set by Show.
extern "C" void Skarrow_TimedEventScreen_ShowTexts(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventScreen_ShowTexts);
    NullCheck(self);
    QorvClass* eventInterface = QORV_CLASS("Skarrow.ITimedEvent");
    QorvObject* event = self->currentEvent;
    QorvString* empty = QORV_STRING("");
    // All four texts start out empty rather than null, so with no event the labels are cleared
    // instead of keeping the words of an earlier one.
    QorvString* title = empty;
    QorvString* description = empty;
    QorvString* first = empty;
    QorvString* second = empty;
    const int32_t kind = TES::KindOf(event, eventInterface);
    if (event != nullptr)
    {
        // The event's texts are script code: the screen is looked at again after them.
        qorv::codegen::CallInterface<void>(event, eventInterface, Skarrow_ITimedEvent_GetTitleTexts_Slot, &title,
                                           &description);
        // The two extra texts are used differently by kind: goals events put the first in
        // goalLabel and leave the second unused, other kinds put them in extraLabel1 and
        // extraLabel2.
        qorv::codegen::CallInterface<void>(event, eventInterface, Skarrow_ITimedEvent_GetExtraTexts_Slot, &first,
                                           &second);
    }
    if (!Alive(self))
        return;
    TES::SetText(self->titleLabel, title);
    TES::SetText(self->descriptionLabel, description);
    TES::SetText(self->headingLabel, Skarrow_Strings_Get(TES::kHeadingText, nullptr));
    const bool goals = kind == TES::kGoalsEventKind;
    // plainContent and the two goal objects are opposites: exactly one side is asked to be active,
    // and without an event that is plainContent.
    TES::SetActive(self->plainContent, !goals);
    TES::SetActive(self->goalObjectA, goals);
    TES::SetActive(self->goalObjectB, goals);
    if (!Alive(self))
        return;
    if (goals)
    {
        TES::SetText(self->goalLabel, first);
        // Fills at most two score labels, passing the label's index, 0 or 1, as the goal index. A
        // shorter array simply gets fewer scores.
        if (self->goalScoreLabels != nullptr)
            for (int32_t i = 0; i < 2 && i < qorv::codegen::ArrayLength(self->goalScoreLabels); ++i)
                TES::SetText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(self->goalScoreLabels, i),
                             Skarrow_EventInfoPanel_GroupDigits(Skarrow_RewardFactory_GetGoalScore(i, nullptr), nullptr));
    }
    else
    {
        TES::SetText(self->extraLabel1, first);
        TES::SetText(self->extraLabel2, second);
        if (Alive(self->extraLabel2) && Alive(self->extraBackdrop))
        {
            // Measured after the text was set above, so the width belongs to the new text.
            const int32_t width = Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(self->extraLabel2), nullptr);
            const int32_t room = Skarrow_UIWidget_get_width(self->extraBackdrop, nullptr);
            // Drops to the smaller font once the text takes more than 95 percent of the backdrop.
            // With a backdrop 200 wide the limit is about 190: a label of 195 gets size 15, one of
            // 180 gets 16.
            Skarrow_UILabel_set_fontSize(self->extraLabel2, float(width) > 0.95f * float(room) ? 15 : 16, nullptr);
        }
    }
    TES::SetText(self->footerLabel, Skarrow_Strings_Get(TES::kFooterText, nullptr));
}

// Shows the one entry object registered for the current kind and returns true, or writes the "no
// content" text and returns false. Show ignores the result.
extern "C" bool Skarrow_TimedEventScreen_ShowContent(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventScreen_ShowContent);
    NullCheck(self);
    const int32_t kind = self->currentEvent == nullptr ? -1
                                                       : qorv::codegen::CallInterface<int32_t>(
                                                             self->currentEvent, QORV_CLASS("Skarrow.ITimedEvent"),
                                                             Skarrow_ITimedEvent_get_Kind_Slot);
    QorvArray* kinds = self->entryKinds;
    QorvArray* objects = self->entryObjects;
    // entryKinds and entryObjects are parallel: index i in one belongs to index i in the other.
    // Taking the shorter length keeps both reads in range, so with 5 kinds and 4 objects the fifth
    // kind is ignored.
    const int32_t count = kinds == nullptr || objects == nullptr
                              ? 0
                              : std::min(qorv::codegen::ArrayLength(kinds), qorv::codegen::ArrayLength(objects));
    VexelEngine_GameObject_t* found = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_GameObject_t* object = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(objects, i);
        // Every entry is switched off, the matching one too, which is why the loop does not stop
        // at a match: stopping would leave later entries from an earlier event visible.
        if (Alive(object))
            VexelEngine_GameObject_SetActive_Wrapper(object, false, nullptr);
        // The first match with a non-null object wins. With kinds 1, 4, 4 and an event of kind 4,
        // index 1 is taken; if that slot is null, index 2 is.
        if (found == nullptr && qorv::codegen::ArrayElement<int32_t>(kinds, i) == kind)
            found = object;
    }
    // Tested again here because switching off later entries may have run scripts that destroyed
    // the one found.
    if (found != nullptr && Alive(found))
    {
        VexelEngine_GameObject_SetActive_Wrapper(found, true, nullptr);
        return true;
    }
    TES::SetText(self->missingLabel, Skarrow_Strings_Get(TES::kNoContentText, nullptr));
    TES::SetText(self->missingCompanionLabel, QORV_STRING(""));
    return false;
}

// Writes the countdown label once from the manager's remaining seconds; it schedules nothing, so a
// moving clock needs repeated calls.
extern "C" void Skarrow_TimedEventScreen_UpdateCountdown(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventScreen_UpdateCountdown);
    NullCheck(self);
    const int32_t remaining =
        Skarrow_TimedEventManager_GetSecondsRemaining(Skarrow_TimedEventManager_get_Instance(nullptr), nullptr);
    // Zero counts as ended, so FormatRemaining is reached from here only with at least one second
    // left.
    if (remaining <= 0)
    {
        TES::SetText(self->countdownLabel, Skarrow_Strings_Get(TES::kEndedText, nullptr));
        return;
    }
    QorvString* time = Skarrow_TimedEventScreen_FormatRemaining(remaining, nullptr);
    // The formatted time is the single argument of the localized text; 3725 seconds goes in as
    // "1:02:05".
    TES::SetText(self->countdownLabel, System_String_Format_String_Object(Skarrow_Strings_Get(TES::kCountdownText, nullptr),
                                                                     reinterpret_cast<QorvObject*>(time), nullptr));
}

extern "C" void Skarrow_EventMenuBanner_ctor(Skarrow_EventMenuBanner_t* self, const QorvMethod*)
{
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), nullptr);
}

// Subscribes the banner, remembers the active event and shows the entry for its kind. OnDisable is
// the counterpart and must remove the same handler.
extern "C" void Skarrow_EventMenuBanner_OnEnable(Skarrow_EventMenuBanner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventMenuBanner_OnEnable);
    NullCheck(self);
    // The delegate is made once and kept in the field, so repeated enabling reuses it and
    // OnDisable can hand back the very object that was added.
    if (self->eventChangedHandler == nullptr)
        self->eventChangedHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                                     QORV_METHOD("Skarrow.EventMenuBanner::OnEventChanged"));
    Skarrow_TimedEventManager_add_EventStarted(self->eventChangedHandler, nullptr);
    Skarrow_ScreenController_add_ApplicationResumed(self->eventChangedHandler, nullptr);
    // This is the event OnEventChanged compares with. That method does not replace it, so it stays
    // the one seen at the latest enabling.
    self->currentEvent = TES::ActiveEvent(QORV_CLASS("Skarrow.TimedEventManager"));
    const int32_t kind = TES::KindOf(self->currentEvent, QORV_CLASS("Skarrow.ITimedEvent"));
    if (!Alive(self))
        return;
    // Each entry's activation may run its scripts: the banner's fields are read after each.
    TES::SetActive(self->boardEntry, kind == 1 || kind == 6);
    // At most one entry becomes active: the three kind sets do not overlap. Kinds such as 4 and 8,
    // or no event, leave all three off.
    if (Alive(self))
        TES::SetActive(self->characterEntry, kind == 3 || kind == 7);
    if (Alive(self))
        TES::SetActive(self->prefabEntry, kind == 5);
}

// Unsubscribes before touching the entries, so events raised by their scripts no longer reach this
// handler.
extern "C" void Skarrow_EventMenuBanner_OnDisable(Skarrow_EventMenuBanner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventMenuBanner_OnDisable);
    NullCheck(self);
    Skarrow_TimedEventManager_remove_EventStarted(self->eventChangedHandler, nullptr);
    Skarrow_ScreenController_remove_ApplicationResumed(self->eventChangedHandler, nullptr);
    TES::SetActive(self->boardEntry, false);
    if (Alive(self))
        TES::SetActive(self->characterEntry, false);
    if (Alive(self))
        TES::SetActive(self->prefabEntry, false);
}

// Runs for both a started event and a resumed application. If the active event is no longer the
// remembered one, it hides the board and character entries and closes popups down to popupName.
extern "C" void Skarrow_EventMenuBanner_OnEventChanged(Skarrow_EventMenuBanner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventMenuBanner_OnEventChanged);
    NullCheck(self);
    QorvClass* eventInterface = QORV_CLASS("Skarrow.ITimedEvent");
    QorvObject* active = TES::ActiveEvent(QORV_CLASS("Skarrow.TimedEventManager"));
    QorvObject* remembered = self->currentEvent;
    // Two nulls count as unchanged and one null as a change. Two events are compared by id, not by
    // reference, so a new object with the same id does not close anything.
    bool same = active == nullptr && remembered == nullptr;
    if (active != nullptr && remembered != nullptr)
    {
        const int64_t activeId = TES::IdOf(active, eventInterface);
        same = activeId == TES::IdOf(remembered, eventInterface);
    }
    if (same || !Alive(self))
        return;
    // Read before the entries' and the controller's calls, which may destroy the banner.
    QorvString* popup = self->popupName;
    VexelEngine_GameObject_t* character = self->characterEntry;
    TES::SetActive(self->boardEntry, false);
    TES::SetActive(character, false);
    // The controller is looked up only now, since the entries' scripts may have destroyed it.
    if (Skarrow_ScreenController_t* controller = TES::Controller(); controller != nullptr && popup != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, popup, nullptr);
}

// Takes the player from the banner to the screen for the event's kind: choose the entry and
// screen, hide the entry, close popups, leave a request for the target, then show it. Kind 3, for
// example, hides characterEntry, sets scrollToFeaturedPending and opens "CharacterScreen".
extern "C" void Skarrow_EventMenuBanner_OnPressed(Skarrow_EventMenuBanner_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventMenuBanner_OnPressed);
    NullCheck(self);
    // Checked before anything is changed, so a press without a controller or event has no effect.
    if (TES::Controller() == nullptr || self->currentEvent == nullptr)
        return;
    const int32_t kind = TES::KindOf(self->currentEvent, QORV_CLASS("Skarrow.ITimedEvent"));
    if (!Alive(self))
        return;
    VexelEngine_GameObject_t* entry = nullptr;
    QorvString* screen = nullptr;
    switch (kind)
    {
    case 1:
    case 6:
        entry = self->boardEntry;
        screen = QORV_STRING("BoardScreen");
        break;
    case 3:
    case 7:
        entry = self->characterEntry;
        screen = QORV_STRING("CharacterScreen");
        break;
    // No banner entry belongs to this kind: entry stays null and the SetActive call below passes
    // over it.
    case TES::kGoalsEventKind:
        screen = QORV_STRING("EventsScreen");
        break;
    // Kinds without a target screen, such as 5 and 8, leave here before any entry, popup or flag
    // is touched.
    default:
        return;
    }
    // Read before the entry's and the controller's calls, which may destroy the banner.
    QorvString* popup = self->popupName;
    TES::SetActive(entry, false);
    // Fetched anew rather than kept from the first test, because hiding the entry may have run
    // scripts that destroyed the controller.
    if (Skarrow_ScreenController_t* controller = TES::Controller())
    {
        // The popups that lead here come back when the menu shows again, without the all-closed
        // notification in between.
        controller->stashPopupsOnClose = true;
        controller->suppressAllPopupsClosedOnce = true;
        if (popup != nullptr)
            Skarrow_ScreenController_ClosePopupsUntil(controller, popup, nullptr);
    }
    // From here on only locals are used, as the banner may be gone. The request is left before
    // ShowScreen so that it is already in place when the target screen opens.
    if (kind == 1 || kind == 6)
        Skarrow_BoardScreenState_set_recenterRequested(Skarrow_BoardScreenState_get_Instance(nullptr), true, nullptr);
    else if (kind == 3 || kind == 7)
        Skarrow_CharacterScreen_Statics(QORV_CLASS("Skarrow.CharacterScreen"))->scrollToFeaturedPending = true;
    else
        Skarrow_TimedEventScreen_Statics(QORV_CLASS("Skarrow.TimedEventScreen"))->openedFromBanner = true;
    Skarrow_ScreenController_ShowScreen(screen, nullptr);
}

// Introduces the active event once the tutorial is done. True means the id was new and has been
// stored and logged; the popup itself is queued only when a live controller exists.
extern "C" bool Skarrow_EventMenuBanner_ShowIntroIfNew(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventMenuBanner_ShowIntroIfNew);
    QorvObject* active = TES::ActiveEvent(QORV_CLASS("Skarrow.TimedEventManager"));
    if (active == nullptr)
        return false;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Leaves without storing the id, so an event that is running during the tutorial can still be
    // introduced afterwards.
    if (profile == nullptr || !Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr))
        return false;
    QorvClass* eventInterface = QORV_CLASS("Skarrow.ITimedEvent");
    const int64_t id = qorv::codegen::CallInterface<int64_t>(active, eventInterface, Skarrow_ITimedEvent_get_Id_Slot);
    // Ids of zero or below are never introduced. Only the latest id is remembered: with 7 stored,
    // event 7 gives false and event 8 gives true, after which 7 would count as new again.
    if (id <= 0 || id == Skarrow_PlayerProfile_get_LastIntroEventId(profile, nullptr))
        return false;
    const int32_t kind = qorv::codegen::CallInterface<int32_t>(active, eventInterface, Skarrow_ITimedEvent_get_Kind_Slot);
    // The id is stored first: the popup's scripts may ask again.
    Skarrow_PlayerProfile_set_LastIntroEventId(profile, id, nullptr);
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
            Skarrow_ScreenController_QueuePopup(
                controller, kind == TES::kProgressEventKind ? QORV_STRING("ProgressEventIntroPopup") : QORV_STRING("EventIntroPopup"),
                nullptr);
    Skarrow_AnalyticsTracker_LogEventName(QORV_STRING("timed_event_intro_shown"), nullptr);
    return true;
}
