// Skarrow.InterstitialProvider (InterstitialProvider.decl): the adapters' events, their raisers and
// the native-view defaults.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Skarrow/InterstitialProvider.h"
#include "mscorlib/Action.h"
#include "Skarrow/InterstitialProvider.usages.h"

using InterstitialBase = Skarrow_InterstitialProvider_t;
using InterstitialHandler = System_Action_1_Skarrow_InterstitialProvider_t;

namespace
{
// Runs the handlers the field holds now with the adapter as the sender. Off the main thread the
// raise is refused: the network's callbacks must come through the engine's message queue before
// they reach the manager, whose state is main-thread only.
void RaiseInterstitialEvent(InterstitialBase* self, InterstitialHandler*& field, const char* event)
{
    // A null adapter is caught before the thread test. The generated raisers have already checked
    // self, because they need it to form the reference passed as field.
    qorv::codegen::NullCheck(self);
    if (!CurrentThread::IsMainThread())
    {
        GAME_LOG_ERROR(qorv::codegen::NewString((std::string("InterstitialProvider: ") + event +
                                                 " raised off the main thread; it is dropped")
                                                    .c_str()),
                       nullptr);
        // The event is lost, not queued, and nothing here replays it. A busy flag that the caller
        // cleared before raising stays cleared even though no handler ran.
        return;
    }
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(field), self);
}
} // namespace

extern "C" void Skarrow_InterstitialProvider_ctor(InterstitialBase* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// One use defines the add, remove and Raise functions of one event. Name is pasted into the
// function names and also becomes the text in the log message, while field is the member holding
// the handlers. For example, (AdCached, adCached) gives
// Skarrow_InterstitialProvider_RaiseAdCached, which reports "AdCached" when it is refused. The
// member must be an InterstitialHandler*, since the raiser binds it by reference.
#define SKARROW_INTERSTITIAL_EVENT(Name, field)                                                              \
    extern "C" void Skarrow_InterstitialProvider_add_##Name(InterstitialBase* self,                          \
                                                            InterstitialHandler* value, const QorvMethod*)   \
    {                                                                                                        \
        SkarrowEvents::Add(qorv::codegen::NullCheck(self)->field, value);                                    \
    }                                                                                                        \
    extern "C" void Skarrow_InterstitialProvider_remove_##Name(                                              \
        InterstitialBase* self, InterstitialHandler* value, const QorvMethod*)                               \
    {                                                                                                        \
        SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->field, value);                                 \
    }                                                                                                        \
    extern "C" void Skarrow_InterstitialProvider_Raise##Name(InterstitialBase* self, const QorvMethod*)      \
    {                                                                                                        \
        RaiseInterstitialEvent(self, qorv::codegen::NullCheck(self)->field, #Name);                          \
    }

SKARROW_INTERSTITIAL_EVENT(AdCached, adCached)
SKARROW_INTERSTITIAL_EVENT(AdFailedToCache, adFailedToCache)
SKARROW_INTERSTITIAL_EVENT(AdClosed, adClosed)
SKARROW_INTERSTITIAL_EVENT(AdShown, adShown)
SKARROW_INTERSTITIAL_EVENT(AdFailedToShow, adFailedToShow)
SKARROW_INTERSTITIAL_EVENT(AdClicked, adClicked)
#undef SKARROW_INTERSTITIAL_EVENT

extern "C" bool Skarrow_InterstitialProvider_get_UsesNativeView(InterstitialBase* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Matches GetNativeAd below, which has no object to give; an adapter that answers true needs
    // its own version of both.
    return false;
}

// Unlike the closed and clicked defaults, this one leaves busy as it was.
extern "C" void Skarrow_InterstitialProvider_OnNativeViewShown(InterstitialBase* self, const QorvMethod*)
{
    Skarrow_InterstitialProvider_RaiseAdShown(self, nullptr);
}

extern "C" void Skarrow_InterstitialProvider_OnNativeViewClosed(InterstitialBase* self, const QorvMethod*)
{
    // Cleared before the raise so that an AdClosed handler can ask for the next ad straight away.
    // In the other order, an adapter whose CacheAd returns while busy would ignore that request.
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClosed(self, nullptr);
}

// A click frees the adapter as a close does, but raises only AdClicked; AdClosed still needs its
// own call.
extern "C" void Skarrow_InterstitialProvider_OnNativeViewClicked(InterstitialBase* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->busy = false;
    Skarrow_InterstitialProvider_RaiseAdClicked(self, nullptr);
}

extern "C" QorvObject* Skarrow_InterstitialProvider_GetNativeAd(InterstitialBase* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Null is the normal answer here, so callers have to test for it.
    return nullptr;
}

// The default raises no event and does not touch busy; an adapter that wants the failure reported
// has to do both itself.
extern "C" void Skarrow_InterstitialProvider_OnNativeViewFailed(InterstitialBase* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// The flag belongs to the concrete adapter, which sets it when a load starts; the base only reads
// or clears it.
extern "C" bool Skarrow_InterstitialProvider_get_IsBusy(InterstitialBase* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->busy;
}
