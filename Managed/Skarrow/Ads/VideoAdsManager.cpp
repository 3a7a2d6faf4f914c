// Skarrow.VideoAdsManager (VideoAdsManager.decl): the cycle of providers, the reports, the show and
// the reward; the list's order is in VideoAdsOrder.cpp.
//
// Every report, event and callback is script code that may change anything the manager holds:
// after one, the manager reads its fields again and never walks a list it read before.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Ads/VideoAdsSteps.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/AudioBackup.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SimulatedVideoAd.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/VideoAdsManager.usages.h"

using AdsManager = Skarrow_VideoAdsManager_t;
using SkarrowVideoAds::ProviderList;
using SkarrowVideoAds::ProviderListOps;
using SkarrowVideoAds::Utf8;

namespace
{
// Runs the rewarded video cycle: one provider at a time is current, gets prepared and loaded, and
// gives way to the next in the list when it fails. ChooseProvider builds the list, RequestAd
// loads, the OnProvider methods take the reports, ShowAd shows and GrantReward pays out. They
// share mode (0 off, 1 on, 2 ad playing) and state (0 at first, 1 loading, 2 ready, 3 no ad).
// Enable must come before RequestAd, which does nothing in mode 0. The sound settings are saved
// when an ad starts and put back when it closes.
QorvString* VideoText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// A null provider has an empty name, so its reports are still logged, under keys such as "_load".
std::string VideoProviderName(Skarrow_VideoAdProvider_t* provider)
{
    return provider == nullptr ? std::string() : Utf8(SkarrowVideoAds::Name(provider));
}

// The reporting provider is the current one: its name equals the current provider's (ordinal).
bool VideoIsCurrent(AdsManager* self, Skarrow_VideoAdProvider_t* provider)
{
    // The comparison is by name and not by object: a different provider object with the same name
    // also counts as current. With no current provider no report counts.
    return self->currentProvider != nullptr && provider != nullptr &&
           VideoProviderName(provider) == VideoProviderName(self->currentProvider);
}

// The not-current marker of a status value: only when a current provider exists and differs.
std::string VideoMarker(AdsManager* self, Skarrow_VideoAdProvider_t* provider)
{
    // With "Flurry" current, a load reported by "Vungle" is logged as "loaded_notcurrent". Without
    // a current provider the value stays plain "loaded", although the report is not acted on
    // either.
    return self->currentProvider != nullptr && !VideoIsCurrent(self, provider) ? "_notcurrent" : "";
}

void VideoEvent(const char* event, const std::string& key, const std::string& value)
{
    Skarrow_AnalyticsTracker_LogEvent(VideoText(event), VideoText(key), VideoText(value), nullptr);
}

std::string VideoRegionCode()
{
    return Utf8(Skarrow_GameUtils_GetRegionFromLocale(Skarrow_DeviceUtility_GetLocale(nullptr), nullptr));
}

// The field is passed by reference and read at the moment of the raise, so handlers added or
// removed by an earlier event of the same method are taken into account.
void VideoRaise(System_Action_t*& field)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field));
}

// The state is written before the event, so listeners read the new value. The event is raised even
// when the value is the same as before. A listener may change the manager, so callers read its
// fields again afterwards.
void VideoSetState(AdsManager* self, int32_t state)
{
    self->state = state;
    VideoRaise(self->stateChanged);
}

Skarrow_VideoAdsManager_StaticFields* ManagerStatics(QorvClass* klass)
{
    return Skarrow_VideoAdsManager_Statics(klass);
}

// Builds a delegate bound to this manager, so a provider's event arrives with the manager as self.
// The delegate holds its target, which means that whoever keeps the handler also keeps the manager
// reachable.
template <class D> D* ManagerHandler(QorvClass* delegateClass, AdsManager* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}
} // namespace

// --- life ----------------------------------------------------------------------------------------------

extern "C" void Skarrow_VideoAdsManager_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_cctor);
    // An array of length zero and not null, so it can be walked without a null check.
    ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->DefaultProviderNames =
        qorv::codegen::NewArray(QORV_CLASS("System.String"), 0);
}

extern "C" void Skarrow_VideoAdsManager_ctor(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_ctor);
    qorv::codegen::NullCheck(self);
    // The same value that RefreshRewardAmount passes as its default, so the amount is usable
    // before the first refresh.
    self->RewardAmount = 2;
    // -1 stands before the first entry: NextProvider adds one before it reads, so its first pick
    // is index 0.
    self->providerIndex = -1;
    self->state = 0;
    self->mode = 0;
    self->onStarted = ManagerHandler<System_Action_1_Skarrow_VideoAdProvider_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider>"), self,
        QORV_METHOD("Skarrow.VideoAdsManager::OnProviderStarted"));
    self->onClosed = ManagerHandler<System_Action_1_Skarrow_VideoAdProvider_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider>"), self,
        QORV_METHOD("Skarrow.VideoAdsManager::OnProviderClosed"));
    self->onRewarded = ManagerHandler<System_Action_1_Skarrow_VideoAdProvider_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider>"), self,
        QORV_METHOD("Skarrow.VideoAdsManager::OnProviderRewarded"));
    self->onFailed = ManagerHandler<System_Action_2_Skarrow_VideoAdProvider_String_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider,System.String>"), self,
        QORV_METHOD("Skarrow.VideoAdsManager::OnProviderFailed"));
    self->onLoaded = ManagerHandler<System_Action_1_Skarrow_VideoAdProvider_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider>"), self,
        QORV_METHOD("Skarrow.VideoAdsManager::OnProviderLoaded"));
    self->onUnavailable = ManagerHandler<System_Action_1_Skarrow_VideoAdProvider_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider>"), self,
        QORV_METHOD("Skarrow.VideoAdsManager::OnProviderUnavailable"));
}

