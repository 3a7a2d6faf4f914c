// Skarrow.AnimationCapture and AnimationCaptureRoutine (AnimationCapture.decl).
//
// The finished callback is script code that may destroy anything: it is the last step of Finish.
#include <cstdint>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Presentation/CaptureRuns.h"
#include "Skarrow/AnimationCapture.h"
#include "Skarrow/AnimationCaptureRoutine.h"
#include "Skarrow/FrameCapture.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Camera.h"
#include "mscorlib/Action.h"
#include "Skarrow/AnimationCapture.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
// AnimationCapture.FrameSeparator and AntiAliasing.
constexpr const char* kAnimationFrameSeparator = "_";
constexpr int32_t kAnimationAntiAliasing = 8;
// PlayMode.StopAll.
constexpr int32_t kAnimationPlayStopAll = 4;

} // namespace

// Prepares the capture and starts it at once; from then on the routine takes the frames and calls
// Finish. With a dead animation or a null clip name no clip is played, yet the runner still
// starts: the routine then takes a single frame and finishes, so the callback is still reached.
extern "C" void Skarrow_AnimationCapture_ctor(Skarrow_AnimationCapture_t* self, VexelEngine_Animation_t* animation,
                                              QorvString* baseFolder, QorvString* clipName, int32_t width,
                                              int32_t height, int32_t frameRate, VexelEngine_Camera_t* camera,
                                              System_Action_t* onFinished, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationCapture_ctor);
    NullCheck(self);
    const std::string folder =
        (std::filesystem::path(SkarrowCaptureRuns::Utf8(baseFolder)) / SkarrowCaptureRuns::Utf8(clipName)).string();
    // The cast relies on the object beginning with the fields of FrameCapture, which must be set
    // up before any frame is taken.
    Skarrow_FrameCapture_ctor(reinterpret_cast<Skarrow_FrameCapture_t*>(self), qorv::codegen::NewString(folder.c_str()),
                              width, height, camera, kAnimationAntiAliasing, nullptr);
    self->animation = animation;
    // Must be set before DeleteFrames below, whose filter reads it through IsFrameFile.
    self->clipName = clipName;
    self->onFinished = onFinished;
    SkarrowCaptureRuns::SetCaptureFrameRate(frameRate);
    // Clears this clip's frames from an earlier run. Otherwise a shorter new run ending at frame
    // 40 would leave the old frame 41 and later ones behind it, looking like part of the same
    // sequence.
    SkarrowCaptureRuns::DeleteFrames(folder, [self](const std::string& name)
                                     { return Skarrow_AnimationCapture_IsFrameFile(self, qorv::codegen::NewString(name.c_str()), nullptr); });
    if (SkarrowTools::Alive(animation) && clipName != nullptr)
    {
        // A clip already under way is stopped and rewound first, so that the capture does not pick
        // it up midway.
        if (CallMethod<bool>(QORV_METHOD("VexelEngine.Animation::IsPlaying(System.String)"), animation, clipName))
        {
            CallMethod<void>(QORV_METHOD("VexelEngine.Animation::Stop"), animation);
            CallMethod<void>(QORV_METHOD("VexelEngine.Animation::Rewind"), animation);
        }
        CallMethod<bool>(QORV_METHOD("VexelEngine.Animation::Play(System.String,VexelEngine.PlayMode)"), animation,
                         clipName, kAnimationPlayStopAll);
    }
    auto* routine = qorv::codegen::New<Skarrow_AnimationCaptureRoutine_t>(QORV_CLASS("Skarrow.AnimationCaptureRoutine"));
    // Set before the runner starts, because MoveNext ends at once when it finds no owner.
    routine->owner = self;
    self->runner = SkarrowCaptureRuns::StartRunner(QORV_CLASS("VexelEngine.GameObject"),
                                                   QORV_CLASS("Skarrow.CoroutineHostBehaviour"), "AnimationCapture",
                                                   reinterpret_cast<QorvObject*>(routine));
}

// Ends the capture once, whether or not the clip reached its end. The flag is set before anything
// else, so a nested or repeated call returns early and the callback cannot run twice.
extern "C" void Skarrow_AnimationCapture_Finish(Skarrow_AnimationCapture_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationCapture_Finish);
    if (NullCheck(self)->finished)
        return;
    self->finished = true;
    Skarrow_FrameCapture_Release(reinterpret_cast<Skarrow_FrameCapture_t*>(self), nullptr);
    SkarrowCaptureRuns::EndRunner(self->runner, QORV_CLASS("Skarrow.CoroutineHostBehaviour"), false);
    // Comes before the callback, which may start another capture: resetting afterwards would
    // overwrite the rate that capture had just set.
    SkarrowCaptureRuns::SetCaptureFrameRate(0);
    if (System_Action_t* done = self->onFinished)
        CallMethod<void>(QORV_METHOD("System.Action::Invoke"), done);
}

