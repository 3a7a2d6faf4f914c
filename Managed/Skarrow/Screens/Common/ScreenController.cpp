// Skarrow.ScreenController's class-wide members (ScreenController.decl): the screen shown by name,
// the shown and resumed notifications, the open popup's name and the reward grant.
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ScreenController.usages.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/RunResultsScreen.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/FirstScreenWait.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/LevelLoader.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ThemeManager.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Time.h"

using qorv::codegen::NullCheck;

namespace
{
// RewardRecord.rewardType values this grant credits.
constexpr int32_t kRewardTypeCoins = 1;
// Credited with the record's itemType and amount.
constexpr int32_t kRewardTypeConsumables = 2;
// Credited with the record's character and amount; the character is checked as an index first.
constexpr int32_t kRewardTypeTokens = 3;
// Credited with the record's amount alone.
constexpr int32_t kRewardTypeKeys = 6;
constexpr int32_t kRewardTypeItemUnlock = 4;
constexpr int32_t kRewardTypeCharacterUnlock = 10;

// Logs why the grant refuses a record, which then stays pending rather than being lost; false.
bool RefuseGrant(const char* why)
{
    // The message is built here so that callers can pass a plain reason and return this call's
    // false directly, or chain it after a failed call with ||.
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                              (std::string("ScreenController.GrantReward: ") + why).c_str())),
                          nullptr, nullptr);
    return false;
}

// The unlock rewards: type 4 unlocks the record's item (its optionA), type 10 its character, whose
// missing tokens it gives (the character is unlocked once it holds the tokens its entry requires).
// False when the record names nothing that can be unlocked.
bool GrantUnlock(Skarrow_RewardRecord_t* record, Skarrow_PlayerProfile_t* profile)
{
    // The || runs RefuseGrant only when UnlockItem fails, so a refused item is logged and the
    // whole expression is false.
    if (record->rewardType == kRewardTypeItemUnlock)
        return Skarrow_PlayerProfile_UnlockItem(
                   profile != nullptr ? profile : Skarrow_PlayerProfile_get_Instance(nullptr),
                   record->optionA, nullptr) ||
               RefuseGrant("the unlock reward names no unlockable item");
    // The catalogue entry is checked before its required tokens are read further down.
    if (Skarrow_CharacterCatalog_Get(record->character, nullptr) == nullptr)
        return RefuseGrant("the character reward names no character of the catalogue");
    if (profile == nullptr || Skarrow_PlayerProfile_IsCharacterUnlocked(profile, record->character, nullptr))
        return true;
    // The tokens still missing for the unlock. With 50 required and 35 collected, 15 are added;
    // with 60 collected the result is -10 and nothing is added, yet the reward still counts as
    // granted.
    const int32_t missing = Skarrow_CharacterCatalog_RequiredTokens(record->character, nullptr) -
                            Skarrow_PlayerProfile_GetCollectedTokens(profile, record->character, nullptr);
    if (missing > 0)
        Skarrow_PlayerProfile_AddCollectedTokens(profile, record->character, missing, nullptr);
    return true;
}
} // namespace

// Running total of the coin rewards credited by GrantReward. It is kept apart from the profile's
// balance, so spending coins does not lower it.
extern "C" int32_t Skarrow_ScreenController_get_CoinsGranted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_CoinsGranted);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->coinsGranted;
}

// Shows a screen by name from anywhere. With a live controller the call goes through
// ShowScreenFrom and its special cases; without one only the statics and the events are brought up
// to date, so that code following the shown screen still hears of it.
extern "C" void Skarrow_ScreenController_ShowScreen(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowScreen);
    // With a controller in the scene the screen is switched to and counted when it shows.
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
    {
        // The sender is null, so the name alone decides; an empty name is logged there and shows
        // nothing.
        Skarrow_ScreenController_ShowScreenFrom(controller, nullptr, name, nullptr);
        return;
    }
    // Without one the name is recorded and followed as if it showed.
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    // The same two statics that AfterSwitch sets once a controller has shown a screen, written
    // before the events so that handlers read the new values.
    statics->shownScreen = name;
    ++statics->screensShown;
    // The results screen's followers hear of its show first, as its own show tells them.
    if (name != nullptr && qorv::codegen::StringView(name) == qorv::codegen::StringView(QORV_STRING("RunEnd")))
        SkarrowCallbacks::SafeInvoke<void>(
            SkarrowEvents::Read(Skarrow_RunResultsScreen_Statics(QORV_CLASS("Skarrow.RunResultsScreen"))->ResultsShown));
    // Handlers are script code; the statics are read again.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown),
        name);
}

// Subscribes to the class-wide event raised after a screen was shown, with its name. The separate
// screenChanged event comes earlier, before the screen's Show. The handler list is static and
// outlives a destroyed controller, so a subscriber has to remove its handler itself.
extern "C" void Skarrow_ScreenController_add_ScreenShown(System_Action_1_String_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_add_ScreenShown);
    SkarrowEvents::Add(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown, handler);
}

