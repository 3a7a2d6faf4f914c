// Skarrow.ScreenController's class-wide members (ScreenController.decl): the screen shown by name,
// the shown and resumed notifications, the open popup's name and the reward grant.
#include <cstring>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ScreenController.usages.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/PlayerPrefs.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/RunResultScreen.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Action.h"

using qorv::codegen::NullCheck;

namespace
{
// The reward type that GrantReward adds to the coin total; other types leave the total as it is.
constexpr int32_t kRewardTypeCoins = 1;
} // namespace

// Running total of the coins added by GrantReward. It is kept in the class statics, apart from the
// player profile.
extern "C" int32_t Skarrow_ScreenController_get_CoinsGranted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_CoinsGranted);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->coinsGranted;
}

// Takes one of two paths. An existing controller gets the request and this method returns at once,
// leaving the record, the count and the events here untouched; otherwise all of that is done on
// the spot. Falling through after the controller call would count the same screen twice.
extern "C" void Skarrow_ScreenController_ShowScreen(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowScreen);
    // With a controller in the scene the screen is switched to and counted when it shows.
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
    {
        Skarrow_ScreenController_ShowScreenFrom(controller, nullptr, name, nullptr);
        return;
    }
    // Without one the name is recorded and followed as if it showed.
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    // Recorded before any notification, so a handler that asks for ShownScreen gets the new name
    // and not the previous one.
    statics->shownScreen = name;
    ++statics->screensShown;
    // The run-result screen (RunResultScreen.ScreenName) tells its followers first.
    if (name != nullptr && qorv::codegen::StringView(name) == qorv::codegen::StringView(QORV_STRING("RunEnd")))
        Skarrow_RunResultScreen_Show(nullptr);
    // Handlers are script code; the statics are read again.
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown),
        name);
}

// Handlers are kept in the class statics, so they can be added before a controller exists and do
// not depend on one staying alive.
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

// Null until a name has been recorded, and also after a show with a null name.
extern "C" QorvString* Skarrow_ScreenController_get_ShownScreen(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ShownScreen);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->shownScreen;
}

// Goes up with every recorded show, including repeats of the same name.
extern "C" int32_t Skarrow_ScreenController_get_ScreensShown(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_ScreensShown);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screensShown;
}

// A set flag answers true without any lookup; only when it is clear does the answer depend on
// get_Instance finding a controller.
extern "C" bool Skarrow_ScreenController_get_InstanceExists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_InstanceExists);
    return Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceExists ||
           Skarrow_ScreenController_get_Instance(nullptr) != nullptr;
}

// Setting true forces the answer of get_InstanceExists. Setting false does not force the opposite,
// since an existing controller still makes it true.
extern "C" void Skarrow_ScreenController_set_InstanceExists(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_InstanceExists);
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->instanceExists = value;
}

// An unset name is replaced by a string object, so callers can compare or measure the result
// without a null test.
extern "C" QorvString* Skarrow_ScreenController_get_CurrentPopupName(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_CurrentPopupName);
    QorvString* name = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->currentPopupName;
    return name != nullptr ? name : QORV_STRING("");
}

// Null may be stored to clear the name, because the getter replaces it on reading.
extern "C" void Skarrow_ScreenController_set_CurrentPopupName(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_CurrentPopupName);
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->currentPopupName = value;
}

// The handler goes into a class-wide list that outlives any one screen, so an owner with a shorter
// life should take it out again through remove_ApplicationResumed.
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

// The handlers are read from the statics at the moment of the call, so those added or removed
// since the last resume are taken into account.
extern "C" void Skarrow_ScreenController_RaiseApplicationResumed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_RaiseApplicationResumed);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->applicationResumed));
}

// Books a reward in three steps: count its coins, take it off the profile's pending list, save the
// profile. The null check comes first, so a null record fails before any total has changed.
extern "C" void Skarrow_ScreenController_GrantReward(Skarrow_RewardRecord_t* record, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_GrantReward);
    qorv::codegen::NullCheck(record);
    // Adds to the total and does not replace it: 100 coins granted earlier and an amount of 50
    // give 150.
    if (record->rewardType == kRewardTypeCoins)
        Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->coinsGranted +=
            record->amount;
    Skarrow_PlayerProfile_t* profile =
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    // Runs for every reward type, not just coins; otherwise a reward of another type would stay
    // pending after it was granted.
    Skarrow_PlayerProfile_RemovePendingReward(profile, record,
                                              QORV_METHOD("Skarrow.PlayerProfile::RemovePendingReward"));
    // Saving comes after the removal so that the stored profile no longer lists the reward. In the
    // reverse order, a restart could bring it back as pending.
    Skarrow_PlayerProfile_SaveIfChanged(profile, QORV_METHOD("Skarrow.PlayerProfile::SaveIfChanged"));
}

// Derived from the pause menu flag and not stored separately, so the two cannot disagree. As the
// flag starts out false, the game counts as running until someone sets it otherwise.
extern "C" bool Skarrow_ScreenController_get_IsGameRunning(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_IsGameRunning);
    return !Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->pauseMenuOpen;
}

// Stores the inverse: false marks the pause menu as open, true marks it as closed. Only the flag
// changes; no menu is shown and no clock is stopped here.
extern "C" void Skarrow_ScreenController_set_IsGameRunning(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_set_IsGameRunning);
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->pauseMenuOpen = !value;
}
