// The Animator's frame passes through the director: the motion pass evaluates the controller
// playable into the animator's evaluation buffer, the output pass writes the values to the bound
// transforms and properties.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindingPass.h"
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/AnimatorHumanoid.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/AvatarRecords.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Runtime/ClipOutput.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ControllerMemory.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Jobs/JobBatchSplitting.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/RootMotionData.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformOperations.h"

// What one bound Animator evaluates into and writes from. The clip set binding belongs to the
// controller; everything else here to the Animator.
struct AnimatorEvaluation
{
    const ClipSetBinding* set = nullptr;
    // The set made for a graph without controller (the animator's own); null with a controller.
    ClipSetBinding* ownedSet = nullptr;
    AnimatorValueBindings* bindings = nullptr;
    motrix::memory::MotrixAllocator allocator{kMemAnimation};
    motrix::ValueArray* defaults = nullptr;
    motrix::EvaluationBuffer* buffer = nullptr;
    motrix::EvaluationContext context;
    // The frame's step: the motion block's velocities are its displacement over it.
    motrix::AvatarFrameInput frameInput;
    AnimatorBoundValues values;
    // The bound targets' values when the bindings were made, written back by WriteDefaultValues.
    AnimatorBoundValues defaultValues;
    bool evaluated = false;
    // The evaluation carries a motion block (root motion applied or "OnAnimatorMove" implemented).
    bool rootMotion = false;
    // The game object's world pose when the pass started.
    Vector3f rootPosition{0.0f, 0.0f, 0.0f};
    Quaternionf rootRotation = Quaternionf::identity;
    Vector3f rootScale{1.0f, 1.0f, 1.0f};
    // The last evaluation's root motion in world space.
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    Quaternionf deltaRotation = Quaternionf::identity;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
    // Without a transform hierarchy (exposed mode): the animator's direct children that stand for
    // skeleton nodes, and the avatar skeleton's local and global pose of the last write with the
    // global matrices that skinning reads (all sized for the skeleton when the bindings are made).
    // `exposedWritten`: the write step produced them since the frame's motion pass began.
    AvatarTransformBindings* exposed = nullptr;
    motrix::SkeletonPose* exposedLocal = nullptr;
    motrix::SkeletonPose* exposedGlobal = nullptr;
    dynamic_array<Matrix4x4f> exposedMatrices{kMemAnimation};
    bool exposedWritten = false;
};

namespace
{
// The scene's values of the bound targets, with the constant transform values in place of the
// scene's where the clips hold one.
void FillAnimatorDefaults(const ClipSetBinding& set, const AnimatorBoundValues& scene,
                          motrix::ValueArray& out)
{
    for (uint32_t i = 0; i < out.m_PositionCount && i < scene.positions.size(); ++i)
        out.m_PositionValues[i] = scene.positions[i];
    for (uint32_t i = 0; i < out.m_QuaternionCount && i < scene.rotations.size(); ++i)
        out.m_QuaternionValues[i] = scene.rotations[i];
    for (uint32_t i = 0; i < out.m_ScaleCount && i < scene.scales.size(); ++i)
        out.m_ScaleValues[i] = scene.scales[i];
    for (uint32_t i = 0; i < out.m_FloatCount && i < scene.floats.size(); ++i)
        out.m_FloatValues[i] = scene.floats[i];
    for (uint32_t i = 0; i < out.m_IntCount && i < scene.references.size(); ++i)
        out.m_IntValues[i] = scene.references[i];
    uint32_t positions = 0, rotations = 0, scales = 0;
    size_t cursor = 0;
    for (uint32_t i = 0; i < set.transformBindings.size(); ++i)
    {
        const int32_t kind = set.transformBindings[i].kind;
        const bool constant = i >= set.varyingTransformCount;
        const float* values = constant ? set.constantTransformValues.data() + cursor : nullptr;
        switch (kind)
        {
        case kTransformBindingPosition:
            if (constant && positions < out.m_PositionCount)
                out.m_PositionValues[positions] = motrix::float3{values[0], values[1], values[2]};
            ++positions;
            cursor += constant ? 3 : 0;
            break;
        case kTransformBindingScale:
            if (constant && scales < out.m_ScaleCount)
                out.m_ScaleValues[scales] = motrix::float3{values[0], values[1], values[2]};
            ++scales;
            cursor += constant ? 3 : 0;
            break;
        case kTransformBindingRotation:
            if (constant && rotations < out.m_QuaternionCount)
                out.m_QuaternionValues[rotations] =
                    motrix::float4{values[0], values[1], values[2], values[3]};
            ++rotations;
            cursor += constant ? 4 : 0;
            break;
        case kTransformBindingEuler:
            // A constant Euler rotation keeps the scene's rotation.
            ++rotations;
            cursor += constant ? 3 : 0;
            break;
        default:
            break;
        }
    }
}

void CopyEvaluatedValues(const motrix::ValueArray& in, AnimatorBoundValues& out)
{
    for (size_t i = 0; i < out.positions.size() && i < in.m_PositionCount; ++i)
        out.positions[i] = in.m_PositionValues[i];
    for (size_t i = 0; i < out.rotations.size() && i < in.m_QuaternionCount; ++i)
        out.rotations[i] = in.m_QuaternionValues[i];
    for (size_t i = 0; i < out.scales.size() && i < in.m_ScaleCount; ++i)
        out.scales[i] = in.m_ScaleValues[i];
    for (size_t i = 0; i < out.floats.size() && i < in.m_FloatCount; ++i)
        out.floats[i] = in.m_FloatValues[i];
    for (size_t i = 0; i < out.references.size() && i < in.m_IntCount; ++i)
        out.references[i] = in.m_IntValues[i];
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    return SqrMagnitude(q) > 1e-30f ? Normalize(q) : Quaternionf::identity;
}

// The root motion of the motion block in world space: the root's rotation R and scale S (and a
// human avatar's scale h) turn the block's local velocity v and angular velocity w over its step dt
// into the frame's displacement R (v dt S h), its rotation by w over dt, and the velocities
// R (v S h) and R w.
void ComputeRootMotion(AnimatorEvaluation& evaluation)
{
    evaluation.deltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    evaluation.deltaRotation = Quaternionf::identity;
    evaluation.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    evaluation.angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    const motrix::RootMotionFrame* motion = evaluation.buffer != nullptr ? evaluation.buffer->m_Motion : nullptr;
    if (!evaluation.rootMotion || motion == nullptr)
        return;
    const Quaternionf rotation = NormalizedOrIdentity(evaluation.rootRotation);
    const float dt = motion->m_DeltaTime;

    const Vector3f v(motion->m_Velocity.x, motion->m_Velocity.y, motion->m_Velocity.z);
    const Vector3f w(motion->m_AngularVelocity.x, motion->m_AngularVelocity.y, motion->m_AngularVelocity.z);
    // A human avatar's motion is measured in the human's scale.
    const motrix::AvatarConstant* avatar = evaluation.context.m_Avatar;
    const float h = evaluation.context.m_Humanoid != 0 && avatar != nullptr && !avatar->m_Human.IsNull()
                        ? avatar->m_Human->m_Scale
                        : 1.0f;
    const Vector3f scaled = Scale(v, evaluation.rootScale) * h;
    evaluation.deltaPosition = RotateVectorByQuat(rotation, scaled * dt);
    evaluation.velocity = RotateVectorByQuat(rotation, scaled);
    evaluation.angularVelocity = RotateVectorByQuat(rotation, w);
    const float speed = Magnitude(w);
    if (speed > 0.0f && dt != 0.0f)
    {
        const float half = 0.5f * speed * dt;
        const Vector3f axis = w / speed * std::sin(half);
        evaluation.deltaRotation = NormalizedOrIdentity(Quaternionf(axis.x, axis.y, axis.z, std::cos(half)));
    }
}

// The pose of the avatar skeleton's nodes that no value drives, for a skeleton of `nodeCount`
// nodes: the avatar's skeleton pose, else its default pose; null without either (or without nodes).
const motrix::SkeletonPose* ExposedDefaultPose(const motrix::AvatarConstant& avatar, uint32_t nodeCount)
{
    if (nodeCount == 0)
        return nullptr;
    for (const OffsetPtr<motrix::SkeletonPose>* pose : {&avatar.m_AvatarSkeletonPose, &avatar.m_DefaultPose})
        if (!pose->IsNull() && (*pose)->m_Count >= nodeCount)
            return pose->Get();
    return nullptr;
}

bool TakesPart(Animator& animator, bool manual)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    return manual || animator.GetEnabled();
}
} // namespace

