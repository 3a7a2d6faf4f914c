// Skarrow.CharacterStepEvent (CharacterStepEvent.decl). Main thread only.
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Features/TimedEventSteps.h"
#include "Managed/Skarrow/Screens/Common/ScreenLabelTexts.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CharacterBuyButton.h"
#include "Skarrow/CharacterStepEvent.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/CharacterStepEvent.usages.h"

// The whole body sits in one named namespace: the unity build joins it with other bodies.
namespace SkarrowCharacterStepEventBodies
{
using Event = Skarrow_CharacterStepEvent_t;
using Characters = System_Collections_Generic_List_1_Skarrow_CharacterId_t;
using CharacterOps = qorv::corlib::ListOps<Characters, int32_t>;
using qorv::codegen::NullCheck;
using SkarrowScreenText::Text;

// Holds the state of a timed event that leads the player through a list of characters, one step at
// a time. currentStep indexes the characters list, and the step queries take the character found
// there and ask the player profile whether it is unlocked or selected. A step whose character is
// still locked can be skipped for keys: PayKeys only charges, while the separate call to Advance
// moves the step on and raises the next price. The function after the namespace fetches the timed
// event manager's active event as this type.
constexpr int32_t kBaseKeyPrice = 3;
constexpr int32_t kKeySkipGoal = 71;
constexpr int32_t kSocialPriceKind = 7;

// Treats a missing list as an empty one, so callers can test for zero without looking at the list
// pointer. self must already have been checked.
int32_t Count(Event* self)
{
    return self->characters != nullptr ? CharacterOps::Count(self->characters) : 0;
}

// Answers 0 for an index outside the list, negative ones included. IsCurrentOwned,
// IsCurrentSelected and CanFinishStep test Count first, so that this 0 is not looked up as if it
// were a character.
int32_t CharacterAt(Event* self, int32_t index)
{
    return index >= 0 && index < Count(self) ? CharacterOps::Get(self->characters, index) : 0;
}

Skarrow_PlayerProfile_t* Profile()
{
    return Skarrow_PlayerProfile_get_Instance(nullptr);
}

Characters* NewCharacters(QorvClass* listClass)
{
    return CharacterOps::New(listClass);
}

// The list is made here because Create adds to it straight after this call, without a null check.
extern "C" void Skarrow_CharacterStepEvent_ctor(Event* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStepEvent_ctor);
    NullCheck(self)->characters =
        NewCharacters(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterId>"));
    self->title = Text("");
    self->text = Text("");
}

// Copies the ids into the event's own list, so the array itself is not kept. A null array gives an
// event without characters, which IsActive then reports as inactive.
extern "C" Event* Skarrow_CharacterStepEvent_Create(int32_t kind, int64_t id, QorvArray* characters,
                                                    int64_t endTime, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStepEvent_Create);
    auto* made = qorv::codegen::New<Event>(QORV_CLASS("Skarrow.CharacterStepEvent"));
    Skarrow_CharacterStepEvent_ctor(made, nullptr);
    made->kind = kind;
    made->id = id;
    made->endTime = endTime;
    for (int32_t i = 0; characters != nullptr && i < qorv::codegen::ArrayLength(characters); ++i)
        CharacterOps::Add(made->characters, qorv::codegen::ArrayElement<int32_t>(characters, i));
    return made;
}