extern "C" AdsManager* Skarrow_VideoAdsManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.VideoAdsManager");
    // The instance is made on first use and stored only after its constructor has run, so the
    // constructor must not ask for the instance itself.
    if (ManagerStatics(klass)->instance == nullptr)
    {
        auto* made = qorv::codegen::New<AdsManager>(klass);
        Skarrow_VideoAdsManager_ctor(made, QORV_METHOD("Skarrow.VideoAdsManager::.ctor"));
        ManagerStatics(klass)->instance = made;
    }
    return ManagerStatics(klass)->instance;
}

extern "C" void Skarrow_VideoAdsManager_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_ResetForTests);
    auto* statics = ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"));
    // The next get_Instance makes a new manager with mode 0. The static events are dropped too,
    // since they would otherwise carry their subscribers over to it. The test providers stay;
    // ClearTestProviders is the method that drops them.
    statics->instance = nullptr;
    statics->rewardPopupDue = nullptr;
    statics->pendingRewardPopupDue = nullptr;
    statics->waitPanelDone = nullptr;
}

extern "C" void Skarrow_VideoAdsManager_RegisterTestProvider(Skarrow_VideoAdProvider_t* provider,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_RegisterTestProvider);
    auto* statics = ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"));
    // The list is made before the provider is looked at, so a call with null adds nothing but
    // still leaves an empty list behind.
    if (statics->testProviders == nullptr)
        statics->testProviders =
            ProviderListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.VideoAdProvider>"));
    if (provider != nullptr)
        ProviderListOps::Add(statics->testProviders, provider);
}

extern "C" void Skarrow_VideoAdsManager_ClearTestProviders(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_ClearTestProviders);
    // The list is let go and not emptied, so code that still holds it keeps its entries.
    ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->testProviders = nullptr;
}

// --- properties and events ---------------------------------------------------------------------------

extern "C" int32_t Skarrow_VideoAdsManager_get_ProviderIndex(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->providerIndex;
}

// Hands out the manager's own list and no copy. It is null until ChooseProvider has run, and
// ChooseProvider replaces the list object, so it should not be kept.
extern "C" ProviderList* Skarrow_VideoAdsManager_get_Providers(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->providers;
}

extern "C" int32_t Skarrow_VideoAdsManager_get_State(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->state;
}

// Writes the field alone. Unlike VideoSetState it raises no StateChanged event.
extern "C" void Skarrow_VideoAdsManager_set_State(AdsManager* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = value;
}

extern "C" int32_t Skarrow_VideoAdsManager_get_Mode(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mode;
}

// Only the number changes here. Setting it from 0 to another value picks no provider, and Enable
// then returns early because it sees the manager as already on.
extern "C" void Skarrow_VideoAdsManager_set_Mode(AdsManager* self, int32_t value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mode = value;
}

extern "C" bool Skarrow_VideoAdsManager_get_IsShowing(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isShowing;
}

extern "C" Skarrow_VideoAdProvider_t* Skarrow_VideoAdsManager_get_CurrentProvider(AdsManager* self,
                                                                                  const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->currentProvider;
}

extern "C" Skarrow_VideoAdProvider_t* Skarrow_VideoAdsManager_get_ShownProvider(AdsManager* self,
                                                                                const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->shownProvider;
}

// The callback of the last ShowAd, or null once GrantReward has taken it.
extern "C" System_Action_t* Skarrow_VideoAdsManager_get_RewardCallback(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->rewardCallback;
}

// What MuteAudio saved last. RestoreAudio does not reset it, so it tells nothing about whether the
// audio is muted now; audioMuted holds that.
extern "C" bool Skarrow_VideoAdsManager_get_SavedSoundEnabled(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->savedSoundEnabled;
}

extern "C" bool Skarrow_VideoAdsManager_get_SavedMusicEnabled(AdsManager* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->savedMusicEnabled;
}

extern "C" bool Skarrow_VideoAdsManager_get_IsEnabled(AdsManager* self, const QorvMethod*)
{
    // Mode 2, an ad playing, counts as enabled as well.
    return qorv::codegen::NullCheck(self)->mode != 0;
}

extern "C" bool Skarrow_VideoAdsManager_get_IsAdReady(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_get_IsAdReady);
    // With simulated ads an ad is ready in any state, even before Enable, which matches ShowAd: it
    // tests the same flag before it looks at mode or state.
    return Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->simulateVideoAds ||
           qorv::codegen::NullCheck(self)->state == 2;
}

