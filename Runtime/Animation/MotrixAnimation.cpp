/*
 * Connects the engine's animation interface to the binding registry and to the skinning of meshes
 * by an animator. One static object serves the whole module; it holds no bindings itself but
 * forwards to the registry, which exists between RegisterAnimationModule and
 * UnregisterAnimationModule. For skinning, a renderer first maps its bone hashes to skeleton node
 * indices on the main thread, then schedules ComputeSkinMatricesJob, which uses such indices to
 * pick node matrices from the animator's pose and turn them into root-relative skinning matrices.
 */
#include "Runtime/Animation/MotrixAnimation.h"

#include <vector>
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Runtime/AvatarConstant.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Constant-initialised: nothing runs at program load.
constinit MotrixAnimation s_Animation;
} // namespace

void MotrixAnimation::RegisterBinding(int32_t persistentTypeID, int32_t bindingKind,
                                      IAnimationBinding* binding)
{
    // Registering without a registry is reported with the class id and dropped, while the
    // unregistering and the lookups below accept a missing registry silently, since clean-up can
    // run after the module has stopped.
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    SK_REFUSE_IF_VOID(registry == nullptr, "Animation binding of class %d registered without the animation module",
                      persistentTypeID);
    registry->RegisterBinding(persistentTypeID, bindingKind, binding);
}

void MotrixAnimation::UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind)
{
    if (AnimationBindingRegistry* registry = GetAnimationBindingRegistry())
        registry->UnregisterBinding(persistentTypeID, bindingKind);
}

IAnimationBinding* MotrixAnimation::FindBinding(int32_t persistentTypeID, int32_t bindingKind) const
{
    const AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    return registry != nullptr ? registry->FindBinding(persistentTypeID, bindingKind) : nullptr;
}

size_t MotrixAnimation::GetBindingCount() const
{
    const AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    return registry != nullptr ? registry->GetRegistrationCount() : 0;
}

MotrixAnimation::Registration MotrixAnimation::GetBindingAt(size_t index) const
{
    // The registry is dereferenced without a check, so call this only while the module is
    // registered and with an index below GetBindingCount, which answers 0 when there is no
    // registry.
    const AnimationBindingRegistry& registry = *GetAnimationBindingRegistry();
    const int32_t kind = registry.GetRegisteredIndex(index);
    return {registry.GetRegisteredClass(index), kind, registry.GetBinding(kind)};
}

MotrixAnimation* GetMotrixAnimation()
{
    // Comparing with the slot, not just returning the static object, gives null before
    // registration, after unregistration and while another animation object occupies the slot.
    return GetEngineServices().animation == &s_Animation ? &s_Animation : nullptr;
}

void RegisterAnimationModule()
{
    // Dropping any earlier registry first means a repeated registration starts with no bindings
    // from the previous run. The slot is filled last, when the registry is already there.
    DestroyAnimationBindingRegistry();
    CreateAnimationBindingRegistry();
    GetEngineServices().animation = &s_Animation;
}

void UnregisterAnimationModule()
{
    // The slot is cleared only if it still holds this module's object, so another implementation
    // placed there stays.
    if (GetEngineServices().animation == &s_Animation)
        GetEngineServices().animation = nullptr;
    DestroyAnimationBindingRegistry();
}

// --- Skinning ------------------------------------------------------------------------------------

Object* MotrixAnimation::GetAnimator(GameObject& gameObject)
{
    // Only the Animator class itself answers: another class under its id is not an animator.
    const RTTI* type = Object::ClassIDToRTTI(ClassID::Animator);
    if (type == nullptr || type != Animator::GetTypeStatic())
        return nullptr;
    return gameObject.QueryComponentByType(*type);
}

bool MotrixAnimation::BindBonesToAvatarSkeleton(Animator& animator, const uint32_t* bones, int count,
                                                int16_t* output)
{
    // Refused before anything is written: neither the output nor the animator's skinning avatar
    // changes.
    if (animator.m_HasTransformHierarchy)
        return false;
    Avatar* avatar = animator.m_Avatar;
    const motrix::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    // Recorded before the bone count is looked at, so a renderer without bones still sets it, and
    // it stays set when a bone below is not found.
    animator.m_SkinningAvatar = constant;
    if (count <= 0)
        return true;
    const motrix::Skeleton& skeleton = *constant->m_AvatarSkeleton.Get();
    for (int i = 0; i < count; ++i)
    {
        // The node index is narrowed to 16 bits, with -1 for a hash that no node has.
        output[i] = int16_t(motrix::FindSkeletonNodeIndex(skeleton, bones[i]));
        if (output[i] != -1)
            continue;
        const EngineString message =
            Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is "
                   "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                   avatar != nullptr ? avatar->GetName() : "NULL");
        SK_LOG_ERROR_OBJ(message.c_str(), avatar != nullptr ? avatar->GetInstanceID() : 0);
        return false;
    }
    return true;
}