void Animator::GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks)
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    callbacks.push_back(DirectorPhaseCallback{&Animator::MotionPassCallback, physics ? 0 : 3});
    callbacks.push_back(DirectorPhaseCallback{&Animator::OutputPassCallback, physics ? 1 : 4});
}

int32_t Animator::GetTimeUpdateMode()
{
    return m_UpdateMode == kUpdateUnscaledTime ? 2 : 1;
}

void Animator::ApplyUpdatePhase()
{
    Director::SetUpdatePhase(m_Record, m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3);
}

void Animator::ReleaseEvaluation()
{
    UnregisterRenderers();
    AnimatorEvaluation* evaluation = m_Evaluation;
    if (evaluation == nullptr)
        return;
    // A skinning job may still read the pose.
    SyncFence(m_EvaluationFence);
    m_Evaluation = nullptr;
    DestroyAvatarDataSet(m_AvatarData);
    m_AvatarData = nullptr;
    DestroyAnimatorValueBindings(evaluation->bindings);
    DestroyAvatarTransformBindings(evaluation->exposed);
    motrix::DestroySkeletonPose(evaluation->exposedLocal, evaluation->allocator);
    motrix::DestroySkeletonPose(evaluation->exposedGlobal, evaluation->allocator);
    motrix::DestroyEvaluationBuffer(evaluation->buffer, evaluation->allocator);
    motrix::DestroyValueArray(evaluation->defaults, evaluation->allocator);
    DestroyClipSetBinding(evaluation->ownedSet, evaluation->allocator);
    SK_DELETE(evaluation, kMemAnimation);
}

namespace
{
// The set of the clips a graph without controller plays (each once, in the graph's order); the
// animator hears the changes and the deletion of each.
ClipSetBinding* NewGraphClipSetBinding(AnimationPlayable& graph, DependentList& link)
{
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    graph.CollectClips(clips);
    dynamic_array<ClipSetSource> sources(kMemTempAlloc);
    for (AnimationClip* clip : clips)
    {
        if (clip == nullptr ||
            std::any_of(sources.begin(), sources.end(), [&](const ClipSetSource& s) { return s.clip == clip; }))
            continue;
        sources.push_back(ClipSetSourceOf(clip));
        clip->LinkDependent(link);
    }
    motrix::memory::MotrixAllocator allocator(kMemAnimation);
    return CreateClipSetBinding(sources.data(), sources.size(), nullptr, allocator);
}
} // namespace

void Animator::OnTransformChangedHandler(int32_t mask)
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (evaluation == nullptr || transform == nullptr)
        return;
    const bool position = (mask & kTransformChangedPosition) != 0;
    const bool rotation = (mask & kTransformChangedRotation) != 0;
    if (position && rotation)
        transform->GetPositionAndRotation(evaluation->rootPosition, evaluation->rootRotation);
    else if (position)
        evaluation->rootPosition = transform->GetPosition();
    else if (rotation)
        evaluation->rootRotation = transform->GetRotation();
    if ((mask & kTransformChangedScale) != 0)
        evaluation->rootScale = transform->GetWorldScaleLossy();
}

void Animator::GetRootPose(Vector3f& position, Quaternionf& rotation, Vector3f& scale) const
{
    const AnimatorEvaluation* evaluation = m_Evaluation;
    position = evaluation != nullptr ? evaluation->rootPosition : Vector3f(0.0f, 0.0f, 0.0f);
    rotation = evaluation != nullptr ? evaluation->rootRotation : Quaternionf::identity;
    scale = evaluation != nullptr ? evaluation->rootScale : Vector3f(1.0f, 1.0f, 1.0f);
}

AnimationPlayable* Animator::GetBoundAnimationPlayable() const
{
    if (!IsValid(m_BoundPlayable))
        return nullptr;
    Playable* bound = m_BoundPlayable.m_Handle->playable;
    return bound != nullptr && bound->kind == kAnimationPlayable ? static_cast<AnimationPlayable*>(bound) : nullptr;
}

bool Animator::GraphNeedsRebinding() const
{
    AnimationPlayable* graph = GetBoundAnimationPlayable();
    if (graph == nullptr || m_Evaluation == nullptr || m_Evaluation->ownedSet == nullptr)
        return false;
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    graph->CollectClips(clips);
    const dynamic_array<ClipSetBindingEntry>& held = m_Evaluation->ownedSet->clips;
    for (AnimationClip* clip : clips)
        if (clip != nullptr &&
            std::none_of(held.begin(), held.end(), [&](const ClipSetBindingEntry& e) { return e.clip == clip; }))
            return true;
    return false;
}