// Joins clip name, separator and number without padding: clip "Run" and frame 7 give "Run_7".
// Sorted as text, "Run_10" therefore comes before "Run_2".
extern "C" QorvString* Skarrow_AnimationCapture_FrameName(Skarrow_AnimationCapture_t* self, int32_t frame,
                                                          const QorvMethod*)
{
    const std::string name =
        SkarrowCaptureRuns::Utf8(NullCheck(self)->clipName) + kAnimationFrameSeparator + std::to_string(frame);
    return qorv::codegen::NewString(name.c_str());
}

// Tests a name against the same beginning that FrameName writes, "Run_" for clip "Run". Change the
// two together, or old frames will no longer be recognised.
extern "C" bool Skarrow_AnimationCapture_IsFrameFile(Skarrow_AnimationCapture_t* self, QorvString* fileName,
                                                     const QorvMethod*)
{
    return SkarrowCaptureRuns::IsNumberedFrame(SkarrowCaptureRuns::Utf8(fileName),
                                               SkarrowCaptureRuns::Utf8(NullCheck(self)->clipName) +
                                                   kAnimationFrameSeparator);
}

// --- AnimationCaptureRoutine ------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_AnimationCaptureRoutine_get_Current(Skarrow_AnimationCaptureRoutine_t*,
                                                                  const QorvMethod*)
{
    return nullptr;
}

// Takes one frame per step. State 0 means not yet begun, 1 capturing and 2 ended; true asks for
// another step.
extern "C" bool Skarrow_AnimationCaptureRoutine_MoveNext(Skarrow_AnimationCaptureRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AnimationCaptureRoutine_MoveNext);
    Skarrow_AnimationCapture_t* owner = NullCheck(self)->owner;
    // Once the capture was finished from elsewhere, the routine stops without taking a frame or
    // calling Finish again.
    if (self->state == 2 || owner == nullptr || owner->finished)
    {
        self->state = 2;
        return false;
    }
    if (self->state == 0)
    {
        // The first step takes no frame. Even if it runs inside StartRunner, Finish is not reached
        // before the constructor has stored the runner that Finish must end.
        self->state = 1;
        return true;
    }
    VexelEngine_Animation_t* animation = owner->animation;
    QorvObject* state = nullptr;
    // Looked up anew on every step, since the animation may be destroyed between two of them. A
    // null state makes the frame below the last one.
    if (SkarrowTools::Alive(animation) && owner->clipName != nullptr)
        state = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Animation::get_Item(System.String)"), animation,
                                        owner->clipName);
    // The first frame shows the clip's first pose, so that the frames sit at clip times 0, 1 / rate,
    // 2 / rate and so on.
    if (self->frame == 0 && state != nullptr)
    {
        CallMethod<void>(QORV_METHOD("VexelEngine.AnimationState::set_time"), state, 0.0f);
        // Applies the time just set to the pose now, before the capture below.
        CallMethod<void>(QORV_METHOD("VexelEngine.Animation::Sample"), animation);
    }
    QorvString* name = Skarrow_AnimationCapture_FrameName(owner, self->frame, nullptr);
    self->frame += 1;
    Skarrow_FrameCapture_Capture(reinterpret_cast<Skarrow_FrameCapture_t*>(owner), name, nullptr);
    // A clip that played once to its end stops and rewinds its time: that frame showed the end
    // and is the last one, as is the first frame at or past the clip's length.
    if (state != nullptr && !owner->finished && SkarrowTools::Alive(animation) &&
        CallMethod<bool>(QORV_METHOD("VexelEngine.Animation::IsPlaying(System.String)"), animation, owner->clipName) &&
        CallMethod<float>(QORV_METHOD("VexelEngine.AnimationState::get_time"), state) <
            CallMethod<float>(QORV_METHOD("VexelEngine.AnimationState::get_length"), state))
        return true;
    // With a clip of 1 second at rate 4 and normal speed, frames 0 to 4 show times 0 to 1; at
    // frame 4 the time is no longer below the length, so five frames are taken. The state is set
    // before Finish because its callback may destroy this routine, which must not be touched
    // afterwards.
    self->state = 2;
    Skarrow_AnimationCapture_Finish(owner, nullptr);
    return false;
}

// The routine cannot be rewound; another run needs a new AnimationCapture.
extern "C" void Skarrow_AnimationCaptureRoutine_Reset(Skarrow_AnimationCaptureRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Only stops further steps. It does not call Finish, so the frame rate, the runner and the
// callback are left to that method.
extern "C" void Skarrow_AnimationCaptureRoutine_Dispose(Skarrow_AnimationCaptureRoutine_t* self, const QorvMethod*)
{
    NullCheck(self)->state = 2;
}
