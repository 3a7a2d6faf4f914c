// Skarrow.GameplayCapture and GameplayCaptureRoutine (GameplayCapture.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Presentation/CaptureRuns.h"
#include "Skarrow/FrameCapture.h"
#include "Skarrow/GameplayCapture.h"
#include "Skarrow/GameplayCaptureRoutine.h"
#include "Skarrow/ThemeManager.h"
#include "VexelEngine/Camera.h"
#include "Skarrow/GameplayCapture.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
// GameplayCapture.FramePrefix, FrameRate and AntiAliasing.
constexpr const char* kGameplayFramePrefix = "Gameplay_";
// The constructor hands this to SetCaptureFrameRate, and Finish passes 0 in its place.
constexpr int32_t kGameplayFrameRate = 60;
// Fixed here and passed to the base constructor, so a caller chooses folder, size and camera but
// not the anti-aliasing.
constexpr int32_t kGameplayAntiAliasing = 8;

// Brackets one captured frame: MoveNext calls it with true just before Capture and with false
// right after, so the curve keeps its capture sign only for that frame. Without a live
// ThemeManager nothing is changed and the capture still goes on.
void GameplayCurveForCapture(bool capturing)
{
    Skarrow_ThemeManager_t* themes = Skarrow_ThemeManager_get_Instance(nullptr);
    if (SkarrowTools::Alive(themes))
        Skarrow_ThemeManager_SetCurveSign(themes, capturing, nullptr);
}
} // namespace

// Old frames are deleted before the runner starts, so the clean-up cannot take a frame that this
// capture's own routine writes.
extern "C" void Skarrow_GameplayCapture_ctor(Skarrow_GameplayCapture_t* self, QorvString* folder, int32_t width,
                                             int32_t height, VexelEngine_Camera_t* camera, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameplayCapture_ctor);
    NullCheck(self);
    Skarrow_FrameCapture_ctor(reinterpret_cast<Skarrow_FrameCapture_t*>(self), folder, width, height, camera,
                              kGameplayAntiAliasing, nullptr);
    SkarrowCaptureRuns::SetCaptureFrameRate(kGameplayFrameRate);
    // The test limits the deletion to numbered names with the gameplay prefix; other files in the
    // folder do not match it.
    SkarrowCaptureRuns::DeleteFrames(SkarrowCaptureRuns::Utf8(folder), [](const std::string& name)
                                     { return SkarrowCaptureRuns::IsNumberedFrame(name, kGameplayFramePrefix); });
    auto* routine = qorv::codegen::New<Skarrow_GameplayCaptureRoutine_t>(QORV_CLASS("Skarrow.GameplayCaptureRoutine"));
    // The owner must be set before StartRunner, because MoveNext ends for good when it finds a
    // null owner.
    routine->owner = self;
    self->runner = SkarrowCaptureRuns::StartRunner(QORV_CLASS("VexelEngine.GameObject"),
                                                   QORV_CLASS("Skarrow.CoroutineHostBehaviour"), "GameplayCapture",
                                                   reinterpret_cast<QorvObject*>(routine));
}

// Ends the capture once; later calls return before they touch the runner or the frame rate. The
// same flag makes MoveNext return false, so a step that still comes after Finish captures nothing.
extern "C" void Skarrow_GameplayCapture_Finish(Skarrow_GameplayCapture_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameplayCapture_Finish);
    if (NullCheck(self)->finished)
        return;
    // Set before the release and the end of the runner, so a nested call to Finish from either
    // returns at once.
    self->finished = true;
    Skarrow_FrameCapture_Release(reinterpret_cast<Skarrow_FrameCapture_t*>(self), nullptr);
    SkarrowCaptureRuns::EndRunner(self->runner, QORV_CLASS("Skarrow.CoroutineHostBehaviour"), true);
    SkarrowCaptureRuns::SetCaptureFrameRate(0);
}

// Uses the same prefix and test as the clean-up in the constructor, so a file accepted here is
// also one that a new capture into its folder would delete.
extern "C" bool Skarrow_GameplayCapture_IsFrameFile(QorvString* fileName, const QorvMethod*)
{
    return SkarrowCaptureRuns::IsNumberedFrame(SkarrowCaptureRuns::Utf8(fileName), kGameplayFramePrefix);
}

// --- GameplayCaptureRoutine -------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_GameplayCaptureRoutine_get_Current(Skarrow_GameplayCaptureRoutine_t*,
                                                                 const QorvMethod*)
{
    // Yielding null is the usual way for a coroutine to ask to be resumed on the next frame.
    return nullptr;
}

// Captures one frame per call and sets no limit on their number: it goes on until the owner is
// finished or the routine is disposed.
extern "C" bool Skarrow_GameplayCaptureRoutine_MoveNext(Skarrow_GameplayCaptureRoutine_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameplayCaptureRoutine_MoveNext);
    Skarrow_GameplayCapture_t* owner = NullCheck(self)->owner;
    if (self->done || owner == nullptr || owner->finished)
    {
        self->done = true;
        return false;
    }
    // The number is not padded: frame 2 gives Gameplay_2 and frame 10 gives Gameplay_10, so a
    // plain sort by name puts the tenth before the second.
    const std::string name = kGameplayFramePrefix + std::to_string(self->frame);
    self->frame += 1;
    GameplayCurveForCapture(true);
    Skarrow_FrameCapture_Capture(reinterpret_cast<Skarrow_FrameCapture_t*>(owner),
                                 qorv::codegen::NewString(name.c_str()), nullptr);
    GameplayCurveForCapture(false);
    return true;
}

extern "C" void Skarrow_GameplayCaptureRoutine_Reset(Skarrow_GameplayCaptureRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_GameplayCaptureRoutine_Dispose(Skarrow_GameplayCaptureRoutine_t* self, const QorvMethod*)
{
    // Stops the routine only. The runner and the capture frame rate stay as they are until Finish
    // is called on the owner.
    NullCheck(self)->done = true;
}