bool Animator::EnsureReady()
{
    if (m_Evaluation != nullptr)
        return true;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // With a controller its shared set; with a graph given through the director and no controller,
    // a set of the graph's clips that the animator owns.
    const ClipSetBinding* set = nullptr;
    ClipSetBinding* ownedSet = nullptr;
    if (EnsureControllerPlayable())
    {
        RuntimeAnimatorController* controller = m_Controller;
        set = controller->GetClipSetBinding();
    }
    else if (AnimationPlayable* graph = m_Controller.GetInstanceID() == 0 ? GetBoundAnimationPlayable() : nullptr)
        set = ownedSet = NewGraphClipSetBinding(*graph, m_ControllerLink);
    else
        return false;
    auto dropOwnedSet = [&]()
    {
        motrix::memory::MotrixAllocator allocator(kMemAnimation);
        DestroyClipSetBinding(ownedSet, allocator);
        return false;
    };
    Transform* root = FindAvatarRoot();
    if (set == nullptr || set->values == nullptr || root == nullptr)
        return dropOwnedSet();
    Avatar* avatar = m_Avatar;
    const motrix::AvatarConstant* avatarConstant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    // Without a transform hierarchy the transform values live on the avatar's skeleton: without an
    // avatar there is nothing to evaluate into.
    const bool exposedMode = !m_HasTransformHierarchy;
    if (exposedMode && avatarConstant == nullptr)
        return dropOwnedSet();
    AvatarTransformBindings* exposed = exposedMode ? BindExposedTransforms(*root, *avatarConstant) : nullptr;
    AnimatorValueBindings* bindings =
        exposedMode
            ? BindAnimatorValuesExposed(MakeAnimatorBindingInput(*set), *root, *avatarConstant, *exposed)
            : BindAnimatorValues(MakeAnimatorBindingInput(*set), *root, avatarConstant,
                                 m_AllowConstantClipSamplingOptimization);
    if (bindings == nullptr)
    {
        DestroyAvatarTransformBindings(exposed);
        return dropOwnedSet();
    }
    // "OnDidModifyAvatar" releases the bindings before the avatar's constant changes or goes.
    if (avatar != nullptr)
        m_ControllerLink.Link(avatar->GetDependents());
    AnimatorEvaluation* evaluation = SK_NEW(AnimatorEvaluation, kMemAnimation)();
    evaluation->set = set;
    evaluation->ownedSet = ownedSet;
    evaluation->bindings = bindings;
    evaluation->exposed = exposed;
    ReadDefaultValues(*bindings, evaluation->values);
    evaluation->defaultValues = evaluation->values;
    evaluation->defaults = motrix::CreateValueArray(*set->values, evaluation->allocator);
    evaluation->rootMotion =
        m_ApplyRootMotion || (gameObject->GetSupportedMessages() & kOnAnimatorMoveSupportBit) != 0;
    // A human avatar's graph evaluates a human pose too.
    const bool human = IsHumanAvatar();
    evaluation->buffer = motrix::CreateEvaluationBuffer(*set->values, evaluation->rootMotion, human, true,
                                                        evaluation->allocator);
    const uint32_t nodeCount = exposedMode && !avatarConstant->m_AvatarSkeleton.IsNull()
                                   ? avatarConstant->m_AvatarSkeleton->m_Count
                                   : 0;
    if (nodeCount != 0)
    {
        evaluation->exposedLocal = motrix::CreateSkeletonPose(nodeCount, evaluation->allocator);
        evaluation->exposedGlobal = motrix::CreateSkeletonPose(nodeCount, evaluation->allocator);
        evaluation->exposedMatrices.resize_uninitialized(nodeCount);
    }
    if (evaluation->defaults == nullptr || evaluation->buffer == nullptr ||
        (nodeCount != 0 && (evaluation->exposedLocal == nullptr || evaluation->exposedGlobal == nullptr)))
    {
        m_Evaluation = evaluation;
        ReleaseEvaluation();
        return false;
    }
    // Exposed mode (an avatar skeleton of nodeCount nodes): the skeleton's values start at the
    // avatar's skeleton pose. A hierarchy animator may have no avatar at all.
    const motrix::SkeletonPose* exposedPose =
        nodeCount != 0 ? ExposedDefaultPose(*avatarConstant, nodeCount) : nullptr;
    if (exposedPose != nullptr)
        motrix::SkeletonPoseToValues(nodeCount, *exposedPose, bindings->skeletonMap.data(), *evaluation->defaults);
    FillAnimatorDefaults(*set, evaluation->values, *evaluation->defaults);
    motrix::EvaluationContext& context = evaluation->context;
    context.m_ClipBindings = set->clipBindings.data();
    context.m_ClipBindingCount = uint32_t(set->clipBindings.size());
    context.m_ClipBindingCountsValid = 1;
    context.m_Constant = set->values;
    context.m_DefaultValues = evaluation->defaults;
    context.m_Avatar = avatarConstant;
    context.m_NoSecondPose = 1;
    context.m_RootMotion = evaluation->rootMotion ? 1 : 0;
    context.m_Humanoid = human ? 1 : 0;
    m_Evaluation = evaluation;
    if (human && !BuildAvatarData(*avatarConstant, *evaluation->buffer, evaluation->frameInput, *root))
    {
        ReleaseEvaluation();
        return false;
    }
    m_FirstFrame = true;
    CollectBoundRenderers();
    RefreshVisibilityTracking();
    // The director advances and prepares the controller playable of an enabled animator each frame
    // and calls the passes.
    if (GetRecord() == nullptr && GetDirectorManager() != nullptr && GetEnabled())
        DirectorPlayer::Play(m_BoundPlayable, nullptr);
    return true;
}

void Animator::EvaluateGraph()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    AnimationPlayable* root = GetBoundAnimationPlayable();
    if (evaluation == nullptr || root == nullptr)
        return;
    // Every frame: the state machines give clip nodes new clips, which bind on their first
    // evaluation; nodes already bound return at once.
    ApplyAllocateMemory(root, evaluation->context);
    motrix::EvaluationParams params;
    params.m_Input = &evaluation->frameInput;
    motrix::EvaluationOutput output;
    output.m_Buffer = evaluation->buffer;
    BeginEvaluation(evaluation->context, params, output);
    root->Evaluate(evaluation->context, params, output);
    EndEvaluation(evaluation->context, params, output);
    evaluation->evaluated = true;
    ComputeRootMotion(*evaluation);
}

