// Skarrow.UserSettings (UserSettings.decl).
#include "Managed/Skarrow/Services/UserSettings.h"
#include <atomic>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/UserSettings.usages.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"

namespace
{
// The Windows store-app platform, on which the title screen decides when the options load.
constexpr int32_t kPlatformWaitingForMenu = 20;

// Called by ChangeHandlers between building a new handler list and swapping it in; null means no
// call. It is atomic because it may be replaced while another thread changes handlers.
std::atomic<SkarrowUserSettings::SwapHook> s_SwapHook{nullptr};

// Combines or removes the handler on the field until no other change came between the read and
// the swap.
template <class D> void ChangeHandlers(D*& field, D* handler, bool add)
{
    // Adding or removing null leaves the field untouched.
    if (handler == nullptr)
        return;
    // The field is a plain pointer in the class statics, so concurrent access must go through
    // atomic_ref, here and in Handlers.
    std::atomic_ref<D*> slot(field);
    D* seen = slot.load(std::memory_order_acquire);
    for (;;)
    {
        auto* delegate = reinterpret_cast<QorvDelegate*>(handler);
        auto* changed = reinterpret_cast<D*>(
            add ? qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(seen), delegate)
                : qorv::codegen::RemoveDelegate(reinterpret_cast<QorvDelegate*>(seen), delegate));
        // Runs on every attempt, in the gap where another change can slip in. A hook that changes
        // the same field can force a retry, and one that adds a handler itself enters this
        // function again with the hook still set unless it cleared it first.
        if (SkarrowUserSettings::SwapHook hook = s_SwapHook.load(std::memory_order_acquire))
            hook();
        // On failure, seen receives the current list and the next round builds from that. If two
        // threads add A and B to an empty field, the loser sees A and combines B with it, so
        // neither is lost. The weak form may also fail without a real change, which just costs
        // another round.
        if (slot.compare_exchange_weak(seen, changed, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}

// Takes one snapshot of the list for an event. The acquire load pairs with the release in the
// swap, so a list published by another thread is seen complete.
template <class D> D* Handlers(D*& field)
{
    return std::atomic_ref<D*>(field).load(std::memory_order_acquire);
}

// Flags are stored as integers; Load reads any nonzero number as true.
int32_t AsStored(bool value)
{
    return value ? 1 : 0;
}
} // namespace

// Passing null switches the hook off. A thread already past its load of the hook may still call
// the old one.
void SkarrowUserSettings::SetSwapHook(SwapHook hook)
{
    s_SwapHook.store(hook, std::memory_order_release);
}

// Brings the stored settings into the statics once. It works through the public setters, so
// loading also writes each value back, raises the change events and sets the sound volume. The
// getters of the four stored settings call it, so the first read of one of them can set all this
// off.
extern "C" void Skarrow_UserSettings_Load(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_Load);
    // Returns with loaded still false, so a later call tries again. Until then the getters give
    // whatever the statics hold.
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) == kPlatformWaitingForMenu &&
        !Skarrow_FrontendScreen_get_StoreAppFlag(QORV_METHOD("Skarrow.FrontendScreen::get_StoreAppFlag")))
        return;
    auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    if (statics->loaded)
        return;
    // Set first: the getters the setters below call return at once.
    statics->loaded = true;
    // From here the settings load one after another. A SoundChanged handler that reads the music
    // setting during the load sees its value from before the load, because the nested Load returns
    // at once.
    Skarrow_UserSettings_DeleteObsoleteKeys(QORV_METHOD("Skarrow.UserSettings::DeleteObsoleteKeys"));
    // A missing key counts as 1, so sound starts switched on.
    Skarrow_UserSettings_set_SoundEnabled(
        VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("SoundEnabled"), 1, nullptr) != 0,
        QORV_METHOD("Skarrow.UserSettings::set_SoundEnabled"));
    Skarrow_UserSettings_set_MusicEnabled(
        VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("MusicEnabled"), 1, nullptr) != 0,
        QORV_METHOD("Skarrow.UserSettings::set_MusicEnabled"));
    // Unlike the other three, this defaults to 0: without a stored choice, local notifications
    // stay off.
    Skarrow_UserSettings_set_LocalNotificationsEnabled(
        VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("LocalNotificationsEnabled"), 0,
                                                            nullptr) != 0,
        QORV_METHOD("Skarrow.UserSettings::set_LocalNotificationsEnabled"));
    Skarrow_UserSettings_set_GameCenterFriendsEnabled(
        VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(QORV_STRING("GameCenterFriendsEnabled"), 1,
                                                            nullptr) != 0,
        QORV_METHOD("Skarrow.UserSettings::set_GameCenterFriendsEnabled"));
}