bool MotrixAnimation::MapBoneHashes(Object& animator, const uint32_t* hashes, int count, uint16_t* outIndices)
{
    // The type check must come before the static_cast, as the interface passes a plain Object.
    if (!animator.Is<Animator>())
        return false;
    // Signed and unsigned 16-bit integers may alias, so the same buffer serves both. A bone that
    // was not found, written as -1, reads as 65535 through the caller's unsigned type.
    return BindBonesToAvatarSkeleton(static_cast<Animator&>(animator), hashes, count,
                                     reinterpret_cast<int16_t*>(outIndices));
}

JobFence* MotrixAnimation::GetAnimatorJobFence(Object& animator)
{
    return animator.Is<Animator>() ? &static_cast<Animator&>(animator).m_EvaluationFence : nullptr;
}

SkinningMatrixJobFunction MotrixAnimation::GetSkinningMatrixJob() const
{
    return &ComputeSkinMatricesJob;
}

namespace MotrixSkinning
{
// Sets the bottom row to 0, 0, 0, 1, so the result is affine whatever the multiplied matrices left
// there.
void ForceAffineRow(Matrix4x4f& matrix)
{
    matrix.Get(3, 0) = 0.0f;
    matrix.Get(3, 1) = 0.0f;
    matrix.Get(3, 2) = 0.0f;
    matrix.Get(3, 3) = 1.0f;
}
} // namespace MotrixSkinning

void ComputeSkinMatricesJob(void* data)
{
    // The record must stay alive until the end of the job. Its animator may be null or of another
    // class; both lead to the branch without a pose.
    SkeletonPoseJobData& job = *static_cast<SkeletonPoseJobData*>(data);
    const Animator* animator = job.animator != nullptr && job.animator->Is<Animator>()
                                   ? static_cast<const Animator*>(job.animator)
                                   : nullptr;
    // QuerySkinningPose can hand back a temporary array here; it is given to ReleaseSkinningPose
    // on both paths, so do not return early from this function.
    dynamic_array<Matrix4x4f>* temporary = nullptr;
    Quaternionf rootRotation = Quaternionf::identity;
    const dynamic_array<Matrix4x4f>* pose =
        animator != nullptr ? animator->QuerySkinningPose(temporary, job.rootSkeletonIndex, rootRotation)
                            : nullptr;
    // Without a pose every bone still gets a matrix, the identity, so the output is never left
    // unwritten.
    if (pose == nullptr || pose->empty())
    {
        SK_LOG_ERROR("no animated pose. thread failure.");
        for (int32_t i = 0; i < job.boneCount; ++i)
            job.outMatrices[i] = Matrix4x4f::identity;
    }
    else
    {
        const dynamic_array<Matrix4x4f>& matrices = *pose;
        // A root index outside the pose falls back to node 0; the bone indices below are treated
        // the same way, which keeps each read inside the array.
        const size_t rootNode = job.rootSkeletonIndex < matrices.size() ? job.rootSkeletonIndex : 0;
        Matrix4x4f inverseRoot;
        // Only the root's translation (column 3) and rotation are inverted. Any scale in the
        // root's matrix is not divided out.
        inverseRoot.SetTRInverse(Vector3f(matrices[rootNode].Get(0, 3), matrices[rootNode].Get(1, 3),
                                          matrices[rootNode].Get(2, 3)),
                                 rootRotation);
        for (int32_t i = 0; i < job.boneCount; ++i)
        {
            const size_t node = job.skeletonIndices[i] < matrices.size() ? job.skeletonIndices[i] : 0;
            Matrix4x4f bone = inverseRoot * matrices[node];
            // The bind pose is the rightmost factor, so it applies to a vertex first. With an
            // unrotated root at height 1, a bone at height 3 and a bind pose that moves by -2, the
            // result is -1 + 3 - 2 = 0, no movement. Bones past the end of the bind poses go
            // without one.
            if (job.meshData != nullptr && size_t(i) < job.meshData->bindPoses.size())
                bone = bone * job.meshData->bindPoses[size_t(i)];
            MotrixSkinning::ForceAffineRow(bone);
            job.outMatrices[i] = bone;
        }
    }
    // The pose may lie in the temporary array, so it is released only after the last matrix has
    // been read.
    Animator::ReleaseSkinningPose(temporary);
    // This must stay the last step: the callback may free the record, and job must not be touched
    // afterwards.
    if (job.freeWhenDone && job.release != nullptr)
        job.release(&job);
}
