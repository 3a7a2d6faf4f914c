#pragma once
// What the engine asks of the global-illumination runtime through its module slot (GetIGIRuntime,
// ModuleInterfaces.h). The slot is filled only while a global-illumination module runs; callers
// skip the feature when it is empty.
//
// Thread rules: main thread, like the module slot.
#include <cstdint>

struct ColorRGBAf;
class Object;

class IGIRuntime
{
public:
    virtual ~IGIRuntime() = default;
    // Sets the emissive colour of the renderer's material in the runtime's lighting data; false
    // (nothing changed) when the runtime knows no lighting data of the renderer. Called when an
    // animation changes the emission colour of a renderer that uses real-time lightmaps.
    virtual bool SetRendererEmissive(Object& renderer, const ColorRGBAf& colour) = 0;
    // Queues the albedo and emission of the renderer's system for rendering; false when the
    // renderer belongs to no system.
    virtual bool UpdateRendererMaterials(Object& renderer) = 0;
    // Converges the solver to the scene mapping, reading missing data from the GI folder of the
    // scene (the lightmap settings call it when a scene was added).
    virtual void UpdateSceneGIData(int32_t sceneHandle) = 0;
    // The same with the GI folder given; an empty folder only removes what is no longer mapped
    // (the lightmap settings call it so when a scene was removed).
    virtual void UpdateGIData(const char* folder) = 0;
    // Queues every registered system's albedo and emission for rendering.
    virtual void UpdateAllSystemMaterials() = 0;
};
