// Bodies of the internal calls of VexelEngine.AudioClip and VexelEngine.AudioSource over the audio
// module's operations (AudioBindings.h), and the PCM protocol of script-fed clips.
#include "Runtime/Cil/Bindings/AudioBindings.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";

// The mutex is made on first use and never deleted, so a thread that still reads the table while
// static objects are being destroyed finds it alive.
Mutex& TableMutex()
{
    static Mutex* mutex = new Mutex();
    return *mutex;
}
// Both variables are read and written under TableMutex. The flag tells a filled table from the
// default one, whose entries may be null.
AudioScriptingClasses s_Table;
bool s_TableBuilt = false;

// Looks everything up into a local table first and takes the lock just to publish it, so readers
// on other threads get either the previous table or the complete new one, and the lookups run
// without the mutex held.
void BuildAudioScriptingClasses()
{
    AudioScriptingClasses table;
    table.audioClipInvokePCMReaderCallbackInternal = Scripting::FindMethodRequired(
        kEngineAssembly, "VexelEngine", "AudioClip", "InvokePCMReaderCallback_Internal");
    table.audioClipInvokePCMSetPositionCallbackInternal = Scripting::FindMethodRequired(
        kEngineAssembly, "VexelEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal");
    table.audioSettingsInvokeOnAudioConfigurationChanged = Scripting::FindMethodRequired(
        kEngineAssembly, "VexelEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged");
    // Looked up as optional, unlike the three methods above: an assembly without this class does
    // not count as an error.
    table.webCamDevice = Scripting::FindClassOptional(kEngineAssembly, "VexelEngine", "WebCamDevice");
    Mutex::AutoLock lock(TableMutex());
    s_Table = table;
    s_TableBuilt = true;
}

// Puts the table back to its unbuilt state. The next GetAudioScriptingClasses on the main thread
// looks everything up again; other threads receive empty entries until then.
void ClearAudioScriptingClasses()
{
    Mutex::AutoLock lock(TableMutex());
    s_Table = AudioScriptingClasses{};
    s_TableBuilt = false;
}

// The audio module for the body `name`; raises the main-thread error on any other thread (a
// script audio filter or PCM reader on the mixer thread) before engine state is touched.
IAudioScripting& Module(const char* name)
{
    // The thread test has to come before the service is fetched. The name goes into the error
    // text, so a script author sees which member was called from the wrong thread.
    if (!CurrentThread::IsMainThread())
        Scripting::RaiseVexelException(AudioBindingTexts::kMainThreadOnlyError, name);
    // The audio service is optional in the engine's services, so its pointer passes through
    // RaiseIfNull before it is dereferenced.
    return *Scripting::RaiseIfNull(GetEngineServices().audioScripting);
}

// For bodies that need a live object. The result is dereferenced without a test here, which relies
// on the conversion to raise for a null or destroyed wrapper; use GetCachedPointer where null is
// acceptable.
Object& Receiver(QorvObject* self)
{
    return *ScriptingWrapperToNativeObject(self);
}

// The source's instance id for a warning; 0 for a null or dead wrapper.
int32_t InstanceIDOf(QorvObject* self)
{
    const Object* object = ScriptingWrapper::GetCachedPointer(self);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The instance id ties the warning to its object. The file and line logged are those of this
// helper, whichever body calls it.
void Warn(const char* text, int32_t instanceID)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
}

// Holds a slot of the attachment table for a call from a thread other than the main thread.
class PCMThreadAttachment
{
public:
    // The need is recorded once, so that the destructor makes the same decision as the
    // constructor. On the main thread nothing is attached and nothing is detached.
    PCMThreadAttachment() : m_Needed(!CurrentThread::IsMainThread())
    {
        // Counts as attached when no attachment was needed; otherwise it depends on the attach
        // call, which can fail. Callers must ask CanCallScripts before they touch a managed
        // object.
        m_Attached = !m_Needed || Scripting::AttachCurrentThread() != nullptr;
    }
    ~PCMThreadAttachment()
    {
        // Detaches just what this object attached: a failed attach leaves nothing to undo, and the
        // main thread must stay attached.
        if (m_Needed && m_Attached)
            Scripting::DetachCurrentThread();
    }
    // A copy would detach the same thread a second time.
    PCMThreadAttachment(const PCMThreadAttachment&) = delete;
    PCMThreadAttachment& operator=(const PCMThreadAttachment&) = delete;
    bool CanCallScripts() const { return m_Attached; }

private:
    bool m_Needed;
    bool m_Attached = false;
};