bool Animator::HasEvaluated() const
{
    return m_Evaluation != nullptr && m_Evaluation->evaluated;
}

void Animator::WriteEvaluatedValues()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    GameObject* gameObject = GetGameObjectPtr();
    if (evaluation == nullptr || !evaluation->evaluated || gameObject == nullptr)
        return;
    Transform* transform = gameObject->GetTransform();
    CopyEvaluatedValues(*evaluation->buffer->m_Values, evaluation->values);
    WriteBoundTransforms(*evaluation->bindings, evaluation->values, transform);
    if (transform != nullptr)
        WriteRootTransform(*evaluation->bindings, evaluation->values, *transform, false);
    if (ComputeExposedPose())
        WriteExposedTransforms(*evaluation->exposed, *evaluation->bindings, *evaluation->exposedGlobal);
    ApplyEvaluatedProperties();
}

bool Animator::ComputeExposedPose()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    if (evaluation == nullptr || !evaluation->evaluated || evaluation->exposed == nullptr ||
        evaluation->exposedLocal == nullptr)
        return false;
    const motrix::AvatarConstant& avatar = *evaluation->context.m_Avatar;
    const motrix::Skeleton& skeleton = *avatar.m_AvatarSkeleton.Get();
    if (m_AvatarData != nullptr)
    {
        // The human write step's pose: only once it is written this frame, so that the children
        // never take the default pose that skinning falls back to before it.
        const motrix::SkeletonPose* pose = m_AvatarData->output->m_SkeletonPose;
        if (!m_AvatarData->written || m_AvatarData->avatar != &avatar || pose == nullptr ||
            pose->m_Count != evaluation->exposedGlobal->m_Count)
            return false;
        motrix::ComputeGlobalPose(skeleton, *pose, *evaluation->exposedGlobal);
        return true;
    }
    motrix::SkeletonPose& local = *evaluation->exposedLocal;
    if (const motrix::SkeletonPose* defaults = ExposedDefaultPose(avatar, local.m_Count))
        motrix::SkeletonPoseFromValues(local.m_Count, *defaults, *evaluation->buffer->m_Values,
                                       evaluation->bindings->skeletonMap.data(), local, nullptr, 0);
    // Node 0 stands for the animator's own transform, at its world pose of the pass.
    const Vector3f& t = evaluation->rootPosition;
    const Quaternionf& q = evaluation->rootRotation;
    const Vector3f& s = evaluation->rootScale;
    local.m_X[0] = motrix::xform{{t.x, t.y, t.z}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1.0f}};
    motrix::ComputeGlobalPose(skeleton, local, *evaluation->exposedGlobal);
    ComposeGlobalMatrices(skeleton, local, evaluation->exposedMatrices);
    evaluation->exposedWritten = true;
    return true;
}

const dynamic_array<Matrix4x4f>* Animator::GetExposedSkinningPose(const motrix::AvatarConstant& avatar,
                                                                  int32_t node, Quaternionf& rotation) const
{
    const AnimatorEvaluation* evaluation = m_Evaluation;
    if (evaluation == nullptr || !evaluation->exposedWritten || evaluation->context.m_Avatar != &avatar)
        return nullptr;
    rotation = ComposeGlobalRotation(*avatar.m_AvatarSkeleton.Get(), *evaluation->exposedLocal, node);
    return &evaluation->exposedMatrices;
}

bool Animator::StoreTransformsInBatch(Transform& transform, TransformChangeBatch& batch)
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    if (evaluation == nullptr || !evaluation->evaluated)
        return false;
    CopyEvaluatedValues(*evaluation->buffer->m_Values, evaluation->values);
    // Checked first: the exposed children are either all written here or all by the main thread.
    if (ComputeExposedPose() && !WriteExposedTransformsToBatch(*evaluation->exposed, *evaluation->bindings,
                                                               *evaluation->exposedGlobal, batch))
        return false;
    return WriteTransformsToBatch(*evaluation->bindings, evaluation->values, transform, batch);
}

void Animator::ApplyEvaluatedProperties()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    if (evaluation == nullptr || !evaluation->evaluated)
        return;
    ApplyFloatValues(*evaluation->bindings, evaluation->values);
    ApplyIntValues(*evaluation->bindings, evaluation->values);
}

void Animator::WriteDefaultValues()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    if (evaluation == nullptr)
        return;
    const AnimatorBoundValues& defaults = evaluation->defaultValues;
    ApplyFloatValues(*evaluation->bindings, defaults);
    ApplyIntValues(*evaluation->bindings, defaults);
    // A property write may run a script that releases the bindings.
    if (m_Evaluation != evaluation)
        return;
    const motrix::AvatarConstant* avatar = evaluation->context.m_Avatar;
    if (m_AvatarData != nullptr && m_AvatarData->skeletonBindings != nullptr && avatar != nullptr &&
        !avatar->m_DefaultPose.IsNull())
        WriteBoundLocalPose(*m_AvatarData->skeletonBindings, *avatar->m_DefaultPose.Get(), 1);
    WriteBoundTransforms(*evaluation->bindings, defaults, nullptr);
}

void Animator::CollectBoundRenderers()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    if (evaluation == nullptr || evaluation->bindings == nullptr)
        return;
    for (const std::vector<BoundProperty>* records :
         {&evaluation->bindings->floats, &evaluation->bindings->references})
        for (const BoundProperty& bound : *records)
        {
            if (bound.customBinding == nullptr || bound.valueType != kRendererMaterialPropertyBindingKind ||
                bound.target == nullptr)
                continue;
            const int32_t id = bound.target->GetInstanceID();
            if (std::find(m_AnimatedRenderers.begin(), m_AnimatedRenderers.end(), id) ==
                m_AnimatedRenderers.end())
                m_AnimatedRenderers.push_back(id);
        }
}

void Animator::ReleaseRendererPropertyBlocks()
{
    dynamic_array<int32_t> renderers(kMemTempAlloc);
    renderers.swap(m_AnimatedRenderers);
    for (int32_t id : renderers)
        if (auto* renderer = dynamic_cast<Renderer*>(Object::IDToPointer(id)))
            renderer->ReleaseCustomProperties();
}

