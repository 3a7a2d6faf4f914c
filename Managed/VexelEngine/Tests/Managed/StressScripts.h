#pragma once
// What the stress test's script class hands its calls to (StressScripts.decl): the call's name
// ("Awake", "OnPreCull", "MoveNext", "Receive", ...) and the Wrecker's script object.
#include <functional>

struct QorvObject;

std::function<void(const char* call, QorvObject* wrecker)>& WreckerHook();

// The source and destination handed to the Wrecker's OnRenderImage during its call (null
// outside it).
struct WreckerFilterTextures
{
    QorvObject* source = nullptr;
    QorvObject* destination = nullptr;
};
WreckerFilterTextures& WreckerFilterArguments();

// The animator script object a WreckerState message was sent for, during the message (null
// outside it).
QorvObject*& WreckerStateOwner();