// Lets a caller start the load without reading any setting; repeated calls cost only the checks in
// Load.
extern "C" void Skarrow_UserSettings_EnsureLoaded(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_EnsureLoaded);
    Skarrow_UserSettings_Load(QORV_METHOD("Skarrow.UserSettings::Load"));
}

// Removes a key that no getter or setter here uses. The push choice is read from PlayerProfile
// instead.
extern "C" void Skarrow_UserSettings_DeleteObsoleteKeys(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_DeleteObsoleteKeys);
    if (VexelEngine_PlayerPrefs_HasKey_Wrapper(QORV_STRING("PushEnabled"), nullptr))
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(QORV_STRING("PushEnabled"), nullptr);
}

// Loads first, so a caller gets the stored choice rather than the initial value of the static.
extern "C" bool Skarrow_UserSettings_get_SoundEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_get_SoundEnabled);
    Skarrow_UserSettings_Load(QORV_METHOD("Skarrow.UserSettings::Load"));
    return Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->soundEnabled;
}

// A store that refuses the value raises before the event and the volume.
extern "C" void Skarrow_UserSettings_set_SoundEnabled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_set_SoundEnabled);
    auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    // Set before the event, so a handler that asks the getter sees the new value.
    statics->soundEnabled = value;
    // Must come before the getter call below. If nothing has loaded yet, that getter runs Load,
    // which reads this key back; storing first makes it find the new value instead of an old one.
    // In that case SoundChanged is raised a second time by the nested setter.
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("SoundEnabled"), AsStored(value),
                                   QORV_METHOD("VexelEngine.PlayerPrefs::SetInt"));
    SkarrowCallbacks::SafeInvoke<void>(Handlers(statics->soundChanged));
    // Reads the setting again instead of using value, because a handler may have changed it during
    // the event. If a handler turns sound off while this call turns it on, the volume ends at 0,
    // matching the field.
    const bool on =
        Skarrow_UserSettings_get_SoundEnabled(QORV_METHOD("Skarrow.UserSettings::get_SoundEnabled"));
    Skarrow_PLIXTools_set_SoundVolume(on ? 1.0f : 0.0f, QORV_METHOD("Skarrow.PLIXTools::set_SoundVolume"));
}

extern "C" bool Skarrow_UserSettings_get_MusicEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_get_MusicEnabled);
    Skarrow_UserSettings_Load(QORV_METHOD("Skarrow.UserSettings::Load"));
    return Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->musicEnabled;
}

// Does not call Load itself. If it runs before the first load, the value is stored, and Load later
// reads it back and raises MusicChanged again.
extern "C" void Skarrow_UserSettings_set_MusicEnabled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_set_MusicEnabled);
    auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    statics->musicEnabled = value;
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("MusicEnabled"), AsStored(value),
                                   QORV_METHOD("VexelEngine.PlayerPrefs::SetInt"));
    // No volume is set here, unlike for sound; the event is the only signal that music was
    // switched.
    SkarrowCallbacks::SafeInvoke<void>(Handlers(statics->musicChanged));
}

extern "C" bool Skarrow_UserSettings_get_LocalNotificationsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_get_LocalNotificationsEnabled);
    Skarrow_UserSettings_Load(QORV_METHOD("Skarrow.UserSettings::Load"));
    return Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->localNotificationsEnabled;
}

