// SkarrowTests.ScriptedInterstitialProvider and SkarrowTests.InterstitialProbe
// (InterstitialProviders.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/InterstitialProvider.h"
#include "SkarrowTests/InterstitialProbe.h"
#include "SkarrowTests/ScriptedInterstitialProvider.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/InterstitialProviders.usages.h"

using ScriptedInterstitial = SkarrowTests_ScriptedInterstitialProvider_t;

namespace
{
// Gives tests a scriptable ad provider and a probe that listens to providers, both writing to one
// shared text log, SkarrowTestRecord::Calls(). The provider's commands append entries such as
// "name.cache;", while its getters answer straight from fields on the object. Report turns a
// number into one of the base class's Raise calls, and a delegate built by the probe's Handler
// runs OnProvider, which appends "probe(provider);". Everything appends to the same string, so the
// order of entries is the order of calls. A null managed string is written as "null", so a missing
// name still leaves a readable entry.
std::string InterstitialText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Appends one entry of the form name.operation; to the log, so a provider named "A" that is asked
// to show leaves "A.show;". The closing semicolon keeps neighbouring entries apart.
void RecordInterstitial(ScriptedInterstitial* self, const char* operation)
{
    // The whole entry is built before it is appended, so a failed null check on self leaves the
    // log as it was.
    SkarrowTestRecord::Calls() +=
        InterstitialText(qorv::codegen::NullCheck(self)->name) + "." + operation + ";";
}

// The two structs are unrelated types to C++, so the cast relies on the base's fields lying at the
// start of the derived object. It checks nothing; callers null-check self first.
Skarrow_InterstitialProvider_t* InterstitialBaseOf(ScriptedInterstitial* self)
{
    return reinterpret_cast<Skarrow_InterstitialProvider_t*>(self);
}
} // namespace

extern "C" void SkarrowTests_ScriptedInterstitialProvider_ctor(ScriptedInterstitial* self, QorvString* name,
                                                               const QorvMethod*)
{
    // The base constructor runs before the derived fields are set, as in a managed constructor.
    // Its argument also carries the null check that the plain writes to self below depend on.
    Skarrow_InterstitialProvider_ctor(InterstitialBaseOf(qorv::codegen::NullCheck(self)), nullptr);
    self->name = name;
    // A new provider counts as supported and allowed for restricted users, so a test has to switch
    // these off to see a provider turned down. The initialized, ready, busy and nativeView flags
    // are not set here.
    self->supported = true;
    self->allowedForRestrictedUsers = true;
}

extern "C" bool SkarrowTests_ScriptedInterstitialProvider_get_IsInitialized(ScriptedInterstitial* self,
                                                                            const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialized;
}

// Readiness is a plain field that CacheAd does not change: caching leaves a log entry but does not
// make the ad ready.
extern "C" bool SkarrowTests_ScriptedInterstitialProvider_get_IsAdReady(ScriptedInterstitial* self,
                                                                        const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->ready;
}

extern "C" bool SkarrowTests_ScriptedInterstitialProvider_get_IsSupported(ScriptedInterstitial* self,
                                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->supported;
}

extern "C" QorvString* SkarrowTests_ScriptedInterstitialProvider_get_Name(ScriptedInterstitial* self,
                                                                          const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" bool
SkarrowTests_ScriptedInterstitialProvider_get_AllowedForRestrictedUsers(ScriptedInterstitial* self,
                                                                        const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->allowedForRestrictedUsers;
}

// Only logs the request. The outcome, cached or failed, is raised separately through Report with
// kind 0 or 1, so a test decides when and how caching ends.
extern "C" void SkarrowTests_ScriptedInterstitialProvider_CacheAd(ScriptedInterstitial* self,
                                                                  const QorvMethod*)
{
    RecordInterstitial(self, "cache");
}

extern "C" void SkarrowTests_ScriptedInterstitialProvider_Initialize(ScriptedInterstitial* self,
                                                                     const QorvMethod*)
{
    // Recording comes first and null-checks self, which is why the next line can write to self
    // directly.
    RecordInterstitial(self, "initialize");
    self->initialized = true;
}

// Logs the request and raises nothing; the shown, failed, closed and clicked events come from
// Report.
extern "C" void SkarrowTests_ScriptedInterstitialProvider_ShowAd(ScriptedInterstitial* self,
                                                                 const QorvMethod*)
{
    RecordInterstitial(self, "show");
}

// The same flag also decides whether the native view callbacks below leave log entries.
extern "C" bool SkarrowTests_ScriptedInterstitialProvider_get_UsesNativeView(ScriptedInterstitial* self,
                                                                             const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->nativeView;
}

// Returns the field whatever nativeView says, so the two can be set independently, including a
// native view with a null ad.
extern "C" QorvObject* SkarrowTests_ScriptedInterstitialProvider_GetNativeAd(ScriptedInterstitial* self,
                                                                             const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->nativeAd;
}

extern "C" void SkarrowTests_ScriptedInterstitialProvider_OnNativeViewShown(ScriptedInterstitial* self,
                                                                            const QorvMethod*)
{
    // The log entry depends on nativeView, but the base call below runs either way. The entry is
    // written first, so it precedes anything that the base call causes to be logged.
    if (qorv::codegen::NullCheck(self)->nativeView)
        RecordInterstitial(self, "nativeShown");
    Skarrow_InterstitialProvider_OnNativeViewShown(InterstitialBaseOf(self), nullptr);
}

extern "C" void SkarrowTests_ScriptedInterstitialProvider_OnNativeViewClosed(ScriptedInterstitial* self,
                                                                             const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->nativeView)
        RecordInterstitial(self, "nativeClosed");
    Skarrow_InterstitialProvider_OnNativeViewClosed(InterstitialBaseOf(self), nullptr);
}

