/*
 * Puts the program's modules in an order with dependencies first, runs their stages level by level
 * and undoes them in reverse. StartEngine resolves the order, then calls StartLevel and
 * CheckPromisedServices for each level until the target is reached or one of them fails.
 * StartLevel pushes its stages onto a stack in s_Engine, which StopEngine pops, so stopping
 * follows what was started and not the current order. The lookups and RegisterEngineClasses walk
 * the resolved order and see no modules until it exists.
 */
#include "Runtime/Engine/Engine.h"
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/EngineCallbacks.h"

SK_DECLARE_MODULE(Foundation);

namespace
{
constexpr size_t kMaxModules = 128;
constexpr size_t kMaxStartedStages = kMaxModules * kEngineLevelCount;

struct StartedStage
{
    const ModuleDescriptor* module;
    const ModuleStage* stage;
};

struct EngineState
{
    const ModuleDescriptor* order[kMaxModules] = {};
    size_t orderCount = 0;
    // False while the order is being built and after that failed; GetEngineModules then answers an
    // empty span.
    bool resolved = false;
    // A stack grouped by level, since levels start one after another; the last entry is the next
    // to stop.
    StartedStage started[kMaxStartedStages] = {};
    size_t startedCount = 0;
    EngineLevel level = kEngineLevelNone;
    bool foundationStopped = false;
    bool verbose = false;
    void (*registerExtraClasses)() = nullptr;
    // Points at the running call's options while StartEngine runs.
    const EngineStartOptions* startOptions = nullptr;
};

// Constant-initialised: the engine's bookkeeping owns no heap memory, so it works before the
// memory manager runs and after it has shut down.
constinit EngineState s_Engine;

// Depth-first: dependencies before dependants, the table's order otherwise. `visiting` marks the
// current path so that a loop is reported instead of recursing for ever.
bool Visit(const ModuleDescriptor* module, const ModuleDescriptor** visiting, size_t depth)
{
    SK_REFUSE_IF(module == nullptr, false, "StartEngine: the module table holds a null descriptor");
    for (size_t i = 0; i < s_Engine.orderCount; ++i)
    {
        // Already placed, and its dependencies before it, so a module that several others need is
        // ordered once.
        if (s_Engine.order[i] == module)
            return true;
        SK_REFUSE_IF(std::strcmp(s_Engine.order[i]->name, module->name) == 0, false,
                     "StartEngine: two modules are named '%s'", module->name);
    }
    // With A needing B and B needing A, the third call has depth 2 and finds A at visiting[0]; the
    // message names B, from visiting[1].
    for (size_t i = 0; i < depth; ++i)
        SK_REFUSE_IF(visiting[i] == module, false, "StartEngine: module '%s' depends on itself through '%s'",
                     module->name, visiting[depth - 1]->name);
    SK_REFUSE_IF(depth >= kMaxModules, false, "StartEngine: module dependencies are nested too deeply");
    visiting[depth] = module;
    for (const ModuleDescriptor* dependency : module->dependencies)
    {
        if (!Visit(dependency, visiting, depth + 1))
            return false;
    }
    SK_REFUSE_IF(s_Engine.orderCount == kMaxModules, false, "StartEngine: too many modules");
    // Appended only after the loop over its dependencies, which is what puts them first.
    s_Engine.order[s_Engine.orderCount++] = module;
    return true;
}

// The start order of the program's table and the extra modules. Stopping does not depend on it:
// what started is recorded with its module.
bool ResolveModules(ModuleSpan<const ModuleDescriptor*> extraModules)
{
    s_Engine.orderCount = 0;
    s_Engine.resolved = false;
    const ModuleDescriptor* visiting[kMaxModules];
    // Visited first so that the foundation is placed ahead of the table's modules; meeting it
    // again in the table changes nothing.
    bool ok = Visit(&kFoundationModule, visiting, 0);
    const EngineModuleTable& table = GetEngineModuleTable();
    for (size_t i = 0; ok && i < table.count; ++i)
        ok = Visit(table.modules[i], visiting, 0);
    for (const ModuleDescriptor* module : extraModules)
        ok = ok && Visit(module, visiting, 0);
    if (!ok)
    {
        // A partial order is dropped, and while resolved stays false the next StartEngine resolves
        // again, whatever level it begins from.
        s_Engine.orderCount = 0;
        return false;
    }
    s_Engine.resolved = true;
    return true;
}

bool StartLevel(EngineLevel level)
{
    for (size_t i = 0; i < s_Engine.orderCount; ++i)
    {
        const ModuleDescriptor* module = s_Engine.order[i];
        for (const ModuleStage& stage : module->stages)
        {
            if (stage.level != level)
                continue;
            // Recorded before it runs: a start that fails half-way still gets its stop.
            s_Engine.started[s_Engine.startedCount++] = {module, &stage};
            if (s_Engine.verbose)
                ConsolePrintf("Starting module %s (%s)\n", module->name, GetEngineLevelName(level));
            // A null start counts as success, so a stage may consist of a stop alone.
            SK_REFUSE_IF(stage.start != nullptr && !stage.start(), false,
                         "StartEngine: module '%s' failed to start at level %s", module->name,
                         GetEngineLevelName(level));
        }
    }
    return true;
}

// After a level started: every slot a module promised at that level is filled.
bool CheckPromisedServices(EngineLevel level)
{
    for (size_t i = 0; i < s_Engine.orderCount; ++i)
    {
        const ModuleDescriptor* module = s_Engine.order[i];
        // Slots promised for other levels are passed over here; each is checked once its own level
        // has started.
        for (const ServiceSlot& slot : module->provides)
            SK_REFUSE_IF(slot.level == level && !IsServiceSlotFilled(slot), false,
                         "StartEngine: module '%s' left its service slot '%s' empty at level %s",
                         module->name, slot.name, GetEngineLevelName(level));
    }
    return true;
}
} // namespace