// Makes the add and remove methods for one event of the manager object. The three static events
// below are written out, since they live in the class's statics and need no manager.
#define SKARROW_MANAGER_EVENT(Name, field)                                                                   \
    extern "C" void Skarrow_VideoAdsManager_add_##Name(AdsManager* self, System_Action_t* value,             \
                                                       const QorvMethod*)                                    \
    {                                                                                                        \
        SkarrowEvents::Add(qorv::codegen::NullCheck(self)->field, value);                                    \
    }                                                                                                        \
    extern "C" void Skarrow_VideoAdsManager_remove_##Name(AdsManager* self, System_Action_t* value,          \
                                                          const QorvMethod*)                                 \
    {                                                                                                        \
        SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->field, value);                                 \
    }

SKARROW_MANAGER_EVENT(AdLoaded, adLoaded)
SKARROW_MANAGER_EVENT(StateChanged, stateChanged)
SKARROW_MANAGER_EVENT(RewardGranted, rewardGranted)
SKARROW_MANAGER_EVENT(ProviderChanged, providerChanged)
SKARROW_MANAGER_EVENT(VideoCompleted, videoCompleted)
#undef SKARROW_MANAGER_EVENT

extern "C" void Skarrow_VideoAdsManager_add_RewardPopupDue(System_Action_1_Int32_t* value,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_add_RewardPopupDue);
    // The integer handed to these handlers is the number of keys GrantReward has just added.
    SkarrowEvents::Add(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->rewardPopupDue, value);
}

extern "C" void Skarrow_VideoAdsManager_remove_RewardPopupDue(System_Action_1_Int32_t* value,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_remove_RewardPopupDue);
    SkarrowEvents::Remove(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->rewardPopupDue, value);
}

extern "C" void Skarrow_VideoAdsManager_add_PendingRewardPopupDue(System_Action_t* value,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_add_PendingRewardPopupDue);
    // Raised by GrantReward when the reward went to the pending rewards instead of the profile, so
    // there is no amount to pass.
    SkarrowEvents::Add(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->pendingRewardPopupDue, value);
}

extern "C" void Skarrow_VideoAdsManager_remove_PendingRewardPopupDue(System_Action_t* value,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_remove_PendingRewardPopupDue);
    SkarrowEvents::Remove(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->pendingRewardPopupDue,
                          value);
}

extern "C" void Skarrow_VideoAdsManager_add_WaitPanelDone(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_add_WaitPanelDone);
    // Raised both when a provider reports the close and at the end of GrantReward, so one rewarded
    // ad can raise it twice. Handlers must bear a second call.
    SkarrowEvents::Add(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->waitPanelDone, value);
}

extern "C" void Skarrow_VideoAdsManager_remove_WaitPanelDone(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_remove_WaitPanelDone);
    SkarrowEvents::Remove(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->waitPanelDone, value);
}

// --- the cycle -----------------------------------------------------------------------------------------

extern "C" void Skarrow_VideoAdsManager_Enable(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_Enable);
    // A second call must not choose again, as that would replace the provider list and the current
    // provider during a load or a show.
    if (qorv::codegen::NullCheck(self)->mode != 0)
        return;
    Skarrow_VideoAdsManager_ChooseProvider(self, QORV_METHOD("Skarrow.VideoAdsManager::ChooseProvider"));
    // The mode changes last, so a ProviderChanged listener that calls RequestAd during the choice
    // finds mode 0 and gets nothing. Enable loads no ad itself: the caller follows it with
    // RequestAd.
    self->mode = 1;
}

extern "C" void Skarrow_VideoAdsManager_RequestAd(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_RequestAd);
    if (qorv::codegen::NullCheck(self)->mode == 0)
        return;
    Skarrow_VideoAdsManager_PrepareCurrentProvider(
        self, QORV_METHOD("Skarrow.VideoAdsManager::PrepareCurrentProvider"));
    Skarrow_VideoAdProvider_t* provider = self->currentProvider;
    // State 1 means that a load is already under way, and a second request must not start another
    // one.
    if (provider == nullptr || self->state == 1)
        return;
    // Set before Load, because a provider may report its result during that call. Set afterwards,
    // the 1 would overwrite the 2 or 3 of the report.
    VideoSetState(self, 1);
    // The state's listeners may have changed the current provider: load the one current now.
    if (self->currentProvider != nullptr)
        SkarrowVideoAds::Load(self->currentProvider);
}

extern "C" void Skarrow_VideoAdsManager_Reload(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_Reload);
    // Leaves state 1 first, since RequestAd refuses to load in it: a reload during a running load
    // would otherwise choose a provider and stop there. In mode 0 the provider is still chosen,
    // but RequestAd loads nothing.
    qorv::codegen::NullCheck(self)->state = 3;
    Skarrow_VideoAdsManager_ChooseProvider(self, QORV_METHOD("Skarrow.VideoAdsManager::ChooseProvider"));
    Skarrow_VideoAdsManager_RequestAd(self, QORV_METHOD("Skarrow.VideoAdsManager::RequestAd"));
}

