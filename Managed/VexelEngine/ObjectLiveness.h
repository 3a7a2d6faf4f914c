#pragma once
// The engine's object comparison with null, the one script code reaches through
// Object.op_Equality (x, null), op_Inequality and op_Implicit: an object whose engine object is
// gone (its native pointer cleared when the engine object was destroyed) counts as null. Inline,
// so that game code on hot paths (the managers' liveness check) compares without a call.
//
// Any thread (one read of the wrapper's field).
#include "VexelEngine/Object.h"

inline bool IsNullByEngineComparison(const VexelEngine_Object_t* object)
{
    return object == nullptr || object->m_NativePtr == 0;
}
