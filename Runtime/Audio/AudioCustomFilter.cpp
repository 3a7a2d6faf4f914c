#include "Runtime/Audio/AudioCustomFilter.h"
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

std::atomic<void (*)(AudioCustomFilter& filter)> AudioCustomFilter::s_AfterScriptForTesting{nullptr};

namespace
{
void ReportFilter(int32_t result, int line, const char* call, int32_t instanceID)
{
    ReportAudioKitResult(kAudioCustomFilterReportPath, result, line, call, instanceID);
}

bool ScriptFilterAudioOff()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr;
}

// The filter array's length: one kit buffer of the larger of the output and input channel counts.
int32_t FilterArrayLength(System& system)
{
    uint32_t length = 0;
    system.getDSPBufferSize(&length, nullptr);
    int32_t outputs = 0, inputs = 0;
    system.getSoftwareFormat(nullptr, nullptr, &outputs, &inputs, nullptr, nullptr);
    return int32_t(length) * std::max(outputs, inputs);
}

// A thread other than the main one is attached to the script runtime for the read.
class FilterThreadAttachment
{
public:
    FilterThreadAttachment() : m_Needed(!CurrentThread::IsMainThread())
    {
        m_Attached = !m_Needed || Scripting::AttachCurrentThread() != nullptr;
    }
    ~FilterThreadAttachment()
    {
        if (m_Needed && m_Attached)
            Scripting::DetachCurrentThread();
    }
    FilterThreadAttachment(const FilterThreadAttachment&) = delete;
    FilterThreadAttachment& operator=(const FilterThreadAttachment&) = delete;
    bool CanCallScripts() const { return m_Attached; }

private:
    bool m_Needed;
    bool m_Attached = false;
};

// The records by handle (handle = index + 1); main thread.
class AudioBehaviourFilters : public IAudioBehaviourFilters
{
public:
    int32_t CreateFilter(CilBehaviour& behaviour) override
    {
        if (ScriptFilterAudioOff())
            return 0;
        AudioCustomFilter* filter = new AudioCustomFilter(behaviour);
        for (size_t i = 0; i < m_Filters.size(); ++i)
            if (m_Filters[i] == nullptr)
            {
                m_Filters[i] = filter;
                return int32_t(i + 1);
            }
        m_Filters.push_back(filter);
        return int32_t(m_Filters.size());
    }
    void SetBypass(int32_t handle, bool bypass) override
    {
        if (AudioCustomFilter* filter = Find(handle))
            filter->SetEnabled(!bypass);
    }
    void ReleaseFilter(int32_t handle) override
    {
        AudioCustomFilter* filter = Find(handle);
        if (filter == nullptr)
            return;
        m_Filters[size_t(handle - 1)] = nullptr;
        delete filter;
    }
    AudioCustomFilter* Find(int32_t handle) const
    {
        return handle > 0 && size_t(handle) <= m_Filters.size() ? m_Filters[size_t(handle - 1)] : nullptr;
    }
    void ReleaseDSPs()
    {
        for (AudioCustomFilter* filter : m_Filters)
            if (filter != nullptr && filter->GetDSP() != nullptr)
            {
                filter->GetDSP()->getBypass(&filter->m_SavedBypassState);
                filter->Release();
            }
    }
    AudioCustomFilter* FindByDSP(DSP* dsp) const
    {
        for (AudioCustomFilter* filter : m_Filters)
            if (filter != nullptr && dsp != nullptr && filter->GetDSP() == dsp)
                return filter;
        return nullptr;
    }

private:
    std::vector<AudioCustomFilter*> m_Filters;
};

AudioBehaviourFilters s_Filters;
} // namespace

IAudioBehaviourFilters& GetAudioBehaviourFilters()
{
    return s_Filters;
}

void ReleaseAudioCustomFilterDSPs()
{
    s_Filters.ReleaseDSPs();
}

AudioCustomFilter* GetScriptAudioFilter(Vexel::Component& component, bool create)
{
    if (!component.Is<CilBehaviour>())
        return nullptr;
    CilBehaviour& behaviour = static_cast<CilBehaviour&>(component);
    const int32_t handle =
        create ? behaviour.GetOrCreateAudioFilterHandle() : behaviour.GetAudioFilterHandle();
    return s_Filters.Find(handle);
}

AudioCustomFilter* AudioCustomFilterOfDSP(DSP* dsp)
{
    return s_Filters.FindByDSP(dsp);
}

AudioCustomFilter::AudioCustomFilter(CilBehaviour& behaviour)
    : m_BehaviourID(behaviour.GetInstanceID()), m_Method(behaviour.GetAudioFilterReadMethod())
{
    m_ObjectHandle = Scripting::NewGCHandle(behaviour.GetCachedScriptingObject());
    m_Enabled.store(behaviour.GetEnabled(), std::memory_order_release);
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Release();
    Scripting::FreeGCHandle(m_ObjectHandle);
}

