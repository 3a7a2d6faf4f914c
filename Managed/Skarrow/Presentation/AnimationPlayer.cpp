// Skarrow.AnimationPlayer, Skarrow.AnimationHelper and Skarrow.VertexAnimation (AnimationPlayer.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnimationHelper.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/IAnimationPlayerListener.h"
#include "Skarrow/SingletonSupport.h"
#include "Skarrow/VertexAnimation.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/AnimationPlayer.usages.h"

namespace
{
// AnimationPlayer.CrossFade's fade without one given.
constexpr float kDefaultFade = 0.3f;

// Takes any pointer so that callers need no cast. The compiler therefore does not check the type:
// pass only engine objects, since the pointer is treated as one.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

// Takes UTF-8 text and makes a managed string from it, so messages can be put together with
// std::string.
void LogError(const std::string& message)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                          nullptr);
}

// A null string becomes the word null, so a message can be built from any name. An empty string
// stays empty and can be told apart from it.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string("null")
                           : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Reports the command to the listener (script code, which may change the player or destroy the
// animation), then answers the animation to act on: null when there is none any more.
VexelEngine_Animation_t* Report(Skarrow_AnimationPlayer_t* self, const char* command, QorvString* name,
                                QorvClass* listenerInterface)
{
    // The animation is read only after the listener has returned. Callers must act on the returned
    // pointer and not on one read earlier, since the listener may have put another animation in
    // the player.
    qorv::codegen::NullCheck(self);
    // Without a listener this is just the liveness check. The listener gets the player, the
    // command as text and the name, which is null for commands that concern no single clip or
    // state.
    if (QorvObject* listener = self->listener)
        qorv::codegen::CallInterface<void>(listener, listenerInterface,
                                           Skarrow_IAnimationPlayerListener_OnAnimationCommand_Slot, self,
                                           qorv::codegen::NewString(command), name);
    return Alive(self->animation) ? self->animation : nullptr;
}

// The same answer as Report but without telling the listener. Queries use this one and commands
// use Report.
VexelEngine_Animation_t* LiveAnimation(Skarrow_AnimationPlayer_t* self)
{
    return Alive(qorv::codegen::NullCheck(self)->animation) ? self->animation : nullptr;
}
} // namespace

// --- AnimationPlayer ---------------------------------------------------------------------------------

extern "C" void Skarrow_AnimationPlayer_ctor(Skarrow_AnimationPlayer_t* self,
                                             VexelEngine_Animation_t* animation, bool flag, const QorvMethod*)
{
    // The animation may be null or destroyed: the commands and queries check it at each use. No
    // listener is set here.
    qorv::codegen::NullCheck(self)->animation = animation;
    self->flag = flag;
}

extern "C" VexelEngine_Animation_t* Skarrow_AnimationPlayer_get_Animation(Skarrow_AnimationPlayer_t* self,
                                                                          const QorvMethod*)
{
    // Returns the raw reference, which may be a destroyed animation; HasAnimation tells whether it
    // can be used.
    return qorv::codegen::NullCheck(self)->animation;
}

extern "C" void Skarrow_AnimationPlayer_set_Animation(Skarrow_AnimationPlayer_t* self,
                                                      VexelEngine_Animation_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->animation = value;
}

extern "C" bool Skarrow_AnimationPlayer_get_Flag(Skarrow_AnimationPlayer_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->flag;
}

extern "C" QorvObject* Skarrow_AnimationPlayer_get_Listener(Skarrow_AnimationPlayer_t* self,
                                                            const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->listener;
}

extern "C" void Skarrow_AnimationPlayer_set_Listener(Skarrow_AnimationPlayer_t* self, QorvObject* value,
                                                     const QorvMethod*)
{
    // Null turns reporting off. The field is a plain object, but Report calls it through
    // IAnimationPlayerListener, so a value set here has to implement that interface.
    qorv::codegen::NullCheck(self)->listener = value;
}

extern "C" bool Skarrow_AnimationPlayer_get_HasAnimation(Skarrow_AnimationPlayer_t* self, const QorvMethod*)
{
    return LiveAnimation(self) != nullptr;
}

extern "C" bool Skarrow_AnimationPlayer_Play(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_Play);
    // The listener hears of the command even when there is no animation to play it. False
    // therefore means either no live animation or that the engine's own call answered false.
    VexelEngine_Animation_t* animation =
        Report(self, "Play", name, QORV_CLASS("Skarrow.IAnimationPlayerListener"));
    return animation != nullptr && VexelEngine_Animation_Play_String(animation, name, nullptr);
}

