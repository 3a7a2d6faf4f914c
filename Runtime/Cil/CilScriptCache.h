#pragma once
// CilScriptCache: the scripting bridge's record of one script class. One record exists per class;
// the script behaviours bound to the class point to it and never own it.
//
// Thread rules: written while a class is bound (main thread), read freely afterwards.
#include <cstdint>

struct QorvClass;

// What a script class can be used as. Every negative value means "not usable as a script".
enum CilScriptType : int32_t
{
    kCilScriptTypeUnusable = -1,
    kCilScriptTypeBehaviour = 0,        // derives from CilBehaviour
    kCilScriptTypeScriptableObject = 1, // derives from ScriptableObject
};

struct CilScriptCache
{
    QorvClass* klass = nullptr;
    int32_t scriptType = kCilScriptTypeUnusable;
    // The order in which behaviours of the class are woken after loading (lower first).
    int32_t executionOrder = 0;
};