void AudioCustomFilter::CreateDSP()
{
    if (ScriptFilterAudioOff() || m_DSP != nullptr)
        return;
    // The cache of the manager whose kit runs now (no read runs while there is no DSP).
    AudioManager& manager = GetAudioManager();
    m_Buffers = &manager.GetScriptAudioBuffers();
    m_Buffers->ReallocateForFilters(FilterArrayLength(*manager.GetKitSystem()));
    DSPDescription description;
    description.channels = 0;
    description.read = &ReadCallback;
    // The script may call the audio code, which calls the kit.
    description.readWithoutLock = true;
    description.userData = this;
    ReportFilter(GetAudioManager().GetKitSystem()->createDSP(&description, &m_DSP), __LINE__,
                 "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)", m_BehaviourID);
    if (m_DSP == nullptr)
        return;
    m_DSP->setUserData(this);
    // The behaviour clears the bypass when it is enabled; a unit made anew after a kit restart
    // keeps the state its predecessor had.
    m_DSP->setBypass(m_Recreated ? m_SavedBypassState : true);
    m_Recreated = false;
}

DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::SetEnabled(bool enabled)
{
    m_Enabled.store(enabled, std::memory_order_release);
    if (m_DSP != nullptr)
        m_DSP->setBypass(!enabled);
}

void AudioCustomFilter::Release()
{
    if (m_DSP == nullptr)
        return;
    if (m_PlayingSourceID != 0)
    {
        Object* object = Object::IDToPointer(m_PlayingSourceID);
        m_PlayingSourceID = 0;
        if (object != nullptr && object->Is<AudioSource>())
            static_cast<AudioSource*>(object)->Stop(true);
    }
    // Waits for a read in flight on another thread (the kit's release waits for the block); from
    // inside the read itself the kit retires the unit, and the read looks the record up again.
    ReportFilter(m_DSP->release(), __LINE__, "m_DSP->release()", m_BehaviourID);
    m_DSP = nullptr;
    m_Recreated = true;
}

namespace
{
// The record still behind the behaviour of `behaviourID` after a script call on the main thread,
// which may have destroyed the behaviour, its record or its game object; null when it is gone.
// On another thread the record cannot go during the read: its release waits for the kit's block,
// and the script there cannot destroy objects (those bindings raise off the main thread).
AudioCustomFilter* FilterAfterScript(AudioCustomFilter* filter, int32_t behaviourID)
{
    if (!CurrentThread::IsMainThread())
        return filter;
    Object* object = Object::IDToPointer(behaviourID);
    if (object == nullptr || !object->Is<CilBehaviour>())
        return nullptr;
    return GetScriptAudioFilter(*static_cast<CilBehaviour*>(object), false) == filter ? filter : nullptr;
}
} // namespace

Result AudioCustomFilter::ReadCallback(DSPState* state, float* in, float* out, uint32_t length,
                                       int32_t inChannels, int32_t outChannels)
{
    AudioCustomFilter* filter =
        state != nullptr ? static_cast<AudioCustomFilter*>(state->pluginData) : nullptr;
    if (filter == nullptr || !filter->m_Enabled.load(std::memory_order_acquire) ||
        filter->m_Buffers == nullptr || in == nullptr || out == nullptr || inChannels <= 0 ||
        outChannels <= 0)
        return kOK;
    // Everything the read needs after the script, copied before it.
    const int32_t behaviourID = filter->m_BehaviourID;
    const ScriptingMethodRef method = filter->m_Method;
    ScriptAudioBuffers& buffers = *filter->m_Buffers;
    filter->m_InCallback.store(true, std::memory_order_release);
    {
        FilterThreadAttachment attachment;
        if (attachment.CanCallScripts())
        {
            QorvObject* target = Scripting::GetGCHandleTarget(filter->m_ObjectHandle);
            const int32_t count = int32_t(length) * inChannels;
            QorvArray* data = nullptr;
            float* samples = nullptr;
            {
                // Only while the array is taken and filled: the script may take other locks (the
                // object lock among them) that a thread holding those may want this one after.
                std::lock_guard<std::mutex> lock(buffers.FilterMutex());
                data = buffers.GetFilterBuffer(count);
                if (count > 0)
                {
                    samples = static_cast<float*>(Scripting::GetArrayElementAddress(data, 0, sizeof(float)));
                    std::memcpy(samples, in, size_t(count) * sizeof(float));
                }
            }
            if (target != nullptr && !method.IsNull())
            {
                ScriptingInvocation invocation(target, ScriptingMethodHandle{method.method, method.tag});
                invocation.AddArray(data);
                invocation.AddInt(inChannels);
                invocation.objectInstanceIDContextForException = behaviourID;
                QorvException* exception = nullptr;
                invocation.Invoke(&exception);
                filter = FilterAfterScript(filter, behaviourID);
                if (filter == nullptr)
                    return kOK; // the record went with its behaviour: the kit drops the output
                if (auto hook = s_AfterScriptForTesting.load(std::memory_order_acquire))
                    hook(*filter);
                if (exception == nullptr && count > 0)
                {
                    const int32_t shared = std::min(inChannels, outChannels);
                    for (uint32_t frame = 0; frame < length; ++frame)
                    {
                        const float* from = samples + size_t(frame) * size_t(inChannels);
                        float* to = out + size_t(frame) * size_t(outChannels);
                        std::memcpy(to, from, size_t(shared) * sizeof(float));
                        std::fill(to + shared, to + outChannels, 0.0f);
                    }
                }
            }
        }
    }
    filter->m_InCallback.store(false, std::memory_order_release);
    return kOK;
}
