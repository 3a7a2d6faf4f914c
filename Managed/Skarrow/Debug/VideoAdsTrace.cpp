// Skarrow.VideoAdsTrace (VideoAdsTrace.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Skarrow/AdConfig.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RequestPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/VideoAdsTrace.h"
#include "Skarrow/VungleAds.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Action.h"
#include "Skarrow/VideoAdsTrace.usages.h"

using AdsTrace = Skarrow_VideoAdsTrace_t;

namespace
{
// Puts the same prefix and the current frame number before every line of this trace, so lines can
// be filtered and ordered against each other.
void WriteVideoLine(const std::string& what)
{
    const std::string line =
        "VideoAds: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) + " " + what;
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())),
                                 nullptr);
}

// Creates a delegate of type D that calls the target method on this object. The casts are not
// checked, so the class passed in must be the one that belongs to D, and the target's signature
// must fit it.
template <class D> D* TraceHandler(QorvClass* delegateClass, AdsTrace* self, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(self), target);
    return handler;
}
} // namespace

// Puts the configuration and flags in place first, then builds the handlers, and subscribes last.
// Each handler is therefore complete before an event can reach it.
extern "C" void Skarrow_VideoAdsTrace_Awake(AdsTrace* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsTrace_Awake);
    qorv::codegen::NullCheck(self);
    Skarrow_AdConfig_set_Identifiers(
        QORV_STRING("AdConfigIos.VungleAppId=stand-in,AdConfigIosTest.VungleAppId=stand-in,"
                    "AdConfigIosRestricted.VungleAppId=stand-in"),
        QORV_METHOD("Skarrow.AdConfig::set_Identifiers"));
    Skarrow_AdConfig_Forget(QORV_METHOD("Skarrow.AdConfig::Forget"));
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // Both flags are static and OnDestroy does not reset them, so they outlast this object.
    flags->forceVideoProviders = true;
    flags->forceVungle = true;
    // The four delegates are kept in fields so that OnDestroy can hand the same ones to the
    // matching remove calls.
    self->stateHandler = TraceHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                       QORV_METHOD("Skarrow.VideoAdsTrace::OnStateChanged"));
    self->rewardHandler = TraceHandler<System_Action_t>(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.VideoAdsTrace::OnRewardGranted"));
    self->startHandler = TraceHandler<System_Action_t>(QORV_CLASS("System.Action"), self,
                                                       QORV_METHOD("Skarrow.VideoAdsTrace::OnAdStart"));
    self->finishedHandler =
        TraceHandler<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"), self,
                                               QORV_METHOD("Skarrow.VideoAdsTrace::OnViewFinished"));
    Skarrow_VideoAdsManager_t* manager =
        Skarrow_VideoAdsManager_get_Instance(QORV_METHOD("Skarrow.VideoAdsManager::get_Instance"));
    Skarrow_VideoAdsManager_add_StateChanged(manager, self->stateHandler,
                                             QORV_METHOD("Skarrow.VideoAdsManager::add_StateChanged"));
    Skarrow_VideoAdsManager_add_RewardGranted(manager, self->rewardHandler,
                                              QORV_METHOD("Skarrow.VideoAdsManager::add_RewardGranted"));
    // These two events take no manager instance: they are static. A static event keeps its
    // handlers, and through them this object, reachable until they are removed.
    Skarrow_VungleAds_add_NoticeB(self->startHandler, QORV_METHOD("Skarrow.VungleAds::add_NoticeB"));
    Skarrow_VungleAds_add_ViewFinished(self->finishedHandler,
                                       QORV_METHOD("Skarrow.VungleAds::add_ViewFinished"));
    // Writes the key count at the start, as a base to compare the later reward lines with.
    WriteVideoLine("Keys " +
                   std::to_string(Skarrow_PlayerProfile_get_Keys(
                       Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
                       QORV_METHOD("Skarrow.PlayerProfile::get_Keys"))));
}