// Saves without raising an event, so code that shows this setting has to read it again.
extern "C" void Skarrow_UserSettings_set_LocalNotificationsEnabled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_set_LocalNotificationsEnabled);
    Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->localNotificationsEnabled = value;
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("LocalNotificationsEnabled"), AsStored(value),
                                   QORV_METHOD("VexelEngine.PlayerPrefs::SetInt"));
}

extern "C" bool Skarrow_UserSettings_get_GameCenterFriendsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_get_GameCenterFriendsEnabled);
    Skarrow_UserSettings_Load(QORV_METHOD("Skarrow.UserSettings::Load"));
    return Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->gameCenterFriendsEnabled;
}

extern "C" void Skarrow_UserSettings_set_GameCenterFriendsEnabled(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_set_GameCenterFriendsEnabled);
    auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    statics->gameCenterFriendsEnabled = value;
    VexelEngine_PlayerPrefs_SetInt(QORV_STRING("GameCenterFriendsEnabled"), AsStored(value),
                                   QORV_METHOD("VexelEngine.PlayerPrefs::SetInt"));
    // Handlers receive the value of this call as an argument, not a fresh read of the field.
    SkarrowCallbacks::SafeInvoke<void>(Handlers(statics->gameCenterFriendsChanged), value);
}

// This flag lives only in the statics: it is neither loaded nor stored, so it does not outlast the
// process.
extern "C" bool Skarrow_UserSettings_get_MutedForOtherAudio(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_get_MutedForOtherAudio);
    return Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->mutedForOtherAudio;
}

extern "C" void Skarrow_UserSettings_set_MutedForOtherAudio(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_set_MutedForOtherAudio);
    Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->mutedForOtherAudio = value;
}

// Reads the fields directly and does not load. It reflects the stored choices only once Load has
// run, which reading SoundEnabled or EnsureLoaded brings about.
extern "C" bool Skarrow_UserSettings_get_AnyAudioEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_get_AnyAudioEnabled);
    const auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    return statics->musicEnabled || statics->soundEnabled;
}

// The getter runs before the setter and loads if needed, so the stored choice is what gets
// inverted. With no key stored, sound loads as on and the first toggle turns it off.
extern "C" void Skarrow_UserSettings_ToggleSound(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_ToggleSound);
    Skarrow_UserSettings_set_SoundEnabled(
        !Skarrow_UserSettings_get_SoundEnabled(QORV_METHOD("Skarrow.UserSettings::get_SoundEnabled")),
        QORV_METHOD("Skarrow.UserSettings::set_SoundEnabled"));
    // A choice made by toggling ends the muted state, which the setter alone would leave in place.
    Skarrow_UserSettings_set_MutedForOtherAudio(false,
                                                QORV_METHOD("Skarrow.UserSettings::set_MutedForOtherAudio"));
}

extern "C" void Skarrow_UserSettings_ToggleMusic(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_ToggleMusic);
    Skarrow_UserSettings_set_MusicEnabled(
        !Skarrow_UserSettings_get_MusicEnabled(QORV_METHOD("Skarrow.UserSettings::get_MusicEnabled")),
        QORV_METHOD("Skarrow.UserSettings::set_MusicEnabled"));
    Skarrow_UserSettings_set_MutedForOtherAudio(false,
                                                QORV_METHOD("Skarrow.UserSettings::set_MutedForOtherAudio"));
}

// Each setter saves and raises its event even when the value was already true. Sound goes first,
// so its handlers may still see music off.
extern "C" void Skarrow_UserSettings_EnableAllAudio(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_EnableAllAudio);
    Skarrow_UserSettings_set_SoundEnabled(true, QORV_METHOD("Skarrow.UserSettings::set_SoundEnabled"));
    Skarrow_UserSettings_set_MusicEnabled(true, QORV_METHOD("Skarrow.UserSettings::set_MusicEnabled"));
    Skarrow_UserSettings_set_MutedForOtherAudio(false,
                                                QORV_METHOD("Skarrow.UserSettings::set_MutedForOtherAudio"));
}

