// The managed members of the audio clip and source (Audio.decl): the entry points through which the
// engine asks a script-fed clip for samples and tells it of a seek, and Play without a delay.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioSource.h"

// The engine copies the filled array back only when no exception escaped this call.
extern "C" void VexelEngine_AudioClip_InvokePCMReaderCallback_Internal(VexelEngine_AudioClip_t* self,
                                                                       QorvArray* data, const QorvMethod*)
{
    if (auto* callback = qorv::codegen::NullCheck(self)->m_PCMReaderCallback)
        VexelEngine_AudioClip_PCMReaderCallback_Invoke(callback, data, nullptr);
}

extern "C" void VexelEngine_AudioClip_InvokePCMSetPositionCallback_Internal(VexelEngine_AudioClip_t* self,
                                                                            int32_t position,
                                                                            const QorvMethod*)
{
    if (auto* callback = qorv::codegen::NullCheck(self)->m_PCMSetPositionCallback)
        VexelEngine_AudioClip_PCMSetPositionCallback_Invoke(callback, position, nullptr);
}

extern "C" void VexelEngine_AudioSource_Play_Managed(VexelEngine_AudioSource_t* self, const QorvMethod*)
{
    VexelEngine_AudioSource_Play_UInt64_Wrapper(self, 0, nullptr);
}

// The delegates and the name are set before the clip's sound is made, which may call the reader
// (a clip read whole is read now); a reader that destroys the clip leaves a dead wrapper, which
// is answered as null.
extern "C" VexelEngine_AudioClip_t* VexelEngine_AudioClip_Create(
    QorvString* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream,
    VexelEngine_AudioClip_PCMReaderCallback_t* pcmreader,
    VexelEngine_AudioClip_PCMSetPositionCallback_t* pcmsetposition, const QorvMethod*)
{
    VexelEngine_AudioClip_t* clip = VexelEngine_AudioClip_Construct_Internal_Wrapper(nullptr);
    if (clip == nullptr)
        return nullptr;
    clip->m_PCMReaderCallback = pcmreader;
    clip->m_PCMSetPositionCallback = pcmsetposition;
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(clip), name, nullptr);
    if (!VexelEngine_AudioClip_Init_Internal_Wrapper(clip, lengthSamples, channels, frequency, stream, nullptr))
    {
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object_Boolean_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(clip), false, nullptr);
        return nullptr;
    }
    return clip->m_NativePtr != 0 ? clip : nullptr;
}