void Animator::MotionPassCallback(dynamic_array<DirectorUpdateEntry>& entries)
{
    // Over a copy of the players and their steps: destroying one takes its entries out of the list.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    dynamic_array<float> deltas(kMemTempAlloc);
    for (const DirectorUpdateEntry& entry : entries)
        if (entry.player != nullptr)
        {
            // The graph's playable at the entry's output becomes the bound one (no script runs).
            if (entry.root != nullptr)
                if (entry.player->Is<Animator>())
                    static_cast<Animator*>(entry.player)->AttachGraphPlayable(entry.root, entry.port);
            ids.push_back(entry.player->GetInstanceID());
            deltas.push_back(entry.record != nullptr
                                 ? float(entry.record->frame.time - entry.record->frame.previousTime)
                                 : 0.0f);
        }
    RunMotionPass(ids, deltas, false);
}

namespace
{
// By the type index the id carries: a pass looks animators up several times each.
Animator* LookUpAnimator(int32_t id)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && object->Is<Animator>() ? static_cast<Animator*>(object) : nullptr;
}

// Immediate destruction stays disabled while scripts run from a pass; the previous setting comes
// back also when a handler unwinds.
class ImmediateDestructionOff
{
public:
    ImmediateDestructionOff() : m_Previous(SetDisableImmediateDestruction(true)) {}
    ~ImmediateDestructionOff() { SetDisableImmediateDestruction(m_Previous); }
    ImmediateDestructionOff(const ImmediateDestructionOff&) = delete;
    ImmediateDestructionOff& operator=(const ImmediateDestructionOff&) = delete;

private:
    bool m_Previous;
};

// The fewest animators (or trees, for the write) a job iteration of the passes takes: one
// animator's step is too short to pay for an iteration of its own.
constexpr int kAnimatorsPerBatch = 4;

// One animator of the motion pass's evaluation: what the gathering hands the job and what the job
// answers.
struct MotionTask
{
    Animator* animator;
    // The game object's transform in its record (invalid without one), built by the gathering.
    TransformAccess rootAccess;
    float delta;
    // The index of the animator in the pass's list.
    uint32_t slot;
};

struct MotionJobData
{
    dynamic_array<MotionTask>* tasks;
    // Per slot, set by the job: the animator has nothing for the main thread between the
    // evaluation and the output pass as long as no script runs (no queued clip events, no state
    // machine behaviours, no "OnAnimatorMove" and no root motion to apply); its state machines'
    // first evaluation is then marked done by the job.
    uint8_t* quiet;
};

bool EvaluatesOffMainThread(Animator& animator)
{
    if (!JobSystemExists())
        return false;
    for (AnimatorControllerPlayable* playable : animator.CollectControllerPlayables())
        if (!playable->CanEvaluateOffMainThread())
            return false;
    return true;
}
} // namespace

void (*Animator::s_EvaluateProbe)(Animator& animator) = nullptr;

void Animator::EvaluateJob(void* data, uint32_t index)
{
    auto& job = *static_cast<MotionJobData*>(data);
    const MotionTask& task = (*job.tasks)[index];
    Animator& animator = *task.animator;
    if (s_EvaluateProbe != nullptr)
        s_EvaluateProbe(animator);
    AnimatorEvaluation* evaluation = animator.m_Evaluation;
    if (evaluation != nullptr)
    {
        // Until this frame's write step, skinning reads the default pose.
        if (animator.m_AvatarData != nullptr)
            animator.m_AvatarData->written = false;
        evaluation->exposedWritten = false;
        evaluation->frameInput.m_DeltaTime = task.delta;
        if (task.rootAccess.IsValid())
        {
            evaluation->rootPosition = GetWorldPosition(task.rootAccess);
            evaluation->rootRotation = GetWorldRotation(task.rootAccess);
            evaluation->rootScale = GetWorldScaleLossy(task.rootAccess);
        }
    }
    animator.EvaluateGraph();
    animator.CollectClipEvents();
    // Nothing here writes what the main thread reads until the wait: the game object's messages and
    // the animator's settings change only through scripts, which do not run during the jobs.
    bool quiet = animator.m_QueuedEvents.empty() && !animator.m_ApplyRootMotion;
    if (quiet)
        if (GameObject* gameObject = animator.GetGameObjectPtr())
            quiet = (gameObject->GetSupportedMessages() & kOnAnimatorMoveSupportBit) == 0;
    for (AnimatorControllerPlayable* playable : animator.m_ControllerPlayables)
        quiet = quiet && !playable->HasStateMachineBehaviours();
    if (quiet)
        for (AnimatorControllerPlayable* playable : animator.m_ControllerPlayables)
            playable->MarkFirstEvaluationDone();
    job.quiet[task.slot] = quiet ? 1 : 0;
}

