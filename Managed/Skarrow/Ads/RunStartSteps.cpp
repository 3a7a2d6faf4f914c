// Skarrow.RunStartSteps and FeaturedCharacterFlagWait (RunStartSteps.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/CharacterTimedEvent.h"
#include "Skarrow/FeaturedCharacterFlagWait.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunStartSteps.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/WaitForEndOfFrame.h"
#include "mscorlib/Action.h"
#include "Skarrow/RunStartSteps.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The timed event kind of the featured character (TimedEventKind.FeaturedCharacter).
constexpr int32_t kFeaturedCharacterKind = 7;

using SkarrowTools::Alive;
} // namespace

// Hooks the start of a run to two follow-up steps: marking a run played with the featured
// character, and having the current video ad provider prepare. Init subscribes OnRunStarted to the
// game session and Discard undoes it, with the stored static handler serving as both the
// subscription and the sign that it exists. When a run starts, IsFeaturedCharacterRun decides
// whether a FeaturedCharacterFlagWait coroutine is started on the session; that coroutine sets the
// flag in the game stats one step later. The ad step runs either way.
extern "C" void Skarrow_RunStartSteps_Init(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunStartSteps_Init);
    auto* statics = Skarrow_RunStartSteps_Statics(QORV_CLASS("Skarrow.RunStartSteps"));
    // A stored handler means the subscription is in place, so calling Init twice still gives one
    // OnRunStarted per run.
    if (statics->runStartedHandler != nullptr)
        return;
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    System_Action_ctor(handler, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.RunStartSteps::OnRunStarted")),
                       nullptr);
    statics->runStartedHandler = handler;
    Skarrow_GameSession_add_RunStarted(handler, nullptr);
}

extern "C" void Skarrow_RunStartSteps_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunStartSteps_Discard);
    auto* statics = Skarrow_RunStartSteps_Statics(QORV_CLASS("Skarrow.RunStartSteps"));
    if (statics->runStartedHandler == nullptr)
        return;
    // Removal takes the same delegate object that Init added, which is why it is kept in the
    // statics. Clearing the field afterwards lets a later Init subscribe again.
    Skarrow_GameSession_remove_RunStarted(statics->runStartedHandler, nullptr);
    statics->runStartedHandler = nullptr;
}

extern "C" bool Skarrow_RunStartSteps_get_IsFollowing(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunStartSteps_get_IsFollowing);
    return Skarrow_RunStartSteps_Statics(QORV_CLASS("Skarrow.RunStartSteps"))->runStartedHandler != nullptr;
}

// True only when the tutorial is completed, the active event of the featured kind is a
// CharacterTimedEvent that names a character, and the profile has that character selected. With
// character 4 featured, a profile with 4 selected gives true and one with 5 selected gives false.
extern "C" bool Skarrow_RunStartSteps_IsFeaturedCharacterRun(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunStartSteps_IsFeaturedCharacterRun);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr || !Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr))
        return false;
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(
        Skarrow_TimedEventManager_get_Instance(nullptr), kFeaturedCharacterKind, nullptr);
    // Only the featured-character event answers a featured character.
    auto* event = qorv::codegen::IsInst<Skarrow_CharacterTimedEvent_t>(
        active, QORV_CLASS("Skarrow.CharacterTimedEvent"));
    // An active event of some other class leaves the cast null and counts as no featured
    // character.
    if (event == nullptr)
        return false;
    bool found = false;
    const int32_t featured = Skarrow_CharacterTimedEvent_TryGetCharacter(event, &found, nullptr);
    // The event's settings are read through script code: the profile is asked again.
    profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The found flag is tested first because the returned number means nothing without it: if
    // found stays false and the number is 0, a selected character 0 must not match. The profile
    // fetched again may be null, so it is checked a second time.
    return found && profile != nullptr &&
           featured == Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
}

extern "C" void Skarrow_RunStartSteps_OnRunStarted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunStartSteps_OnRunStarted);
    if (Skarrow_RunStartSteps_IsFeaturedCharacterRun(nullptr))
    {
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        // The coroutine runs on the session object, so without a live session no wait is started
        // and the flag isn't set for this run.
        if (Alive(session))
        {
            auto* wait = qorv::codegen::New<Skarrow_FeaturedCharacterFlagWait_t>(
                QORV_CLASS("Skarrow.FeaturedCharacterFlagWait"));
            Skarrow_FeaturedCharacterFlagWait_ctor(wait, nullptr);
            VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
                reinterpret_cast<VexelEngine_CilBehaviour_t*>(session), reinterpret_cast<QorvObject*>(wait),
                nullptr);
        }
    }
    // Outside the featured character branch, so the ads are prepared for every started run,
    // provided the manager exists and is enabled.
    Skarrow_VideoAdsManager_t* ads = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (ads != nullptr && Skarrow_VideoAdsManager_get_IsEnabled(ads, nullptr))
        Skarrow_VideoAdsManager_PrepareCurrentProvider(ads, nullptr);
}

extern "C" void Skarrow_FeaturedCharacterFlagWait_ctor(Skarrow_FeaturedCharacterFlagWait_t* self,
                                                       const QorvMethod*)
{
    NullCheck(self)->state = 0;
}

extern "C" QorvObject*
Skarrow_FeaturedCharacterFlagWait_get_Current(Skarrow_FeaturedCharacterFlagWait_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Steps through three states. The first call moves from 0 to 1 and yields an end-of-frame wait;
// the second sets the flag in the stats, moves to -1 and returns false. Further calls find -1,
// skip the flag and return false again, so the flag is set once per wait.
extern "C" bool Skarrow_FeaturedCharacterFlagWait_MoveNext(Skarrow_FeaturedCharacterFlagWait_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FeaturedCharacterFlagWait_MoveNext);
    NullCheck(self);
    if (self->state == 0)
    {
        self->state = 1;
        self->current = reinterpret_cast<QorvObject*>(
            qorv::codegen::New<VexelEngine_WaitForEndOfFrame_t>(QORV_CLASS("VexelEngine.WaitForEndOfFrame")));
        return true;
    }
    // The stats instance is looked up here, after the wait, and not when the run started.
    if (self->state == 1)
        Skarrow_GameStats_SetFeaturedCharacterFlag(Skarrow_GameStats_get_Instance(nullptr), true, nullptr);
    self->state = -1;
    self->current = nullptr;
    return false;
}

// This enumerator can't be rewound; a new wait object is needed for each run.
extern "C" void Skarrow_FeaturedCharacterFlagWait_Reset(Skarrow_FeaturedCharacterFlagWait_t*,
                                                        const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}