// Builds the provider list anew, makes its first entry current and initializes it if needed.
// Preparing and loading are left to RequestAd. An empty or null list leaves no current provider.
extern "C" void Skarrow_VideoAdsManager_ChooseProvider(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_ChooseProvider);
    // Puts the position before the first entry. With an old index of 2, NextProvider would start
    // the new list at its fourth entry.
    qorv::codegen::NullCheck(self)->providerIndex = -1;
    ProviderList* list = Skarrow_VideoAdsManager_CreateProviders(
        self,
        Skarrow_VideoAdsManager_GetProviderNames(QORV_METHOD("Skarrow.VideoAdsManager::GetProviderNames")),
        QORV_METHOD("Skarrow.VideoAdsManager::CreateProviders"));
    // On the oldest device tier a list of, say, five providers is cut to its first one. A failure
    // of that one then ends the cycle at once instead of trying four more.
    if (list != nullptr && ProviderListOps::Count(list) > 1 && SkarrowVideoAds::IsOldestDeviceTier())
    {
        ProviderList* first =
            ProviderListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.VideoAdProvider>"), 1);
        ProviderListOps::Add(first, ProviderListOps::Get(list, 0));
        list = first;
    }
    // Must be stored before the next step, because NextProvider reads the list from the manager.
    self->providers = list;
    self->currentProvider =
        Skarrow_VideoAdsManager_NextProvider(self, QORV_METHOD("Skarrow.VideoAdsManager::NextProvider"));
    VideoRaise(self->providerChanged);
    // Read again after the event, whose listeners may have chosen another provider.
    Skarrow_VideoAdProvider_t* provider = self->currentProvider;
    if (provider != nullptr && !SkarrowVideoAds::IsInitialized(provider) && !SkarrowVideoAds::AdsBlocked())
        SkarrowVideoAds::Initialize(provider);
}

// Moves the position on and returns the entry there, but leaves currentProvider to the caller. A
// null list returns null without an event and without touching the index.
extern "C" Skarrow_VideoAdProvider_t* Skarrow_VideoAdsManager_NextProvider(AdsManager* self,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_NextProvider);
    ProviderList* list = qorv::codegen::NullCheck(self)->providers;
    if (list == nullptr)
        return nullptr;
    // With three entries the calls give 0, 1 and 2. The fourth finds 2 + 1 equal to the count,
    // resets the index and returns null, and a fifth would begin at 0 again.
    if (self->providerIndex + 1 < ProviderListOps::Count(list))
    {
        ++self->providerIndex;
        return ProviderListOps::Get(list, self->providerIndex);
    }
    self->providerIndex = -1;
    // Logged with the region, so that regions in which no provider is left can be told apart.
    VideoEvent("VideoAdsNoProvider", "region", VideoRegionCode());
    return nullptr;
}

extern "C" void Skarrow_VideoAdsManager_PrepareCurrentProvider(AdsManager* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_t* provider = qorv::codegen::NullCheck(self)->currentProvider;
    // Only an initialized provider is asked whether it needs preparation; for another one, and for
    // none, the call does nothing.
    if (provider != nullptr && SkarrowVideoAds::IsInitialized(provider) &&
        SkarrowVideoAds::NeedsPreparation(provider))
        SkarrowVideoAds::Prepare(provider);
}

// Gives up the current provider and loads the next one. If that load fails during the call, its
// report leads back in here; the index moves forward each time, so the nesting ends with the list.
extern "C" void Skarrow_VideoAdsManager_TryNextProvider(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_TryNextProvider);
    // Cancelled while it can still be reached as the current provider. Reports that it sends after
    // the switch no longer match the current name and move nothing.
    if (qorv::codegen::NullCheck(self)->currentProvider != nullptr)
        SkarrowVideoAds::CancelLoad(self->currentProvider);
    self->currentProvider =
        Skarrow_VideoAdsManager_NextProvider(self, QORV_METHOD("Skarrow.VideoAdsManager::NextProvider"));
    VideoRaise(self->providerChanged);
    // The ProviderChanged listeners may have changed the current provider, so the result of
    // NextProvider is not used from here on.
    Skarrow_VideoAdProvider_t* provider = self->currentProvider;
    if (provider == nullptr)
    {
        // The list is used up. RequestAd has no provider to load now, so the cycle rests until
        // ChooseProvider runs again, for instance through Reload.
        VideoSetState(self, 3);
        return;
    }
    if (!SkarrowVideoAds::IsInitialized(provider) && !SkarrowVideoAds::AdsBlocked())
        SkarrowVideoAds::Initialize(provider);
    if (SkarrowVideoAds::NeedsPreparation(provider))
        SkarrowVideoAds::Prepare(provider);
    SkarrowVideoAds::Load(provider);
}

