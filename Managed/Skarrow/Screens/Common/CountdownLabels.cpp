// The countdown and counter labels (CountdownLabels.decl) and the event panel's stand-in. Setting a
// label's text may run script code, and the count-up's plus-one instantiates a prefab whose
// behaviours wake: the bodies check their components again after such calls.
#include <cstdint>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CountdownNeighbours.h"
#include "Skarrow/DeadlineCountdownLabel.h"
#include "Skarrow/EndTimeCountdownLabel.h"
#include "Skarrow/EventPanel.h"
#include "Skarrow/EventTimerLabel.h"
#include "Skarrow/FloatingEffect.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HoverboardCountUp.h"
#include "Skarrow/HoverboardCounter.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WordCompleteLabel.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action_2.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/Clock.h"
#include "Skarrow/CountdownLabels.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
// Everything here counts in DateTime and TimeSpan ticks of 100 ns, so ten million make a second.
// Differences of two tick values stay exact integers until a label divides them.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
// Tick count of 1970-01-01 on DateTime's scale, which starts at year 1. It is the base for turning
// a Unix timestamp in seconds into a DateTime.
constexpr int64_t kEpochTicks = 621355968000000000;
// Value of DateTimeKind.Utc, matching the clock that NowTicks reads.
constexpr int32_t kKindUtc = 1;

