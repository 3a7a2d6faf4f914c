#pragma once
// AnimatorController: the asset animators play (class "AnimatorController", persistent id 91,
// serialization version 5). Stored form after "m_Name", aligned to 4:
//
//   "m_ControllerSize"   unsigned int: the constant blob's byte size, reserved before it is read
//   "m_Controller"       the ControllerConstant (ControllerConstant.h)
//   "m_TOS"              map of unsigned int to string: name hash -> name (a key stored twice keeps
//                        its first string)
//   "m_AnimationClips"   vector of PPtr<AnimationClip>: a blend tree leaf's clip id indexes it
//   "m_StateMachineBehaviourVectorDescription"
//                        "m_StateMachineBehaviourRanges" (map of StateKey to StateRange, kept in
//                        stored order) and "m_StateMachineBehaviourIndices" (vector of unsigned int)
//   "m_StateMachineBehaviours"  vector of PPtr<CilBehaviour>
//   "m_MultiThreadedStateMachine"  bool, then alignment to 4
//
// The asset owns its constant through its chained allocator (4096-byte blocks). A read into an
// asset without a constant reserves the stored size (none for 0) and builds a zeroed constant; a
// writer of an asset without one writes an empty constant. After a read, a behaviour range that
// reaches past the indices, or whose indices name no behaviour, is dropped with kInvalidRange.
//
// Thread rules: main thread; the constant is read-only after loading.
#include <cstdint>
#include <map>
#include "Runtime/Animation/MotrixMemory.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/StateMachineBehaviourDispatch.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

class CilBehaviour;
struct ClipSetBinding;

namespace AnimatorControllerTexts
{
constexpr const char* kInvalidRange =
    "AnimatorController '%s': the state machine behaviour range of state %u in layer %d lies outside "
    "its behaviours and is dropped";
} // namespace AnimatorControllerTexts

class AnimatorController : public RuntimeAnimatorController
{
    SK_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
public:
    using StringTable = std::map<uint32_t, EngineString>;

    AnimatorController(MemLabelId label, ObjectCreationMode mode);

    // Once per load, with a controller constant: links the controller with its clips' dependents
    // and builds the clip set binding that every animator using the controller shares.
    void AwakeFromLoad(int32_t mode) override;
    // The base step (which tells the animators), then the clip set binding is freed.
    void CleanupBeforeDestroy() override;
    // Null before the first load with a constant.
    const ClipSetBinding* GetClipSetBinding() const override { return m_ClipSetBinding; }
    // The float value of the clip set binding whose curve drives parameter `index`, or -1.
    int32_t GetCurveDrivenValueIndex(uint32_t index) const override;

    const motrix::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    bool GetMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    void GetAnimationClips(dynamic_array<PPtr<AnimationClip>>& clips) const override;
    void GetStateMachineBehaviours(dynamic_array<PPtr<Object>>& behaviours,
                                   StateMachineBehaviourDescription& description) const override;

    // The name of a hash, empty when the table has none.
    EngineString StringFromID(uint32_t id) const;
    StringTable& GetTOS() { return m_TOS; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    void SetControllerSize(uint32_t size) { m_ControllerSize = size; }
    dynamic_array<PPtr<AnimationClip>>& GetClipList() { return m_AnimationClips; }
    const StateMachineBehaviourDescription& GetBehaviourDescription() const { return m_Description; }
    StateMachineBehaviourDescription& GetBehaviourDescription() { return m_Description; }
    dynamic_array<PPtr<CilBehaviour>>& GetBehaviours() { return m_StateMachineBehaviours; }
    void SetMultiThreadedStateMachine(bool value) { m_MultiThreadedStateMachine = value; }
    motrix::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    // A builder makes a constant from the asset's own allocator and hands it over.
    void SetControllerConstant(motrix::ControllerConstant* constant) { m_Controller = constant; }
    // The behaviour indices of a state of a layer: [first, first + count) of the indices.
    StateRange GetBehaviourRange(uint32_t stateID, int32_t layer) const;

    static constexpr size_t kBlockSize = 4096;

protected:
    ~AnimatorController() override;

private:
    void CreateEmptyConstant(uint32_t reserve);
    void DropInvalidBehaviourRanges();

    dynamic_array<PPtr<AnimationClip>> m_AnimationClips{kMemAnimation};
    motrix::memory::ChainedAllocator m_Allocator;
    motrix::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    StringTable m_TOS;
    bool m_MultiThreadedStateMachine = true;
    StateMachineBehaviourDescription m_Description;
    dynamic_array<PPtr<CilBehaviour>> m_StateMachineBehaviours{kMemAnimation};
    ClipSetBinding* m_ClipSetBinding = nullptr;
};

void RegisterClass_AnimatorController();
