#pragma once
// What the core asks of the animation module through its module slot (GetIAnimation,
// ModuleInterfaces.h): the registry of animation bindings. A class whose properties animation may
// drive registers its binding once, at class start-up, under its persistent type id and a binding
// kind, and takes it back at class clean-up; the module looks bindings up by the animated object's
// type id and the kind. The module extends the interface with its own operations.
//
// Skinned renderers also take their bones from an animator's skeleton through it: the animator
// above a game object, the mapping of bone-name hashes to skeleton indices, the animator's pose
// fence and the skinning-matrix job. Without an animation module none of them answers.
#include <cstdint>
#include "Runtime/Jobs/JobFence.h"

class GameObject;
class IAnimationBinding;
class Matrix4x4f;
class Object;
class SharedMeshData;

// What a skinned renderer hands the skinning-matrix job: the job writes boneCount matrices, one per
// bone, from the animator's current pose through the skeleton indices and the root index
// (multiplying in the mesh's bind poses when meshData is set), then, with freeWhenDone, calls
// release(data). The creator owns the record until the job runs.
struct SkeletonPoseJobData
{
    Object* animator = nullptr;
    const uint16_t* skeletonIndices = nullptr;
    uint16_t rootSkeletonIndex = 0;
    int32_t boneCount = 0;
    const SharedMeshData* meshData = nullptr;
    bool freeWhenDone = false;
    Matrix4x4f* outMatrices = nullptr;
    void (*release)(SkeletonPoseJobData* data) = nullptr;
};
using SkinningMatrixJobFunction = void (*)(void* skeletonPoseJobData);

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The binding stays owned by the registering class.
    virtual void RegisterBinding(int32_t persistentTypeID, int32_t bindingKind,
                                 IAnimationBinding* binding) = 0;
    virtual void UnregisterBinding(int32_t persistentTypeID, int32_t bindingKind) = 0;

    // The animator component (persistent type 95) of the game object, or null.
    virtual Object* GetAnimator(GameObject& gameObject) { return nullptr; }
    // Writes the skeleton index of each hash; true when every hash was found.
    virtual bool MapBoneHashes(Object& animator, const uint32_t* hashes, int count, uint16_t* outIndices)
    {
        return false;
    }
    // The fence of the last job that evaluates or reads the animator's pose (the module's own
    // record: a skinned renderer's pose job depends on it and then replaces it). Null when none.
    virtual JobFence* GetAnimatorJobFence(Object& animator) { return nullptr; }
    // The skinning-matrix job (its user data a SkeletonPoseJobData), or null.
    virtual SkinningMatrixJobFunction GetSkinningMatrixJob() const { return nullptr; }
};

// What legacy networking asks of the animation module through its slot
// (GetIAnimationStateNetworkProvider): the states of a legacy Animation component as records of 12
// bytes, {enabled (0 or 1), 3 bytes the reader leaves as they were, weight, time in seconds}, in
// the component's state order. Each operation builds the component's states first when needed;
// a count above the state count is cut to it, a negative one does nothing.
struct AnimationStateNetworkRecord
{
    uint8_t enabled;
    uint8_t padding[3];
    float weight;
    float time;
};
static_assert(sizeof(AnimationStateNetworkRecord) == 12);

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int32_t GetStateCount(Object& animation) = 0;
    // Writes the enabled byte, the weight and the time of each record; the padding is not written.
    virtual void ReadStates(Object& animation, AnimationStateNetworkRecord* destination, int32_t count) = 0;
    // Per record: enables or disables the state, stores the weight and sets the time (the wrapped
    // time follows and the events seek again).
    virtual void WriteStates(Object& animation, const AnimationStateNetworkRecord* source, int32_t count) = 0;
};