QorvString* Utf8Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Encodes one UTF-16 unit at a time: one byte below 0x80, two below 0x800, three otherwise. For
// example 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29). The labels need it because they join
// text as std::string and go back through Utf8Text.
std::string Utf8(QorvString* text)
{
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
    {
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int64_t NowTicks()
{
    return Skarrow_Clock_get_UtcNow(nullptr).ticks;
}

std::string TwoDigits(int64_t value)
{
    // Room for the longest int64_t, 20 characters with its sign, and the terminator. Two is only
    // the minimum width: 5 gives "05", 123 gives "123".
    char text[24];
    std::snprintf(text, sizeof(text), "%02lld", static_cast<long long>(value));
    return text;
}

std::string Clock(int64_t hours, int64_t minutes, int64_t seconds)
{
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

// Hours within the day, minutes and seconds of a positive span of whole seconds.
void Split(int64_t wholeSeconds, int64_t& hours, int64_t& minutes, int64_t& seconds)
{
    // Whole days are dropped, so a caller that wants them must work them out itself. For 93784 s:
    // 93784 / 3600 = 26, and 26 % 24 = 2 hours; 93784 / 60 = 1563, and 1563 % 60 = 3 minutes; 4
    // seconds remain.
    hours = (wholeSeconds / 3600) % 24;
    minutes = (wholeSeconds / 60) % 60;
    seconds = wholeSeconds % 60;
}

// Writes the text unless the label shows it already.
void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    // Compares the characters, not the string objects, because callers build a new string each
    // time. Skipping equal text also avoids the script code that the setter may run. A null label
    // raises here, before the setter is reached.
    if (qorv::codegen::StringView(Skarrow_UILabel_get_text(NullCheck(label), nullptr)) != qorv::codegen::StringView(text))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

QorvString* Localized(int32_t id)
{
    QorvString* text = Skarrow_Strings_Get(id, nullptr);
    // Callers convert and join the result, so a missing text becomes an empty string rather than
    // null.
    return text != nullptr ? text : qorv::codegen::NewString("");
}

void SendUpwards(void* component, const char* message)
{
    // DontRequireReceiver makes it no error when no behaviour on the object or its parents handles
    // the message.
    VexelEngine_Component_SendMessageUpwards_String_VexelEngine_SendMessageOptions(
        reinterpret_cast<VexelEngine_Component_t*>(component), qorv::codegen::NewString(message),
        VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
}
} // namespace

// --- DeadlineCountdownLabel ------------------------------------------------------------------------

extern "C" QorvString* Skarrow_DeadlineCountdownLabel_ClockText(QorvString* prefix, int32_t hours, int32_t minutes,
                                                                 int32_t seconds, const QorvMethod*)
{
    // EventTimerLabel's clock uses this too, so a change of format shows in both labels. Hours 1,
    // minutes 2 and seconds 3 after the prefix "Ends " give "Ends 01:02:03".
    return Utf8Text(Utf8(prefix) + Clock(hours, minutes, seconds));
}

// Counts down to the first deadline, and to the second once the first has passed. The label and
// the notification are handled only when the whole second changes, so most frames end at the
// comparison with lastSeconds.
extern "C" void Skarrow_DeadlineCountdownLabel_Update(Skarrow_DeadlineCountdownLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeadlineCountdownLabel_Update);
    auto* deadlines = Skarrow_CountdownNeighbours_Statics(QORV_CLASS("Skarrow.CountdownNeighbours"));
    const int64_t now = NowTicks();
    int64_t remaining = deadlines->FirstDeadline.ticks - now;
    if (remaining <= 0)
        remaining = deadlines->SecondDeadline.ticks - now;
    // Division truncates towards zero, so both 0.5 s before and 0.5 s after the deadline give 0.
    // The change to -1 a full second after it is what lets Update go on to the notification.
    const int64_t whole = remaining / kTicksPerSecond;
    if (whole == NullCheck(self)->lastSeconds)
        return;
    self->lastSeconds = int32_t(whole);
    int64_t hours = 0, minutes = 0, seconds = 0;
    // With both deadlines passed the three values stay zero and the label reads 00:00:00, since
    // Split expects a positive span.
    if (remaining > 0)
        Split(whole, hours, minutes, seconds);
    SetText(self->label, Skarrow_DeadlineCountdownLabel_ClockText(self->prefix, int32_t(hours), int32_t(minutes),
                                                                  int32_t(seconds), nullptr));
    if (remaining <= 0 && Alive(self) && self->notifyPending)
    {
        // Cleared before sending, so each time the flag is set leads to at most one message. The
        // seconds that follow find it false.
        self->notifyPending = false;
        SendUpwards(self, "OnDeadlineReached");
    }
}

extern "C" void Skarrow_DeadlineCountdownLabel_OnApplicationPause(Skarrow_DeadlineCountdownLabel_t* self, bool paused,
                                                                  const QorvMethod*)
{
    // Coming back from a pause arms the notification again: if the deadlines have passed by then,
    // OnDeadlineReached goes out at the next change of second. Going into a pause changes nothing.
    if (!paused)
        NullCheck(self)->notifyPending = true;
}

// --- WordCompleteLabel -----------------------------------------------------------------------------

extern "C" void Skarrow_WordCompleteLabel_Refresh(Skarrow_WordCompleteLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordCompleteLabel_Refresh);
    // The label is looked up on first use, and again if it has been destroyed. Its text must be
    // saved before the first SetText below, or "Word complete!" could be kept as the text for an
    // unfinished word.
    if (!Alive(NullCheck(self)->label))
    {
        self->label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
        self->savedText = Skarrow_UILabel_get_text(NullCheck(self->label), nullptr);
    }
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a profile the word counts as incomplete, so the saved text is shown.
    const bool complete = profile != nullptr && Skarrow_PlayerProfile_IsDailyWordComplete(profile, nullptr);
    SetText(self->label, complete ? qorv::codegen::NewString("Word complete!")
                                  : (self->savedText != nullptr ? self->savedText : qorv::codegen::NewString("")));
}

// --- EndTimeCountdownLabel -------------------------------------------------------------------------

extern "C" QorvString* Skarrow_EndTimeCountdownLabel_RemainingText(System_TimeSpan_t remaining, const QorvMethod*)
{
    // Expects a positive span; Update deals with the rest before calling. Split leaves out whole
    // days, so they are put in front here: 93784 s gives "1 day 02:03:04", and a span under one
    // day gives the clock alone.
    const int64_t whole = remaining._ticks / kTicksPerSecond;
    const int64_t days = remaining._ticks / kTicksPerDay;
    int64_t hours = 0, minutes = 0, seconds = 0;
    Split(whole, hours, minutes, seconds);
    if (days < 1)
        return Utf8Text(Clock(hours, minutes, seconds));
    return Utf8Text(std::to_string(days) + " day" + (days == 1 ? "" : "s") + " " + Clock(hours, minutes, seconds));
}

extern "C" void Skarrow_EndTimeCountdownLabel_Awake(Skarrow_EndTimeCountdownLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EndTimeCountdownLabel_Awake);
    // Awake runs before Start and Update, so Update can use the cached label without a lookup each
    // frame.
    NullCheck(self)->label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
}

