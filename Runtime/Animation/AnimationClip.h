#pragma once
// AnimationClip: the asset of animation curves, events and the muscle clip constant (persistent id
// 74, a Motion). The constant and its arrays live in the clip constant allocator (4096-byte
// blocks), created when the clip is read or written.
//
// Stored form (version 6, after "m_Name"): "m_Legacy", "m_Compressed" (0x10),
// "m_UseHighQualityCurve" (0x10, aligned after), "m_RotationCurves", "m_CompressedRotationCurves",
// "m_EulerCurves", "m_PositionCurves", "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves" (meta 1),
// "m_SampleRate", "m_WrapMode", "m_Bounds", "m_MuscleClipSize", "m_MuscleClip",
// "m_ClipBindingConstant", "m_Events" (meta 1). A compressed clip stores an empty
// "m_RotationCurves" and its rotation curves compressed; under transfer flag
// kClipSkipCompressedCurves it stores neither. Read compressed curves are decompressed into the
// rotation curves; one whose times, values and slopes disagree on the key count is left out with
// an error naming the clip and the curve's path. The converting reader upgrades stored versions: 4
// and below rename the "MotionT"/"MotionQ" attributes of Animator (class 95) float curves to
// "RootT"/"RootQ"; 5 and below take "m_Legacy" from "m_AnimationType" (1 when absent). A muscle clip
// that cannot be allocated refuses the clip: an error, and the clip is left without curves. A read
// muscle clip whose key stream, dense frames or curve slots would be read past their ends is
// dropped with an error naming the clip (ValidateClipMuscleConstant, Runtime/ClipConstantData.h).
//
// At run time the clip reports its time range (GetRange, cached), tells its object users
// ("OnDidModifyMotion", "OnDidDeleteMotion") and the legacy states that play it
// (IAnimationClipUser) of changes.
//
// Thread rules: main thread; the muscle clip constant is read-only after loading.
#include <cstdint>
#include <limits>
#include <utility>
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Geometry/CompressedAnimationCurve.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/MessageIdentifier.h"

class AnimationClip;
namespace Vexel
{
class Component;
}

// Transfer flag: a compressed clip leaves its rotation curves out of the stream.
constexpr uint32_t kClipSkipCompressedCurves = 0x2000000;

// A legacy animation state that plays a clip.
class IAnimationClipUser
{
public:
    // The clip's curves, events or range changed.
    virtual void OnClipChanged(AnimationClip& clip) = 0;
    // The clip is going away: drop every pointer to it.
    virtual void OnClipDestroyed(AnimationClip& clip) = 0;

protected:
    ~IAnimationClipUser() = default;
};
using AnimationClipUserNode = OwnerListNode<IAnimationClipUser>;
using AnimationClipObjectUserNode = OwnerListNode<Object>;

class AnimationClip : public Motion
{
    SK_DECLARE_OBJECT_CLASS(AnimationClip, Motion)
public:
    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();

    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void SetName(const char* name) override;

    // (start, stop): the curves' and events' span, (0, 1) when there is none (Algorithms of the
    // clip's range); cached until the curves or events change.
    std::pair<float, float> GetRange();
    float GetRangeLength() { return GetRange().second; }
    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate);

    // Forgets the cached range, then "OnDidModifyMotion" to the object users and every legacy
    // state's change handler.
    void NotifyUsers();
    // Empties every curve list (not the events); with `dropMuscleClip` also the muscle clip
    // constant, the clip constant allocator and the binding constant. Then notifies the users.
    void ClearCurves(bool dropMuscleClip);
    // Inserts an event by time; the legacy states hear of it when it moved the range stop.
    void AddEvent(const AnimationEvent& event);
    // Controller playback's firing between two unwrapped clip times (AnimationEvents.cpp):
    // forwards every event in (from, to], backwards every one in [to, from), once per pass of a
    // looping clip; delivered to the receiver's game object with the state and clip info.
    void FireAnimationEvents(float from, float to, Vexel::Component& receiver, const void* stateInfo,
                             const void* clipInfo, bool backwardOnly);

    // The muscle clip constant, only when both it and its stored size are set.
    motrix::ClipMuscleConstant* GetMuscleClip() const
    {
        return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
    }
    // A builder's muscle clip: the clip's constant (a new default one in the clip constant allocator
    // when it has none) with a stored size, so that GetMuscleClip answers it; the builder sets its
    // times and flags, then NotifyUsers. Null when it cannot be allocated.
    motrix::ClipMuscleConstant* MakeMuscleClip();
    // The constant whatever its stored size (null before the clip was read or written).
    motrix::ClipMuscleConstant* GetMuscleClipConstant() const { return m_MuscleClip; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }
    const motrix::memory::ChainedAllocator& GetClipAllocator() const { return m_ClipAllocator; }

    // Motion.
    float GetLength() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    // True when the binding constant binds an Animator (class 95) attribute above 13 (a muscle).
    bool IsHumanMotion() override;
    bool IsLooping() override;
    bool IsLegacy() override { return m_Legacy; }

    void AddUser(AnimationClipUserNode& node) { m_Users.PushFront(node); }
    void AddObjectUser(AnimationClipObjectUserNode& node) { m_ObjectUsers.PushFront(node); }

    dynamic_array<RotationCurve> m_RotationCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_EulerCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_PositionCurves{kMemAnimation};
    dynamic_array<Vector3Curve> m_ScaleCurves{kMemAnimation};
    dynamic_array<FloatCurve> m_FloatCurves{kMemAnimation};
    dynamic_array<PPtrCurve> m_PPtrCurves{kMemAnimation};
    // Sorted by time.
    dynamic_array<AnimationEvent> m_Events{kMemAnimation};
    AnimationClipBindingConstant m_ClipBindingConstant;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    bool m_Legacy = false;
    int32_t m_WrapMode = 0;
    AABB m_Bounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

protected:
    ~AnimationClip() override;

private:
    // ClearCurves without the notifications (a refused read empties the clip this way).
    void DropCurves(bool dropMuscleClip);
    void InvalidateRange();
    void NotifyObjectUsers(const MessageIdentifier& message);
    void NotifyStates();
    // A new constant in the clip constant allocator (after reserving `reserve` bytes); null when it
    // cannot be allocated.
    motrix::ClipMuscleConstant* CreateMuscleClip(uint32_t reserve);
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction> void TransferMuscleClip(TransferFunction& transfer);
    void DecompressCurves(const dynamic_array<CompressedAnimationCurve>& compressed);
    void CompressCurves(dynamic_array<CompressedAnimationCurve>& compressed);
    void RenameRootMotionCurves();
    // A read muscle clip that sampling would read past (ValidateClipMuscleConstant) is dropped
    // with an error naming the clip; the curves and events stay.
    void DropInvalidMuscleClip();

    motrix::memory::ChainedAllocator m_ClipAllocator;
    OwnerList<IAnimationClipUser> m_Users;
    OwnerList<Object> m_ObjectUsers;
    motrix::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    // (+inf, -inf): not computed.
    std::pair<float, float> m_CachedRange{std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity()};
    // A read could not allocate the muscle clip: the clip is refused when the read ends.
    bool m_ReadFailed = false;
};

// The clip when it is legacy; otherwise the warning "The AnimationClip '%s' used by the Animation
// component '%s' must be marked as Legacy." and null. A null clip answers null silently.
AnimationClip* CheckLegacyClip(AnimationClip* clip, const Object& component);

void RegisterClass_AnimationClip();
