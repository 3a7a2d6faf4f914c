// SkarrowTests.ScriptedVideoProvider and SkarrowTests.NumberProbe (VideoProviders.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/VideoAdProvider.h"
#include "SkarrowTests/VideoProbe.h"
#include "SkarrowTests/ScriptedVideoProvider.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/VideoProviders.usages.h"

using Scripted = SkarrowTests_ScriptedVideoProvider_t;

namespace
{
// Plays a video provider whose answers are set through fields, and writes the calls made on it
// into one shared text record. Operations such as load and show append the provider's name and the
// operation; they raise no events themselves. A test raises those through the Report methods,
// which go to the provider base. The probes at the end are named delegate targets that write to
// the same record, so provider calls and callbacks appear there in the order they happened.
std::string ScriptedName(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Appends name, operation and a semicolon: a provider named "A" that is shown adds "A.show;", and
// one without a name adds "null.show;". The null check on self happens here, and callers rely on
// it.
void RecordScripted(Scripted* self, const char* operation)
{
    SkarrowTestRecord::Calls() += ScriptedName(qorv::codegen::NullCheck(self)->name) + "." + operation + ";";
}

// The cast does not adjust the pointer, so it holds only while the base's fields lie at the start
// of the scripted type.
Skarrow_VideoAdProvider_t* Base(Scripted* self)
{
    return reinterpret_cast<Skarrow_VideoAdProvider_t*>(self);
}
} // namespace

// The base constructor runs first, then the script is filled in. By default the provider
// initializes, may be used when restricted and reports a successful show, so a test changes only
// the answer it wants to differ.
extern "C" void SkarrowTests_ScriptedVideoProvider_ctor(Scripted* self, QorvString* name, int32_t priority,
                                                        int32_t weight, const QorvMethod*)
{
    Skarrow_VideoAdProvider_ctor(Base(qorv::codegen::NullCheck(self)), nullptr);
    self->name = name;
    self->priority = priority;
    self->weight = weight;
    self->initializes = true;
    self->allowedWhenRestricted = true;
    self->showResult = true;
}

extern "C" bool SkarrowTests_ScriptedVideoProvider_get_IsInitialized(Scripted* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->initialized;
}

extern "C" bool SkarrowTests_ScriptedVideoProvider_get_AllowedWhenRestricted(Scripted* self,
                                                                             const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->allowedWhenRestricted;
}

extern "C" bool SkarrowTests_ScriptedVideoProvider_Initialize(Scripted* self, const QorvMethod*)
{
    // This call also checks self for null, so it has to stay ahead of the direct field accesses
    // below.
    RecordScripted(self, "initialize");
    // The state follows the script on every call: if initializes is turned off after a success,
    // the next call sets initialized back to false.
    self->initialized = self->initializes;
    return self->initialized;
}

// Records the call and gives the scripted answer. No started, closed or rewarded event follows
// unless the test reports it.
extern "C" bool SkarrowTests_ScriptedVideoProvider_Show(Scripted* self, const QorvMethod*)
{
    RecordScripted(self, "show");
    return self->showResult;
}

extern "C" void SkarrowTests_ScriptedVideoProvider_CancelLoad(Scripted* self, const QorvMethod*)
{
    RecordScripted(self, "cancel");
}

extern "C" bool SkarrowTests_ScriptedVideoProvider_get_NeedsPreparation(Scripted* self, const QorvMethod*)
{
    // Not among the values the constructor sets, so a test that wants the prepare step turns it on
    // itself.
    return qorv::codegen::NullCheck(self)->needsPreparation;
}

extern "C" void SkarrowTests_ScriptedVideoProvider_Prepare(Scripted* self, const QorvMethod*)
{
    RecordScripted(self, "prepare");
}

// Only notes the request. The outcome comes when the test calls ReportLoaded, ReportFailed or
// ReportUnavailable, which lets it choose the moment and the order.
extern "C" void SkarrowTests_ScriptedVideoProvider_Load(Scripted* self, const QorvMethod*)
{
    RecordScripted(self, "load");
}

extern "C" QorvString* SkarrowTests_ScriptedVideoProvider_get_Name(Scripted* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->name;
}

extern "C" void SkarrowTests_ScriptedVideoProvider_set_Name(Scripted* self, QorvString* value,
                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = value;
}

extern "C" int32_t SkarrowTests_ScriptedVideoProvider_get_Weight(Scripted* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->weight;
}

extern "C" void SkarrowTests_ScriptedVideoProvider_set_Weight(Scripted* self, int32_t value,
                                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->weight = value;
}

extern "C" int32_t SkarrowTests_ScriptedVideoProvider_get_Priority(Scripted* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->priority;
}

extern "C" void SkarrowTests_ScriptedVideoProvider_set_Priority(Scripted* self, int32_t value,
                                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->priority = value;
}

extern "C" void SkarrowTests_ScriptedVideoProvider_OnPause(Scripted* self, const QorvMethod*)
{
    RecordScripted(self, "pause");
}

extern "C" void SkarrowTests_ScriptedVideoProvider_OnResume(Scripted* self, const QorvMethod*)
{
    RecordScripted(self, "resume");
}

// Like the other Report methods, this hands over to the base's raise function and writes nothing
// to the record itself.
extern "C" void SkarrowTests_ScriptedVideoProvider_ReportLoaded(Scripted* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseLoadedEvent(Base(self), nullptr);
}

// The error text goes on unchanged, null included.
extern "C" void SkarrowTests_ScriptedVideoProvider_ReportFailed(Scripted* self, QorvString* error,
                                                                const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseFailedEvent(Base(self), error, nullptr);
}

extern "C" void SkarrowTests_ScriptedVideoProvider_ReportUnavailable(Scripted* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseUnavailableEvent(Base(self), nullptr);
}

extern "C" void SkarrowTests_ScriptedVideoProvider_ReportStarted(Scripted* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseStartedEvent(Base(self), nullptr);
}

extern "C" void SkarrowTests_ScriptedVideoProvider_ReportClosed(Scripted* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseClosedEvent(Base(self), nullptr);
}

extern "C" void SkarrowTests_ScriptedVideoProvider_ReportRewarded(Scripted* self, const QorvMethod*)
{
    Skarrow_VideoAdProvider_RaiseRewardedEvent(Base(self), nullptr);
}

namespace
{
using Probe = SkarrowTests_VideoProbe_t;

// Sets the name directly instead of calling SkarrowTests_VideoProbe_ctor, which does the same
// single assignment. Anything added to that constructor has to be added here too.
Probe* NewVideoProbe(QorvClass* probeClass, QorvString* name)
{
    auto* probe = qorv::codegen::New<Probe>(probeClass);
    probe->name = name;
    return probe;
}

// Builds a delegate of type D that calls the target on the probe. The casts check nothing, so D,
// the class handle and the parameters of the target method have to agree.
template <class D> D* VideoProbeHandler(QorvClass* delegateClass, Probe* probe, const QorvMethod* target)
{
    auto* handler = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(probe), target);
    return handler;
}
} // namespace

