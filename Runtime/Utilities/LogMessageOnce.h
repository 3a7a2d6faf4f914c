#pragma once
// Logging a text only once: while the once-set exists (a runtime static created by the foundation's
// start, InitializeLogMessageOnce, destroyed in the start-up registry's clean-up pass), a text already logged
// with the same mode flags and the same context object is not logged again. Before the set exists and after
// it is gone every call logs. The set is emptied when the object model starts (instance ids start
// over) and after a scene load. Any thread may call it.
#include <cstdint>

void LogMessageOnce(const char* message, int32_t mode, int32_t instanceID = 0,
                    const char* file = __builtin_FILE(), int line = __builtin_LINE());

// Creates the once-set unless it exists (the foundation's start).
void InitializeLogMessageOnce();

// Forgets every text, so that each may be logged once more (memory clean-up).
void ClearLogMessageOnce();
