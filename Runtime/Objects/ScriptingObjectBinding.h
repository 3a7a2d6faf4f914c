#pragma once
// What an engine object needs of the scripting bridge to hold its managed wrapper: the bridge
// installs these functions (EngineServices::scriptingObjectBinding) when scripting starts. Without them an object still records its
// wrapper pointer, with GC handle 0 and nothing to release.
#include <cstdint>
#include "Runtime/Engine/EngineServices.h"

struct QorvObject;

struct ScriptingObjectBinding
{
    // A strong (pinned) GC handle on the wrapper.
    int32_t (*newGCHandle)(QorvObject* wrapper) = nullptr;
    void (*freeGCHandle)(int32_t handle) = nullptr;
    // Clears the wrapper's native-object field, so that scripts see a destroyed object.
    void (*clearNativeObjectPointer)(QorvObject* wrapper) = nullptr;
};

inline const ScriptingObjectBinding* GetScriptingObjectBinding()
{
    return GetEngineServices().scriptingObjectBinding;
}