extern "C" void Skarrow_EndTimeCountdownLabel_Start(Skarrow_EndTimeCountdownLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EndTimeCountdownLabel_Start);
    // The shared timestamp is copied once. Update counts towards the stored endTime, so a later
    // change of EventEndTimestamp does not move this countdown.
    NullCheck(self)->endSeconds =
        Skarrow_CountdownNeighbours_Statics(QORV_CLASS("Skarrow.CountdownNeighbours"))->EventEndTimestamp;
    // The timestamp is a double in seconds and may have a fraction: 1.5 becomes 15000000 ticks
    // after the epoch. The product is cut to whole ticks before the integer addition, which keeps
    // the large base out of floating point.
    self->endTime.ticks = kEpochTicks + int64_t(self->endSeconds * double(kTicksPerSecond));
    self->endTime.kind = kKindUtc;
}

extern "C" void Skarrow_EndTimeCountdownLabel_Update(Skarrow_EndTimeCountdownLabel_t* self, const QorvMethod*)
{
    NullCheck(self)->remaining._ticks = self->endTime.ticks - NowTicks();
    // No flag guards this message, so it goes out on every Update after the end for as long as the
    // component keeps updating. Receivers must cope with repeats. The label keeps its last text.
    if (self->remaining._ticks <= 0)
    {
        SendUpwards(self, "OnEventEnded");
        return;
    }
    SetText(self->label, Skarrow_EndTimeCountdownLabel_RemainingText(self->remaining, nullptr));
}

// --- HoverboardCounter -----------------------------------------------------------------------------

namespace
{
int32_t Hoverboards()
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Asks for kind 1, the same kind OnConsumableChanged lets through; the two must agree. No
    // profile counts as zero.
    return profile != nullptr ? Skarrow_PlayerProfile_GetConsumableCount(profile, 1, nullptr) : 0;
}

void ShowCount(Skarrow_HoverboardCounter_t* self, int32_t count)
{
    // Stored before the label is written, so script code run by the setter already sees the new
    // count, and the count is right even without a label. That script may destroy the counter, so
    // callers check it again before further use.
    self->shownCount = count;
    if (Alive(self->label))
        SetText(self->label, Utf8Text(std::to_string(count)));
}

void SetFlashEnabled(Skarrow_HoverboardCounter_t* self, bool enabled)
{
    if (Alive(self->flash))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->flash), enabled,
                                                  nullptr);
}

// A routine goes from start to next, then alternates between next and fade, one round for each
// hoverboard added, until the shown count has caught up. CountUp sets no state on a new routine,
// so kCountStart has to stay zero.
enum CountUpState : int32_t
{
    kCountStart = 0,
    kCountNext = 1,
    kCountFade = 2,
    kCountEnded = 3,
};
} // namespace

extern "C" void Skarrow_HoverboardCounter_ctor(Skarrow_HoverboardCounter_t* self, const QorvMethod*)
{
    // -1 means nothing has been shown yet. It makes the first count appear at once instead of
    // being counted up to.
    NullCheck(self)->shownCount = -1;
}

extern "C" void Skarrow_HoverboardCounter_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardCounter_cctor);
    auto* statics = Skarrow_HoverboardCounter_Statics(QORV_CLASS("Skarrow.HoverboardCounter"));
    // Start and end of the plus-one effect's path, handed to Play by SpawnPlusOne: from 20 below
    // to 20 above.
    statics->plusOneFrom = Vector3f(0.0f, -20.0f, 0.0f);
    statics->plusOneTo = Vector3f(0.0f, 20.0f, 0.0f);
}

