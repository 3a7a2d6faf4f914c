#pragma once
// The hook EnableProbe.OnEnable runs after it records (HintProbes.decl); a test that sets it
// clears it when it ends.
#include <functional>

namespace SkarrowHintProbes
{
std::function<void()>& EnableHook();
} // namespace SkarrowHintProbes
