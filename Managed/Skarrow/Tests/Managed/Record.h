#pragma once
// What the tests' handlers (Instances.decl) did, in call order: "<handler><value>;" per call.
#include <cstdint>
#include <functional>
#include <string>

namespace SkarrowTestRecord
{
std::string& Calls();
// The calls of the handler Count.
int64_t& Counted();
// While set, PlainManager's OnInitialize raises System.InvalidOperationException after recording.
bool& FailInitialize();
// The game time the pause window of WaitHandlers.InPauseWindow counts from.
float& WindowStart();
// The object RunSessionHandlers.DestroyDoomed destroys next (a VexelEngine.Object), null for none.
void*& Doomed();
// Runs first in PurchaseRecorder's OnPurchaseResult while set (a test clears it when it ends).
std::function<void()>& PurchaseResultHook();
} // namespace SkarrowTestRecord
