#pragma once
// The last step of making an object from script code (ScriptableObject.CreateInstance and its
// siblings): after the object was allocated, given its instance id and bound to its script class,
// it is brought to its initial state here.
//
// Thread rules: main thread.
#include <cstdint>

class Object;

// Calls the object's Reset, then its script reset hook (ResetDefaults: a script behaviour runs its
// script's "Reset" there), then, when awake is 1, AwakeFromLoad with kAwakeFromLoadCreatedByCode.
// Any other value of awake leaves the object unawakened. The scripting bridge always passes 1.
void ResetAndAwakeCreatedObject(Object& object, int32_t awake);