void Animator::RunMotionPass(const dynamic_array<int32_t>& animatorIDs, const dynamic_array<float>& deltas,
                             bool manual)
{
    dynamic_array<int32_t> passing(kMemTempAlloc);
    dynamic_array<float> passingDeltas(kMemTempAlloc);
    dynamic_array<MotionTask> workers(kMemTempAlloc);
    dynamic_array<MotionTask> mainThread(kMemTempAlloc);
    for (size_t i = 0; i < animatorIDs.size(); ++i)
    {
        Animator* animator = LookUpAnimator(animatorIDs[i]);
        if (animator == nullptr || !TakesPart(*animator, manual) || !animator->EnsureReady())
            continue;
        const bool visible = animator->m_CullingMode == 0 || animator->m_Visible;
        if (!animator->m_FirstFrame && !visible && animator->m_CullingMode == 2)
            continue;
        SyncFence(animator->m_EvaluationFence);
        const float delta = i < deltas.size() ? deltas[i] : 0.0f;
        (EvaluatesOffMainThread(*animator) ? workers : mainThread)
            .push_back(MotionTask{animator, TransformAccess(), delta, uint32_t(passing.size())});
        passing.push_back(animatorIDs[i]);
        passingDeltas.push_back(delta);
    }
    // The records of the game objects' trees, built here (never on a worker) once every animator is
    // ready; the evaluation reads the world poses from them.
    for (dynamic_array<MotionTask>* list : {&workers, &mainThread})
        for (MotionTask& task : *list)
        {
            Transform* transform = task.animator->GetGameObjectPtr()->GetTransform();
            if (transform != nullptr)
                task.rootAccess = transform->GetTransformAccess();
        }
    // Each animator is evaluated by one thread, job iterations taking runs of consecutive
    // animators; each touches only its own blocks and reads its tree, and the main thread leaves
    // them alone until the group is waited.
    dynamic_array<uint8_t> quiet(kMemTempAlloc);
    quiet.resize_initialized(passing.size(), uint8_t(0));
    MotionJobData onWorkers{&workers, quiet.data()};
    MotionJobData onMainThread{&mainThread, quiet.data()};
    JobFence fence;
    JobForEachInBatches batches;
    if (!workers.empty())
        batches.Schedule(fence, &Animator::EvaluateJob, &onWorkers, uint32_t(workers.size()), kAnimatorsPerBatch,
                         kJobScheduleImmediate);
    for (uint32_t i = 0; i < mainThread.size(); ++i)
        EvaluateJob(&onMainThread, i);
    SyncFence(fence);

    // A quiet animator is passed over while no script has run since the jobs: nothing can have
    // queued events for it, given it behaviours or a move handler.
    bool scriptsMayHaveRun = false;
    {
        ImmediateDestructionOff guard;
        for (size_t i = 0; i < passing.size(); ++i)
        {
            if (quiet[i] != 0 && !scriptsMayHaveRun)
                continue;
            const int32_t id = passing[i];
            Animator* animator = LookUpAnimator(id);
            if (animator == nullptr || !animator->IsReady())
                continue;
            scriptsMayHaveRun = true;
            animator->FireQueuedClipEvents();
            animator = LookUpAnimator(id);
            if (animator != nullptr && animator->IsReady())
                animator->SendBehaviourMessages(motrix::kOnStateEnter | motrix::kOnStateExit |
                                                motrix::kOnStateUpdate);
        }
    }
    for (size_t i = 0; i < passing.size(); ++i)
    {
        Animator* animator = LookUpAnimator(passing[i]);
        if (animator == nullptr || !animator->IsReady())
            continue;
        if (quiet[i] == 0 || scriptsMayHaveRun)
        {
            scriptsMayHaveRun = true;
            animator->ApplyMotionStep();
            animator = LookUpAnimator(passing[i]);
            if (animator == nullptr)
                continue;
            // The state machines' first frame is over: the next one sends update messages.
            for (AnimatorControllerPlayable* playable : animator->CollectControllerPlayables())
                playable->MarkFirstEvaluationDone();
        }
        const bool visible = animator->m_CullingMode == 0 || animator->m_Visible;
        if (!visible && passingDeltas[i] != 0.0f)
            animator->m_FirstFrame = false;
    }
}

void Animator::ApplyBuiltinRootMotion()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    GameObject* gameObject = GetGameObjectPtr();
    if ((m_StateFlags & kStateInMotionStep) == 0 || evaluation == nullptr || gameObject == nullptr)
        return;
    const int32_t selfID = GetInstanceID();
    RootMotionData data;
    data.deltaPosition = evaluation->deltaPosition;
    data.rotation = NormalizedOrIdentity(evaluation->rootRotation * evaluation->deltaRotation);
    const motrix::RootMotionFrame* motion = evaluation->buffer->m_Motion;
    data.gravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    data.handled = 0;
    {
        MessageData message(&data, kOnAnimatorMoveBuiltin.parameterType);
        gameObject->SendMessageAny(kOnAnimatorMoveBuiltin, message);
    }
    Animator* self = LookUpAnimator(selfID);
    if (self == nullptr || self->m_Evaluation != evaluation || data.handled != 0)
        return;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    if (evaluation->velocity == zero && evaluation->angularVelocity == zero)
        return;
    if (Transform* transform = gameObject->GetTransform())
        SetPositionAndRotation(*transform, evaluation->rootPosition + evaluation->deltaPosition, data.rotation);
}

void Animator::CollectClipEvents()
{
    if ((m_StateFlags & kStateFiringEvents) != 0 || !IsValid(m_BoundPlayable))
        return;
    Playable* bound = m_BoundPlayable.m_Handle->playable;
    if (bound == nullptr || bound->kind != kAnimationPlayable)
        return;
    dynamic_array<AnimationClipInfo> infos(kMemTempAlloc);
    static_cast<AnimationPlayable*>(bound)->CollectClipInfo(1.0f, infos);
    for (const AnimationClipInfo& info : infos)
    {
        if (info.clip == nullptr || info.time == info.previousTime)
            continue;
        QueuedClipEvent record;
        record.clipID = info.clip->GetInstanceID();
        record.to = info.time;
        record.from = info.previousTime;
        if (info.stateInfo != nullptr)
            record.stateInfo = *info.stateInfo;
        record.clipInfo.clipInstanceID = record.clipID;
        std::memcpy(&record.clipInfo.value, &info.weight, sizeof(float));
        record.direction = info.speed;
        m_QueuedEvents.push_back(record);
    }
}

void Animator::FireQueuedClipEvents()
{
    if ((m_StateFlags & kStateFiringEvents) != 0)
        return;
    // Taken out first: a handler's manual update neither collects into nor fires this queue.
    dynamic_array<QueuedClipEvent> queue(kMemTempJobAlloc);
    queue.swap(m_QueuedEvents);
    if (!IsValid(m_BoundPlayable))
        return;
    const int32_t selfID = GetInstanceID();
    m_StateFlags |= kStateFiringEvents;
    struct ClearFlag
    {
        int32_t id;
        ~ClearFlag()
        {
            if (Animator* self = LookUpAnimator(id))
                self->m_StateFlags &= ~uint32_t(kStateFiringEvents);
        }
    } clearFlag{selfID};
    for (const QueuedClipEvent& record : queue)
    {
        Animator* self = LookUpAnimator(selfID);
        if (self == nullptr || !self->IsReady())
            break;
        auto* clip = dynamic_cast<AnimationClip*>(Object::IDToPointer(record.clipID));
        if (clip == nullptr)
            continue;
        clip->FireAnimationEvents(record.from, record.to, *self, &record.stateInfo, &record.clipInfo,
                                  std::signbit(record.direction));
    }
}

