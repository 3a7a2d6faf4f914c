// The UI animator's file: the animator controller of a UI panel's states and the panel that plays
// them through an Animator and the game's playback tracker (Skarrow.ActiveAnimation).
#include <string>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ControllerDescription.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace UIAnimatorData
{
using namespace DataBuilderObjects;
namespace description = motrix::description;

// The panel's controller: "Idle" (the default, looping, clip 0) goes to "Run" (clip 1) while the
// bool "Run" is set.
description::ControllerDesc PanelControllerDesc()
{
    // State and clip numbers here are positions: a transition names its target by index into
    // machine.states, and a leaf tree names its clip by index into the controller's clip list that
    // MakeController fills.
    description::ControllerDesc desc;
    desc.parameters = {{kUIAnimatorRunParameter, motrix::kBoolType, 0.0f}};
    description::StateDesc idle{kUIAnimatorIdleState};
    idle.trees = {description::OneLeafTree(0)};
    idle.loop = true;
    // Target 1 is Run, the second entry of machine.states below. Reordering the states without
    // changing this number would send Idle to the wrong state.
    idle.transitions = {description::TransitionDesc{1, {{motrix::kConditionIf, kUIAnimatorRunParameter}}}};
    description::StateDesc run{kUIAnimatorRunState};
    // Run gets neither a loop flag nor a transition, so nothing described here leads back to Idle.
    run.trees = {description::OneLeafTree(1)};
    description::StateMachineDesc machine;
    machine.states = {idle, run};
    desc.stateMachines = {machine};
    desc.layers = {description::LayerDesc{}};
    return desc;
}

// A clip of no curves: a muscle clip that only spans the state's length.
AnimationClip* MakeClip(const char* name, float length, bool loop)
{
    // Returns null when the clip or its muscle data cannot be made; MakeUIAnimator tests for that
    // before it stores either clip.
    auto* clip = Make<AnimationClip>();
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name);
    motrix::ClipMuscleConstant* muscle = clip->MakeMuscleClip();
    if (muscle == nullptr)
        return nullptr;
    muscle->m_StartTime = 0.0f;
    // The start time is 0, so the stop time is the length itself.
    muscle->m_StopTime = length;
    muscle->m_LoopTime = loop;
    clip->NotifyUsers();
    return clip;
}

// Makes the controller from PanelControllerDesc and the two clips, or returns null. The caller has
// to give both clips, as they are taken by reference.
AnimatorController* MakeController(AnimationClip& idle, AnimationClip& run)
{
    auto* controller = Make<AnimatorController>();
    if (controller == nullptr)
        return nullptr;
    controller->SetName("UIPanelController");
    // The order is fixed by the description: idle must be entry 0 and run entry 1, or each state
    // would play the other's clip. The list refers to the clips by instance id.
    controller->GetClipList().push_back(PPtr<AnimationClip>(idle.GetInstanceID()));
    controller->GetClipList().push_back(PPtr<AnimationClip>(run.GetInstanceID()));
    // The constant is built with the controller's own allocator, so the controller must exist
    // first.
    controller->SetControllerConstant(description::BuildController(PanelControllerDesc(), controller->GetAllocator()));
    // The names of the hashes the constant holds, for messages that name a state or parameter.
    AnimatorController::StringTable& names = controller->GetTOS();
    for (const char* name : {kUIAnimatorRunParameter, kUIAnimatorIdleState, kUIAnimatorRunState, "Base Layer"})
        names[description::NameID(name)] = name;
    // A state is also known by its full path, layer name first, which hashes differently from the
    // short name. Idle therefore gets two entries, "Idle" and "Base Layer.Idle".
    for (const char* state : {kUIAnimatorIdleState, kUIAnimatorRunState})
    {
        const std::string path = std::string("Base Layer.") + state;
        names[description::NameID(path)] = path.c_str();
    }
    return controller;
}

// Fills the object table that WriteUIAnimator has written. Each object is stored under the path id
// it gets in the file, and false at any step means the set is incomplete.
bool MakeUIAnimator(FileObjects& objects)
{
    QorvClass* trackerClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "ActiveAnimation");
    // Tested before any object is made, so a missing class or manager leaves the table untouched.
    if (trackerClass == nullptr || GetCilManagerPtr() == nullptr ||
        Animator::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the UI animator needs the game's script classes, the scripting manager and the animation classes");
        return false;
    }
    CilScript* trackerScript = AddResolvedGameScript(trackerClass, objects, 1);
    AnimationClip* idle = MakeClip("PanelIdle", kUIAnimatorIdleLength, true);
    AnimationClip* run = MakeClip("PanelRun", kUIAnimatorRunLength, false);
    if (idle == nullptr || run == nullptr)
    {
        Fail("the UI animator's clips cannot be made");
        return false;
    }
    // The controller's id is the base of a block of three: the controller itself at +0, the idle
    // clip at +1 and the run clip at +2.
    objects[kUIAnimatorControllerPathID + 1] = idle;
    objects[kUIAnimatorControllerPathID + 2] = run;
    AnimatorController* controller = MakeController(*idle, *run);
    if (trackerScript == nullptr || controller == nullptr)
        return false;
    objects[kUIAnimatorControllerPathID] = controller;
    // A running id for the panel's objects: the animator takes the value left after AddGameObject,
    // and the tracker component the next one.
    int64_t pathID = kUIAnimatorPanelPathID;
    GameObject* panel = AddGameObject("AnimatedPanel", nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (panel == nullptr)
        return false;
    auto* animator = static_cast<Animator*>(AddComponentByName(*panel, "Animator"));
    if (animator == nullptr)
    {
        Fail("the UI animator's panel cannot have an Animator");
        return false;
    }
    objects[pathID++] = animator;
    animator->m_Controller = controller;
    // Unscaled time keeps the panel's animation independent of the game's time scale.
    animator->m_UpdateMode = Animator::kUpdateUnscaledTime;
    // The tracker steps it by hand while it plays.
    animator->SetEnabled(false);
    return AddScriptComponent(*panel, *trackerScript, objects, pathID++) != nullptr;
}
} // namespace UIAnimatorData

bool WriteUIAnimator(const char* folder)
{
    // Tested before WriteObjects starts, as the builder it is given makes engine objects.
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the UI animator needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kUIAnimatorFile, &UIAnimatorData::MakeUIAnimator);
}
