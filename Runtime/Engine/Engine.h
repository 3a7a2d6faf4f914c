#pragma once
// The engine's one start-up and shutdown path, shared by the player, the tests and the
// benchmarks. StartEngine starts the program's modules (ModuleDescriptor.h) level by level up to
// the level asked for; StopEngine stops them again from the highest level down. Levels above the
// foundation may be stopped and started again (tests restart the object model between suites);
// the foundation starts once per process.
//
// Thread rules: main thread only (the thread that first calls StartEngine becomes the main thread).
#include "Runtime/Engine/ModuleDescriptor.h"

struct EngineStartOptions
{
    // The highest level to start; levels already running are kept.
    EngineLevel level = kEngineLevelGame;
    // Registers extra classes after every module's classes: tests and benchmarks use it for their
    // own classes (ids from the test range of ClassIDs.h). May be null.
    void (*registerExtraClasses)() = nullptr;
    // Prints one console line per module stage started and stopped.
    bool verbose = false;
    // Modules added to the program's table (tests). Taken into account when the start begins at or
    // below the foundation; their foundation stages do not run once the foundation runs.
    ModuleSpan<const ModuleDescriptor*> extraModules;

    // What the program hands the engine as it starts. The foundation's modules read them while
    // the start that carries them runs (GetEngineStartOptions); the texts are not copied.
    //
    // The program's arguments as main received them: stored (SetupArgv) when the foundation starts
    // and read by every module afterwards, so they must live as long as the process. argc 0: the
    // arguments stored before (none at first) stay.
    int argc = 0;
    const char* const* argv = nullptr;
    // The game's data folder; relative names such as "level0" resolve against it. A relative
    // folder is taken against the working folder. It must exist as a folder, or the start fails
    // with the folder named. Null: the file system keeps its own (the working folder).
    const char* dataFolder = nullptr;
    // The folder that stands in for the application's sandbox: its Documents, Library and
    // Library/Caches are made when the foundation starts, and the start fails when one cannot be.
    // Null: the "-device-root" argument, else the default root (DeviceFolders.h).
    const char* deviceRoot = nullptr;
};

// True when every level up to options.level runs. False, with a logged reason, when a module is
// missing or named twice, the dependencies loop, a class id is registered twice, a module's start
// fails, a module left a service slot it promises (ModuleDescriptor::provides) empty, or the
// foundation was already stopped in this process. What started before a failure
// keeps running; StopEngine stops it.
bool StartEngine(const EngineStartOptions& options = {});

// The options of the StartEngine call that is running; outside one, default options.
const EngineStartOptions& GetEngineStartOptions();

// Stops every running level above `keep`, highest first, modules in reverse start order.
// StopEngine() stops everything, the foundation last.
void StopEngine(EngineLevel keep = kEngineLevelNone);

// The highest level that runs (kEngineLevelNone before the first start and after a full stop).
EngineLevel GetEngineLevel();

// The modules in start order (dependencies first) once StartEngine has resolved the table;
// empty before. Used by the player's report and by tests.
ModuleSpan<const ModuleDescriptor*> GetEngineModules();
const ModuleDescriptor* FindEngineModule(const char* name);

// Runs every module's class registration in start order, then the start options' extra classes.
// Called by the object model's start between creating the type registry and numbering it.
void RegisterEngineClasses();