// Stops the load only: the provider stays current and keeps its place in the list, unlike in
// TryNextProvider.
extern "C" void Skarrow_VideoAdsManager_CancelPendingLoad(AdsManager* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_t* provider = qorv::codegen::NullCheck(self)->currentProvider;
    if (provider != nullptr && SkarrowVideoAds::IsInitialized(provider))
        SkarrowVideoAds::CancelLoad(provider);
}

extern "C" void Skarrow_VideoAdsManager_OnApplicationPause(AdsManager* self, bool paused, const QorvMethod*)
{
    Skarrow_VideoAdProvider_t* provider = qorv::codegen::NullCheck(self)->currentProvider;
    if (provider == nullptr)
        return;
    // The call goes through the virtual slot, so a provider's own version runs where it has one.
    // Only the current provider is told.
    qorv::codegen::CallVirtual<void>(reinterpret_cast<QorvObject*>(provider),
                                     paused ? Skarrow_VideoAdProvider_OnPause_Slot
                                            : Skarrow_VideoAdProvider_OnResume_Slot);
}

extern "C" void Skarrow_VideoAdsManager_LogError(QorvString* message, VexelEngine_Object_t* context,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_LogError);
    // The prefix is added here, so callers pass the bare message.
    GAME_LOG_ERROR(VideoText("VideoAdsManager: " + Utf8(message)), context);
}

// --- the reports ---------------------------------------------------------------------------------------

extern "C" void Skarrow_VideoAdsManager_OnProviderLoaded(AdsManager* self,
                                                         Skarrow_VideoAdProvider_t* provider,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_OnProviderLoaded);
    const std::string name = VideoProviderName(provider);
    // Decided before any analytics call, so that the report is judged by the provider that was
    // current when it arrived.
    const bool current = VideoIsCurrent(qorv::codegen::NullCheck(self), provider);
    // A load by "Vungle" while it is current is logged as key "Vungle_load" with value "loaded".
    VideoEvent("VideoAdsStatus", name + "_load", "loaded" + VideoMarker(self, provider));
    VideoEvent("VideoAdsRegion", name + "_loaded", VideoRegionCode());
    // A late load from a provider already passed over is only logged. Marking the state ready
    // would let ShowAd show the current provider, which has not loaded.
    if (!current)
        return;
    // The state comes before the AdLoaded event, so its listeners find IsAdReady true and can show
    // the ad from there.
    VideoSetState(self, 2);
    VideoRaise(self->adLoaded);
}

extern "C" void Skarrow_VideoAdsManager_OnProviderFailed(AdsManager* self,
                                                         Skarrow_VideoAdProvider_t* provider,
                                                         QorvString* error, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_OnProviderFailed);
    const std::string name = VideoProviderName(provider);
    const bool current = VideoIsCurrent(qorv::codegen::NullCheck(self), provider);
    // With a reason, names and values are joined by ';' in the same order: "Vungle_load;error"
    // goes with "failed;timeout" for the error "timeout". This form carries no not-current marker.
    if (error == nullptr || error->length == 0)
        VideoEvent("VideoAdsStatus", name + "_load", "failed" + VideoMarker(self, provider));
    else
        Skarrow_AnalyticsTracker_LogEventWithParameters(
            VideoText("VideoAdsStatus"), VideoText(name + "_load;error"), VideoText("failed;" + Utf8(error)),
            QORV_METHOD("Skarrow.AnalyticsTracker::LogEventWithParameters"));
    VideoEvent("VideoAdsRegion", name + "_failed", VideoRegionCode());
    // Only the current provider's failure moves the cycle on. A late one from an earlier provider
    // would otherwise cancel the load of its successor.
    if (current)
        Skarrow_VideoAdsManager_TryNextProvider(self,
                                                QORV_METHOD("Skarrow.VideoAdsManager::TryNextProvider"));
}

extern "C" void Skarrow_VideoAdsManager_OnProviderUnavailable(AdsManager* self,
                                                              Skarrow_VideoAdProvider_t* provider,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_OnProviderUnavailable);
    const std::string name = VideoProviderName(provider);
    const bool current = VideoIsCurrent(qorv::codegen::NullCheck(self), provider);
    VideoEvent("VideoAdsStatus", name + "_load", "unavailable" + VideoMarker(self, provider));
    VideoEvent("VideoAdsRegion", name + "_unavailable", VideoRegionCode());
    // Handled like a failure: the cycle goes to the next provider, or to state 3 after the last
    // one.
    if (current)
        Skarrow_VideoAdsManager_TryNextProvider(self,
                                                QORV_METHOD("Skarrow.VideoAdsManager::TryNextProvider"));
}

// A start or close counts from the current provider and from the one whose ad is on screen.
extern "C" void Skarrow_VideoAdsManager_OnProviderStarted(AdsManager* self,
                                                          Skarrow_VideoAdProvider_t* provider,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_OnProviderStarted);
    // The shown provider is compared as an object and the current one by name. The cycle may move
    // on while an ad is on screen, and that ad must still be able to mute and restore the audio.
    if (!VideoIsCurrent(qorv::codegen::NullCheck(self), provider) && provider != self->shownProvider)
        return;
    // In mode 2 ShowAd refuses a further show. OnProviderClosed and OnProviderRewarded both set
    // the mode back to 1.
    self->mode = 2;
    Skarrow_VideoAdsManager_MuteAudio(self, QORV_METHOD("Skarrow.VideoAdsManager::MuteAudio"));
}

