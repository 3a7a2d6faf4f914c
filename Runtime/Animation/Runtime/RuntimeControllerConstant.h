#pragma once
// Controller constants assembled piece by piece at run time (an animator's own controller data, a
// test's fixture) rather than read as one blob: every array and every constant is its own
// allocation of one animation allocator, and these operations give them back.
//
//   ControllerConstant* constant = ...each part from `allocator`...;
//   DestroyRuntimeControllerConstant(constant, allocator);   // everything it reaches
//
// Each destroy operation frees what its record points to and then the record; null is ignored.
// The parameter table is a CreateValueArrayConstant block and the default values a
// CreateValueArray block (ValueArray.h, ValueArrayOperations.h).
#include "Runtime/Animation/Runtime/ControllerConstant.h"

namespace motrix
{
void DestroyConditionConstant(ConditionConstant* condition, memory::Allocator& allocator);
void DestroyTransitionConstant(TransitionConstant* transition, memory::Allocator& allocator);
void DestroySelectorStateConstant(SelectorStateConstant* selector, memory::Allocator& allocator);
void DestroyBlendTreeNodeConstant(BlendTreeNodeConstant* node, memory::Allocator& allocator);
void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator);
void DestroyStateConstant(StateConstant* state, memory::Allocator& allocator);
void DestroyStateMachineConstant(StateMachineConstant* stateMachine, memory::Allocator& allocator);
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& allocator);
// Every layer, state machine, state and blend tree of the constant, the default values, the
// parameter table and the constant.
void DestroyRuntimeControllerConstant(ControllerConstant* constant, memory::Allocator& allocator);
} // namespace motrix
