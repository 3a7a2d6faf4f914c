#pragma once
// How a module plugs into the engine: one descriptor per module, defined in the module's
// `<Name>Module.cpp` and nowhere else.
//
//   SK_DECLARE_MODULE(Objects);                       // modules this one needs
//   namespace {
//   const ModuleDescriptor* const kNeeds[] = {&kObjectsModule};
//   bool StartTransform() { ...; return true; }
//   void StopTransform() { ... }
//   const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartTransform, &StopTransform}};
//   const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(transformLink, kEngineLevelObjectModel)};
//   }
//   SK_DEFINE_MODULE(Transform, kNeeds, &RegisterTransformClasses, kStages, kProvides);
//
// The engine (Engine.h) starts the modules of the program's module table level by level; within a
// level a module starts after every module it needs, and stops in the reverse order. Dependencies
// are descriptor addresses, so a program that links a module links what it needs; every module
// implicitly needs the foundation. Descriptors are constant data: no code runs at program load.
#include <cstddef>
#include <cstdint>

// The fixed start-up levels, lowest first. A level starts only after every lower one; stopping
// goes from the highest started level down.
enum EngineLevel : int32_t
{
    kEngineLevelNone = -1,
    // The process runtime: the main thread, its temporary allocator, runtime statics.
    kEngineLevelFoundation = 0,
    // Engine classes registered, the type tables numbered, the message table and manager slots
    // filled, class callbacks run.
    kEngineLevelObjectModel = 1,
    // Worker threads and process-wide services: job system, file systems, screen manager, the
    // player loop's callbacks.
    kEngineLevelServices = 2,
    // The render device: created for the graphics API the platform set up (none without one).
    kEngineLevelGraphics = 3,
    // Data: global managers loaded, scenes.
    kEngineLevelScene = 4,
    // Scripts and the game.
    kEngineLevelGame = 5,
    kEngineLevelCount = 6,
};

// "Foundation", "ObjectModel", ...; "None" for kEngineLevelNone, "?" out of range.
const char* GetEngineLevelName(EngineLevel level);

// A read-only view of a constant array (descriptor fields); empty by default.
template <class T> struct ModuleSpan
{
    const T* data = nullptr;
    size_t size = 0;

    constexpr ModuleSpan() = default;
    template <size_t N> constexpr ModuleSpan(const T (&array)[N]) : data(array), size(N) {}
    constexpr const T* begin() const { return data; }
    constexpr const T* end() const { return data + size; }
};

// What a module does at one level. start returns false (after logging why) when the module cannot
// run; the engine then stops the start-up. Either function may be null.
struct ModuleStage
{
    EngineLevel level;
    bool (*start)();
    void (*stop)();
};

// A slot of the service registry (EngineServices.h) that a module fills: the slot's name, its
// place in the registry, and the level by whose end the module has filled it (its stage at that
// level, or its class initialisation for kEngineLevelObjectModel). Written with SK_SERVICE_SLOT.
struct ServiceSlot
{
    const char* name;
    uint32_t offset;
    EngineLevel level;
};

struct ModuleDescriptor
{
    const char* name;
    ModuleSpan<const ModuleDescriptor*> dependencies;
    // Registers the module's engine classes with the type registry (class ids from ClassIDs.h).
    // Runs inside the object-model level, after the registry exists and before it numbers the
    // classes. May be null.
    void (*registerClasses)();
    ModuleSpan<ModuleStage> stages;
    // The service slots the module always fills while it runs. Once a level has started, the
    // engine refuses to go on when a slot promised at that level is empty; the module clears its
    // slots when the matching stage stops.
    ModuleSpan<ServiceSlot> provides;
};

// The modules a program links, in the order its build lists them (generated per executable by
// the build from the modules it links; see docs/ARCHITECTURE.md). The engine adds each listed
// module's dependencies itself.
struct EngineModuleTable
{
    const ModuleDescriptor* const* modules;
    size_t count;
};
const EngineModuleTable& GetEngineModuleTable();

// SK_DEFINE_MODULE(Name, needs, registerClasses, stages[, provides]).
#define SK_DECLARE_MODULE(Name) extern const ModuleDescriptor k##Name##Module
#define SK_DEFINE_MODULE(Name, dependencies, registerClasses, stages, ...)                                   \
    extern const ModuleDescriptor k##Name##Module;                                                           \
    const ModuleDescriptor k##Name##Module                                                                   \
    {                                                                                                        \
#Name, dependencies, registerClasses, stages, __VA_ARGS__                                            \
    }