extern "C" void Skarrow_VideoAdsManager_OnProviderClosed(AdsManager* self,
                                                         Skarrow_VideoAdProvider_t* provider,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_OnProviderClosed);
    if (!VideoIsCurrent(qorv::codegen::NullCheck(self), provider) && provider != self->shownProvider)
        return;
    // Set before the event, so that its listeners already find the manager out of the playing
    // mode.
    self->mode = 1;
    VideoRaise(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->waitPanelDone);
    Skarrow_VideoAdsManager_RestoreAudio(self, QORV_METHOD("Skarrow.VideoAdsManager::RestoreAudio"));
    self->isShowing = false;
    // The state is normally still 2 from the ad just shown, so RequestAd does not return early. It
    // sets 1, and IsAdReady is false until the next load is reported.
    Skarrow_VideoAdsManager_RequestAd(self, QORV_METHOD("Skarrow.VideoAdsManager::RequestAd"));
}

// A reward reported by a provider that is not the current one grants nothing.
extern "C" void Skarrow_VideoAdsManager_OnProviderRewarded(AdsManager* self,
                                                           Skarrow_VideoAdProvider_t* provider,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_OnProviderRewarded);
    // Stricter than start and close: having been the shown provider is not enough here. The
    // refused reward is still logged, for example as "rewarded_notcurrent".
    if (!VideoIsCurrent(qorv::codegen::NullCheck(self), provider))
    {
        VideoEvent("VideoAdsStatus", VideoProviderName(provider) + "_reward",
                   "rewarded" + VideoMarker(self, provider));
        return;
    }
    // Set before the reward is granted, because its callbacks may call ShowAd, which needs mode 1.
    self->mode = 1;
    Skarrow_VideoAdsManager_GrantReward(self, QORV_METHOD("Skarrow.VideoAdsManager::GrantReward"));
}

// --- show and reward ---------------------------------------------------------------------------------

extern "C" bool Skarrow_VideoAdsManager_ShowAd(AdsManager* self, System_Action_t* callback,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_ShowAd);
    // Stored before any check, so even a show that fails replaces the callback of an earlier one.
    // With null the reward goes to the daily keys or the pending rewards.
    qorv::codegen::NullCheck(self)->rewardCallback = callback;
    // A simulated ad needs no provider, mode or state. The call returns true at once and the
    // reward follows from the routine, while isShowing and shownProvider keep their values.
    if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->simulateVideoAds)
    {
        auto* routine =
            qorv::codegen::New<Skarrow_SimulatedVideoAd_t>(QORV_CLASS("Skarrow.SimulatedVideoAd"));
        Skarrow_SimulatedVideoAd_ctor(routine, self, QORV_METHOD("Skarrow.SimulatedVideoAd::.ctor"));
        Skarrow_CoroutineHost_Start(reinterpret_cast<QorvObject*>(routine),
                                    QORV_METHOD("Skarrow.CoroutineHost::Start"));
        return true;
    }
    Skarrow_VideoAdProvider_t* provider = self->currentProvider;
    // All three are needed: the manager is on with no ad playing, an ad is loaded, and there is a
    // provider to show it.
    if (self->mode == 1 && self->state == 2 && provider != nullptr)
    {
        if (SkarrowVideoAds::IsInitialized(provider))
        {
            // The name is taken before Show, since the call may bring reports that change the
            // current provider. The full event name is kept in a variable of its own because its
            // characters are passed on by pointer.
            const std::string name = VideoProviderName(provider);
            const std::string perProvider = "VideoAdsShow_" + name;
            if (SkarrowVideoAds::Show(provider))
            {
                // Remembered so that the start and close of this ad are accepted even after
                // another provider has become current.
                self->shownProvider = provider;
                self->isShowing = true;
                VideoEvent("VideoAdsShow", "result", name);
                VideoEvent(perProvider.c_str(), "result", "ok");
                return true;
            }
            VideoEvent(perProvider.c_str(), "result", "failed");
            // The ad that was thought ready cannot be shown, so IsAdReady must turn false. The
            // provider stays current, and RequestAd can load it again because the state is not 1.
            VideoSetState(self, 3);
        }
    }
    else if (self->mode == 2)
        // A show whose close was never reported.
        self->mode = 1;
    // Every refusal ends here, also the one that has just set mode 2 back to 1: this call fails,
    // and the next can show again if the state is 2. A failed Show is thus logged twice, under the
    // provider's event and under this one.
    VideoEvent("VideoAdsShow", "result", "failed");
    return false;
}