extern "C" void Skarrow_HoverboardCounter_OnEnable(Skarrow_HoverboardCounter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardCounter_OnEnable);
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
    {
        // Made once and kept, so OnDisable can remove the very delegate that was added here, and
        // enabling again allocates no new one.
        if (NullCheck(self)->countChangedHandler == nullptr)
        {
            auto* handler = qorv::codegen::New<System_Action_2_Skarrow_ItemKind_Int32_t>(
                QORV_CLASS("System.Action<Skarrow.ItemKind,System.Int32>"));
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                             QORV_METHOD("Skarrow.HoverboardCounter::OnConsumableChanged"));
            self->countChangedHandler = handler;
        }
        profile->ItemCountChanged = reinterpret_cast<System_Action_2_Skarrow_ItemKind_Int32_t*>(
            qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(profile->ItemCountChanged),
                                            reinterpret_cast<QorvDelegate*>(self->countChangedHandler)));
    }
    // Forgets the old count, so changes made while disabled show without animation: if 3 became 5
    // meanwhile, 5 appears straight away.
    NullCheck(self)->shownCount = -1;
    Skarrow_HoverboardCounter_OnConsumableChanged(self, 1, Hoverboards(), nullptr);
    if (Alive(self))
        SetFlashEnabled(self, false);
}

extern "C" void Skarrow_HoverboardCounter_OnDisable(Skarrow_HoverboardCounter_t* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile != nullptr && NullCheck(self)->countChangedHandler != nullptr)
        profile->ItemCountChanged = reinterpret_cast<System_Action_2_Skarrow_ItemKind_Int32_t*>(
            qorv::codegen::RemoveDelegate(reinterpret_cast<QorvDelegate*>(profile->ItemCountChanged),
                                          reinterpret_cast<QorvDelegate*>(self->countChangedHandler)));
    // A routine stopped midway never reaches the step that clears this flag. Left set, it would
    // keep OnConsumableChanged from starting another count-up.
    self->animating = false;
}

extern "C" void Skarrow_HoverboardCounter_OnConsumableChanged(Skarrow_HoverboardCounter_t* self, int32_t type,
                                                              int32_t count, const QorvMethod*)
{
    if (type != 1)
        return;
    // Only a rise from a known count is animated. The first count, a drop or an unchanged count is
    // written directly below.
    if (NullCheck(self)->shownCount != -1 && self->shownCount < count)
    {
        // A running routine reads the profile again at each step, so it picks up a further rise by
        // itself and needs no second routine.
        if (!self->animating)
            VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
                reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), Skarrow_HoverboardCounter_CountUp(self, nullptr),
                nullptr);
        return;
    }
    ShowCount(self, count);
}

extern "C" void Skarrow_HoverboardCounter_SpawnPlusOne(Skarrow_HoverboardCounter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardCounter_SpawnPlusOne);
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        SkarrowUI::GameObjectOf(NullCheck(self)), self->plusOnePrefab, nullptr);
    // The new child's behaviours have already woken and may have destroyed the child or this
    // counter.
    if (!Alive(made) || !Alive(self))
        return;
    auto* effect = reinterpret_cast<Skarrow_FloatingEffect_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.FloatingEffect")), nullptr));
    if (!Alive(effect))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                  QORV_STRING("HoverboardCounter: the plus-one prefab has no FloatingEffect")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    auto* statics = Skarrow_HoverboardCounter_Statics(QORV_CLASS("Skarrow.HoverboardCounter"));
    Skarrow_FloatingEffect_Play(effect, QORV_STRING("+1"), statics->plusOneFrom, statics->plusOneTo, 1.0f, 0.5f, true,
                                nullptr);
}

