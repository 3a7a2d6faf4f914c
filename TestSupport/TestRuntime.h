#pragma once
// Starts and stops the engine around a test executable and its suites, through the engine's one
// start-up path (Runtime/Engine/Engine.h) with the modules the test executable links.
//
// The test main starts the foundation (the calling thread becomes the main thread with its
// 1 MiB temporary stack) and stops everything at the end. A suite that needs more starts the
// engine afresh up to the level it needs, with its own classes (ids from the test range of
// ClassIDs.h, or stand-ins for engine classes the executable does not link), and stops it again:
//
//   void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterMyTestClasses)); }
//   void TearDown() override { StopTestEngine(); }
//
// While a test runs, a failed SK_ASSERT fails the test.
#include "Runtime/Engine/ModuleDescriptor.h"

void InitializeTestRuntime();
void CleanupTestRuntime();

// Stops every level above the foundation, then starts up to `level` with the extra classes.
bool StartTestEngine(EngineLevel level, void (*registerExtraClasses)() = nullptr);
// Stops every level above the foundation.
void StopTestEngine();