bool Animator::SendBehaviourMessages(uint32_t mask)
{
    if (!IsValid(m_BoundPlayable))
        return false;
    const int32_t selfID = GetInstanceID();
    // A copy by handle: behaviours may rebind the animator or destroy playables.
    dynamic_array<PlayableHandle> handles(kMemTempAlloc);
    for (AnimatorControllerPlayable* playable : CollectControllerPlayables())
        if (playable->HasStateMachineBehaviours())
            handles.push_back(PlayableGraph::GetHandle(playable));
    bool sent = false;
    for (const PlayableHandle& handle : handles)
    {
        auto stillBound = [&]()
        {
            Animator* self = LookUpAnimator(selfID);
            return self != nullptr && self->IsReady();
        };
        if (!stillBound())
            break;
        if (!IsValid(handle))
            continue;
        auto* playable = static_cast<AnimatorControllerPlayable*>(handle.m_Handle->playable);
        const motrix::ControllerConstant* constant = playable->GetConstant();
        if (constant == nullptr || !playable->IsControllerValid() || playable->GetMemory()->m_FirstEval == 0 ||
            playable->GetWorkspace() == nullptr)
            continue;
        playable->SetBehaviourAnimator(LookUpAnimator(selfID));
        const uint32_t machines = constant->m_StateMachineCount;
        bool stop = false;
        for (uint32_t machine = 0; machine < machines && !stop; ++machine)
            for (uint32_t layer = 0; layer < constant->m_LayerCount && !stop; ++layer)
            {
                if (constant->m_LayerArray[layer].Get()->m_StateMachineIndex != machine)
                    continue;
                const motrix::ControllerWorkspace* workspace = playable->GetWorkspace();
                if (machine >= workspace->m_StateMachineCount)
                    break;
                const motrix::StateMachineOutput& output = *workspace->m_StateMachineOutputs[machine];
                const uint32_t words[2] = {output.m_CurrentStateMessage, output.m_NextStateMessage};
                const bool exited = (words[0] & motrix::kOnStateExit) != 0;
                const int32_t kinds[2] = {
                    exited ? AnimatorControllerPlayable::kExitStateInfo : AnimatorControllerPlayable::kCurrentStateInfo,
                    exited ? AnimatorControllerPlayable::kCurrentStateInfo : AnimatorControllerPlayable::kNextStateInfo};
                for (int w = 0; w < 2 && !stop; ++w)
                {
                    const uint32_t masked = words[w] & mask;
                    if (masked == 0)
                        continue;
                    AnimatorStateInfoWords info{};
                    if (!playable->GetLayerStateInfo(int32_t(layer), kinds[w], info))
                        continue;
                    for (uint32_t bit = 1; bit <= motrix::kOnStateIK && !stop; bit <<= 1)
                    {
                        if ((masked & bit) == 0)
                            continue;
                        sent = playable->SendStateMessage(info, int32_t(layer), bit) || sent;
                        // The behaviour may have released the animator's bindings or destroyed
                        // the playable.
                        stop = !stillBound() || !IsValid(handle);
                    }
                }
            }
    }
    return sent;
}

void Animator::ApplyMotionStep()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const int32_t selfID = GetInstanceID();
    m_StateFlags |= kStateInMotionStep;
    bool handled = false;
    {
        // Like every script call of the passes, "OnAnimatorMove" may destroy objects only later.
        ImmediateDestructionOff guard;
        if ((gameObject->GetSupportedMessages() & kOnAnimatorMoveSupportBit) != 0)
        {
            MessageData data;
            gameObject->SendMessageAny(kOnAnimatorMove, data);
            handled = true;
        }
    }
    Animator* self = LookUpAnimator(selfID);
    if (self == nullptr)
        return;
    {
        ImmediateDestructionOff guard;
        handled = self->SendBehaviourMessages(motrix::kOnStateMove) || handled;
    }
    self = LookUpAnimator(selfID);
    if (self == nullptr)
        return;
    if (!handled && self->m_ApplyRootMotion && self->IsReady())
        self->ApplyBuiltinRootMotion();
    self->m_StateFlags &= ~uint32_t(kStateInMotionStep);
}

void Animator::OutputPassCallback(dynamic_array<DirectorUpdateEntry>& entries)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (const DirectorUpdateEntry& entry : entries)
        if (entry.player != nullptr)
            ids.push_back(entry.player->GetInstanceID());
    RunOutputPass(ids, false);
}

bool Animator::IsHumanAvatar() const
{
    const Avatar* avatar = m_Avatar;
    const motrix::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    return constant != nullptr && !constant->m_Human.IsNull() && !constant->m_Human->m_Skeleton.IsNull() &&
           constant->m_Human->m_Skeleton->m_Count > 0;
}

bool Animator::HasIKInPass(int32_t layer)
{
    if (layer < 0)
        return false;
    for (AnimatorControllerPlayable* playable : CollectControllerPlayables())
    {
        const motrix::ControllerConstant* constant = playable->GetConstant();
        if (constant != nullptr && playable->IsControllerValid() && uint32_t(layer) < constant->m_LayerCount &&
            constant->m_LayerArray[layer].Get()->m_IKPass)
            return true;
    }
    return false;
}

void Animator::RunIKCallbacks(int32_t layer)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const int32_t selfID = GetInstanceID();
    m_StateFlags |= kStateInIKCallbacks;
    if ((gameObject->GetSupportedMessages() & kOnAnimatorIKSupportBit) != 0)
    {
        // Like every script call of the passes, "OnAnimatorIK" may destroy objects only later.
        ImmediateDestructionOff guard;
        MessageData data(layer, kOnAnimatorIK.parameterType);
        gameObject->SendMessageAny(kOnAnimatorIK, data);
    }
    Animator* self = LookUpAnimator(selfID);
    if (self == nullptr)
        return;
    {
        ImmediateDestructionOff guard;
        self->SendBehaviourMessages(motrix::kOnStateIK);
    }
    if ((self = LookUpAnimator(selfID)) != nullptr)
        self->m_StateFlags &= ~uint32_t(kStateInIKCallbacks);
}

