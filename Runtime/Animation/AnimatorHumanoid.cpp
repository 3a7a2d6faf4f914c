// The humanoid end of the Animator's output pass: the evaluated human pose becomes the human
// skeleton pose, IK goals set by the "OnAnimatorIK" callbacks are solved, and the avatar skeleton
// is written to the bound transforms; with it the IK scripting operations and the skinning pose
// of an animator without a transform hierarchy.
#include "Runtime/Animation/AnimatorHumanoid.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindingPass.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/MuscleClipConstant.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/HumanIK.h"
#include "Runtime/Animation/Runtime/HumanPoseChain.h"
#include "Runtime/Animation/Runtime/HumanSkeletonPose.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StringFormat.h"

namespace AnimatorHumanoidSteps
{
bool HasHumanSkeleton(const motrix::AvatarConstant& avatar)
{
    // Each link is tested before it is followed, so the order of the conditions matters. An avatar
    // without a human, without a human skeleton or with an empty one counts as not human.
    return !avatar.m_Human.IsNull() && !avatar.m_Human->m_Skeleton.IsNull() &&
           avatar.m_Human->m_Skeleton->m_Count > 0;
}

// Weights outside [0, 1] are clamped; NaN counts as 0.
float ClampWeight(float weight)
{
    // The comparison comes first because it is false for NaN, which std::min would pass through.
    // So 2.5 gives 1, 0.3 stays 0.3, and -1 and NaN give 0.
    return weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
}

motrix::float3 ToFloat3(const Vector3f& v)
{
    return motrix::float3{v.x, v.y, v.z};
}

// Applies `edit` to goal `goal` of the pose; false without a pose.
template <class Edit> bool EditGoal(motrix::HumanPose* pose, int32_t goal, Edit edit)
{
    // A null pose is how GetIKPose refuses a call. It has also checked the range of `goal` by the
    // time it returns a pose, so the index below is used without another test.
    if (pose == nullptr)
        return false;
    edit(pose->m_GoalArray[goal]);
    return true;
}

// Null when the id resolves to no object or to one that is not an Animator; the step loops skip
// such ids.
Animator* LookUp(int32_t id)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && object->Is<Animator>() ? static_cast<Animator*>(object) : nullptr;
}

// One job iteration per animator on the workers when the job system runs, else in a loop here;
// waited before the call returns.
void RunForEach(JobForEachFunc function, dynamic_array<Animator*>& animators)
{
    if (animators.empty())
        return;
    if (!JobSystemExists())
    {
        // The function gets the same arguments here as from the job system, so a job body need not
        // know which way it was started.
        for (uint32_t i = 0; i < animators.size(); ++i)
            function(&animators, i);
        return;
    }
    JobFence fence;
    ScheduleJobForEach(fence, function, &animators, uint32_t(animators.size()), nullptr,
                       kJobScheduleImmediate);
    // The wait is required: the jobs read the caller's array by address, and callers go on to use
    // the results as soon as this returns.
    SyncFence(fence);
}

Matrix4x4f XformMatrix(const motrix::xform& x)
{
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                  Vector3f(x.s.x, x.s.y, x.s.z));
    return matrix;
}
} // namespace AnimatorHumanoidSteps

// --- The data set ----------------------------------------------------------------------------------

