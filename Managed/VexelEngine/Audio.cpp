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