extern "C" void SkarrowTests_VideoProbe_ctor(Probe* self, QorvString* name, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->name = name;
}

// A probe named "n" called with 5 appends "n(5);".
extern "C" void SkarrowTests_VideoProbe_OnNumber(Probe* self, int32_t value, const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        ScriptedName(qorv::codegen::NullCheck(self)->name) + "(" + std::to_string(value) + ");";
}

// Leaves the provider out of the record: a probe named "n" appends just "n;", whichever provider
// raised the event.
extern "C" void SkarrowTests_VideoProbe_OnProvider(Probe* self, Skarrow_VideoAdProvider_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += ScriptedName(qorv::codegen::NullCheck(self)->name) + ";";
}

// Records the text but not the provider. A null text is written as "null", so "n(null);" can also
// come from a text that reads "null".
extern "C" void SkarrowTests_VideoProbe_OnProviderText(Probe* self, Skarrow_VideoAdProvider_t*,
                                                       QorvString* text, const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        ScriptedName(qorv::codegen::NullCheck(self)->name) + "(" + ScriptedName(text) + ");";
}

// Makes a new probe on every call and returns only the delegate, which has the probe as its
// target. The name is what tells the handlers apart in the record.
extern "C" System_Action_1_Int32_t* SkarrowTests_VideoProbe_Number(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_VideoProbe_Number);
    return VideoProbeHandler<System_Action_1_Int32_t>(
        QORV_CLASS("System.Action<System.Int32>"), NewVideoProbe(QORV_CLASS("SkarrowTests.VideoProbe"), name),
        QORV_METHOD("SkarrowTests.VideoProbe::OnNumber"));
}

extern "C" System_Action_1_Skarrow_VideoAdProvider_t*
SkarrowTests_VideoProbe_Provider(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_VideoProbe_Provider);
    return VideoProbeHandler<System_Action_1_Skarrow_VideoAdProvider_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider>"),
        NewVideoProbe(QORV_CLASS("SkarrowTests.VideoProbe"), name),
        QORV_METHOD("SkarrowTests.VideoProbe::OnProvider"));
}

// The form for events that carry a provider and a text, such as an error message.
extern "C" System_Action_2_Skarrow_VideoAdProvider_String_t*
SkarrowTests_VideoProbe_ProviderText(QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_VideoProbe_ProviderText);
    return VideoProbeHandler<System_Action_2_Skarrow_VideoAdProvider_String_t>(
        QORV_CLASS("System.Action<Skarrow.VideoAdProvider,System.String>"),
        NewVideoProbe(QORV_CLASS("SkarrowTests.VideoProbe"), name),
        QORV_METHOD("SkarrowTests.VideoProbe::OnProviderText"));
}