AvatarDataSet* CreateAvatarDataSet(const motrix::AvatarConstant& avatar,
                                   const motrix::EvaluationBuffer& graph,
                                   const motrix::AvatarFrameInput& input, Transform* root,
                                   bool transformHierarchy)
{
    // BuildAvatarData makes the same test before calling, so for it a null result can only mean
    // that a record could not be made.
    if (!AnimatorHumanoidSteps::HasHumanSkeleton(avatar) || avatar.m_AvatarSkeleton.IsNull())
        return nullptr;
    auto* data = SK_NEW(AvatarDataSet, kMemAnimation)();
    data->avatar = &avatar;
    data->graph = &graph;
    data->input = &input;
    // The record, the scratch and the output all come from the data set's own allocator and have
    // to be given back to it.
    data->record = motrix::CreateAvatarRuntimeRecord(data->allocator);
    data->scratch = motrix::CreateAvatarScratch(avatar, data->allocator);
    data->output = motrix::CreateAvatarPoseOutput(avatar, false, data->allocator);
    // Later steps use these records and poses without null tests, so a data set is handed out only
    // when every one of them exists. The outer pointers are tested before the poses inside them.
    const bool made = data->record != nullptr && data->scratch != nullptr && data->output != nullptr &&
                      data->scratch->m_HumanSkeletonLocalPose != nullptr &&
                      data->scratch->m_HumanSkeletonGlobalPose != nullptr &&
                      data->scratch->m_HumanSkeletonWorkPose != nullptr && data->output->m_Pose != nullptr &&
                      data->output->m_SecondPose != nullptr && data->output->m_SkeletonPose != nullptr;
    if (!made)
    {
        // The members start as null, so a half-made data set can go through the ordinary teardown.
        DestroyAvatarDataSet(data);
        return nullptr;
    }
    // Until the first retarget the avatar skeleton pose is the avatar's own.
    if (!avatar.m_AvatarSkeletonPose.IsNull() &&
        avatar.m_AvatarSkeletonPose->m_Count == data->output->m_SkeletonPose->m_Count)
        motrix::CopySkeletonPose(*avatar.m_AvatarSkeletonPose.Get(), *data->output->m_SkeletonPose);
    // When the bindings stay null, WriteHumanSkeleton composes global matrices instead of writing
    // transforms.
    if (transformHierarchy && root != nullptr)
        data->skeletonBindings = BindAvatarTransforms(*root, avatar);
    return data;
}

void DestroyAvatarDataSet(AvatarDataSet* data)
{
    if (data == nullptr)
        return;
    // The bindings and records go before the data set itself, because the allocator that frees the
    // records is one of its members.
    DestroyAvatarTransformBindings(data->skeletonBindings);
    motrix::DestroyAvatarPoseOutput(data->output, data->allocator);
    motrix::DestroyAvatarScratch(data->scratch, data->allocator);
    motrix::DestroyAvatarRuntimeRecord(data->record, data->allocator);
    SK_DELETE(data, kMemAnimation);
}

void ReadAvatarRoot(AvatarDataSet& data, const Transform& transform)
{
    const Vector3f position = transform.GetPosition();
    const Quaternionf rotation = transform.GetRotation();
    const Vector3f scale = transform.GetWorldScaleLossy();
    motrix::xform& root = data.record->m_AvatarX;
    root.t = motrix::float3{position.x, position.y, position.z};
    root.q = motrix::float4{rotation.x, rotation.y, rotation.z, rotation.w};
    root.s = motrix::float3{scale.x, scale.y, scale.z};
}

void RetargetHumanPose(AvatarDataSet& data, bool singlePose)
{
    const motrix::EvaluationBuffer& graph = *data.graph;
    // Without a graph pose the output keeps what it held. If no retarget has ever succeeded,
    // `retargeted` stays false and the IK step, the skeleton write and the IK scripting operations
    // all decline to work.
    if (graph.m_Pose == nullptr)
        return;
    motrix::AvatarPoseOutput& output = *data.output;
    // The weights, hints and look-at stay: the graph never sets them, the IK step clears them.
    motrix::CopyHumanPose(*output.m_Pose, *graph.m_Pose, false);
    if (graph.m_SecondPose != nullptr)
        motrix::CopyHumanPose(*output.m_SecondPose, *graph.m_SecondPose, false);
    // A missing second pose forces the single-pose path even when the caller asked for two, since
    // m_SecondPose of the output was then not refreshed.
    motrix::BuildHumanSkeletonPose(*data.avatar, *data.input, output, *data.record, *data.scratch,
                                   singlePose || graph.m_SecondPose == nullptr);
    data.retargeted = true;
}

void SolveHumanPoseIK(AvatarDataSet& data)
{
    // Before the first retarget the output poses hold no evaluated frame, so there is nothing to
    // solve.
    if (!data.retargeted)
        return;
    motrix::EvaluateAvatarIKPass(*data.avatar, *data.input, *data.output, *data.record, *data.scratch);
}

bool WriteHumanSkeleton(AvatarDataSet& data)
{
    motrix::AvatarScratch& scratch = *data.scratch;
    if (scratch.m_PoseReadyFlag == 0)
        return false;
    // The flag is consumed before the `retargeted` test, so even a call that writes nothing uses
    // it up. Another write needs RunHumanRetargetSteps or SetIKPassWorkspace to raise it again.
    scratch.m_PoseReadyFlag = 0;
    if (!data.retargeted)
        return false;
    const motrix::SkeletonPose& pose = *data.output->m_SkeletonPose;
    if (data.skeletonBindings != nullptr)
    {
        // Node 0 stands at the animator's root, which the scene already places.
        WriteBoundLocalPose(*data.skeletonBindings, pose, 1);
        return true;
    }
    // Without a transform hierarchy the pose is kept for skinning.
    ComposeGlobalMatrices(*data.avatar->m_AvatarSkeleton.Get(), pose, data.globalMatrices);
    // Set only on this path: an animator with bound transforms never reports matrices as written,
    // and QuerySkinningPose does not take globalMatrices from it.
    data.written = true;
    return true;
}

