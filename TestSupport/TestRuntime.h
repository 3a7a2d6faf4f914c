#pragma once
// Starts and stops the engine runtime around a test executable, as the player does: the
// calling thread becomes the main thread with its 1 MiB temporary stack.
void InitializeTestRuntime();
void CleanupTestRuntime();