extern "C" int32_t Skarrow_VideoAdsManager_RefreshRewardAmount(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_RefreshRewardAmount);
    const int32_t amount = Skarrow_OnlineSettings_GetInt(
        Skarrow_OnlineSettings_get_Instance(QORV_METHOD("Skarrow.OnlineSettings::get_Instance")),
        QORV_STRING("VideoAdsRewardAmount"), 2, QORV_METHOD("Skarrow.OnlineSettings::GetInt"));
    // Stored as it comes. An amount of zero or less turns the daily reward off through the checks
    // in CanShowRewardedVideo and GrantReward.
    qorv::codegen::NullCheck(self)->RewardAmount = amount;
    return amount;
}

extern "C" bool Skarrow_VideoAdsManager_CanShowRewardedVideo(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_CanShowRewardedVideo);
    // Refreshed first, so that the test of the amount below uses the present setting and
    // GrantReward later pays by the same number.
    Skarrow_VideoAdsManager_RefreshRewardAmount(self,
                                                QORV_METHOD("Skarrow.VideoAdsManager::RefreshRewardAmount"));
    return Skarrow_VideoAdsManager_IsRewardAvailableToday(
               QORV_METHOD("Skarrow.VideoAdsManager::IsRewardAvailableToday")) &&
           Skarrow_VideoAdsManager_get_IsAdReady(self,
                                                 QORV_METHOD("Skarrow.VideoAdsManager::get_IsAdReady")) &&
           self->RewardAmount > 0;
}

extern "C" bool Skarrow_VideoAdsManager_IsRewardAvailableToday(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_IsRewardAvailableToday);
    Skarrow_PlayerProfile_t* profile =
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
    // The day is taken from the profile's server time and not from the device clock, so changing
    // the device's date does not itself open a new day.
    const System_DateTime_t server = Skarrow_PlayerProfile_get_ServerTime(profile, nullptr);
    const System_DateTime_t last = Skarrow_PlayerProfile_get_LastVideoRewardDate(profile, nullptr);
    // Calendar days are compared, not a span of 24 hours: after a reward at 23:50 the next one is
    // open at 00:10. Any different day counts, an earlier one too.
    return SkarrowVideoAds::CalendarDay(server) != SkarrowVideoAds::CalendarDay(last);
}

extern "C" System_DateTime_t Skarrow_VideoAdsManager_GetLastVideoRewardDate(AdsManager*,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_GetLastVideoRewardDate);
    return Skarrow_PlayerProfile_get_LastVideoRewardDate(
        Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")), nullptr);
}

// The daily keys are saved before anyone hears of them: a process that ends after the reward
// keeps the keys the player watched the ad for.
extern "C" void Skarrow_VideoAdsManager_GrantReward(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_GrantReward);
    // Cleared first, so the callbacks below see that no ad is showing. A reward then takes one of
    // three ways: the callback of ShowAd, the daily keys, or an entry in the pending rewards.
    qorv::codegen::NullCheck(self)->isShowing = false;
    if (System_Action_t* callback = self->rewardCallback)
    {
        // Cleared before the call, so a second reward report cannot run it again. A callback that
        // calls ShowAd also keeps the new callback it stores there.
        self->rewardCallback = nullptr;
        SkarrowCallbacks::SafeInvoke<void>(callback);
    }
    else if (Skarrow_VideoAdsManager_IsRewardAvailableToday(
                 QORV_METHOD("Skarrow.VideoAdsManager::IsRewardAvailableToday")) &&
             self->RewardAmount > 0)
    {
        // Copied, because the events below may refresh RewardAmount, and the popup must name the
        // number that was added: 5 keys and an amount of 2 make 7, and the popup gets 2.
        const int32_t amount = self->RewardAmount;
        Skarrow_PlayerProfile_t* profile =
            Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance"));
        Skarrow_PlayerProfile_set_Keys(
            profile,
            Skarrow_PlayerProfile_get_Keys(profile, QORV_METHOD("Skarrow.PlayerProfile::get_Keys")) + amount,
            QORV_METHOD("Skarrow.PlayerProfile::set_Keys"));
        // The date is set before the save, so keys and date are written together. From here on
        // IsRewardAvailableToday is false, and a further reward on the same day goes to the
        // pending rewards.
        Skarrow_PlayerProfile_set_LastVideoRewardDate(
            profile, Skarrow_PlayerProfile_get_ServerTime(profile, nullptr), nullptr);
        // A failed save must not end the method: the keys are already in the profile, and the
        // events that tell the player and close the wait panel still have to run.
        try
        {
            Skarrow_PlayerProfile_SaveIfChanged(
                Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
                QORV_METHOD("Skarrow.PlayerProfile::SaveIfChanged"));
        }
        catch (const QorvExceptionWrapper& failure)
        {
            // The keys stay in the profile, which stays changed: the next save point writes them.
            GAME_LOG_EXCEPTION(failure.ex, nullptr);
        }
        VideoRaise(self->rewardGranted);
        SkarrowCallbacks::SafeInvoke<void>(
            SkarrowEvents::Read(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->rewardPopupDue),
            amount);
    }
    else
    {
        // Reached without a callback when today's reward is already taken or the amount is not
        // positive, so the watched ad still leaves something for the player.
        Skarrow_PendingRewards_AddOfKind(12, true, QORV_METHOD("Skarrow.PendingRewards::AddOfKind"));
        VideoRaise(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->pendingRewardPopupDue);
    }
    // The reward's callbacks may have ended the manager's service: the manager object itself stays.
    VideoRaise(self->videoCompleted);
    // Raised last and on all three ways, so the wait panel's listeners hear of the end only after
    // the reward has been dealt with.
    VideoRaise(ManagerStatics(QORV_CLASS("Skarrow.VideoAdsManager"))->waitPanelDone);
}

