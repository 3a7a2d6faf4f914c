// Skarrow.PLIXTools (ComponentQueries.decl): UI sounds, played once on the audio source of the
// scene's listener at the toolkit's sound volume.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/PLIXTools.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/AudioListener.h"
#include "VexelEngine/AudioSource.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Time.h"
#include "Skarrow/PLIXToolsSound.usages.h"

namespace
{
// Both tests are needed: a living listener may still be switched off, and the engine is only asked
// about its state once the listener is known to be alive.
bool Active(VexelEngine_AudioListener_t* listener)
{
    return SkarrowTools::Alive(listener) &&
           Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(reinterpret_cast<VexelEngine_Behaviour_t*>(listener), nullptr);
}

// The cast relies on the caller: R must be the type that klass stands for. The result may still be
// dead, so the code below tests it again before use.
template <class R> R* Add(VexelEngine_GameObject_t* go, QorvClass* klass)
{
    return reinterpret_cast<R*>(VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(klass), nullptr));
}
} // namespace

extern "C" VexelEngine_AudioSource_t* Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip(VexelEngine_AudioClip_t* clip,
                                                                                      const QorvMethod*)
{
    return Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(clip, 1.0f, 1.0f, nullptr);
}

extern "C" VexelEngine_AudioSource_t* Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single(
    VexelEngine_AudioClip_t* clip, float volume, const QorvMethod*)
{
    return Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(clip, volume, 1.0f, nullptr);
}

extern "C" VexelEngine_AudioSource_t* Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(
    VexelEngine_AudioClip_t* clip, float volume, float pitch, const QorvMethod* method)
{
    // The steps run from cheap to costly: the repeat filter, then the volume, then the search for
    // a listener, and last the audio source on the listener's object. Null means that nothing was
    // played.
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single);
    auto* statics = Skarrow_PLIXTools_Statics(QORV_CLASS("Skarrow.PLIXTools"));
    const float now = VexelEngine_Time_get_unscaledTime_Wrapper(nullptr);
    // Drops a repeat of the last clip within 0.1 seconds of unscaled time. A dropped call leaves
    // the timestamp alone, so calls at 0.00, 0.04, 0.08 and 0.12 play the first and the last. Only
    // one clip is remembered, so A, B, A in quick succession all pass.
    if (statics->mLastClip == clip && now < statics->mLastTimestamp + 0.1f)
        return nullptr;
    // Recorded before the checks below, so a request that ends up silent still starts the 0.1
    // second window for its clip.
    statics->mLastClip = clip;
    statics->mLastTimestamp = now;
    volume *= Skarrow_PLIXTools_get_SoundVolume(nullptr);
    // Written as a negated comparison so that a NaN volume also ends here. A volume of 0.05 at a
    // toolkit volume of 0.1 gives 0.005 and is not played.
    if (!(volume > 0.01f) || !SkarrowTools::Alive(clip))
        return nullptr;
    QorvClass* listenerClass = QORV_CLASS("VexelEngine.AudioListener");
    // The listener is kept in the class statics, so the scene search runs only when the kept one
    // is dead or switched off.
    if (!Active(statics->mListener))
    {
        // The first active listener of the scene; a kept listener that is merely switched off
        // stays kept when there is none.
        QorvArray* all = VexelEngine_Object_FindObjectsOfType_System_Type_Wrapper(SkarrowUI::TypeOf(listenerClass), nullptr);
        for (int32_t i = 0; all != nullptr && i < qorv::codegen::ArrayLength(all); ++i)
        {
            auto* found = qorv::codegen::ArrayElement<VexelEngine_AudioListener_t*>(all, i);
            if (Active(found))
            {
                statics->mListener = found;
                break;
            }
        }
        // A new listener is added only when the kept one is dead. One that is alive but off passes
        // this test and makes the call return null further down.
        if (!SkarrowTools::Alive(statics->mListener))
        {
            // The main camera is preferred, then whichever camera the scene search returns. With
            // no camera at all mListener stays dead.
            VexelEngine_Camera_t* camera = VexelEngine_Camera_get_main_Wrapper(nullptr);
            if (!SkarrowTools::Alive(camera))
                camera = reinterpret_cast<VexelEngine_Camera_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                    SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Camera")), nullptr));
            if (SkarrowTools::Alive(camera))
                statics->mListener = Add<VexelEngine_AudioListener_t>(SkarrowUI::GameObjectOf(camera), listenerClass);
        }
    }
    VexelEngine_AudioListener_t* listener = statics->mListener;
    if (!Active(listener))
        return nullptr;
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(listener);
    QorvClass* sourceClass = QORV_CLASS("VexelEngine.AudioSource");
    // Reuses an audio source already on the listener's object, so repeated sounds do not pile up
    // components.
    auto* source = reinterpret_cast<VexelEngine_AudioSource_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(sourceClass), nullptr));
    if (!SkarrowTools::Alive(source))
        source = Add<VexelEngine_AudioSource_t>(go, sourceClass);
    if (!SkarrowTools::Alive(source))
        return nullptr;
    // Priority and pitch are set on the source itself and remain there after the call, while the
    // volume goes with this one shot.
    VexelEngine_AudioSource_set_priority_Wrapper(source, 50, nullptr);
    VexelEngine_AudioSource_set_pitch_Wrapper(source, pitch, nullptr);
    VexelEngine_AudioSource_PlayOneShot_Wrapper(source, clip, volume, nullptr);
    return source;
}

extern "C" float Skarrow_PLIXTools_get_SoundVolume(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_get_SoundVolume);
    auto* statics = Skarrow_PLIXTools_Statics(QORV_CLASS("Skarrow.PLIXTools"));
    // The stored preference is read once, on first use, and defaults to 1. Later calls return the
    // copy in the statics.
    if (!statics->soundVolumeLoaded)
    {
        statics->soundVolume =
            VexelEngine_PlayerPrefs_GetFloat_Wrapper(QORV_STRING("PLIXSoundVolume"), 1.0f, nullptr);
        statics->soundVolumeLoaded = true;
    }
    return statics->soundVolume;
}

extern "C" void Skarrow_PLIXTools_set_SoundVolume(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_set_SoundVolume);
    // Going through the getter loads the stored value first, so the comparison is against the real
    // setting and an unchanged value writes no preference.
    if (Skarrow_PLIXTools_get_SoundVolume(QORV_METHOD("Skarrow.PLIXTools::get_SoundVolume")) == value)
        return;
    // The copy in the statics and the preference change together, since the getter does not read
    // the preference again once it is loaded.
    Skarrow_PLIXTools_Statics(QORV_CLASS("Skarrow.PLIXTools"))->soundVolume = value;
    VexelEngine_PlayerPrefs_SetFloat(QORV_STRING("PLIXSoundVolume"), value,
                                     QORV_METHOD("VexelEngine.PlayerPrefs::SetFloat"));
}