extern "C" void Skarrow_ScreenController_remove_ScreenShown(System_Action_1_String_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_remove_ScreenShown);
    SkarrowEvents::Remove(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown,
                          handler);
}

// The name last stored by AfterSwitch or by ShowScreen without a controller, null before the
// first. Popups do not change it.
extern "C" QorvString* Skarrow_ScreenController_get_ShownScreen(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ShownScreen);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->shownScreen;
}

// Rises by one with each name stored in shownScreen, also when the same screen is shown again, so
// a caller can tell two shows of one screen apart.
extern "C" int32_t Skarrow_ScreenController_get_ScreensShown(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ScreensShown);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screensShown;
}

extern "C" bool Skarrow_ScreenController_get_InstanceExists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_InstanceExists);
    // The flag answers first, so the scene lookup, which also stores the controller it finds, runs
    // only while the flag is false.
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceExists ||
           Skarrow_ScreenController_get_Instance(nullptr) != nullptr;
}

extern "C" void Skarrow_ScreenController_set_InstanceExists(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_InstanceExists);
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceExists = value;
}

extern "C" QorvString* Skarrow_ScreenController_get_CurrentPopupName(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_CurrentPopupName);
    QorvString* name = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->currentPopupName;
    // A name not set yet reads as an empty string, the same value that ShowFrontPopup stores when
    // no popup is left, so callers need no null check.
    return name != nullptr ? name : QORV_STRING("");
}

// Stores the name without telling anyone; the PopupShown event goes out through RaisePopupShown,
// which writes the same static itself.
extern "C" void Skarrow_ScreenController_set_CurrentPopupName(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_CurrentPopupName);
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->currentPopupName = value;
}

extern "C" void Skarrow_ScreenController_add_ApplicationResumed(System_Action_t* value,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_add_ApplicationResumed);
    SkarrowEvents::Add(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed, value);
}

extern "C" void Skarrow_ScreenController_remove_ApplicationResumed(System_Action_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_remove_ApplicationResumed);
    SkarrowEvents::Remove(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed, value);
}

// Credits one reward record to the profile, then takes it off the pending list and saves. A record
// that is refused returns early, before the removal, and so stays pending for a later try.
// GrantPendingRewards runs this for each pending record.
extern "C" void Skarrow_ScreenController_GrantReward(Skarrow_RewardRecord_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_GrantReward);
    qorv::codegen::NullCheck(record);
    Skarrow_PlayerProfile_t* profile =
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    switch (record->rewardType)
    {
    case kRewardTypeCoins:
        // The total counts the amount before the profile is looked at, so it rises even when there
        // is no profile to hold the coins.
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->coinsGranted += record->amount;
        if (profile != nullptr)
            Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr) + record->amount,
                                            nullptr);
        break;
    case kRewardTypeConsumables:
        if (profile != nullptr)
            Skarrow_PlayerProfile_AddConsumables(profile, record->itemType, record->amount, nullptr);
        break;
    case kRewardTypeTokens:
    {
        // The token array has one place per character, so its length bounds the record's character
        // index. With 12 places, 0 to 11 are accepted, while 12 and -1 are refused.
        QorvArray* tokens = profile != nullptr ? Skarrow_PlayerProfile_get_CollectedTokens(profile, nullptr) : nullptr;
        if (tokens != nullptr && (record->character < 0 || record->character >= qorv::codegen::ArrayLength(tokens)))
        {
            // A record read from a damaged profile stays pending rather than raising mid-grant.
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                      QORV_STRING("ScreenController.GrantReward: the token reward names no character")),
                                  nullptr, nullptr);
            // Returning here skips the removal below, which is what keeps the record pending.
            return;
        }
        if (profile != nullptr)
            Skarrow_PlayerProfile_AddCollectedTokens(profile, record->character, record->amount, nullptr);
        break;
    }
    case kRewardTypeKeys:
        if (profile != nullptr)
            Skarrow_PlayerProfile_AddKeys(profile, record->amount, nullptr);
        break;
    case kRewardTypeItemUnlock:
    case kRewardTypeCharacterUnlock:
        // A refused unlock leaves the method the same way and keeps its record.
        if (!GrantUnlock(record, profile))
            return;
        break;
    default:
        // The other types are granted by the screens that present them.
        break;
    }
    // The profile's change events run script code: the profile is looked up again.
    profile = Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    if (profile == nullptr)
        return;
    // The removal comes after the credit and before the save, so one save stores both. Saving in
    // between would store a profile that has the reward and still lists it as pending, and the
    // next start could grant it twice.
    Skarrow_PlayerProfile_RemovePendingReward(profile, record,
                                              QORV_METHOD("Skarrow.PlayerProfile::RemovePendingReward"));
    Skarrow_PlayerProfile_SaveIfChanged(profile, QORV_METHOD("Skarrow.PlayerProfile::SaveIfChanged"));
}

