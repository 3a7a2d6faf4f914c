// SkarrowTests.AdEventProbe (AdEventProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/ChartboostBridgeHandler.h"
#include "Skarrow/FlurryAdsPluginHandler.h"
#include "Skarrow/InmobiAdHandler.h"
#include "Skarrow/TapjoyNoticeHandler.h"
#include "Skarrow/TapjoyPlugin.h"
#include "Skarrow/TapjoyTextHandler.h"
#include "SkarrowTests/AdEventProbe.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/AdEventProbes.usages.h"

using Probe = SkarrowTests_AdEventProbe_t;

namespace
{
// Makes managed delegates whose calls leave a trace in SkarrowTestRecord::Calls(), so that a test
// can see which ad handlers ran, in what order and with what argument. A factory method puts the
// given name in a new probe and binds one of the probe's On methods to the delegate type asked
// for; calling the delegate appends that name, the argument if there is one, and a semicolon. The
// probes share that one string and nothing here clears it, so entries of different handlers stand
// in it in call order.
std::string AdProbeText(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Builds a delegate of type D that calls target on the probe. The casts drop the types, so the
// compiler does not check that delegateClass is the class of D or that target takes the arguments
// D passes; the caller has to pair the three correctly.
template <class D> D* AdProbeHandler(QorvClass* delegateClass, Probe* probe, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(probe), target);
    return handler;
}

// Fills the field directly instead of calling the constructor, which does nothing more than this
// store; anything added there has to be added here too, or probes from the factories will miss it.
Probe* NewAdProbe(QorvClass* probeClass, QorvString* name)
{
    auto* probe = qorv::codegen::New<Probe>(probeClass);
    probe->name = name;
    return probe;
}
} // namespace

extern "C" void SkarrowTests_AdEventProbe_ctor(Probe* self, QorvString* name, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = name;
}

// A probe named "a" appends "a;". The missing parentheses tell a call without an argument from one
// with an empty text, which gives "a();".
extern "C" void SkarrowTests_AdEventProbe_OnPlain(Probe* self, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += AdProbeText(qorv::codegen::NullCheck(self)->name) + ";";
}

// With the name "a", the text "x" appends "a(x);" and a null text "a(null);", the same entry the
// text "null" would give.
extern "C" void SkarrowTests_AdEventProbe_OnText(Probe* self, QorvString* text, const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        AdProbeText(qorv::codegen::NullCheck(self)->name) + "(" + AdProbeText(text) + ");";
}

extern "C" void SkarrowTests_AdEventProbe_OnFlag(Probe* self, bool value, const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        AdProbeText(qorv::codegen::NullCheck(self)->name) + (value ? "(true);" : "(false);");
}

extern "C" void SkarrowTests_AdEventProbe_OnThrow(Probe* self, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += AdProbeText(qorv::codegen::NullCheck(self)->name) + ";";
    // Raised after the entry is written, so the record shows that the handler was reached even
    // though it threw; in the other order the entry would be lost.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException("ad handler failed"));
}

// Each call makes a new probe, so two delegates made with the same name have different targets and
// do not compare equal; to remove a handler from an event, keep the delegate that was added.
extern "C" System_Action_t* SkarrowTests_AdEventProbe_Plain(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_Plain);
    return AdProbeHandler<System_Action_t>(QORV_CLASS("System.Action"),
                                           NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
                                           QORV_METHOD("SkarrowTests.AdEventProbe::OnPlain"));
}

extern "C" System_Action_1_String_t* SkarrowTests_AdEventProbe_Text(QorvString* name,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_Text);
    return AdProbeHandler<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"),
                                                    NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
                                                    QORV_METHOD("SkarrowTests.AdEventProbe::OnText"));
}

extern "C" System_Action_1_Boolean_t* SkarrowTests_AdEventProbe_Flag(QorvString* name,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_Flag);
    return AdProbeHandler<System_Action_1_Boolean_t>(
        QORV_CLASS("System.Action<System.Boolean>"),
        NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
        QORV_METHOD("SkarrowTests.AdEventProbe::OnFlag"));
}

