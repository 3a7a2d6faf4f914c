#pragma once
// A stand-in of the animation module's binding registry: installed in the module slot for the
// fake's lifetime (install it before the engine starts, so that class start-up sees it), it keeps
// every registered binding by (type id, binding kind).
//
//   FakeAnimation animation;
//   ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
//   IAnimationBinding* binding = animation.Find(224, 28);
//
// It also stands in for the animators of skinned renderers: a test names the animator object of a
// game object, the skeleton (bone-name hash -> skeleton index) and the pose (one matrix per
// skeleton index); the skinning-matrix job then writes pose[index of bone i] (times bind pose i
// when the record carries the mesh data) and counts its runs. Pose jobs scheduled against an
// animator chain on its fence (GetAnimatorJobFence).
//
//   animation.SetAnimator(*gameObject, animatorObject);
//   animation.skeleton = {{hashA, 0}, {hashB, 1}};
//   animation.pose = {Matrix4x4f::identity, bent};
//
// Main thread only, like the module slot; the job may run on a worker while the main thread waits
// on its fence, and reads only the pose, which a test changes only between frames.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Player/AnimationInterface.h"

class FakeAnimation : public IAnimation
{
public:
    FakeAnimation();
    ~FakeAnimation() override;
    FakeAnimation(const FakeAnimation&) = delete;
    FakeAnimation& operator=(const FakeAnimation&) = delete;

    void RegisterBinding(int32_t persistentTypeID, int32_t bindingKind, IAnimationBinding* binding) override;
    void UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind) override;

    Object* GetAnimator(GameObject& gameObject) override;
    bool MapBoneHashes(Object& animator, const uint32_t* hashes, int count, uint16_t* outIndices) override;
    JobFence* GetAnimatorJobFence(Object& animator) override;
    SkinningMatrixJobFunction GetSkinningMatrixJob() const override;

    // The animator of a game object (null forgets it).
    void SetAnimator(GameObject& gameObject, Object* animator);

    std::map<uint32_t, uint16_t> skeleton;
    std::vector<Matrix4x4f> pose;
    // Whether the skinning-matrix job is offered.
    bool offerSkinningJob = true;
    // Runs of the skinning-matrix job and calls of MapBoneHashes.
    std::atomic<int> jobRuns{0};
    int mapCalls = 0;

    // The registered binding, or null.
    IAnimationBinding* Find(int32_t persistentTypeID, int32_t bindingKind) const;
    size_t GetCount() const { return m_Bindings.size(); }

private:
    static void RunSkinningJob(void* data);

    std::map<std::pair<int32_t, int32_t>, IAnimationBinding*> m_Bindings;
    std::map<const GameObject*, Object*> m_Animators;
    std::map<const Object*, JobFence> m_Fences;
    // The slot holds this fake for its lifetime.
    ScopedEngineService<IAnimation*> m_Slot{&EngineServices::animation, this};
};