// --- audio ---------------------------------------------------------------------------------------------

extern "C" void Skarrow_VideoAdsManager_MuteAudio(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_MuteAudio);
    // A second start before the restore must not save again: the settings are off by then, and the
    // user's own choice, say sound on and music off, would be replaced by off for both.
    if (qorv::codegen::NullCheck(self)->audioMuted)
        return;
    self->savedSoundEnabled =
        Skarrow_UserSettings_get_SoundEnabled(QORV_METHOD("Skarrow.UserSettings::get_SoundEnabled"));
    self->savedMusicEnabled =
        Skarrow_UserSettings_get_MusicEnabled(QORV_METHOD("Skarrow.UserSettings::get_MusicEnabled"));
    self->audioMuted = true;
    // Copied before the settings are switched off, since that call may run code that changes the
    // fields. The backup thus gets the user's values.
    const bool sound = self->savedSoundEnabled;
    const bool music = self->savedMusicEnabled;
    Skarrow_UserSettings_DisableAllAudio(QORV_METHOD("Skarrow.UserSettings::DisableAllAudio"));
    // Puts the same pair into AudioBackup as well, besides the fields of this object.
    Skarrow_AudioBackup_Save(sound, music, QORV_METHOD("Skarrow.AudioBackup::Save"));
}

extern "C" void Skarrow_VideoAdsManager_RestoreAudio(AdsManager* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_RestoreAudio);
    // Without a mute before it there is nothing valid to restore, and writing the saved fields
    // would overwrite the user's settings with old values.
    if (!qorv::codegen::NullCheck(self)->audioMuted)
        return;
    // Cleared before the setters, so a nested call of RestoreAudio does nothing.
    self->audioMuted = false;
    // Copied, because setting the sound may run code that mutes again and so overwrites the saved
    // music value.
    const bool music = self->savedMusicEnabled;
    Skarrow_UserSettings_set_SoundEnabled(self->savedSoundEnabled,
                                          QORV_METHOD("Skarrow.UserSettings::set_SoundEnabled"));
    Skarrow_UserSettings_set_MusicEnabled(music, QORV_METHOD("Skarrow.UserSettings::set_MusicEnabled"));
    // Cleared last, so the backup remains until both settings have been put back.
    Skarrow_AudioBackup_Clear(QORV_METHOD("Skarrow.AudioBackup::Clear"));
}

// --- SimulatedVideoAd ----------------------------------------------------------------------------------

extern "C" void Skarrow_SimulatedVideoAd_ctor(Skarrow_SimulatedVideoAd_t* self, AdsManager* manager,
                                              const QorvMethod*)
{
    // Only the manager is set. The step number starts at 0 in a new object, which MoveNext takes
    // as the first step.
    qorv::codegen::NullCheck(self)->manager = manager;
}

extern "C" QorvObject* Skarrow_SimulatedVideoAd_get_Current(Skarrow_SimulatedVideoAd_t*, const QorvMethod*)
{
    // The steps yield no value. The first one serves only to put a pause between ShowAd's return
    // and the reward.
    return nullptr;
}

// The first call goes from state 0 to 1 and returns true to be called again; the second goes to
// -1, grants the reward and returns false. Any call after that returns false at once.
extern "C" bool Skarrow_SimulatedVideoAd_MoveNext(Skarrow_SimulatedVideoAd_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SimulatedVideoAd_MoveNext);
    if (qorv::codegen::NullCheck(self)->state == 0)
    {
        self->state = 1;
        return true;
    }
    if (self->state != 1)
        return false;
    // Marked as finished before the reward is granted, so neither a nested call from a callback
    // nor a call after an exception can grant it twice.
    self->state = -1;
    AdsManager* manager = qorv::codegen::NullCheck(self->manager);
    // The same two steps as in OnProviderRewarded, so a simulated ad takes the real path through
    // GrantReward.
    manager->mode = 1;
    Skarrow_VideoAdsManager_GrantReward(manager, QORV_METHOD("Skarrow.VideoAdsManager::GrantReward"));
    return false;
}

extern "C" void Skarrow_SimulatedVideoAd_Reset(Skarrow_SimulatedVideoAd_t*, const QorvMethod*)
{
    // The routine runs once and cannot be rewound; ShowAd makes a new object for each simulated
    // ad.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_SimulatedVideoAd_Dispose(Skarrow_SimulatedVideoAd_t* self, const QorvMethod*)
{
    // Disposed between its two steps, the routine never reaches the reward, since MoveNext goes on
    // only from 0 or 1.
    qorv::codegen::NullCheck(self)->state = -1;
}