// The clip of a sound record that is script-fed; null (logged) for a clip without script data.
Object* ScriptFedClip(const ScriptPCMSound& sound, const char* callback)
{
    IAudioScripting* audio = GetEngineServices().audioScripting;
    // The order of the tests matters: the clip is dereferenced in the last one, after both
    // pointers are known to be set. The error carries instance id 0 when there is no clip to name.
    if (sound.clip == nullptr || audio == nullptr || !audio->HasScriptData(*sound.clip))
    {
        FormatBuffer text(AudioBindingTexts::kNonLegacyClipError, callback);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError,
                   sound.clip != nullptr ? sound.clip->GetInstanceID() : 0);
        return nullptr;
    }
    return sound.clip;
}
} // namespace

void InvokeAudioConfigurationChangedInScripts(bool deviceWasChanged)
{
    // Works on a copy of the table, so the mutex is not held while script code runs.
    const AudioScriptingClasses table = GetAudioScriptingClasses();
    // The method is null when the table has not been built yet and this runs off the main thread,
    // or after the table was cleared; the notification is then dropped.
    if (table.audioSettingsInvokeOnAudioConfigurationChanged.method == nullptr)
        return;
    ScriptingInvocation invocation(table.audioSettingsInvokeOnAudioConfigurationChanged);
    invocation.AddBoolean(deviceWasChanged);
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
}

// Returns the table by value and builds it on the first call from the main thread. Other threads
// never trigger the build: they get what is there, possibly empty entries, and must test for null.
AudioScriptingClasses GetAudioScriptingClasses()
{
    {
        // The inner scope releases the mutex before the build, which locks it again to publish its
        // result.
        Mutex::AutoLock lock(TableMutex());
        if (s_TableBuilt || !CurrentThread::IsMainThread())
            return s_Table;
    }
    BuildAudioScriptingClasses();
    // Hands over both functions, so that the table can be refilled and emptied from outside along
    // with the other scripting class tables.
    Scripting::RegisterScriptingClassTable(&BuildAudioScriptingClasses, &ClearAudioScriptingClasses);
    Mutex::AutoLock lock(TableMutex());
    return s_Table;
}

// Identifies a sound record as one of a script-fed clip. It is computed once, on first use, and
// both PCM callbacks compare a record's tag with it before they use the other fields.
uint32_t ScriptPCMUserDataTag()
{
    static const uint32_t tag = ComputeCRC32("Skarrow script-fed audio clip");
    return tag;
}

// Fills the sound's buffer from the script: checks the record, attaches the thread if needed, lets
// the managed reader fill a float array, then copies that array out. Apart from a tag mismatch
// every path answers kPCMCallbackOk, script exceptions included.
int32_t ScriptPCMReadCallback(const ScriptPCMSound& sound, void* out, uint32_t bytes)
{
    if (sound.userDataTag != ScriptPCMUserDataTag())
        return kPCMReadTagError;
    // Checked before the thread is attached, so a record without a usable clip costs no
    // attachment.
    Object* clip = ScriptFedClip(sound, "PCMReaderCallback");
    if (clip == nullptr)
        return kPCMCallbackOk;
    // Lives until the function returns, which keeps the thread attached for the array, the call
    // and the copy below.
    PCMThreadAttachment attachment;
    if (!attachment.CanCallScripts())
    {
        // Zero bytes are 0.0f samples, so the sound plays silence while scripts cannot be called.
        std::memset(out, 0, bytes);
        return kPCMCallbackOk;
    }
    // The size arrives in bytes and the script works in floats: 4096 bytes make 1024 samples. The
    // division rounds down, so 3 bytes make 0 samples.
    const int32_t samples = int32_t(bytes / sizeof(float));
    // The record's buffers, when it has them, lend an array for this length and get it back below;
    // otherwise each call allocates a new managed array.
    QorvArray* data = sound.buffers != nullptr ? sound.buffers->TakeClipBuffer(samples)
                                               : Scripting::NewArray(qorv_defaults.singleClass, samples);
    ScriptingInvocation invocation(Scripting::GetOrCreateManagedObject(clip),
                                   "InvokePCMReaderCallback_Internal");
    invocation.AddArray(data);
    // Read before the call, since the clip may be gone afterwards.
    invocation.objectInstanceIDContextForException = clip->GetInstanceID();
    QorvException* exception = nullptr;
    // The script may destroy the clip: nothing below touches it.
    invocation.Invoke(&exception);
    // Copies after a call that raised nothing. The sample test keeps an empty array from being
    // asked for the address of its element 0.
    if (exception == nullptr && samples > 0)
        std::memcpy(out, Scripting::GetArrayElementAddress(data, 0, sizeof(float)),
                    size_t(samples) * sizeof(float));
    // Runs after an exception too, so each array taken from the buffers is returned.
    if (sound.buffers != nullptr)
        sound.buffers->GiveBackClipBuffer(data);
    return kPCMCallbackOk;
}

