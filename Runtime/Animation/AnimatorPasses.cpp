// The Animator's frame passes through the director: the motion pass evaluates the controller
// playable into the animator's evaluation buffer, the output pass writes the values to the bound
// transforms and properties.
#include <algorithm>
#include <cstring>
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindingPass.h"
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

// What one bound Animator evaluates into and writes from. The clip set binding belongs to the
// controller; everything else here to the Animator.
struct AnimatorEvaluation
{
    const ClipSetBinding* set = nullptr;
    AnimatorValueBindings* bindings = nullptr;
    motrix::memory::MotrixAllocator allocator{kMemAnimation};
    motrix::ValueArray* defaults = nullptr;
    motrix::EvaluationBuffer* buffer = nullptr;
    motrix::EvaluationContext context;
    AnimatorBoundValues values;
    bool evaluated = false;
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
    m_Evaluation = nullptr;
    DestroyAnimatorValueBindings(evaluation->bindings);
    motrix::DestroyEvaluationBuffer(evaluation->buffer, evaluation->allocator);
    motrix::DestroyValueArray(evaluation->defaults, evaluation->allocator);
    SK_DELETE(evaluation, kMemAnimation);
}

bool Animator::EnsureReady()
{
    if (m_Evaluation != nullptr)
        return true;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !EnsureControllerPlayable())
        return false;
    RuntimeAnimatorController* controller = m_Controller;
    const ClipSetBinding* set = controller != nullptr ? controller->GetClipSetBinding() : nullptr;
    Transform* root = FindAvatarRoot();
    if (set == nullptr || set->values == nullptr || root == nullptr)
        return false;
    Avatar* avatar = m_Avatar;
    const motrix::AvatarConstant* avatarConstant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    AnimatorValueBindings* bindings = BindAnimatorValues(
        MakeAnimatorBindingInput(*set), *root, avatarConstant, m_AllowConstantClipSamplingOptimization);
    if (bindings == nullptr)
        return false;
    AnimatorEvaluation* evaluation = SK_NEW(AnimatorEvaluation, kMemAnimation)();
    evaluation->set = set;
    evaluation->bindings = bindings;
    ReadDefaultValues(*bindings, evaluation->values);
    evaluation->defaults = motrix::CreateValueArray(*set->values, evaluation->allocator);
    evaluation->buffer =
        motrix::CreateEvaluationBuffer(*set->values, false, false, true, evaluation->allocator);
    if (evaluation->defaults == nullptr || evaluation->buffer == nullptr)
    {
        m_Evaluation = evaluation;
        ReleaseEvaluation();
        return false;
    }
    FillAnimatorDefaults(*set, evaluation->values, *evaluation->defaults);
    motrix::EvaluationContext& context = evaluation->context;
    context.m_ClipBindings = set->clipBindings.data();
    context.m_ClipBindingCount = uint32_t(set->clipBindings.size());
    context.m_ClipBindingCountsValid = 1;
    context.m_Constant = set->values;
    context.m_DefaultValues = evaluation->defaults;
    context.m_Avatar = avatarConstant;
    context.m_NoSecondPose = 1;
    m_Evaluation = evaluation;
    m_FirstFrame = true;
    RefreshVisibilityTracking();
    // The director advances and prepares the controller playable each frame and calls the passes.
    if (GetRecord() == nullptr && GetDirectorManager() != nullptr)
        DirectorPlayer::Play(m_BoundPlayable, nullptr);
    return true;
}

void Animator::EvaluateGraph()
{
    AnimatorEvaluation* evaluation = m_Evaluation;
    AnimatorControllerPlayable* root = m_OwnedControllerPlayable;
    if (evaluation == nullptr || root == nullptr)
        return;
    // Every frame: the state machines give clip nodes new clips, which bind on their first
    // evaluation; nodes already bound return at once.
    ApplyAllocateMemory(root, evaluation->context);
    motrix::EvaluationParams params;
    motrix::EvaluationOutput output;
    output.m_Buffer = evaluation->buffer;
    BeginEvaluation(evaluation->context, params, output);
    root->Evaluate(evaluation->context, params, output);
    EndEvaluation(evaluation->context, params, output);
    evaluation->evaluated = true;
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
    ApplyFloatValues(*evaluation->bindings, evaluation->values);
    ApplyIntValues(*evaluation->bindings, evaluation->values);
}

void Animator::MotionPassCallback(dynamic_array<DirectorUpdateEntry>& entries)
{
    // Over a copy of the players and their steps: destroying one takes its entries out of the list.
    struct Step
    {
        int32_t id;
        float dt;
    };
    dynamic_array<Step> steps(kMemTempAlloc);
    for (const DirectorUpdateEntry& entry : entries)
        if (entry.player != nullptr)
            steps.push_back(Step{entry.player->GetInstanceID(),
                                 entry.record != nullptr
                                     ? float(entry.record->frame.time - entry.record->frame.previousTime)
                                     : 0.0f});
    for (const Step& step : steps)
    {
        auto* animator = dynamic_cast<Animator*>(Object::IDToPointer(step.id));
        if (animator == nullptr || !TakesPart(*animator, false) || !animator->EnsureReady())
            continue;
        const bool visible = animator->m_CullingMode == 0 || animator->m_Visible;
        if (!animator->m_FirstFrame && !visible && animator->m_CullingMode == 2)
            continue;
        animator->EvaluateGraph();
        if (!visible && step.dt != 0.0f)
            animator->m_FirstFrame = false;
    }
}

void Animator::OutputPassCallback(dynamic_array<DirectorUpdateEntry>& entries)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (const DirectorUpdateEntry& entry : entries)
        if (entry.player != nullptr)
            ids.push_back(entry.player->GetInstanceID());
    for (int32_t id : ids)
    {
        auto* animator = dynamic_cast<Animator*>(Object::IDToPointer(id));
        if (animator != nullptr && TakesPart(*animator, false) &&
            (animator->m_CullingMode == 0 || animator->m_Visible))
            animator->WriteEvaluatedValues();
    }
}
