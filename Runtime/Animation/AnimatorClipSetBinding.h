#pragma once
// The clip set binding: the union of the curve bindings of every clip an animator can play, as one
// value layout (a ValueArrayConstant), with, per clip, the maps from each value to the clip's
// curve. An animator controller builds it once for its clips and every Animator using the
// controller shares it; a graph without a controller gets its own.
//
//   ClipSetSource sources[] = {ClipSetSourceOf(walk), ClipSetSourceOf(run)};
//   ClipSetBinding* set = CreateClipSetBinding(sources, 2, controller->m_Values.Get(), allocator);
//   AnimatorBindingInput input = MakeAnimatorBindingInput(*set);   // for BindAnimatorValues
//   context.m_Constant = set->values;                             // for the evaluation
//   context.m_ClipBindings = set->clipBindings.data();
//   DestroyClipSetBinding(set, allocator);
//
// Values come in this order: floats, object references, then transforms. Transform bindings
// whose values vary in some clip come first in the transform list; every transform binding after
// `varyingTransformCount` holds the same constant values in every clip, listed in
// `constantTransformValues` (3 floats for a position, scale or Euler binding, 4 for a rotation).
// A binding of an Animator value with custom type 8, or a transform binding of another attribute,
// gets type 10 and index -1: it is never evaluated.
//
// Thread rules: built and destroyed on the main thread; read-only while animators evaluate.
#include <cstddef>
#include <cstdint>
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimatorBindingPass.h"
#include "Runtime/Animation/Runtime/ClipOutput.h"
#include "Runtime/Animation/Runtime/EvaluationBuffer.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"

class AnimationClip;
struct StoredGenericBinding;
namespace motrix
{
struct ClipMuscleConstant;
struct ValueArrayConstant;
namespace memory
{
class Allocator;
}
} // namespace motrix

// What the build needs of one clip. A clip counts when it has a muscle constant with a clip.
struct ClipSetSource
{
    const void* clip = nullptr; // the identity the clip playables look up (an AnimationClip)
    const motrix::ClipMuscleConstant* muscle = nullptr;
    const StoredGenericBinding* bindings = nullptr;
    size_t bindingCount = 0;
    const dynamic_array<PPtr<Object>>* referenceTable = nullptr;
};
// A null clip, or one without a muscle constant of non-zero size, gives an entry that does not count.
ClipSetSource ClipSetSourceOf(AnimationClip* clip);

struct ClipSetBindingEntry
{
    enum Map : int32_t
    {
        kPositionMap,
        kRotationMap,
        kEulerMap,
        kEulerOrderMap,
        kScaleMap,
        kFloatMap,
        kReferenceMap,
        kMapCount
    };
    const void* clip = nullptr;
    uint32_t sampledCurveCount = 0;
    bool counts = false;
    // Indexed by a value's index within its type: the clip's first curve of that value or -1; the
    // Euler order map holds the binding's custom type minus 10.
    dynamic_array<int16_t> maps[kMapCount];
    const dynamic_array<PPtr<Object>>* referenceTable = nullptr;
    motrix::ClipGenericBinding binding;
};

struct ClipSetBinding
{
    dynamic_array<AnimatedPropertyKey> floatKeys{kMemAnimation};
    dynamic_array<AnimatedPropertyKey> referenceKeys{kMemAnimation};
    dynamic_array<TransformBindingKey> transformBindings{kMemAnimation};
    uint32_t varyingTransformCount = 0;
    dynamic_array<float> constantTransformValues{kMemAnimation};
    uint32_t positionCount = 0, rotationCount = 0, scaleCount = 0;
    // Owned, taken from the build's allocator.
    motrix::ValueArrayConstant* values = nullptr;
    dynamic_array<ClipSetBindingEntry> clips{kMemAnimation};
    // One per clip, in clip order, for the evaluation context.
    dynamic_array<motrix::AnimatorClipBinding> clipBindings{kMemAnimation};
    // Per parameter of the controller's values: the float value whose curve drives it, or -1.
    dynamic_array<int32_t> parameterCurveValues{kMemAnimation};
    // The "m_Index" of the "GravityWeight" value, -1 when none.
    int32_t gravityWeightIndex = -1;
    // Bit 0: some clip has a motion curve (one of the first seven muscle slots bound).
    uint8_t flags = 0;
};

// Null when the value constant cannot be allocated. `parameters` (the controller's values) may be
// null.
ClipSetBinding* CreateClipSetBinding(const ClipSetSource* clips, size_t clipCount,
                                     const motrix::ValueArrayConstant* parameters,
                                     motrix::memory::Allocator& allocator);
// Null is ignored.
void DestroyClipSetBinding(ClipSetBinding* binding, motrix::memory::Allocator& allocator);

// The binding pass's view of the set; valid while the set lives.
AnimatorBindingInput MakeAnimatorBindingInput(const ClipSetBinding& binding);