extern "C" VexelEngine_AnimationState_t*
Skarrow_AnimationPlayer_PlayQueued(Skarrow_AnimationPlayer_t* self, QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_PlayQueued);
    VexelEngine_Animation_t* animation =
        Report(self, "PlayQueued", name, QORV_CLASS("Skarrow.IAnimationPlayerListener"));
    // Null when there is no live animation, so callers must check the state before they use it.
    return animation != nullptr ? VexelEngine_Animation_PlayQueued_String(animation, name, nullptr) : nullptr;
}

extern "C" void Skarrow_AnimationPlayer_CrossFade_String_Single(Skarrow_AnimationPlayer_t* self,
                                                                QorvString* name, float fadeLength,
                                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_CrossFade_String_Single);
    // The listener gets the name but not the fade length.
    if (VexelEngine_Animation_t* animation =
            Report(self, "CrossFade", name, QORV_CLASS("Skarrow.IAnimationPlayerListener")))
        VexelEngine_Animation_CrossFade_String_Single(animation, name, fadeLength, nullptr);
}

extern "C" void Skarrow_AnimationPlayer_CrossFade_String(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                                         const QorvMethod*)
{
    // Goes through the full version, so the listener is told once and under the same command name
    // as with a given fade.
    Skarrow_AnimationPlayer_CrossFade_String_Single(self, name, kDefaultFade, nullptr);
}

extern "C" VexelEngine_AnimationState_t*
Skarrow_AnimationPlayer_CrossFadeQueued_String_Single(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                                      float fadeLength, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_CrossFadeQueued_String_Single);
    VexelEngine_Animation_t* animation =
        Report(self, "CrossFadeQueued", name, QORV_CLASS("Skarrow.IAnimationPlayerListener"));
    return animation != nullptr
               ? VexelEngine_Animation_CrossFadeQueued_String_Single(animation, name, fadeLength, nullptr)
               : nullptr;
}

extern "C" VexelEngine_AnimationState_t*
Skarrow_AnimationPlayer_CrossFadeQueued_String(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                               const QorvMethod*)
{
    // Reports once, through the version with a fade length, as CrossFade does.
    return Skarrow_AnimationPlayer_CrossFadeQueued_String_Single(self, name, kDefaultFade, nullptr);
}

extern "C" void Skarrow_AnimationPlayer_Stop(Skarrow_AnimationPlayer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_Stop);
    // Stops the whole animation and not one clip, so the name passed to the listener is null.
    if (VexelEngine_Animation_t* animation =
            Report(self, "Stop", nullptr, QORV_CLASS("Skarrow.IAnimationPlayerListener")))
        VexelEngine_Animation_Stop(animation, nullptr);
}

extern "C" VexelEngine_AnimationState_t* Skarrow_AnimationPlayer_GetState(Skarrow_AnimationPlayer_t* self,
                                                                          QorvString* name, const QorvMethod*)
{
    // A query, so the listener is not told. SetSpeed and SetStateEnabled use it after their own
    // report, which keeps them at one report each.
    VexelEngine_Animation_t* animation = LiveAnimation(self);
    return animation != nullptr ? VexelEngine_Animation_GetState_Wrapper(animation, name, nullptr) : nullptr;
}

extern "C" bool Skarrow_AnimationPlayer_HasState(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                                 const QorvMethod*)
{
    return Skarrow_AnimationPlayer_GetState(self, name, nullptr) != nullptr;
}

extern "C" void Skarrow_AnimationPlayer_SetSpeed(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                                 float speed, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_SetSpeed);
    // Only the null test of the report is used; GetState then reads the animation again. A name
    // without a state changes nothing and gives no message, though the listener has heard the
    // command by then.
    if (Report(self, "SetSpeed", name, QORV_CLASS("Skarrow.IAnimationPlayerListener")) == nullptr)
        return;
    if (VexelEngine_AnimationState_t* state = Skarrow_AnimationPlayer_GetState(self, name, nullptr))
        VexelEngine_AnimationState_set_speed_Wrapper(state, speed, nullptr);
}

extern "C" void Skarrow_AnimationPlayer_SetStateEnabled(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                                        bool enabled, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_SetStateEnabled);
    if (Report(self, "SetStateEnabled", name, QORV_CLASS("Skarrow.IAnimationPlayerListener")) == nullptr)
        return;
    // Looked up after the report, so a state that the listener has just added is found as well.
    if (VexelEngine_AnimationState_t* state = Skarrow_AnimationPlayer_GetState(self, name, nullptr))
        VexelEngine_AnimationState_set_enabled_Wrapper(state, enabled, nullptr);
}

