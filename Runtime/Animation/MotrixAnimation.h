#pragma once
// MotrixAnimation: the animation module's interface object (IAnimation) in the module slot
// (EngineServices::animation, GetIAnimation): the registry of animation bindings by (persistent
// type id, binding kind). It is filled when the module registers its classes, before any class
// start-up registers a binding, and emptied and taken out of the slot when the module stops, before
// the classes' clean-up (which then finds no module and unregisters nothing). The animator question
// answers with the game object's Animator component.
//
// Registrations go to the animation binding registry (AnimationBindingRegistry.h), which the
// module creates with its interface object and destroys at the stop: a second registration of the
// same (type id, index) replaces the binding; the binding table has
// AnimationBindingRegistry::kCustomBindingCount slots and refuses other indices.
//
// Skinned renderers map their bones onto an animator's avatar skeleton (BindBonesToAvatarSkeleton,
// the interface's MapBoneHashes) and schedule ComputeSkinMatricesJob after the animator's fence.
// The job reads the animator's skinning pose (Animator::QuerySkinningPose: the evaluated pose of a
// human avatar written this frame, else the avatar's default pose) and writes one skinning matrix
// per bone relative to the renderer's root node.
//
// Thread rules: main thread (class start-up and clean-up, the binding of curves, the bone mapping);
// ComputeSkinMatricesJob runs on a job worker after the animator's fence and reads only the avatar
// constant (read-only after loading), the animator's skinning pose and the job's own record, and
// writes only the job's output matrices.
#include <cstddef>
#include <cstdint>
#include "Runtime/Player/AnimationInterface.h"

class Animator;

// The skinning job (user data: a SkeletonPoseJobData).
void ComputeSkinMatricesJob(void* data);

class MotrixAnimation : public IAnimation
{
public:
    void RegisterBinding(int32_t persistentTypeID, int32_t bindingKind, IAnimationBinding* binding) override;
    void UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind) override;

    // The Animator component of the game object, or null.
    Object* GetAnimator(GameObject& gameObject) override;
    bool MapBoneHashes(Object& animator, const uint32_t* hashes, int count, uint16_t* outIndices) override;
    JobFence* GetAnimatorJobFence(Object& animator) override;
    SkinningMatrixJobFunction GetSkinningMatrixJob() const override;

    // False for an animator with a transform hierarchy or without an avatar skeleton; true for no
    // bones; otherwise the first skeleton node with each bone's identifier, stopping at the first
    // bone without one (written as -1, the error names the avatar, the rest is left as it was).
    static bool BindBonesToAvatarSkeleton(Animator& animator, const uint32_t* bones, int count, int16_t* output);

    // The registered binding, or null.
    IAnimationBinding* FindBinding(int32_t persistentTypeID, int32_t bindingKind) const;
    size_t GetBindingCount() const;
    struct Registration
    {
        int32_t typeID;
        int32_t kind;
        const IAnimationBinding* binding;
    };
    // Registration i, in registration order but for the removals (index below the count).
    Registration GetBindingAt(size_t index) const;
};

// The module's interface object while the module runs, else null.
MotrixAnimation* GetMotrixAnimation();
// Puts the module's interface object into the slot (at class registration) and takes it out.
void RegisterAnimationModule();
void UnregisterAnimationModule();