// Answers the opposite of the pauseMenuOpen static. That static starts out false, so the game
// counts as running until something sets it otherwise.
extern "C" bool Skarrow_ScreenController_get_IsGameRunning(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_IsGameRunning);
    return !Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->pauseMenuOpen;
}

extern "C" void Skarrow_ScreenController_set_IsGameRunning(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_IsGameRunning);
    // Stored inverted to match the getter: true clears pauseMenuOpen, false sets it.
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->pauseMenuOpen = !value;
}

// --- start-up ------------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_add_InstanceCreated(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_add_InstanceCreated);
    // Awake raises this event as its last step, so a handler added after a controller awoke hears
    // only of later ones.
    SkarrowEvents::Add(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceCreated,
                       value);
}

extern "C" void Skarrow_ScreenController_remove_InstanceCreated(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_remove_InstanceCreated);
    SkarrowEvents::Remove(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceCreated,
                          value);
}

// Applies the settings and prepares the request popups before any screen is shown. The first
// screen is left to the start-up routine, which runs only if startWithFirstScreenRoutine is set.
extern "C" void Skarrow_ScreenController_Start(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_Start);
    Skarrow_ScreenController_ApplyStartupSettings(NullCheck(self), nullptr);
    Skarrow_ScreenController_PrepareRequestPopups(self, nullptr);
    // The two calls above may have destroyed the controller, and a coroutine cannot be started on
    // a destroyed behaviour.
    if (!SkarrowUI::Alive(self))
        return;
    if (self->startWithFirstScreenRoutine)
        Skarrow_ScreenController_StartStartupRoutine(self, nullptr);
}

// Builds the enumerator that waits for the first screen. Nothing runs yet: the work happens in
// FirstScreenWait's MoveNext once a coroutine steps it.
extern "C" QorvObject* Skarrow_ScreenController_StartupRoutine(Skarrow_ScreenController_t* self,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_StartupRoutine);
    auto* routine = qorv::codegen::New<Skarrow_FirstScreenWait_t>(QORV_CLASS("Skarrow.FirstScreenWait"));
    routine->controller = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" void Skarrow_ScreenController_StartStartupRoutine(Skarrow_ScreenController_t* self,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_StartStartupRoutine);
    // One start per controller: the flag is not cleared here again, so a second call cannot show
    // the main screen twice.
    if (NullCheck(self)->startupRoutineStarted)
        return;
    // Set before the coroutine starts, so that a call coming back here from its first step finds
    // it set.
    self->startupRoutineStarted = true;
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)),
        Skarrow_ScreenController_StartupRoutine(self, nullptr), nullptr);
}

// A null current value makes the coroutine wait for the next frame.
extern "C" QorvObject* Skarrow_FirstScreenWait_get_Current(Skarrow_FirstScreenWait_t*, const QorvMethod*)
{
    return nullptr;
}

// One frame per step while the start-up holds the screens or the object pool warms up; then the theme is applied and the main
// screen shown, both of which run script code, so the controller is looked at again in between.
extern "C" bool Skarrow_FirstScreenWait_MoveNext(Skarrow_FirstScreenWait_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstScreenWait_MoveNext);
    // A destroyed controller ends the wait too, since there is nothing left to show the screen on.
    if (NullCheck(self)->done || !SkarrowUI::Alive(self->controller))
        return false;
    // Read afresh on each step, so the hold can be moved while the routine waits. The comparison
    // is strict: with a hold until 3.0 seconds, a step at 2.9 waits and one at 3.0 goes on.
    const float holdUntil = Skarrow_LevelLoader_Statics(QORV_CLASS("Skarrow.LevelLoader"))->HoldScreensUntil;
    if (VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr) < holdUntil)
        return true;
    // The object pool's warm-up holds the screens too.
    if (Skarrow_ObjectPool_get_IsPreloading(nullptr))
        return true;
    // Marked done before the theme and the screen run script code, so a further step ends at once
    // instead of applying them again.
    self->done = true;
    if (Skarrow_ThemeManager_t* themes = Skarrow_ThemeManager_get_Instance(nullptr))
        Skarrow_ThemeManager_ApplyTheme(themes, nullptr);
    if (SkarrowUI::Alive(self->controller))
        Skarrow_ScreenController_SwitchTo(self->controller, qorv::codegen::NewString(SkarrowScreenTexts::kMainScreenName),
                                          nullptr);
    return false;
}

// The enumerator runs once and cannot be rewound, so a reset raises NotSupportedException, as
// script iterators do.
extern "C" void Skarrow_FirstScreenWait_Reset(Skarrow_FirstScreenWait_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_FirstScreenWait_Dispose(Skarrow_FirstScreenWait_t* self, const QorvMethod*)
{
    // The next MoveNext then returns false without showing a screen.
    NullCheck(self)->done = true;
}
