#pragma once
// The inline call forms (Managed/Skarrow/Framework/BufferListCalls.h) of the tests' BufferList<int> and
// BufferList<float>, for the tests and benchmarks that call them; Containers.cpp, which holds the
// out-of-line bodies, does not include this header.
#include "Managed/Skarrow/Framework/BufferListCalls.h"
#include "SkarrowTests/GenericInstances.h"

SKARROW_BUFFER_LIST_INLINE_CALLS(Int32, int32_t)
SKARROW_BUFFER_LIST_INLINE_CALLS(Single, float)