extern "C" QorvObject* Skarrow_HoverboardCounter_CountUp(Skarrow_HoverboardCounter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardCounter_CountUp);
    auto* routine = qorv::codegen::New<Skarrow_HoverboardCountUp_t>(QORV_CLASS("Skarrow.HoverboardCountUp"));
    // Only creates the routine. The counting starts when StartCoroutine drives MoveNext, and the
    // animating flag is set there, not here.
    routine->owner = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" QorvObject* Skarrow_HoverboardCountUp_get_Current(Skarrow_HoverboardCountUp_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Each call does one step and returns false when finished. With 3 shown and 5 owned, the first
// call shows 4, spawns the plus-one and draws the first fade frame; later calls fade, then wait
// 0.1 s; the next round does the same for 5; the call after that finds nothing left and ends.
extern "C" bool Skarrow_HoverboardCountUp_MoveNext(Skarrow_HoverboardCountUp_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HoverboardCountUp_MoveNext);
    Skarrow_HoverboardCounter_t* owner = NullCheck(self)->owner;
    // A null Current resumes the routine on the next frame. Only the pause between two rounds puts
    // a wait object here.
    self->current = nullptr;
    if (self->state == kCountEnded || !Alive(owner))
        return false;
    if (self->state == kCountStart)
    {
        // Another routine is already counting. This one ends without clearing the flag, which
        // belongs to the other.
        if (owner->animating)
        {
            self->state = kCountEnded;
            return false;
        }
        owner->animating = true;
        self->state = kCountNext;
    }
    // The fade has reached its end. The flash goes off and the state moves to next, so the call
    // after the wait decides whether another round is needed.
    if (self->state == kCountFade && self->t >= 1.0f)
    {
        SetFlashEnabled(owner, false);
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        wait->m_Seconds = 0.1f;
        self->current = reinterpret_cast<QorvObject*>(wait);
        self->state = kCountNext;
        return true;
    }
    if (self->state == kCountNext)
    {
        // Read afresh each round, because the count can rise or fall during the fade and the wait.
        const int32_t count = Hoverboards();
        if (count <= owner->shownCount)
        {
            // Hoverboards were used up during the animation: the lower count is shown in one step,
            // without counting down.
            if (count != owner->shownCount)
                ShowCount(owner, count);
            // Lets a later rise start a new routine.
            if (Alive(owner))
                owner->animating = false;
            self->state = kCountEnded;
            return false;
        }
        // Goes up by one, not straight to the owned count, so that each hoverboard gets its own
        // plus-one and flash.
        ShowCount(owner, owner->shownCount + 1);
        if (!Alive(owner))
            return false;
        Skarrow_HoverboardCounter_SpawnPlusOne(owner, nullptr);
        if (!Alive(owner))
            return false;
        SetFlashEnabled(owner, true);
        // Control falls through to the fade below, so the flash gets its colour in the same call
        // that enables it.
        self->t = 0.0f;
        self->state = kCountFade;
    }
    // One frame of the fade: the flash from opaque to clear over 0.25 s.
    float t = self->t + VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * 4.0f;
    // Clamped so that a long frame cannot make the alpha negative: 0.5 s would give 2.0 and is
    // held at 1. At 0.02 s a frame t grows by 0.08 and reaches 1 on the 13th frame, and the next
    // call then ends the fade.
    self->t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    if (Alive(owner->flash))
        Skarrow_UIWidget_set_color(owner->flash, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f - self->t), nullptr);
    return true;
}

