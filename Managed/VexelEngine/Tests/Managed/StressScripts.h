#pragma once
// What the stress test's script class hands its calls to (StressScripts.decl): the call's name
// ("Awake", "OnPreCull", "MoveNext", "Receive", ...) and the Wrecker's script object.
#include <functional>

struct QorvObject;

std::function<void(const char* call, QorvObject* wrecker)>& WreckerHook();