namespace AnimatorOutputWrites
{
// One animator of the output pass's transform write.
struct WriteTask
{
    int32_t id = 0;
    // Valid from the gathering until the first script call after the jobs.
    Animator* animator = nullptr;
    Transform* transform = nullptr;
    TransformChangeBatch batch;
    // The job stored the transforms; the main thread sends their messages and writes the rest.
    bool batched = false;
};

// The job's view of the tasks: `order` lists task indices grouped by hierarchy record (pass order
// within a group), group g being order[groupStarts[g]] .. order[groupStarts[g + 1] - 1].
struct WriteJobData
{
    dynamic_array<WriteTask>* tasks;
    dynamic_array<uint32_t>* order;
    dynamic_array<uint32_t>* groupStarts;
};

// Groups the tasks that have an animator by the record of their batch, keeping the pass order
// inside each group and ordering the groups by their first task: with one tree per animator the
// groups are the pass order, the order the evaluation was cut in, so a write iteration takes the
// animators its thread evaluated.
void GroupByRecord(const dynamic_array<WriteTask>& tasks, dynamic_array<uint32_t>& order,
                   dynamic_array<uint32_t>& groupStarts)
{
    dynamic_array<uint32_t> byRecord(kMemTempAlloc);
    for (uint32_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].animator != nullptr)
            byRecord.push_back(i);
    std::stable_sort(byRecord.begin(), byRecord.end(), [&](uint32_t a, uint32_t b)
                     { return std::less<const void*>()(tasks[a].batch.hierarchy, tasks[b].batch.hierarchy); });
    // Each group as its first index into byRecord; a group's first task is its lowest.
    dynamic_array<uint32_t> groups(kMemTempAlloc);
    for (uint32_t k = 0; k < byRecord.size(); ++k)
        if (k == 0 || tasks[byRecord[k]].batch.hierarchy != tasks[byRecord[k - 1]].batch.hierarchy)
            groups.push_back(k);
    groups.push_back(uint32_t(byRecord.size()));
    dynamic_array<uint32_t> groupOrder(kMemTempAlloc);
    for (uint32_t g = 0; g + 1 < groups.size(); ++g)
        groupOrder.push_back(g);
    std::sort(groupOrder.begin(), groupOrder.end(),
              [&](uint32_t a, uint32_t b) { return byRecord[groups[a]] < byRecord[groups[b]]; });
    order.reserve(byRecord.size());
    for (uint32_t g : groupOrder)
    {
        groupStarts.push_back(uint32_t(order.size()));
        for (uint32_t k = groups[g]; k < groups[g + 1]; ++k)
            order.push_back(byRecord[k]);
    }
    groupStarts.push_back(uint32_t(order.size()));
}
} // namespace AnimatorOutputWrites

void (*Animator::s_WriteTransformsProbe)(Animator& animator) = nullptr;
int Animator::s_TreesPerWriteIteration = kAnimatorsPerBatch;

void Animator::WriteTransformsJob(void* data, uint32_t index)
{
    auto& job = *static_cast<AnimatorOutputWrites::WriteJobData*>(data);
    for (uint32_t k = (*job.groupStarts)[index]; k < (*job.groupStarts)[index + 1]; ++k)
    {
        AnimatorOutputWrites::WriteTask& task = (*job.tasks)[(*job.order)[k]];
        if (s_WriteTransformsProbe != nullptr)
            s_WriteTransformsProbe(*task.animator);
        task.batched = task.animator->StoreTransformsInBatch(*task.transform, task.batch);
    }
}

void Animator::RunOutputPass(const dynamic_array<int32_t>& animatorIDs, bool manual)
{
    // Each writer's pointer and kind hold until the first script call (the human steps' IK).
    struct Writer
    {
        int32_t id;
        Animator* animator;
        bool human;
    };
    dynamic_array<Writer> writers(kMemTempAlloc);
    dynamic_array<int32_t> humans(kMemTempAlloc);
    int32_t passes = 0;
    for (int32_t id : animatorIDs)
    {
        Animator* animator = LookUpAnimator(id);
        if (animator == nullptr || !TakesPart(*animator, manual) || !animator->IsReady() ||
            !(animator->m_CullingMode == 0 || animator->m_Visible))
            continue;
        const bool human = animator->IsHumanAvatar();
        writers.push_back(Writer{id, animator, human});
        if (!human)
            continue;
        humans.push_back(id);
        for (AnimatorControllerPlayable* playable : animator->CollectControllerPlayables())
            passes = std::max(passes, playable->GetLayerCount());
    }
    RunHumanRetargetSteps(humans);
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        for (int32_t id : humans)
        {
            Animator* animator = LookUpAnimator(id);
            if (animator == nullptr || !animator->IsReady())
                continue;
            const bool hasIK = animator->HasIKInPass(pass);
            if (hasIK)
                animator->RunIKCallbacks(pass);
            if ((animator = LookUpAnimator(id)) != nullptr)
                animator->SetIKPassWorkspace(hasIK);
        }
        RunHumanIKSteps(humans);
    }
    // The transform writes (job workers; the main thread waits): each iteration one record's
    // animators. Nothing calls a script from the gathering to the wait, so the pointers hold.
    using AnimatorOutputWrites::WriteTask;
    dynamic_array<WriteTask> tasks(kMemTempAlloc);
    tasks.reserve(writers.size());
    const bool scriptsRan = !humans.empty();
    for (const Writer& writer : writers)
    {
        WriteTask& task = tasks.emplace_back();
        task.id = writer.id;
        Animator* animator = scriptsRan ? LookUpAnimator(writer.id) : writer.animator;
        GameObject* gameObject = animator != nullptr ? animator->GetGameObjectPtr() : nullptr;
        task.transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        // A human avatar's skeleton write goes with its values on the main thread.
        if (task.transform == nullptr || !animator->IsReady() ||
            (scriptsRan ? animator->IsHumanAvatar() : writer.human))
            continue;
        task.animator = animator;
        // Gives the tree its record when it has none (never done on a worker).
        task.batch.Begin(task.transform->GetTransformAccess().hierarchy);
    }
    dynamic_array<uint32_t> order(kMemTempAlloc);
    dynamic_array<uint32_t> groupStarts(kMemTempAlloc);
    AnimatorOutputWrites::GroupByRecord(tasks, order, groupStarts);
    AnimatorOutputWrites::WriteJobData data{&tasks, &order, &groupStarts};
    JobFence fence;
    JobForEachInBatches batches;
    if (!order.empty())
        batches.Schedule(fence, &Animator::WriteTransformsJob, &data, uint32_t(groupStarts.size() - 1),
                         s_TreesPerWriteIteration, kJobScheduleImmediate);
    SyncFence(fence);
    // Main thread. Every written record is offered to the change queue before any handler runs
    // (handlers may destroy records); then each animator in pass order sends its transforms' change
    // messages and writes its float and reference values.
    for (WriteTask& task : tasks)
        if (task.batched)
            QueueBatchedTransformChanges(task.batch);
    for (WriteTask& task : tasks)
    {
        if (task.batched)
        {
            SendBatchedTransformChanges(task.batch);
            if (Animator* animator = LookUpAnimator(task.id); animator != nullptr && animator->IsReady())
                animator->ApplyEvaluatedProperties();
        }
        else if (Animator* animator = LookUpAnimator(task.id); animator != nullptr && animator->IsReady())
            animator->WriteOutput();
    }
}
