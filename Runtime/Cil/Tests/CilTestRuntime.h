#pragma once
// The script runtime of the Cil tests, started on the tests' engine assembly (Tests/Managed)
// through InitializeScriptingRuntime. A test starts it in its set-up; it is shut down when that
// test ends, so no test sees what another left in the runtime.

// Starts the runtime unless it runs; answers whether it runs.
bool StartCilTestRuntime();
// Shuts the runtime down now when it runs (a test that checks what its end leaves behind).
void StopCilTestRuntime();