extern "C" void SkarrowTests_ScriptedInterstitialProvider_OnNativeViewClicked(ScriptedInterstitial* self,
                                                                              const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->nativeView)
        RecordInterstitial(self, "nativeClicked");
    Skarrow_InterstitialProvider_OnNativeViewClicked(InterstitialBaseOf(self), nullptr);
}

// Unlike the shown, closed and clicked callbacks, this one does not forward to the base class, so
// with nativeView off it does nothing beyond the null check.
extern "C" void SkarrowTests_ScriptedInterstitialProvider_OnNativeViewFailed(ScriptedInterstitial* self,
                                                                             const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->nativeView)
        RecordInterstitial(self, "nativeFailed");
}

// Raises one base class event chosen by number: 0 cached, 1 failed to cache, 2 closed, 3 shown, 4
// failed to show, 5 clicked. The numbers are the contract with callers, so reordering the cases
// changes which event a test raises. The provider's own flags are neither read nor changed here.
extern "C" void SkarrowTests_ScriptedInterstitialProvider_Report(ScriptedInterstitial* self, int32_t kind,
                                                                 const QorvMethod*)
{
    // Checked before the switch, so a null provider fails even for a kind that would raise
    // nothing.
    Skarrow_InterstitialProvider_t* base = InterstitialBaseOf(qorv::codegen::NullCheck(self));
    switch (kind)
    {
    case 0:
        Skarrow_InterstitialProvider_RaiseAdCached(base, nullptr);
        break;
    case 1:
        Skarrow_InterstitialProvider_RaiseAdFailedToCache(base, nullptr);
        break;
    case 2:
        Skarrow_InterstitialProvider_RaiseAdClosed(base, nullptr);
        break;
    case 3:
        Skarrow_InterstitialProvider_RaiseAdShown(base, nullptr);
        break;
    case 4:
        Skarrow_InterstitialProvider_RaiseAdFailedToShow(base, nullptr);
        break;
    case 5:
        Skarrow_InterstitialProvider_RaiseAdClicked(base, nullptr);
        break;
    // Numbers outside 0 to 5, negative ones included, are ignored without an error or a log entry.
    default:
        break;
    }
}

extern "C" void SkarrowTests_ScriptedInterstitialProvider_SetBusy(ScriptedInterstitial* self, bool value,
                                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->busy = value;
}

extern "C" void SkarrowTests_InterstitialProbe_ctor(SkarrowTests_InterstitialProbe_t* self, QorvString* name,
                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = name;
}

extern "C" void SkarrowTests_InterstitialProbe_OnProvider(SkarrowTests_InterstitialProbe_t* self,
                                                          Skarrow_InterstitialProvider_t* provider,
                                                          const QorvMethod*)
{
    // The name is read through the virtual slot because the provider arrives as its base type; the
    // slot leads to the actual class's getter. A null provider skips the call: probe "P" logs
    // "P(A);" for provider "A" and "P(null);" for none.
    QorvString* sender =
        provider == nullptr
            ? nullptr
            : qorv::codegen::CallVirtual<QorvString*>(provider, Skarrow_InterstitialProvider_get_Name_Slot);
    SkarrowTestRecord::Calls() +=
        InterstitialText(qorv::codegen::NullCheck(self)->name) + "(" + InterstitialText(sender) + ");";
}

extern "C" System_Action_1_Skarrow_InterstitialProvider_t*
SkarrowTests_InterstitialProbe_Handler(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_InterstitialProbe_Handler);
    auto* probe =
        qorv::codegen::New<SkarrowTests_InterstitialProbe_t>(QORV_CLASS("SkarrowTests.InterstitialProbe"));
    // Sets the name directly rather than through the probe's constructor, which does nothing more
    // than this store.
    probe->name = name;
    auto* handler = qorv::codegen::New<System_Action_1_Skarrow_InterstitialProvider_t>(
        QORV_CLASS("System.Action<Skarrow.InterstitialProvider>"));
    // The probe is bound as the delegate's target, so OnProvider receives it as self and each
    // handler logs under its own name.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(probe),
                                     QORV_METHOD("SkarrowTests.InterstitialProbe::OnProvider"));
    return handler;
}
