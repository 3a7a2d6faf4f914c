#pragma once
// Starts the script runtime on a generated program, the way the player does: the program's
// registration function hands its tables to the runtime's start-up callbacks, and the data
// folder is the one above the metadata file's "Metadata" folder
// ("<data folder>/Metadata/global-metadata.dat"). Used by the test suites that run generated
// programs and by the fuzzers that need managed exceptions; it needs no test framework.
namespace qorv::test
{

// The generated program's `QorvRegisterProgram`.
using RegisterProgramFunction = void (*)();

// Registers the program and starts the runtime on the metadata at `metadataPath`; false (the
// runtime logged why) when it does not start. The runtime must not be running.
bool StartScriptRuntime(const char* metadataPath, RegisterProgramFunction registerProgram);

// Shuts the runtime down and clears the data folder; nothing when it is not running.
void StopScriptRuntime();

} // namespace qorv::test
