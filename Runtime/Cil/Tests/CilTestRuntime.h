#pragma once
// The script runtime of the Cil tests, started on the tests' engine assembly (Tests/Managed) once
// per test process through InitializeScriptingRuntime and shut down when the process's tests end:
// converted code keeps resolved classes and internal calls in statics for the life of the process,
// so the runtime is not started a second time.

// Starts the runtime on the first call; answers whether it runs.
bool StartCilTestRuntime();