// Tells the script that the read position moved. It follows the same steps as the read callback,
// with its own tag error, but has no output to fill: when the thread cannot be attached the
// notification is skipped and the seek still counts as done.
int32_t ScriptPCMSetPositionCallback(const ScriptPCMSound& sound, int32_t position)
{
    if (sound.userDataTag != ScriptPCMUserDataTag())
        return kPCMSeekTagError;
    Object* clip = ScriptFedClip(sound, "PCMSetPositionCallback");
    if (clip == nullptr)
        return kPCMCallbackOk;
    PCMThreadAttachment attachment;
    if (!attachment.CanCallScripts())
        return kPCMCallbackOk;
    ScriptingInvocation invocation(Scripting::GetOrCreateManagedObject(clip),
                                   "InvokePCMSetPositionCallback_Internal");
    invocation.AddInt(position);
    invocation.objectInstanceIDContextForException = clip->GetInstanceID();
    QorvException* exception = nullptr;
    invocation.Invoke(&exception);
    return kPCMCallbackOk;
}

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{
    // The pattern of the plain bodies: Module checks the thread and finds the service, Receiver
    // unwraps the managed object, and the operation itself belongs to the audio module.
    float VexelEngine_AudioClip_get_length(QorvObject* self)
    {
        return Module("AudioClip.get_length").GetClipLength(Receiver(self));
    }

    // Makes the native clip and its wrapper without any format; length, channels and frequency
    // follow through Init_Internal. Both report a wrong thread under the name AudioClip.Create.
    QorvObject* VexelEngine_AudioClip_Construct_Internal()
    {
        return Scripting::GetOrCreateManagedObject(Module("AudioClip.Create").NewClip());
    }

    // The reader may destroy the clip while its sound is made: nothing of it is touched after.
    bool VexelEngine_AudioClip_Init_Internal(QorvObject* self, int32_t lengthSamples, int32_t channels,
                                             int32_t frequency, bool stream)
    {
        IAudioScripting& audio = Module("AudioClip.Create");
        return audio.InitScriptClip(Receiver(self), lengthSamples, channels, frequency, stream);
    }

    float VexelEngine_AudioSource_get_volume(QorvObject* self)
    {
        return Module("AudioSource.get_volume").GetVolume(Receiver(self));
    }

    void VexelEngine_AudioSource_set_volume(QorvObject* self, float value)
    {
        Module("AudioSource.set_volume").SetVolume(Receiver(self), value);
    }

    float VexelEngine_AudioSource_get_pitch(QorvObject* self)
    {
        return Module("AudioSource.get_pitch").GetPitch(Receiver(self));
    }

    // Infinite and NaN pitches are refused with a warning before the receiver is unwrapped.
    void VexelEngine_AudioSource_set_pitch(QorvObject* self, float value)
    {
        // Held in a local so that the thread check comes first, even for a value that is refused
        // below.
        IAudioScripting& audio = Module("AudioSource.set_pitch");
        // True for both infinities. The early return leaves the source's pitch as it was.
        if (std::isinf(value))
        {
            Warn(AudioBindingTexts::kInfinitePitchWarning, InstanceIDOf(self));
            return;
        }
        if (std::isnan(value))
        {
            Warn(AudioBindingTexts::kNaNPitchWarning, InstanceIDOf(self));
            return;
        }
        audio.SetPitch(Receiver(self), value);
    }

    float VexelEngine_AudioSource_get_time(QorvObject* self)
    {
        return Module("AudioSource.get_time").GetSecPosition(Receiver(self));
    }

    void VexelEngine_AudioSource_set_time(QorvObject* self, float value)
    {
        Module("AudioSource.set_time").SetSecPosition(Receiver(self), value);
    }

    int32_t VexelEngine_AudioSource_get_timeSamples(QorvObject* self)
    {
        return int32_t(Module("AudioSource.get_timeSamples").GetSamplePosition(Receiver(self)));
    }

    void VexelEngine_AudioSource_set_timeSamples(QorvObject* self, int32_t value)
    {
        // The module takes an unsigned position, so a negative value arrives as a large one: -1
        // becomes 4294967295.
        Module("AudioSource.set_timeSamples").SetSamplePosition(Receiver(self), uint32_t(value));
    }

    QorvObject* VexelEngine_AudioSource_get_clip(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(Module("AudioSource.get_clip").GetClip(Receiver(self)));
    }

    void VexelEngine_AudioSource_set_clip(QorvObject* self, QorvObject* clip)
    {
        IAudioScripting& audio = Module("AudioSource.set_clip");
        Object& source = Receiver(self);
        // The clip may be null, unlike the source: a null wrapper reaches the module as a null
        // clip instead of going through Receiver.
        audio.SetAudioClip(source, ScriptingWrapper::GetCachedPointer(clip));
    }

    // The delay counts samples at the mixer's output rate.
    void VexelEngine_AudioSource_Play(QorvObject* self, uint64_t delay)
    {
        IAudioScripting& audio = Module("AudioSource.Play");
        // Warns before the receiver is unwrapped, which is why the id comes from InstanceIDOf: it
        // answers 0 for a dead source, where Receiver would be the wrong tool.
        if (delay != 0)
            Warn(AudioBindingTexts::kDelayedPlayWarning, InstanceIDOf(self));
        Object& source = Receiver(self);
        const int32_t rate = audio.GetOutputSampleRate();
        // Turns samples into seconds: 22050 at a rate of 44100 gives 0.5. A rate of 0 or less
        // gives no delay and avoids the division.
        const double seconds = rate > 0 ? double(delay) / double(rate) : 0.0;
        audio.Play(source, seconds);
    }

    void VexelEngine_AudioSource_Stop(QorvObject* self)
    {
        Module("AudioSource.Stop").Stop(Receiver(self), true);
    }

    void VexelEngine_AudioSource_INTERNAL_CALL_Pause(QorvObject* self)
    {
        Module("AudioSource.Pause").Pause(Receiver(self));
    }

    void VexelEngine_AudioSource_INTERNAL_CALL_UnPause(QorvObject* self)
    {
        Module("AudioSource.UnPause").UnPause(Receiver(self));
    }

    bool VexelEngine_AudioSource_get_isPlaying(QorvObject* self)
    {
        return Module("AudioSource.get_isPlaying").IsPlaying(Receiver(self));
    }

    // A null or destroyed clip plays nothing and raises nothing.
    void VexelEngine_AudioSource_PlayOneShot(QorvObject* self, QorvObject* clip, float volumeScale)
    {
        IAudioScripting& audio = Module("AudioSource.PlayOneShot");
        // The source is unwrapped before the clip is tested, so a bad receiver is dealt with even
        // when the clip is null.
        Object& source = Receiver(self);
        Object* native = ScriptingWrapper::GetCachedPointer(clip);
        if (native == nullptr)
            return;
        audio.PlayOneShot(source, *native, volumeScale);
    }

    bool VexelEngine_AudioSource_get_loop(QorvObject* self)
    {
        return Module("AudioSource.get_loop").GetLoop(Receiver(self));
    }

    void VexelEngine_AudioSource_set_loop(QorvObject* self, bool value)
    {
        Module("AudioSource.set_loop").SetLoop(Receiver(self), value);
    }

    void VexelEngine_AudioSource_set_playOnAwake(QorvObject* self, bool value)
    {
        Module("AudioSource.set_playOnAwake").SetPlayOnAwake(Receiver(self), value);
    }

    void VexelEngine_AudioSource_set_spatialBlend(QorvObject* self, float value)
    {
        Module("AudioSource.set_spatialBlend").SetSpatialBlend(Receiver(self), value);
    }

    void VexelEngine_AudioSource_set_bypassEffects(QorvObject* self, bool value)
    {
        Module("AudioSource.set_bypassEffects").SetBypassEffects(Receiver(self), value);
    }

    // Handed on as given, like the distances and the roll-off mode below; this layer does no range
    // checks on them.
    void VexelEngine_AudioSource_set_priority(QorvObject* self, int32_t value)
    {
        Module("AudioSource.set_priority").SetPriority(Receiver(self), value);
    }

    void VexelEngine_AudioSource_set_minDistance(QorvObject* self, float value)
    {
        Module("AudioSource.set_minDistance").SetMinDistance(Receiver(self), value);
    }

    void VexelEngine_AudioSource_set_maxDistance(QorvObject* self, float value)
    {
        Module("AudioSource.set_maxDistance").SetMaxDistance(Receiver(self), value);
    }

    void VexelEngine_AudioSource_set_rolloffMode(QorvObject* self, int32_t value)
    {
        Module("AudioSource.set_rolloffMode").SetRolloffMode(Receiver(self), value);
    }
} // extern "C"
