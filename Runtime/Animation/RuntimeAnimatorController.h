#pragma once
// RuntimeAnimatorController: the abstract base of animator controllers (class
// "RuntimeAnimatorController", persistent id 93; stored form NamedObject's). Its dependents are the
// animators that play it; its motion links are linked with the dependents of every clip it uses, so
// a clip's "OnDidModifyMotion" or "OnDidDeleteMotion" reaches the controller, which tells its
// animators "OnDidModifyAnimatorController". Before the controller goes its animators hear
// "OnDidModifyAnimatorController" and every link is dropped.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Animation/DependentList.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class AnimationClip;
struct ClipSetBinding;
struct StateMachineBehaviourDescription;
struct MessageIdentifier;
namespace motrix
{
struct ControllerConstant;
}

// One entry of a controller's clip override list: the controller plays `replacement` wherever its
// states name `original`.
struct AnimationClipOverride
{
    PPtr<AnimationClip> original;
    PPtr<AnimationClip> replacement;
};

class RuntimeAnimatorController : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)
public:
    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode), m_Dependents(this), m_MotionLinks(this)
    {
    }

    void CleanupBeforeDestroy() override;
    void NotifyDependents(const MessageIdentifier& message) { m_Dependents.Notify(message); }
    // The controller's yes/no query; the controller class keeps the base answer.
    virtual bool IsOverrideController() const { return false; }
    // Links the motion links with the dependents of every clip the controller uses; missing clips
    // are passed over.
    virtual void RebuildMotionLinks();
    // The clips the controller uses; the controller class supplies them (the base has none).
    virtual void GetAnimationClips(dynamic_array<PPtr<AnimationClip>>& clips) const { clips.clear(); }
    // What a controller playable plays: the controller constant (null when there is none), whether
    // its state machines may run off the main thread, and for controller value `index` (an entry of
    // the constant's m_Values) the evaluation value a clip curve drives, -1 for none.
    virtual const motrix::ControllerConstant* GetControllerConstant() const { return nullptr; }
    // The state machine behaviours and which states they belong to; none by default.
    virtual void GetStateMachineBehaviours(dynamic_array<PPtr<Object>>& /*behaviours*/,
                                           StateMachineBehaviourDescription& /*description*/) const
    {
    }
    virtual bool GetMultiThreadedStateMachine() const { return false; }
    // The clips played in place of the controller's own; null for a plain controller.
    virtual const dynamic_array<AnimationClipOverride>* GetClipOverrides() const { return nullptr; }
    virtual int32_t GetCurveDrivenValueIndex(uint32_t /*index*/) const { return -1; }
    // The value layout of the controller's clips that its animators bind; null when there is none.
    virtual const ClipSetBinding* GetClipSetBinding() const { return nullptr; }

    // The animators link their own lists with this one.
    DependentList& GetDependents() { return m_Dependents; }
    const DependentList& GetMotionLinks() const { return m_MotionLinks; }

    // Registers the message callbacks: a clip's change or deletion tells the animators.
    static void InitializeClass();

protected:
    ~RuntimeAnimatorController() override = default;

private:
    DependentList m_Dependents;
    DependentList m_MotionLinks;
};

void RegisterClass_RuntimeAnimatorController();
