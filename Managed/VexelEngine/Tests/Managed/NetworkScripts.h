#pragma once
// What the legacy networking test scripts (NetworkScripts.decl) record, in order, and the hook
// each runs after recording (tests destroy objects there).
#include <functional>
#include <string>
#include <vector>

std::vector<std::string>& NetworkScriptRecords();
std::function<void(const std::string& record)>& NetworkScriptHook();
// The enumerator the last NetRpcTarget.Steps call returned.
struct QorvObject;
QorvObject*& NetworkScriptEnumerator();