extern "C" void Skarrow_HoverboardCountUp_Reset(Skarrow_HoverboardCountUp_t*, const QorvMethod*)
{
    // A routine cannot be rewound; CountUp makes a new one for each run.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_HoverboardCountUp_Dispose(Skarrow_HoverboardCountUp_t* self, const QorvMethod*)
{
    // MoveNext returns false from now on. The owner's animating flag is left as it is.
    NullCheck(self)->state = kCountEnded;
}

// --- EventTimerLabel -------------------------------------------------------------------------------

extern "C" void Skarrow_EventTimerLabel_Refresh(Skarrow_EventTimerLabel_t* self, const QorvMethod* method)
{
    // Chooses between the ended text, a number of days and the running clock. It writes the first
    // two itself and, through showClock, leaves the third to UpdateClock.
    QORV_METHOD_PROLOGUE(Skarrow_EventTimerLabel_Refresh);
    auto* event = Skarrow_CountdownNeighbours_Statics(QORV_CLASS("Skarrow.CountdownNeighbours"));
    // With no active event the panel is closed, if there is one, and the labels keep their text.
    if (!event->EventActive)
    {
        if (Alive(NullCheck(self)->ownerPanel))
            Skarrow_EventPanel_Close(self->ownerPanel, nullptr);
        return;
    }
    const int64_t end = event->EventEndTime.ticks;
    const int64_t now = NowTicks();
    // Rounds down to full days: 49 hours left gives 2, 47 gives 1, and 23 gives 0, which selects
    // the clock.
    const int64_t days = (end - now) / kTicksPerDay;
    Skarrow_UILabel_t* time = NullCheck(NullCheck(self)->timeLabel);
    // Tested before the days, because a span that ended less than a day ago also gives 0 and would
    // otherwise select the clock.
    if (now >= end)
    {
        self->showClock = false;
        SetText(time, Localized(1080));
        Skarrow_UILabel_set_fontSize(time, 15, nullptr);
    }
    else if (days > 1)
    {
        self->showClock = false;
        SetText(time, Utf8Text(std::to_string(days) + " " + Utf8(Localized(1081))));
        Skarrow_UILabel_set_fontSize(time, 24, nullptr);
    }
    else if (days == 1)
    {
        self->showClock = false;
        SetText(time, Utf8Text("1 " + Utf8(Localized(1085))));
        Skarrow_UILabel_set_fontSize(time, 24, nullptr);
    }
    else
    {
        // Only the font size is set here, in case the ended text had made it smaller. UpdateClock
        // writes the time itself.
        Skarrow_UILabel_set_fontSize(time, 24, nullptr);
        self->showClock = true;
    }
    // The title label is optional, unlike the time label, which raises when null.
    if (Alive(self) && Alive(self->titleLabel))
        SetText(self->titleLabel, Utf8Text(Utf8(Localized(1077)) + " " + std::to_string(event->EventNumber)));
}

extern "C" void Skarrow_EventTimerLabel_UpdateClock(Skarrow_EventTimerLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EventTimerLabel_UpdateClock);
    // Does nothing while Refresh has chosen a day count or the ended text.
    if (!NullCheck(self)->showClock)
        return;
    const int64_t remaining =
        Skarrow_CountdownNeighbours_Statics(QORV_CLASS("Skarrow.CountdownNeighbours"))->EventEndTime.ticks - NowTicks();
    const int64_t whole = remaining / kTicksPerSecond;
    // Limits the work to once per whole second. As the division truncates towards zero, a span
    // just below zero still gives 0, the same as in the last second before the end.
    if (whole == self->lastSeconds)
        return;
    self->lastSeconds = int32_t(whole);
    if (remaining > 0)
    {
        int64_t hours = 0, minutes = 0, seconds = 0;
        Split(whole, hours, minutes, seconds);
        SetText(NullCheck(self->timeLabel),
                Skarrow_DeadlineCountdownLabel_ClockText(self->prefix, int32_t(hours), int32_t(minutes), int32_t(seconds),
                                                         nullptr));
        return;
    }
    // Stops the clock, so later Updates return at the first check. The text and size match what
    // Refresh sets for an ended event.
    self->showClock = false;
    SetText(NullCheck(self->timeLabel), Localized(1080));
    Skarrow_UILabel_set_fontSize(self->timeLabel, 15, nullptr);
}

extern "C" void Skarrow_EventTimerLabel_Update(Skarrow_EventTimerLabel_t* self, const QorvMethod*)
{
    // Only the clock is driven per frame. A day count stays as it is until Refresh is called
    // again.
    Skarrow_EventTimerLabel_UpdateClock(self, nullptr);
}

extern "C" void Skarrow_EventPanel_Close(Skarrow_EventPanel_t* self, const QorvMethod*)
{
    // The panel is deactivated, not destroyed, so it can be made active again.
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(NullCheck(self)), false, nullptr);
}