extern "C" int32_t Skarrow_CharacterStepEvent_get_Kind(Event* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" int64_t Skarrow_CharacterStepEvent_get_Id(Event* self, const QorvMethod*)
{
    return NullCheck(self)->id;
}

// An end time of zero or less counts as no time left. The clock's fraction is dropped before
// subtracting: with endTime 1000 and a clock of 990.7, now is 990 and the answer is 10. Past the
// end the result stays at 0 and does not turn negative.
extern "C" int64_t Skarrow_CharacterStepEvent_GetSecondsLeft(Event* self, const QorvMethod*)
{
    if (NullCheck(self)->endTime <= 0)
        return 0;
    const int64_t now = int64_t(std::trunc(Skarrow_TimedEventManager_GetNowEpochSeconds(nullptr)));
    return self->endTime > now ? self->endTime - now : 0;
}

// Needs a positive id, at least one character and time left; the clock is asked last, after the
// two cheap tests have passed.
extern "C" bool Skarrow_CharacterStepEvent_IsActive(Event* self, const QorvMethod*)
{
    return NullCheck(self)->id > 0 && Count(self) > 0 &&
           Skarrow_CharacterStepEvent_GetSecondsLeft(self, nullptr) > 0;
}

// Replaces kind and id only. The characters, end time, current step and paidSkips keep their
// values, so this does not restart the event's progress.
extern "C" void Skarrow_CharacterStepEvent_Initialize(Event* self, int32_t kind, int64_t id,
                                                      const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->id = id;
}

extern "C" void Skarrow_CharacterStepEvent_GetTitleTexts(Event* self, QorvString** title,
                                                         QorvString** description, const QorvMethod*)
{
    *title = NullCheck(self)->title != nullptr ? self->title : Text("");
    *description = self->text != nullptr ? self->text : Text("");
}

extern "C" void Skarrow_CharacterStepEvent_GetExtraTexts(Event* self, QorvString** first, QorvString** second,
                                                         const QorvMethod*)
{
    NullCheck(self);
    *first = Text("");
    *second = Text("");
}

// Each output is written on every call: a missing array, one shorter than three or a null element
// falls back to the same default text. With two entries, first and second come from the array and
// third gets the default.
extern "C" void Skarrow_CharacterStepEvent_GetThreeTexts(Event* self, QorvString** first, QorvString** second,
                                                         QorvString** third, const QorvMethod*)
{
    QorvString** out[] = {first, second, third};
    QorvArray* texts = NullCheck(self)->screenTexts;
    for (int32_t i = 0; i < 3; ++i)
    {
        QorvString* text = texts != nullptr && i < qorv::codegen::ArrayLength(texts)
                               ? qorv::codegen::ArrayElement<QorvString*>(texts, i)
                               : nullptr;
        *out[i] = text != nullptr ? text : Text("");
    }
}

extern "C" void Skarrow_CharacterStepEvent_OnRefresh(Event* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" int32_t Skarrow_CharacterStepEvent_get_CurrentCharacter(Event* self, const QorvMethod*)
{
    return CharacterAt(NullCheck(self), self->currentStep);
}

// Gives the characters to show for the step: the previous one, if there is one, followed by the
// current one. At step 2 of four characters the list holds those at indexes 1 and 2, and both
// flags are false.
extern "C" Characters* Skarrow_CharacterStepEvent_GetStepCharacters(Event* self, bool* isFirst, bool* isLast,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterStepEvent_GetStepCharacters);
    NullCheck(self);
    Characters* list = NewCharacters(QORV_CLASS("System.Collections.Generic.List<Skarrow.CharacterId>"));
    // The flags are set before the early return, so they are valid for an empty list too: at step
    // 0 with no characters both are true, since 0 >= -1.
    const int32_t count = Count(self);
    *isFirst = self->currentStep <= 0;
    *isLast = self->currentStep >= count - 1;
    if (count == 0)
        return list;
    if (self->currentStep > 0)
        CharacterOps::Add(list, CharacterAt(self, self->currentStep - 1));
    CharacterOps::Add(list, CharacterAt(self, self->currentStep));
    return list;
}

extern "C" bool Skarrow_CharacterStepEvent_IsFirstStep(Event* self, const QorvMethod*)
{
    return NullCheck(self)->currentStep <= 0;
}

extern "C" bool Skarrow_CharacterStepEvent_IsCurrentOwned(Event* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    return Count(NullCheck(self)) > 0 && profile != nullptr &&
           Skarrow_PlayerProfile_IsCharacterUnlocked(profile, CharacterAt(self, self->currentStep), nullptr);
}

// A step counts as complete once its character is unlocked, however that came about.
extern "C" bool Skarrow_CharacterStepEvent_IsStepComplete(Event* self, const QorvMethod*)
{
    return Skarrow_CharacterStepEvent_IsCurrentOwned(self, nullptr);
}

// Describes the step that the last successful Advance left. After that call IsStepComplete already
// speaks about the new step, so the older answer has to be kept in a field.
extern "C" bool Skarrow_CharacterStepEvent_get_LastAdvanceComplete(Event* self, const QorvMethod*)
{
    return NullCheck(self)->lastAdvanceComplete;
}

extern "C" int32_t Skarrow_CharacterStepEvent_get_RewardKind(Event* self, const QorvMethod*)
{
    return NullCheck(self)->rewardKind;
}

// Grows by one key for each step left with its character still locked: 3 at first, then 4, then 5.
extern "C" int32_t Skarrow_CharacterStepEvent_get_KeyPrice(Event* self, const QorvMethod*)
{
    return NullCheck(self)->paidSkips + kBaseKeyPrice;
}

extern "C" bool Skarrow_CharacterStepEvent_HasEnoughKeys(Event* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    return profile != nullptr && Skarrow_PlayerProfile_get_Keys(profile, nullptr) >=
                                     Skarrow_CharacterStepEvent_get_KeyPrice(self, nullptr);
}

// Takes the keys and reports them but does not move the step; that is left to Advance. Returns
// false with nothing changed when there is no profile or too few keys.
extern "C" bool Skarrow_CharacterStepEvent_PayKeys(Event* self, const QorvMethod*)
{
    if (!Skarrow_CharacterStepEvent_HasEnoughKeys(self, nullptr))
        return false;
    // Kept in a local so that the amount taken off and the amount reported to the missions are the
    // same.
    const int32_t price = Skarrow_CharacterStepEvent_get_KeyPrice(self, nullptr);
    Skarrow_PlayerProfile_t* profile = Profile();
    Skarrow_PlayerProfile_set_Keys(profile, Skarrow_PlayerProfile_get_Keys(profile, nullptr) - price,
                                   nullptr);
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
        Skarrow_MissionManager_ReportProgress(missions, kKeySkipGoal, price, -1, nullptr);
    // Steps are logged counting from 1, so currentStep 0 is sent as "1".
    Skarrow_AnalyticsTracker_LogEvent(Text("CharacterEventKeySkip"), Text("step"),
                                      Text(std::to_string(self->currentStep + 1)), nullptr);
    return true;
}

extern "C" void Skarrow_CharacterStepEvent_RecordVideoSkip(Event* self, const QorvMethod*)
{
    Skarrow_AnalyticsTracker_LogEvent(Text("CharacterEventVideoSkip"), Text("step"),
                                      Text(std::to_string(NullCheck(self)->currentStep + 1)), nullptr);
}

// Stops at the last step: with four characters, step 3 returns here and leaves lastAdvanceComplete
// and paidSkips untouched. An empty list returns as well, since 0 >= -1.
extern "C" void Skarrow_CharacterStepEvent_Advance(Event* self, const QorvMethod*)
{
    if (NullCheck(self)->currentStep >= Count(self) - 1)
        return;
    // Must be asked before currentStep moves, because IsCurrentOwned looks at the character of the
    // current step.
    self->lastAdvanceComplete = Skarrow_CharacterStepEvent_IsCurrentOwned(self, nullptr);
    // Advance is not told how a skip was earned, so leaving a locked character raises the key
    // price whether keys or a video opened the way.
    if (!self->lastAdvanceComplete)
        ++self->paidSkips;
    ++self->currentStep;
}

// On the last step found is false and the result is 0, so callers should test found and not the
// returned id.
extern "C" int32_t Skarrow_CharacterStepEvent_GetNextCharacter(Event* self, bool* found, const QorvMethod*)
{
    *found = NullCheck(self)->currentStep + 1 < Count(self);
    return *found ? CharacterAt(self, self->currentStep + 1) : 0;
}

extern "C" int32_t Skarrow_CharacterStepEvent_get_ProgressCount(Event* self, const QorvMethod*)
{
    return NullCheck(self)->currentStep + 1;
}

extern "C" bool Skarrow_CharacterStepEvent_IsCurrentSelected(Event* self, const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Profile();
    return Count(NullCheck(self)) > 0 && profile != nullptr &&
           Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr) ==
               CharacterAt(self, self->currentStep);
}

// A character whose price kind is not kSocialPriceKind can be finished without further conditions.
// For that one kind a Facebook session must be open, and a missing social manager counts as no
// session.
extern "C" bool Skarrow_CharacterStepEvent_CanFinishStep(Event* self, const QorvMethod*)
{
    if (Count(NullCheck(self)) == 0)
        return false;
    if (Skarrow_CharacterBuyButton_GetPriceKind(CharacterAt(self, self->currentStep), nullptr) !=
        kSocialPriceKind)
        return true;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
}

} // namespace SkarrowCharacterStepEventBodies

// Passes the expected class together with the cast exception's class to the shared ActiveEventAs
// helper, which does the lookup and typing.
extern "C" Skarrow_CharacterStepEvent_t*
Skarrow_TimedEventManager_GetActiveEvent__Skarrow_CharacterStepEvent(Skarrow_TimedEventManager_t* self,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TimedEventManager_GetActiveEvent__Skarrow_CharacterStepEvent);
    return SkarrowTimedEvents::ActiveEventAs<Skarrow_CharacterStepEvent_t>(
        self, QORV_CLASS("Skarrow.CharacterStepEvent"), QORV_CLASS("System.InvalidCastException"));
}