extern "C" VexelEngine_AnimationClip_t* Skarrow_AnimationPlayer_GetClip(Skarrow_AnimationPlayer_t* self,
                                                                        QorvString* name, const QorvMethod*)
{
    VexelEngine_Animation_t* animation = LiveAnimation(self);
    return animation != nullptr ? VexelEngine_Animation_GetClip(animation, name, nullptr) : nullptr;
}

extern "C" bool Skarrow_AnimationPlayer_HasClip(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                                const QorvMethod*)
{
    // Uses the liveness check, so a destroyed clip counts as missing. HasState only compares with
    // null.
    return Alive(Skarrow_AnimationPlayer_GetClip(self, name, nullptr));
}

extern "C" bool Skarrow_AnimationPlayer_IsPlaying(Skarrow_AnimationPlayer_t* self, QorvString* name,
                                                  const QorvMethod*)
{
    VexelEngine_Animation_t* animation = LiveAnimation(self);
    return animation != nullptr && VexelEngine_Animation_IsPlaying_Wrapper(animation, name, nullptr);
}

extern "C" void Skarrow_AnimationPlayer_AddClip(Skarrow_AnimationPlayer_t* self,
                                                VexelEngine_AnimationClip_t* clip, QorvString* name,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_AddClip);
    if (VexelEngine_Animation_t* animation =
            Report(self, "AddClip", name, QORV_CLASS("Skarrow.IAnimationPlayerListener")))
        VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, clip, name, nullptr);
}

extern "C" void Skarrow_AnimationPlayer_SetLocalRotation(Skarrow_AnimationPlayer_t* self,
                                                         Quaternionf rotation, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_SetLocalRotation);
    // Turns the object that carries the animation, through its transform. No clip is involved, so
    // the listener gets a null name.
    if (VexelEngine_Animation_t* animation =
            Report(self, "SetLocalRotation", nullptr, QORV_CLASS("Skarrow.IAnimationPlayerListener")))
        VexelEngine_Transform_set_localRotation(
            VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(animation),
                                                        nullptr),
            rotation, nullptr);
}

// Works on the clip alone, without a player or a listener. Calling it twice with the same values
// adds two events, since nothing looks for an existing one.
extern "C" void Skarrow_AnimationPlayer_AddClipEvent(VexelEngine_Animation_t*,
                                                     VexelEngine_AnimationClip_t* clip, float time,
                                                     QorvString* functionName, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationPlayer_AddClipEvent);
    // A missing clip is logged with the function name, the only text at hand to tell which event
    // was meant.
    if (!Alive(clip))
    {
        LogError("AnimationPlayer.AddClipEvent: no clip for \"" + Utf8(functionName) + "\"");
        return;
    }
    auto* event = qorv::codegen::New<VexelEngine_AnimationEvent_t>(QORV_CLASS("VexelEngine.AnimationEvent"));
    VexelEngine_AnimationEvent_ctor(event, nullptr);
    VexelEngine_AnimationEvent_set_time(event, time, nullptr);
    VexelEngine_AnimationEvent_set_functionName(event, functionName, nullptr);
    VexelEngine_AnimationClip_AddEvent(clip, event, nullptr);
}

// --- AnimationHelper ---------------------------------------------------------------------------------

extern "C" void Skarrow_AnimationHelper_AddClipEvent(VexelEngine_Animation_t* animation, QorvString* clipName,
                                                     float time, QorvString* functionName, const QorvMethod*)
{
    // Checked before the lookup, so the log can tell a missing animation from a missing clip. In
    // both cases nothing is added.
    if (!Alive(animation))
    {
        LogError("AnimationHelper.AddClipEvent: no animation for the clip \"" + Utf8(clipName) + "\"");
        return;
    }
    VexelEngine_AnimationClip_t* clip = VexelEngine_Animation_GetClip(animation, clipName, nullptr);
    if (!Alive(clip))
    {
        LogError("AnimationHelper.AddClipEvent: the animation has no clip \"" + Utf8(clipName) + "\"");
        return;
    }
    // The clip is known to be alive here, so the check in the called method repeats this one and
    // its message does not appear.
    Skarrow_AnimationPlayer_AddClipEvent(animation, clip, time, functionName, nullptr);
}

// --- VertexAnimation ---------------------------------------------------------------------------------

extern "C" int32_t Skarrow_VertexAnimation_get_FrameCount(Skarrow_VertexAnimation_t* self, const QorvMethod*)
{
    // The number of frames added, which can be lower than the length of the `frames` array, as
    // that array grows ahead of need.
    return qorv::codegen::NullCheck(self)->frameCount;
}

