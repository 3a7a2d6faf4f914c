#pragma once
// The value mask of an animator controller layer: which values of the animator's value layout
// (a ValueArrayConstant: floats type 1, object references type 3, positions 6, rotations 7,
// scales 8, unbindable values 10) the layer's state machine may write.
//
//   motrix::ValuePresenceMask* mask = CreateLayerValueMask(layer, valueConstant, allocator);
//
// A layer without a skeleton mask, or with an empty one, sees every value. Otherwise floats are
// always in, and any other value is in when some mask element has a weight above 0 and a path
// hash of 0 (every path) or equal to the value's id. Unbindable values set nothing.
//
// Thread rules: none of its own (the controller's bindings build it on the main thread).
#include "Runtime/Animation/MotrixMemory.h"

namespace motrix
{
struct LayerConstant;
struct ValueArrayConstant;
struct ValuePresenceMask;
} // namespace motrix

// A new mask of the constant's shape (free it with DestroyPresenceMask); null when the allocation
// fails.
motrix::ValuePresenceMask* CreateLayerValueMask(const motrix::LayerConstant& layer,
                                                const motrix::ValueArrayConstant& values,
                                                motrix::memory::Allocator& allocator);
