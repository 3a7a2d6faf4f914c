/*
 * Provides the controllers, the allocator and the frame step that animator tests run on. The
 * controller functions fill in a description, in which transitions name states by position and
 * trees name clips by number; NewLoopingStateController also builds it into an asset.
 * ArenaAllocator serves parts from one heap block and counts them, and RunDirectorFrame then
 * advances whatever animators the director holds.
 */
#include "TestSupport/Animation/ControllerFixtures.h"
#include <new>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Director/DirectorManager.h"

using namespace motrix;

namespace AnimationTest
{
// Relies on the members' declaration order: heap, block, arena. If the block cannot be had, the
// arena gets capacity 0.
ArenaAllocator::ArenaAllocator(size_t capacity)
    : m_Block(m_Heap.Allocate(capacity, 64)), m_Arena(m_Block, m_Block != nullptr ? capacity : 0)
{
}

ArenaAllocator::~ArenaAllocator()
{
    m_Heap.Deallocate(m_Block);
}

void* ArenaAllocator::Allocate(size_t size, size_t alignment)
{
    void* pointer = m_Arena.Allocate(size, alignment);
    // Failed requests are not counted, so `live` matches the pointers handed out.
    if (pointer != nullptr)
        ++live;
    return pointer;
}

// Only the count changes; the bytes stay used until the destructor frees the block.
void ArenaAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        --live;
}

ControllerDesc GameControllerDesc()
{
    ControllerDesc desc;
    desc.parameters = {{"Speed", kFloatType, 0.0f},
                       {"Grounded", kBoolType, 1.0f},
                       {"Jump", kTriggerType, 0.0f},
                       {"Variant", kInt32Type, 0.0f}};
    StateDesc idle{"Idle"};
    idle.trees = {OneLeafTree(0)};
    idle.loop = true;
    idle.transitions = {TransitionDesc{1, {{kConditionGreater, "Speed", 0.1f}}}};
    StateDesc locomotion{"Locomotion"};
    locomotion.trees = {Blend1dTree("Speed", {0.0f, 0.5f, 1.0f}, 1)};
    locomotion.loop = true;
    locomotion.transitions = {TransitionDesc{0, {{kConditionLess, "Speed", 0.1f}}}};
    StateDesc jump{"Jump"};
    jump.trees = {OneLeafTree(4)};
    TransitionDesc land{0, {{kConditionIf, "Grounded"}}};
    land.hasExitTime = true;
    jump.transitions = {land};
    StateMachineDesc machine;
    // The positions here are the transition targets used above and below: 0 idle, 1 locomotion, 2
    // jump. Reordering the states means renumbering them.
    machine.states = {idle, locomotion, jump};
    machine.anyStateTransitions = {TransitionDesc{2, {{kConditionIf, "Jump"}}}};
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc{}};
    return desc;
}

AnimatorController* NewLoopingStateController(AnimationClip& clip, const char* stateName,
                                              std::vector<LayerDesc> layers)
{
    auto* made = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ControllerDesc desc;
    StateDesc state{stateName};
    state.trees = {OneLeafTree(0)};
    state.loop = true;
    StateMachineDesc machine;
    machine.states = {state};
    desc.stateMachines = {machine};
    desc.layers = std::move(layers);
    // Built in the controller's own allocator. The description has one state machine, so every
    // layer passed in has to use that one.
    made->SetControllerConstant(BuildController(desc, made->GetAllocator()));
    // Becomes entry 0 of a new controller's list, the clip number the state's tree refers to.
    made->GetClipList().push_back(PPtr<AnimationClip>(&clip));
    made->AwakeFromLoad(0);
    return made;
}

void RunDirectorFrame(float dt)
{
    DirectorManager* director = GetDirectorManager();
    // Time moves first, so both phases work with the new frame's time.
    director->AdvanceFrameTime(dt, dt, 1.0f);
    director->UpdatePhase(3);
    director->UpdatePhase(4);
}
} // namespace AnimationTest