extern "C" int32_t Skarrow_VertexAnimation_get_Frame(Skarrow_VertexAnimation_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->frame;
}

extern "C" bool Skarrow_VertexAnimation_get_IsPlaying(Skarrow_VertexAnimation_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->playing;
}

extern "C" void Skarrow_VertexAnimation_set_IsPlaying(Skarrow_VertexAnimation_t* self, bool value,
                                                      const QorvMethod*)
{
    // Only switches the clock on or off. The time is kept, so switching it on again continues from
    // the same point.
    qorv::codegen::NullCheck(self)->playing = value;
}

// Keeps the vertex array itself and not a copy, so later changes to it by the caller show up in
// the frame. A null array raises the null error before anything is changed.
extern "C" void Skarrow_VertexAnimation_AddFrame(Skarrow_VertexAnimation_t* self, QorvArray* vertices,
                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_VertexAnimation_AddFrame);
    qorv::codegen::NullCheck(self);
    qorv::codegen::NullCheck(vertices);
    const int32_t capacity = self->frames != nullptr ? qorv::codegen::ArrayLength(self->frames) : 0;
    // Full, or not yet allocated, where both numbers are 0. The capacity starts at 4 and doubles:
    // the first frame makes room for 4, the fifth raises that to 8 and the ninth to 16, so most
    // calls copy nothing.
    if (self->frameCount == capacity)
    {
        // The elements are typed as objects because each one is itself an array of vertices.
        QorvArray* grown =
            qorv::codegen::NewArray(QORV_CLASS("System.Object"), capacity == 0 ? 4 : capacity * 2);
        for (int32_t i = 0; i < self->frameCount; ++i)
            qorv::codegen::ArrayElement<QorvObject*>(grown, i) =
                qorv::codegen::ArrayElement<QorvObject*>(self->frames, i);
        // Replaced only after the old frames have been copied, since the copy reads them through
        // this field.
        self->frames = grown;
    }
    qorv::codegen::ArrayElement<QorvObject*>(self->frames, self->frameCount++) =
        reinterpret_cast<QorvObject*>(vertices);
}

extern "C" void Skarrow_VertexAnimation_ShowFrame(Skarrow_VertexAnimation_t* self, int32_t index,
                                                  const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Without frames there is nothing to show, and the remainder below would divide by zero.
    if (self->frameCount == 0)
        return;
    // Wraps any index into the range from 0 to frameCount - 1. The remainder keeps the sign of a
    // negative index, hence the correction below: with 5 frames, 7 becomes 2, and -1 stays -1
    // until adding 5 makes it 4.
    index %= self->frameCount;
    if (index < 0)
        index += self->frameCount;
    // Recorded before the target is checked, so the frame number moves on even when there is no
    // mesh to show it. Update compares against this value.
    self->frame = index;
    if (!Alive(self->target))
        return;
    VexelEngine_Mesh_t* mesh = VexelEngine_MeshFilter_get_sharedMesh_Wrapper(self->target, nullptr);
    if (!Alive(mesh))
        return;
    // Only the vertices are handed over; no other data of the mesh is touched here.
    VexelEngine_Mesh_set_vertices(
        mesh, reinterpret_cast<QorvArray*>(qorv::codegen::ArrayElement<QorvObject*>(self->frames, index)),
        nullptr);
}

extern "C" void Skarrow_VertexAnimation_ResetToFirstFrame(Skarrow_VertexAnimation_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Outside play mode the call does nothing, so the mesh keeps the vertices it has.
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return;
    // The time has to go back together with the frame; otherwise the next Update would work out
    // the old position and jump back to it. `playing` is not changed, so a running animation
    // starts over and a stopped one rests on its first frame.
    self->time = 0.0f;
    Skarrow_VertexAnimation_ShowFrame(self, 0, nullptr);
}

extern "C" void Skarrow_VertexAnimation_Update(Skarrow_VertexAnimation_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The clock stands still while any of these holds. The test for zero frames also protects the
    // remainder below, and a rate of zero or less stops the animation instead of running it
    // backwards.
    if (!self->playing || self->frameCount == 0 || self->framesPerSecond <= 0.0f)
        return;
    self->time += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // The frame follows from the total time, so slow updates skip frames and do not slow the
    // animation down. At time 1.25 with 10 frames per second, 12.5 is cut to 12, and with 8 frames
    // that gives frame 4.
    const int32_t next = int32_t(self->time * self->framesPerSecond) % self->frameCount;
    // The mesh is written only when the frame changes, which spares the work on updates that fall
    // within the same frame.
    if (next != self->frame)
        Skarrow_VertexAnimation_ShowFrame(self, next, nullptr);
}
