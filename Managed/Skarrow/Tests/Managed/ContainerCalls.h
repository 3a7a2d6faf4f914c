#pragma once
// The inline call forms (Managed/Skarrow/Framework/BufferListCalls.h) of BufferList<int> (the game's
// instance) and the tests' BufferList<float>, for the tests and benchmarks that call them; the units
// that hold the out-of-line bodies (UIBufferLists.cpp, Containers.cpp) do not include this header.
#include "Managed/Skarrow/Framework/BufferListCalls.h"
#include "Skarrow/GenericInstances.h"
#include "SkarrowTests/GenericInstances.h"

SKARROW_BUFFER_LIST_INLINE_CALLS(Int32, int32_t)
SKARROW_BUFFER_LIST_INLINE_CALLS(Single, float)