void ComposeGlobalMatrices(const motrix::Skeleton& skeleton, const motrix::SkeletonPose& local,
                           dynamic_array<Matrix4x4f>& out)
{
    // The smaller count bounds both arrays. Leaving the elements uninitialized is fine because the
    // loop assigns each one.
    const uint32_t count = std::min(skeleton.m_Count, local.m_Count);
    out.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        const Matrix4x4f own = AnimatorHumanoidSteps::XformMatrix(local.m_X[i]);
        // A parent's matrix is usable only if it was composed earlier in this loop, hence the
        // `parent < i` test; a node without such a parent is treated as a root. With node 0 moved
        // by (1, 0, 0) and its child by (0, 2, 0), both unrotated and unscaled, the child's global
        // position is (1, 2, 0).
        out[i] = parent >= 0 && uint32_t(parent) < i ? out[size_t(parent)] * own : own;
    }
}

Quaternionf ComposeGlobalRotation(const motrix::Skeleton& skeleton, const motrix::SkeletonPose& local,
                                  int32_t node)
{
    if (node < 0 || uint32_t(node) >= std::min(skeleton.m_Count, local.m_Count))
        return Quaternionf::identity;
    const motrix::float4 q = motrix::ComputeGlobalRotationMirrored(skeleton, local, node);
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// --- Animator ---------------------------------------------------------------------------------------

bool Animator::BuildAvatarData(const motrix::AvatarConstant& avatar, const motrix::EvaluationBuffer& graph,
                               const motrix::AvatarFrameInput& input, Transform& root)
{
    // The old data set goes first and the pointer is cleared, so each early return below leaves
    // the animator without a data set instead of with a dangling one. True covers the generic case
    // as well; false means that a human avatar's records could not be made.
    DestroyAvatarDataSet(m_AvatarData);
    m_AvatarData = nullptr;
    // A human without an avatar skeleton has nothing to write: the animator stays generic.
    if (!AnimatorHumanoidSteps::HasHumanSkeleton(avatar) || avatar.m_AvatarSkeleton.IsNull() ||
        avatar.m_AvatarSkeleton->m_Count == 0)
        return true;
    m_AvatarData = CreateAvatarDataSet(avatar, graph, input, &root, m_HasTransformHierarchy);
    if (m_AvatarData == nullptr)
        return false;
    // `root` serves only to bind the skeleton. The avatar root is read from the animator's own
    // transform, so that it is set before the first frame: QuerySkinningPose may use it before any
    // write step.
    if (GameObject* gameObject = GetGameObjectPtr();
        gameObject != nullptr && gameObject->GetTransform() != nullptr)
        ReadAvatarRoot(*m_AvatarData, *gameObject->GetTransform());
    return true;
}

// `animators` is the array given to RunForEach, and `index` picks the one animator this iteration
// may touch. The singlePose choice was stored beforehand because finding it walks the controller
// playables.
void Animator::RetargetJob(void* animators, uint32_t index)
{
    Animator& animator = *(*static_cast<dynamic_array<Animator*>*>(animators))[index];
    if (AvatarDataSet* data = animator.m_AvatarData)
        RetargetHumanPose(*data, data->singlePose);
}

// Shared by both passes: it runs right after the retarget, and again once the callbacks have set
// their goals.
void Animator::IKJob(void* animators, uint32_t index)
{
    Animator& animator = *(*static_cast<dynamic_array<Animator*>*>(animators))[index];
    if (AvatarDataSet* data = animator.m_AvatarData)
        SolveHumanPoseIK(*data);
}

// It has the signature of a job but is called from plain loops, so transforms are written on the
// calling thread.
void Animator::WriteJob(void* animators, uint32_t index)
{
    (*static_cast<dynamic_array<Animator*>*>(animators))[index]->WriteOutput();
}

void Animator::WriteOutput()
{
    // The humanoid steps ran for an animator whose avatar is (still) human.
    if (m_AvatarData != nullptr && IsHumanAvatar())
    {
        // A cleared flag means that this pass has nothing new to write. The evaluated values are
        // then skipped too, not just the skeleton.
        if (m_AvatarData->scratch->m_PoseReadyFlag == 0)
            return;
        // The result is ignored: the evaluated values below are written even if the skeleton was
        // not.
        WriteHumanSkeleton(*m_AvatarData);
    }
    WriteEvaluatedValues();
}

// Prepares the second IK run, between RunHumanRetargetSteps and RunHumanIKSteps. Clearing the
// default-hints flag lets hints set by callbacks stand instead of starting at the defaults again.
// With `hasIK` false, RunHumanIKSteps passes over the animator and the result of the first write
// stays.
void Animator::SetIKPassWorkspace(bool hasIK)
{
    if (m_AvatarData == nullptr)
        return;
    motrix::AvatarScratch& scratch = *m_AvatarData->scratch;
    scratch.m_DefaultHintsFlag = 0;
    scratch.m_IKPassFlag = hasIK ? 1 : 0;
    scratch.m_PoseReadyFlag = hasIK ? 1 : 0;
}

void Animator::RunHumanRetargetSteps(const dynamic_array<int32_t>& animatorIDs)
{
    dynamic_array<Animator*> humans(kMemTempAlloc);
    for (int32_t id : animatorIDs)
    {
        Animator* animator = AnimatorHumanoidSteps::LookUp(id);
        if (animator == nullptr || animator->m_AvatarData == nullptr || !animator->IsReady())
            continue;
        AvatarDataSet& data = *animator->m_AvatarData;
        motrix::AvatarScratch& scratch = *data.scratch;
        // The flags are raised before the HasEvaluated test, so an animator skipped by that test
        // still leaves this loop with all three set.
        scratch.m_DefaultHintsFlag = 1;
        scratch.m_IKPassFlag = 1;
        scratch.m_PoseReadyFlag = 1;
        if (!animator->HasEvaluated())
            continue;
        if (Transform* transform = animator->GetGameObjectPtr()->GetTransform())
            ReadAvatarRoot(data, *transform);
        // Without a second pose of the graph (an IK-off input or single-layer controllers) the
        // pose is its own second pose.
        bool single = data.input->m_SecondPoseOff != 0;
        if (!single)
        {
            // One pose is enough only if no controller has more than one layer. Layer counts of 1
            // and 1 keep `single` true, 1 and 3 make it false, and an animator without controllers
            // stays single.
            single = true;
            for (AnimatorControllerPlayable* playable : animator->CollectControllerPlayables())
                single = single && playable->GetLayerCount() <= 1;
        }
        data.singlePose = single;
        // Cleared here so that QuerySkinningPose does not return the previous frame's matrices
        // before this frame's write.
        data.written = false;
        humans.push_back(animator);
    }
    // Each iteration touches only its own animator's records; no script runs until all are done.
    AnimatorHumanoidSteps::RunForEach(&Animator::RetargetJob, humans);
    // The IK jobs work on the poses the retarget jobs produced; RunForEach waits, so all of those
    // are complete by now.
    AnimatorHumanoidSteps::RunForEach(&Animator::IKJob, humans);
    for (uint32_t i = 0; i < humans.size(); ++i)
        WriteJob(&humans, i);
}

void Animator::RunHumanIKSteps(const dynamic_array<int32_t>& animatorIDs)
{
    // The ids are resolved again instead of keeping pointers from the retarget pass, because
    // scripts may have run in between; an animator that is gone, not ready or without a data set
    // drops out.
    dynamic_array<Animator*> humans(kMemTempAlloc);
    for (int32_t id : animatorIDs)
    {
        Animator* animator = AnimatorHumanoidSteps::LookUp(id);
        if (animator != nullptr && animator->m_AvatarData != nullptr && animator->IsReady() &&
            animator->m_AvatarData->scratch->m_IKPassFlag != 0)
            humans.push_back(animator);
    }
    // There is no retarget here: it would copy the graph's pose over the one the callbacks have
    // just edited.
    AnimatorHumanoidSteps::RunForEach(&Animator::IKJob, humans);
    for (uint32_t i = 0; i < humans.size(); ++i)
        WriteJob(&humans, i);
}

// --- IK scripting operations ----------------------------------------------------------------------

motrix::HumanPose* Animator::GetIKPose(int32_t goal)
{
    // The gate for every IK and look-at operation. It demands an evaluated human pose, a running
    // IK callback and a valid goal, in that order, and each refusal logs a message and returns
    // null, which the callers turn into false or a neutral value.
    if (m_AvatarData == nullptr || !m_AvatarData->retargeted)
    {
        LogMessage(
            "IK goals and the look-at can only be set on an Animator with a human avatar that has been "
            "evaluated.",
            0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return nullptr;
    }
    if ((m_StateFlags & kStateInIKCallbacks) == 0)
    {
        LogMessage("IK goals and the look-at can only be set or read in OnAnimatorIK or OnStateIK.", 0,
                   __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return nullptr;
    }
    if (goal < kIKGoalLeftFoot || goal > kIKGoalRightHand)
    {
        SK_LOG_ERROR_OBJ(Format("Invalid IK goal index %d.", goal).c_str(), GetInstanceID());
        return nullptr;
    }
    // This is the data set's own copy, not the graph's pose, so edits reach the next IK run
    // without changing the evaluation buffer.
    return m_AvatarData->output->m_Pose;
}

bool Animator::SetIKPosition(int32_t goal, const Vector3f& position)
{
    using AnimatorHumanoidSteps::EditGoal;
    return EditGoal(GetIKPose(goal), goal,
                    [&](motrix::HumanGoal& g) { g.m_X.t = AnimatorHumanoidSteps::ToFloat3(position); });
}

bool Animator::SetIKRotation(int32_t goal, const Quaternionf& rotation)
{
    // A quaternion of almost no length cannot be normalized and becomes the identity, as does one
    // with NaN components, for which the comparison is false. The limit applies to the squared
    // length, so it corresponds to a length of 1e-15; (0, 0, 0, 2) has 4 and becomes (0, 0, 0, 1).
    const Quaternionf q = SqrMagnitude(rotation) > 1e-30f ? Normalize(rotation) : Quaternionf::identity;
    return AnimatorHumanoidSteps::EditGoal(GetIKPose(goal), goal,
                                           [&](motrix::HumanGoal& g) {
                                               g.m_X.q = motrix::float4{q.x, q.y, q.z, q.w};
                                           });
}

bool Animator::SetIKPositionWeight(int32_t goal, float weight)
{
    const float w = AnimatorHumanoidSteps::ClampWeight(weight);
    return AnimatorHumanoidSteps::EditGoal(GetIKPose(goal), goal,
                                           [w](motrix::HumanGoal& g) { g.m_WeightT = w; });
}

bool Animator::SetIKRotationWeight(int32_t goal, float weight)
{
    const float w = AnimatorHumanoidSteps::ClampWeight(weight);
    return AnimatorHumanoidSteps::EditGoal(GetIKPose(goal), goal,
                                           [w](motrix::HumanGoal& g) { g.m_WeightR = w; });
}

// A hint lives in the record of its goal, so it is addressed by the goal's index, not by a
// numbering of its own.
bool Animator::SetIKHintPosition(int32_t goal, const Vector3f& position)
{
    const motrix::float3 hint = AnimatorHumanoidSteps::ToFloat3(position);
    return AnimatorHumanoidSteps::EditGoal(GetIKPose(goal), goal,
                                           [&](motrix::HumanGoal& g) { g.m_HintT = hint; });
}

bool Animator::SetIKHintPositionWeight(int32_t goal, float weight)
{
    const float w = AnimatorHumanoidSteps::ClampWeight(weight);
    return AnimatorHumanoidSteps::EditGoal(GetIKPose(goal), goal,
                                           [w](motrix::HumanGoal& g) { g.m_HintWeightT = w; });
}

Vector3f Animator::GetIKPosition(int32_t goal)
{
    // Reads the pose the setters write, so a position set earlier in the same callback comes back.
    // A refused call returns the origin, which the value alone does not distinguish from a goal
    // placed there.
    const motrix::HumanPose* pose = GetIKPose(goal);
    if (pose == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const motrix::float3& t = pose->m_GoalArray[goal].m_X.t;
    return Vector3f(t.x, t.y, t.z);
}

Quaternionf Animator::GetIKRotation(int32_t goal)
{
    const motrix::HumanPose* pose = GetIKPose(goal);
    if (pose == nullptr)
        return Quaternionf::identity;
    const motrix::float4& q = pose->m_GoalArray[goal].m_X.q;
    return Quaternionf(q.x, q.y, q.z, q.w);
}

bool Animator::SetLookAtPosition(const Vector3f& position)
{
    // The look-at belongs to no goal; the left foot is passed only as an index that meets
    // GetIKPose's range check.
    motrix::HumanPose* pose = GetIKPose(kIKGoalLeftFoot);
    if (pose == nullptr)
        return false;
    pose->m_LookAtPosition = AnimatorHumanoidSteps::ToFloat3(position);
    return true;
}

bool Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight)
{
    motrix::HumanPose* pose = GetIKPose(kIKGoalLeftFoot);
    if (pose == nullptr)
        return false;
    using AnimatorHumanoidSteps::ClampWeight;
    const float w = ClampWeight(weight);
    // The clamp weight comes first and is not scaled by the overall weight; body, head and eyes
    // are. With weight 0.5, body 0.4, head 1, eyes 2 and clamp 0.6, the eyes are first limited to
    // 1 and the stored value is (0.6, 0.2, 0.5, 0.5).
    pose->m_LookAtWeight = motrix::float4{ClampWeight(clampWeight), w * ClampWeight(bodyWeight),
                                          w * ClampWeight(headWeight), w * ClampWeight(eyesWeight)};
    return true;
}

// --- Skinning pose -----------------------------------------------------------------------------------

const dynamic_array<Matrix4x4f>* Animator::QuerySkinningPose(dynamic_array<Matrix4x4f>*& temporary,
                                                             int32_t node, Quaternionf& rotation) const
{
    // The pose comes from the first source that has one: an exposed pose, the matrices of the last
    // write step, or the avatar's default pose. Only the last allocates; `temporary` is then
    // non-null and the caller must hand it to ReleaseSkinningPose. In the other cases the result
    // is borrowed.
    temporary = nullptr;
    rotation = Quaternionf::identity;
    const motrix::AvatarConstant* avatar = m_SkinningAvatar;
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull() || avatar->m_DefaultPose.IsNull())
        return nullptr;
    const motrix::Skeleton& skeleton = *avatar->m_AvatarSkeleton.Get();
    // A node outside the skeleton falls back to node 0, so a rotation is still reported.
    if (node < 0 || uint32_t(node) >= skeleton.m_Count)
        node = 0;
    if (const dynamic_array<Matrix4x4f>* exposed = GetExposedSkinningPose(*avatar, node, rotation))
        return exposed;
    // A data set built for another avatar is ignored, because its matrices are laid out for a
    // different skeleton.
    const AvatarDataSet* data =
        m_AvatarData != nullptr && m_AvatarData->avatar == avatar ? m_AvatarData : nullptr;
    if (data != nullptr && data->written)
    {
        rotation = ComposeGlobalRotation(skeleton, *data->output->m_SkeletonPose, node);
        // Still owned by the data set: the next write step recomposes this array, and rebuilding
        // the avatar data destroys it.
        return &data->globalMatrices;
    }
    const motrix::SkeletonPose& defaults = *avatar->m_DefaultPose.Get();
    // The copy below has one entry per skeleton node, so the default pose must cover them all, and
    // node 0 must exist because it is overwritten.
    if (skeleton.m_Count == 0 || defaults.m_Count < skeleton.m_Count)
        return nullptr;
    motrix::memory::MotrixAllocator allocator(kMemTempJobAlloc);
    motrix::SkeletonPose* local = motrix::CreateSkeletonPose(skeleton.m_Count, allocator);
    if (local == nullptr)
        return nullptr;
    motrix::CopySkeletonPose(defaults, *local);
    // Node 0 takes the animator's world root, which places the whole default pose there, since the
    // other nodes are composed beneath it.
    local->m_X[0] = data != nullptr ? data->record->m_AvatarX : motrix::xform{};
    temporary = SK_NEW(dynamic_array<Matrix4x4f>, kMemTempJobAlloc)(kMemTempJobAlloc);
    ComposeGlobalMatrices(skeleton, *local, *temporary);
    rotation = ComposeGlobalRotation(skeleton, *local, node);
    // The local pose is needed only until the matrices and the rotation have been computed from
    // it.
    motrix::DestroySkeletonPose(local, allocator);
    return temporary;
}

void Animator::ReleaseSkinningPose(dynamic_array<Matrix4x4f>* temporary)
{
    // Null stands for a borrowed pose, so callers can pass on whatever QuerySkinningPose stored.
    // The memory label must match the one used for the allocation there.
    if (temporary != nullptr)
        SK_DELETE(temporary, kMemTempJobAlloc);
}