// Leaves the mutedForOtherAudio flag as it is, unlike EnableAllAudio and the toggles.
extern "C" void Skarrow_UserSettings_DisableAllAudio(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_DisableAllAudio);
    Skarrow_UserSettings_set_SoundEnabled(false, QORV_METHOD("Skarrow.UserSettings::set_SoundEnabled"));
    Skarrow_UserSettings_set_MusicEnabled(false, QORV_METHOD("Skarrow.UserSettings::set_MusicEnabled"));
}

// While a choice is pending, that choice is returned. Otherwise each call fetches the value from
// PlayerProfile and overwrites the cached field.
extern "C" bool Skarrow_UserSettings_get_PushNotificationsEnabled(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_get_PushNotificationsEnabled);
    auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    if (!statics->pushNotificationsPending)
        statics->pushNotificationsEnabled = Skarrow_PlayerProfile_get_PushNotificationsEnabled(
            Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
            QORV_METHOD("Skarrow.PlayerProfile::get_PushNotificationsEnabled"));
    return statics->pushNotificationsEnabled;
}

// First of two steps: the choice is only held here until ApplyPushNotifications hands it on. A
// second call before that replaces the first choice.
extern "C" void Skarrow_UserSettings_SetPushNotificationsPending(bool enabled, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_SetPushNotificationsPending);
    auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    statics->pushNotificationsPending = true;
    statics->pushNotificationsEnabled = enabled;
}

extern "C" void Skarrow_UserSettings_ApplyPushNotifications(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_ApplyPushNotifications);
    auto* statics = Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"));
    // Without a pending choice the field is just a copy of the profile's value, so there is
    // nothing to hand on.
    if (!statics->pushNotificationsPending)
        return;
    // Cleared before the call, so a nested ApplyPushNotifications does not send the choice twice.
    // If the call below raises, the choice is no longer pending.
    statics->pushNotificationsPending = false;
    // Passes the field directly. With the pending flag already cleared, the getter would fetch the
    // profile's value and overwrite the choice before it was sent.
    Skarrow_SocialManager_ApplyPushNotificationChoice(
        Skarrow_SocialManager_get_Instance(QORV_METHOD("Skarrow.SocialManager::get_Instance")),
        statics->pushNotificationsEnabled, QORV_METHOD("Skarrow.SocialManager::ApplyPushNotificationChoice"));
}

// The static field goes in by reference, so the swap acts on the very list that set_SoundEnabled
// reads. Adding does not call the handler; it hears of the next change, or of the first load if
// that is still to come.
extern "C" void Skarrow_UserSettings_add_SoundChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_add_SoundChanged);
    ChangeHandlers(Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->soundChanged, value,
                   true);
}

// An event already under way works on the list it read earlier, so a handler removed during it may
// still be called once more.
extern "C" void Skarrow_UserSettings_remove_SoundChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_remove_SoundChanged);
    ChangeHandlers(Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->soundChanged, value,
                   false);
}

extern "C" void Skarrow_UserSettings_add_MusicChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_add_MusicChanged);
    ChangeHandlers(Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->musicChanged, value,
                   true);
}

extern "C" void Skarrow_UserSettings_remove_MusicChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_remove_MusicChanged);
    ChangeHandlers(Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->musicChanged, value,
                   false);
}

// These handlers take a bool, unlike those of the other two events; ChangeHandlers is a template
// so that both delegate types share one retry loop.
extern "C" void Skarrow_UserSettings_add_GameCenterFriendsChanged(System_Action_1_Boolean_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_add_GameCenterFriendsChanged);
    ChangeHandlers(Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->gameCenterFriendsChanged,
                   value, true);
}

extern "C" void Skarrow_UserSettings_remove_GameCenterFriendsChanged(System_Action_1_Boolean_t* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UserSettings_remove_GameCenterFriendsChanged);
    ChangeHandlers(Skarrow_UserSettings_Statics(QORV_CLASS("Skarrow.UserSettings"))->gameCenterFriendsChanged,
                   value, false);
}
