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
    const AnimationBindingRegistry& registry = *GetAnimationBindingRegistry();
    const int32_t kind = registry.GetRegisteredIndex(index);
    return {registry.GetRegisteredClass(index), kind, registry.GetBinding(kind)};
}

MotrixAnimation* GetMotrixAnimation()
{
    return GetEngineServices().animation == &s_Animation ? &s_Animation : nullptr;
}

void RegisterAnimationModule()
{
    DestroyAnimationBindingRegistry();
    CreateAnimationBindingRegistry();
    GetEngineServices().animation = &s_Animation;
}

void UnregisterAnimationModule()
{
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
    if (animator.m_HasTransformHierarchy)
        return false;
    Avatar* avatar = animator.m_Avatar;
    const motrix::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    animator.m_SkinningAvatar = constant;
    if (count <= 0)
        return true;
    const motrix::Skeleton& skeleton = *constant->m_AvatarSkeleton.Get();
    for (int i = 0; i < count; ++i)
    {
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
    if (!animator.Is<Animator>())
        return false;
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

namespace
{
Matrix4x4f XformMatrix(const motrix::xform& x)
{
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w),
                  Vector3f(x.s.x, x.s.y, x.s.z));
    return matrix;
}

void ForceAffineRow(Matrix4x4f& matrix)
{
    matrix.Get(3, 0) = 0.0f;
    matrix.Get(3, 1) = 0.0f;
    matrix.Get(3, 2) = 0.0f;
    matrix.Get(3, 3) = 1.0f;
}

// The global matrices and xforms of the avatar's default pose, node 0 at the animator's origin.
// False without a default pose.
bool BuildDefaultGlobalPose(const motrix::AvatarConstant& avatar, std::vector<Matrix4x4f>& matrices,
                            std::vector<motrix::xform>& globals)
{
    if (avatar.m_AvatarSkeleton.IsNull() || avatar.m_DefaultPose.IsNull())
        return false;
    const motrix::Skeleton& skeleton = *avatar.m_AvatarSkeleton.Get();
    const motrix::SkeletonPose& pose = *avatar.m_DefaultPose.Get();
    if (skeleton.m_Count == 0 || pose.m_Count < skeleton.m_Count)
        return false;
    motrix::memory::MotrixAllocator allocator(kMemTempJobAlloc);
    motrix::SkeletonPose* local = motrix::CreateSkeletonPose(skeleton.m_Count, allocator);
    motrix::SkeletonPose* global = motrix::CreateSkeletonPose(skeleton.m_Count, allocator);
    const bool made = local != nullptr && global != nullptr;
    if (made)
    {
        motrix::CopySkeletonPose(pose, *local);
        local->m_X[0] = motrix::xform{};
        motrix::ComputeGlobalPose(skeleton, *local, *global);
        matrices.resize(skeleton.m_Count);
        globals.assign(global->m_X.Get(), global->m_X.Get() + skeleton.m_Count);
        for (uint32_t i = 0; i < skeleton.m_Count; ++i)
        {
            const int32_t parent = skeleton.m_Node[i].m_ParentId;
            const Matrix4x4f own = XformMatrix(local->m_X[i]);
            matrices[i] = parent >= 0 && uint32_t(parent) < i ? matrices[size_t(parent)] * own : own;
        }
    }
    motrix::DestroySkeletonPose(global, allocator);
    motrix::DestroySkeletonPose(local, allocator);
    return made;
}
} // namespace

void ComputeSkinMatricesJob(void* data)
{
    SkeletonPoseJobData& job = *static_cast<SkeletonPoseJobData*>(data);
    const Animator* animator = job.animator != nullptr && job.animator->Is<Animator>()
                                   ? static_cast<const Animator*>(job.animator)
                                   : nullptr;
    std::vector<Matrix4x4f> matrices;
    std::vector<motrix::xform> globals;
    const bool posed = animator != nullptr && animator->m_SkinningAvatar != nullptr &&
                       BuildDefaultGlobalPose(*animator->m_SkinningAvatar, matrices, globals);
    if (!posed)
    {
        SK_LOG_ERROR("no animated pose. thread failure.");
        for (int32_t i = 0; i < job.boneCount; ++i)
            job.outMatrices[i] = Matrix4x4f::identity;
    }
    else
    {
        const size_t rootNode = job.rootSkeletonIndex < globals.size() ? job.rootSkeletonIndex : 0;
        const motrix::xform& root = globals[rootNode];
        Matrix4x4f inverseRoot;
        inverseRoot.SetTRInverse(Vector3f(matrices[rootNode].Get(0, 3), matrices[rootNode].Get(1, 3),
                                          matrices[rootNode].Get(2, 3)),
                                 Quaternionf(root.q.x, root.q.y, root.q.z, root.q.w));
        for (int32_t i = 0; i < job.boneCount; ++i)
        {
            const size_t node = job.skeletonIndices[i] < matrices.size() ? job.skeletonIndices[i] : 0;
            Matrix4x4f bone = inverseRoot * matrices[node];
            if (job.meshData != nullptr && size_t(i) < job.meshData->bindPoses.size())
                bone = bone * job.meshData->bindPoses[size_t(i)];
            ForceAffineRow(bone);
            job.outMatrices[i] = bone;
        }
    }
    if (job.freeWhenDone && job.release != nullptr)
        job.release(&job);
}
