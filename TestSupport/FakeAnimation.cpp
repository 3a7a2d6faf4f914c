/*
 * Keeps the bindings, animators and fences that engine code asks for in maps, and computes
 * skinning matrices from a pose set by the test. The job is a static function that receives only
 * its job record, so it finds the fake through s_Current, which the constructor sets.
 */
#include "TestSupport/FakeAnimation.h"

#include "Runtime/Geometry/SharedMeshData.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Player/ModuleInterfaces.h"

namespace
{
FakeAnimation* s_Current = nullptr;
}

FakeAnimation::FakeAnimation()
{
    s_Current = this;
}

FakeAnimation::~FakeAnimation()
{
    // Jobs still running read s_Current and the pose, so they must finish before either goes away.
    for (auto& entry : m_Fences)
        SyncFence(entry.second);
    // A fake constructed later may have taken over the pointer; it is then left alone.
    if (s_Current == this)
        s_Current = nullptr;
}

Object* FakeAnimation::GetAnimator(GameObject& gameObject)
{
    auto found = m_Animators.find(&gameObject);
    return found != m_Animators.end() ? found->second : nullptr;
}

void FakeAnimation::SetAnimator(GameObject& gameObject, Object* animator)
{
    if (animator == nullptr)
        m_Animators.erase(&gameObject);
    else
        m_Animators[&gameObject] = animator;
}

bool FakeAnimation::MapBoneHashes(Object&, const uint32_t* hashes, int count, uint16_t* outIndices)
{
    ++mapCalls;
    for (int i = 0; i < count; ++i)
    {
        auto found = skeleton.find(hashes[i]);
        // One unknown hash fails the whole mapping; indices written before it stay in outIndices.
        if (found == skeleton.end())
            return false;
        outIndices[i] = found->second;
    }
    return true;
}

JobFence* FakeAnimation::GetAnimatorJobFence(Object& animator)
{
    // The first request creates the fence. Map nodes do not move, so the pointer stays valid as
    // other animators are added.
    return &m_Fences[&animator];
}

SkinningMatrixJobFunction FakeAnimation::GetSkinningMatrixJob() const
{
    return offerSkinningJob ? &FakeAnimation::RunSkinningJob : nullptr;
}

void FakeAnimation::RunSkinningJob(void* data)
{
    SkeletonPoseJobData& job = *static_cast<SkeletonPoseJobData*>(data);
    FakeAnimation* self = s_Current;
    for (int32_t i = 0; i < job.boneCount; ++i)
    {
        const uint16_t index = job.skeletonIndices[i];
        // A skeleton index beyond the pose gives identity: with two pose matrices, index 2 does.
        Matrix4x4f bone =
            self != nullptr && index < self->pose.size() ? self->pose[index] : Matrix4x4f::identity;
        if (job.meshData != nullptr && size_t(i) < job.meshData->bindPoses.size())
            bone = bone * job.meshData->bindPoses[size_t(i)];
        job.outMatrices[i] = bone;
    }
    if (self != nullptr)
        ++self->jobRuns;
    // Comes last, because the record may be freed by this call.
    if (job.freeWhenDone && job.release != nullptr)
        job.release(&job);
}

void FakeAnimation::RegisterBinding(int32_t persistentTypeID, int32_t bindingKind, IAnimationBinding* binding)
{
    m_Bindings[{persistentTypeID, bindingKind}] = binding;
}

void FakeAnimation::UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind)
{
    m_Bindings.erase({persistentTypeID, bindingKind});
}

IAnimationBinding* FakeAnimation::Find(int32_t persistentTypeID, int32_t bindingKind) const
{
    auto found = m_Bindings.find({persistentTypeID, bindingKind});
    return found != m_Bindings.end() ? found->second : nullptr;
}