// Mirrors the four subscriptions made in Awake. An event added there needs its remove call here,
// or it would go on calling a destroyed behaviour.
extern "C" void Skarrow_VideoAdsTrace_OnDestroy(AdsTrace* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsTrace_OnDestroy);
    qorv::codegen::NullCheck(self);
    Skarrow_VideoAdsManager_t* manager =
        Skarrow_VideoAdsManager_get_Instance(QORV_METHOD("Skarrow.VideoAdsManager::get_Instance"));
    Skarrow_VideoAdsManager_remove_StateChanged(manager, self->stateHandler,
                                                QORV_METHOD("Skarrow.VideoAdsManager::remove_StateChanged"));
    Skarrow_VideoAdsManager_remove_RewardGranted(
        manager, self->rewardHandler, QORV_METHOD("Skarrow.VideoAdsManager::remove_RewardGranted"));
    Skarrow_VungleAds_remove_NoticeB(self->startHandler, QORV_METHOD("Skarrow.VungleAds::remove_NoticeB"));
    Skarrow_VungleAds_remove_ViewFinished(self->finishedHandler,
                                          QORV_METHOD("Skarrow.VungleAds::remove_ViewFinished"));
}

// Finds popup refreshes by polling: the popup's counter is compared with the last one seen, and a
// line is written only when they differ. Several refreshes between two calls give one line with
// the newest count, so going from 2 to 5 writes only RewardPopup 5.
extern "C" void Skarrow_VideoAdsTrace_LateUpdate(AdsTrace* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsTrace_LateUpdate);
    Skarrow_ScreenController_t* controller =
        Skarrow_ScreenController_get_Instance(QORV_METHOD("Skarrow.ScreenController::get_Instance"));
    // While there is no controller or popup the remembered count stays as it is, so a popup that
    // comes back with the same count writes nothing.
    if (controller == nullptr || controller->requestPopup8 == nullptr)
        return;
    const int32_t refreshes = controller->requestPopup8->refreshCount;
    // The test is for any difference, not for growth, so a count that starts again from a lower
    // number is logged as well.
    if (refreshes == qorv::codegen::NullCheck(self)->rewardPopupRefreshes)
        return;
    self->rewardPopupRefreshes = refreshes;
    WriteVideoLine("RewardPopup " + std::to_string(refreshes));
}

// The event carries no state, so it is read from the manager when the handler runs and logged as a
// number.
extern "C" void Skarrow_VideoAdsTrace_OnStateChanged(AdsTrace*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsTrace_OnStateChanged);
    WriteVideoLine("State " + std::to_string(Skarrow_VideoAdsManager_get_State(
                                  Skarrow_VideoAdsManager_get_Instance(
                                      QORV_METHOD("Skarrow.VideoAdsManager::get_Instance")),
                                  QORV_METHOD("Skarrow.VideoAdsManager::get_State"))));
}

// Logs the total key count the profile holds at this moment, not the amount granted. The gain has
// to be worked out from the earlier lines.
extern "C" void Skarrow_VideoAdsTrace_OnRewardGranted(AdsTrace*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsTrace_OnRewardGranted);
    WriteVideoLine("Reward keys " +
                   std::to_string(Skarrow_PlayerProfile_get_Keys(
                       Skarrow_PlayerProfile_get_Instance(QORV_METHOD("Skarrow.PlayerProfile::get_Instance")),
                       QORV_METHOD("Skarrow.PlayerProfile::get_Keys"))));
}

// Subscribed to NoticeB in Awake; the line is named after the handler, not the event.
extern "C" void Skarrow_VideoAdsTrace_OnAdStart(AdsTrace*, const QorvMethod*)
{
    WriteVideoLine("AdStart");
}

extern "C" void Skarrow_VideoAdsTrace_OnViewFinished(AdsTrace*, QorvString* text, const QorvMethod*)
{
    // A null text is logged as the word null, since the conversion reads the string's characters
    // and length directly.
    WriteVideoLine("ViewFinished " +
                   (text == nullptr ? std::string("null")
                                    : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length)));
}