// Leaves the same entry as a delegate from Plain, so only the name shows in the record which of
// the two ran.
extern "C" System_Action_t* SkarrowTests_AdEventProbe_Throwing(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_Throwing);
    return AdProbeHandler<System_Action_t>(QORV_CLASS("System.Action"),
                                           NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
                                           QORV_METHOD("SkarrowTests.AdEventProbe::OnThrow"));
}

// OnText also serves the other handler types here that pass one string. The entry does not show
// the delegate type, so handlers of different plugins need different names to be told apart.
extern "C" Skarrow_FlurryAdsPluginHandler_t* SkarrowTests_AdEventProbe_Flurry(QorvString* name,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_Flurry);
    return AdProbeHandler<Skarrow_FlurryAdsPluginHandler_t>(
        QORV_CLASS("Skarrow.FlurryAdsPluginHandler"),
        NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
        QORV_METHOD("SkarrowTests.AdEventProbe::OnText"));
}

extern "C" Skarrow_InmobiAdHandler_t* SkarrowTests_AdEventProbe_Inmobi(QorvString* name,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_Inmobi);
    return AdProbeHandler<Skarrow_InmobiAdHandler_t>(
        QORV_CLASS("Skarrow.InmobiAdHandler"), NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
        QORV_METHOD("SkarrowTests.AdEventProbe::OnText"));
}

extern "C" Skarrow_ChartboostBridgeHandler_t* SkarrowTests_AdEventProbe_Chartboost(QorvString* name,
                                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_Chartboost);
    return AdProbeHandler<Skarrow_ChartboostBridgeHandler_t>(
        QORV_CLASS("Skarrow.ChartboostBridgeHandler"),
        NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
        QORV_METHOD("SkarrowTests.AdEventProbe::OnText"));
}

// Reads the plugin's connected state while the callback runs, so the entry shows whether that
// state was already set when the handler was called. Name "a" and text "x" give "a(x:connected);"
// or "a(x:unconnected);".
extern "C" void SkarrowTests_AdEventProbe_OnTapjoyConnect(Probe* self, QorvString* text, const QorvMethod*)
{
    const bool connected = Skarrow_TapjoyPlugin_IsConnected(nullptr);
    SkarrowTestRecord::Calls() += AdProbeText(qorv::codegen::NullCheck(self)->name) + "(" + AdProbeText(text) +
                                  (connected ? ":connected" : ":unconnected") + ");";
}

extern "C" Skarrow_TapjoyTextHandler_t* SkarrowTests_AdEventProbe_TapjoyText(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_TapjoyText);
    return AdProbeHandler<Skarrow_TapjoyTextHandler_t>(QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                       NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
                                                       QORV_METHOD("SkarrowTests.AdEventProbe::OnText"));
}

extern "C" Skarrow_TapjoyNoticeHandler_t* SkarrowTests_AdEventProbe_TapjoyNotice(QorvString* name,
                                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_TapjoyNotice);
    return AdProbeHandler<Skarrow_TapjoyNoticeHandler_t>(QORV_CLASS("Skarrow.TapjoyNoticeHandler"),
                                                         NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
                                                         QORV_METHOD("SkarrowTests.AdEventProbe::OnPlain"));
}

// Same delegate type as TapjoyText, but bound to the method that also records the connected state.
extern "C" Skarrow_TapjoyTextHandler_t* SkarrowTests_AdEventProbe_TapjoyConnect(QorvString* name,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_AdEventProbe_TapjoyConnect);
    return AdProbeHandler<Skarrow_TapjoyTextHandler_t>(QORV_CLASS("Skarrow.TapjoyTextHandler"),
                                                       NewAdProbe(QORV_CLASS("SkarrowTests.AdEventProbe"), name),
                                                       QORV_METHOD("SkarrowTests.AdEventProbe::OnTapjoyConnect"));
}
