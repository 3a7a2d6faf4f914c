#include "TestSupport/TestRuntime.h"

// Filled in as the runtime's start-up pieces land.
void InitializeTestRuntime()
{
}

void CleanupTestRuntime()
{
}