const char* GetEngineLevelName(EngineLevel level)
{
    static const char* const kNames[kEngineLevelCount] = {"Foundation", "ObjectModel", "Services",
                                                          "Graphics",   "Scene",       "Game"};
    if (level == kEngineLevelNone)
        return "None";
    if (level < 0 || level >= kEngineLevelCount)
        return "?";
    return kNames[level];
}

bool StartEngine(const EngineStartOptions& options)
{
    SK_REFUSE_IF(s_Engine.foundationStopped, false,
                 "StartEngine: the engine was stopped completely in this process and cannot start again");
    SK_REFUSE_IF(options.level < kEngineLevelFoundation || options.level >= kEngineLevelCount, false,
                 "StartEngine: there is no engine level %d", int(options.level));
    if (s_Engine.level == kEngineLevelNone)
        CurrentThread::SetAsMainThread();
    // Up to the foundation the order may still be replaced, so a restart from there can bring
    // other extra modules. Above it a resolved order is kept, because stages of higher levels have
    // already run by it, and options.extraModules is ignored.
    if ((s_Engine.level <= kEngineLevelFoundation || !s_Engine.resolved) &&
        !ResolveModules(options.extraModules))
        return false;
    s_Engine.verbose = options.verbose;
    // Set before the levels run, because RegisterEngineClasses reads it during the object model's
    // start. Each call replaces it, also with null.
    s_Engine.registerExtraClasses = options.registerExtraClasses;
    if (s_Engine.verbose && s_Engine.level < kEngineLevelFoundation)
    {
        ConsolePrintf("Engine modules:");
        for (size_t i = 0; i < s_Engine.orderCount; ++i)
            ConsolePrintf(" %s", s_Engine.order[i]->name);
        ConsolePrintf("\n");
    }
    // Borrowed from the caller for this call only. The loop below ends through ok instead of
    // returning, so the pointer is cleared after a failure too.
    s_Engine.startOptions = &options;
    bool ok = true;
    while (ok && s_Engine.level < options.level)
    {
        const EngineLevel next = EngineLevel(s_Engine.level + 1);
        ok = StartLevel(next) && CheckPromisedServices(next);
        // Raised even when the level failed: StopEngine works down from this value and would
        // otherwise miss the stages that did start.
        s_Engine.level = next;
        // Fires once the graphics level is complete and before any scene stage starts; a later
        // restart through this level fires it again.
        if (ok && next == kEngineLevelGraphics)
            EngineCallbacks::Get().engineInitialized.Invoke();
    }
    s_Engine.startOptions = nullptr;
    return ok;
}

const EngineStartOptions& GetEngineStartOptions()
{
    static constexpr EngineStartOptions kDefaults;
    return s_Engine.startOptions != nullptr ? *s_Engine.startOptions : kDefaults;
}

void StopEngine(EngineLevel keep)
{
    if (keep < kEngineLevelNone)
        keep = kEngineLevelNone;
    while (s_Engine.level > keep)
    {
        const EngineLevel level = s_Engine.level;
        // From Game, StopEngine(kEngineLevelFoundation) empties the Game entries first, then each
        // level below in turn, and leaves the foundation's entries on the stack.
        while (s_Engine.startedCount > 0 && s_Engine.started[s_Engine.startedCount - 1].stage->level == level)
        {
            const StartedStage& entry = s_Engine.started[--s_Engine.startedCount];
            if (s_Engine.verbose)
                ConsolePrintf("Stopping module %s (%s)\n", entry.module->name, GetEngineLevelName(level));
            if (entry.stage->stop != nullptr)
                entry.stage->stop();
        }
        // Lowered after the stops, so a stop function that asks GetEngineLevel still gets the
        // level being stopped.
        s_Engine.level = EngineLevel(level - 1);
        // The foundation's stop shuts the memory manager down; nothing restarts it.
        if (level == kEngineLevelFoundation)
            s_Engine.foundationStopped = true;
    }
}

EngineLevel GetEngineLevel()
{
    return s_Engine.level;
}

ModuleSpan<const ModuleDescriptor*> GetEngineModules()
{
    ModuleSpan<const ModuleDescriptor*> span;
    span.data = s_Engine.order;
    span.size = s_Engine.resolved ? s_Engine.orderCount : 0;
    return span;
}

const ModuleDescriptor* FindEngineModule(const char* name)
{
    for (const ModuleDescriptor* module : GetEngineModules())
    {
        if (std::strcmp(module->name, name) == 0)
            return module;
    }
    return nullptr;
}

void RegisterEngineClasses()
{
    for (const ModuleDescriptor* module : GetEngineModules())
    {
        if (module->registerClasses != nullptr)
            module->registerClasses();
    }
    if (s_Engine.registerExtraClasses != nullptr)
        s_Engine.registerExtraClasses();
}
