#pragma once
// A test hook of the user settings' event subscription (UserSettings.decl): called between the
// read of a handler field and its compare-and-swap, so a test can change the field there and
// force the retry. Null outside such tests. Main thread of the test only.
namespace SkarrowUserSettings
{
using SwapHook = void (*)();
void SetSwapHook(SwapHook hook);
} // namespace SkarrowUserSettings
