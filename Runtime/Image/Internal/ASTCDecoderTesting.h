#pragma once
// Test access to the ASTC decoder's one-time set-up.
#include <cstdint>
#include "Runtime/Memory/MemoryLabels.h"

// Called on the first decode of a block size after the flag was found clear and before the
// process-wide mutex is taken: the point where a second thread may build the same context.
void SetASTCSetupTestHook(void (*hook)());
// How many codec contexts have been created since the process started.
int32_t GetASTCContextCreationCount();
// Frees every context (no decode may run).
void ReleaseASTCContextsForTests();
// The label the decoder allocates its decoded image under (kMemTempAlloc unless a test sets another).
void SetASTCScratchLabelForTests(MemLabelId label);
