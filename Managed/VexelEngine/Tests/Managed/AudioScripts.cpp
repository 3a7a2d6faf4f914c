// Bodies of EngineTests.AudioAnswers (AudioScripts.decl): delegates over its recording methods.
#include <string>
#include "EngineTests/AudioAnswers.h"
#include "EngineTests/AudioScripts.usages.h"
#include "EngineTests/HalvingFilter.h"
#include "EngineTests/HookedFilter.h"
#include "EngineTests/ThrowingFilter.h"
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/Tests/Managed/DelegateOver.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSettings.h"

// Supplies the audio callbacks that tests hand to the engine and keeps a trace of how they were
// called. Factory methods wrap the static On methods in delegates; those methods append texts to
// this list and run an optional hook. The filter bodies instead count their calls in
// AudioFilterReads and change or pass on the sample array. This state is process-wide and is not
// cleared here.
std::vector<std::string>& AudioAnswers()
{
    static std::vector<std::string> answers;
    return answers;
}

// Optional; OnRead runs it before touching the array.
std::function<void()>& PCMReadHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void(int32_t position)>& PCMSetPositionHook()
{
    static std::function<void(int32_t)> hook;
    return hook;
}

std::function<void(QorvObject* filter, QorvArray* data, int32_t channels)>& AudioFilterHook()
{
    static std::function<void(QorvObject*, QorvArray*, int32_t)> hook;
    return hook;
}

// Holds the array references themselves, not copies of the samples, so a test can tell whether two
// reads were given the same array.
std::vector<QorvArray*>& PCMReadArrays()
{
    static std::vector<QorvArray*> arrays;
    return arrays;
}

// The combined delegate invokes its targets in the order they were combined, so one change
// notification records "first ..." and then "second ...".
extern "C" VexelEngine_AudioSettings_AudioConfigurationChangeHandler_t*
EngineTests_AudioAnswers_FirstThenSecond(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_AudioAnswers_FirstThenSecond);
    QorvClass* handler = QORV_CLASS("VexelEngine.AudioSettings/AudioConfigurationChangeHandler");
    auto* first = DelegateOver(handler, QORV_METHOD("EngineTests.AudioAnswers::OnFirst"),
                               &VexelEngine_AudioSettings_AudioConfigurationChangeHandler_ctor);
    auto* second = DelegateOver(handler, QORV_METHOD("EngineTests.AudioAnswers::OnSecond"),
                                &VexelEngine_AudioSettings_AudioConfigurationChangeHandler_ctor);
    return reinterpret_cast<VexelEngine_AudioSettings_AudioConfigurationChangeHandler_t*>(
        qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(first),
                                        reinterpret_cast<QorvDelegate*>(second)));
}

// Returns a reader that fills the whole array it is given with 0.5.
extern "C" VexelEngine_AudioClip_PCMReaderCallback_t*
EngineTests_AudioAnswers_HalfFill(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_AudioAnswers_HalfFill);
    return DelegateOver(QORV_CLASS("VexelEngine.AudioClip/PCMReaderCallback"),
                        QORV_METHOD("EngineTests.AudioAnswers::OnRead"),
                        &VexelEngine_AudioClip_PCMReaderCallback_ctor);
}

extern "C" VexelEngine_AudioClip_PCMSetPositionCallback_t*
EngineTests_AudioAnswers_RecordPosition(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_AudioAnswers_RecordPosition);
    return DelegateOver(QORV_CLASS("VexelEngine.AudioClip/PCMSetPositionCallback"),
                        QORV_METHOD("EngineTests.AudioAnswers::OnSetPosition"),
                        &VexelEngine_AudioClip_PCMSetPositionCallback_ctor);
}

extern "C" void EngineTests_AudioAnswers_OnFirst(bool deviceWasChanged, const QorvMethod*)
{
    AudioAnswers().push_back(std::string("first ") + (deviceWasChanged ? "true" : "false"));
}

extern "C" void EngineTests_AudioAnswers_OnSecond(bool deviceWasChanged, const QorvMethod*)
{
    AudioAnswers().push_back(std::string("second ") + (deviceWasChanged ? "true" : "false"));
}

extern "C" void EngineTests_AudioAnswers_OnRead(QorvArray* data, const QorvMethod*)
{
    // Runs before the fill and the record, so a hook that raises leaves neither samples nor an
    // entry behind.
    if (PCMReadHook())
        PCMReadHook()();
    const int32_t count = qorv::codegen::ArrayLength(data);
    // Covers the array's full length; an empty array skips the loop and is still recorded as "read
    // 0".
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<float>(data, i) = 0.5f;
    AudioAnswers().push_back("read " + std::to_string(count));
    PCMReadArrays().push_back(data);
}

extern "C" void EngineTests_AudioAnswers_OnSetPosition(int32_t position, const QorvMethod*)
{
    // Recorded before the hook, the reverse of OnRead, so the entry remains even if the hook
    // raises.
    AudioAnswers().push_back("position " + std::to_string(position));
    if (PCMSetPositionHook())
        PCMSetPositionHook()(position);
}

// The fields are updated with atomic operations, so filters can report from another thread while a
// test polls them. Initialising a local static is thread-safe too.
AudioFilterReadRecord& AudioFilterReads()
{
    static AudioFilterReadRecord record;
    return record;
}

// Scales each sample in place, so 0.8 becomes 0.4. The loop runs over the array length and does
// not depend on the channel count.
extern "C" void EngineTests_HalvingFilter_OnAudioFilterRead(EngineTests_HalvingFilter_t*, QorvArray* data,
                                                            int32_t channels, const QorvMethod*)
{
    const int32_t count = qorv::codegen::ArrayLength(data);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<float>(data, i) *= 0.5f;
    // Stored before the counter is raised, so a thread that sees the new count also sees the
    // channel number belonging to it.
    AudioFilterReads().channels.store(channels);
    AudioFilterReads().calls.fetch_add(1);
}

// Overwrites the samples with 9.0 before raising, a value easy to recognise if the failed filter's
// output were used.
extern "C" void EngineTests_ThrowingFilter_OnAudioFilterRead(EngineTests_ThrowingFilter_t*, QorvArray* data,
                                                             int32_t, const QorvMethod*)
{
    const int32_t count = qorv::codegen::ArrayLength(data);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<float>(data, i) = 9.0f;
    // Counted before the throw, as nothing after it would run.
    AudioFilterReads().calls.fetch_add(1);
    qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("the filter failed"));
}

// Leaves samples and the channel record alone; what happens to the data is up to the hook, which
// also gets the filter object to tell instances apart.
extern "C" void EngineTests_HookedFilter_OnAudioFilterRead(EngineTests_HookedFilter_t* self, QorvArray* data,
                                                          int32_t channels, const QorvMethod*)
{
    AudioFilterReads().calls.fetch_add(1);
    // Calling an empty std::function would throw, so the filter just counts when no hook is set.
    if (AudioFilterHook())
        AudioFilterHook()(&self->object, data, channels);
}
