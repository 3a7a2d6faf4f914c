#pragma once
// What the engine asks of the global-illumination runtime through its module slot (GetIEnlighten,
// ModuleInterfaces.h). The slot is filled only while a global-illumination module runs; callers
// skip the feature when it is empty. The module extends the interface with its own operations.
//
// Thread rules: main thread, like the module slot.
struct ColorRGBAf;
class Object;

class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // Sets the emissive colour of the renderer's material in the runtime's lighting data; false
    // (nothing changed) when the runtime knows no lighting data of the renderer. Called when an
    // animation changes the emission colour of a renderer that uses real-time lightmaps.
    virtual bool SetRendererEmissive(Object& renderer, const ColorRGBAf& colour) = 0;
};
