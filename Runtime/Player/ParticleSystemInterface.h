#pragma once
// What the core asks of the particle system module through its module slot
// (GetIParticleSystem, ModuleInterfaces.h). The module extends it with its own operations.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    // Before the frame's renderers are prepared (player loop, renderer preparation phase).
    virtual void PrepareForRender() = 0;
};
