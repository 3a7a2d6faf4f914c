#pragma once
// What a game object needs of its transform. The transform module builds on the object model, so
// the game object cannot call it directly: the module installs these functions
// (EngineServices::transformLink) when its Transform class is initialised (and removes them at the class's clean-up). Until then a game
// object treats its transform, if it has one, as a root without children.
//
// Every function receives components that derive from Transform. Main thread only.
#include <cstddef>
#include "Runtime/Engine/EngineServices.h"

namespace Vexel
{
class Component;
}

struct TransformLinkFunctions
{
    // The transform's father, null for a root.
    Vexel::Component* (*getFather)(Vexel::Component& transform) = nullptr;
    // The transform's children in sibling order.
    size_t (*getChildCount)(Vexel::Component& transform) = nullptr;
    Vexel::Component* (*getChild)(Vexel::Component& transform, size_t index) = nullptr;
    // Moves `from`'s place in its tree to `into` (two transforms of one game object): `into` takes
    // over `from`'s father (unless it has one of its own) and `from`'s children, and with
    // copyValues also its local position, rotation and scale. `from` is left detached and empty,
    // ready to be deleted.
    void (*mergeInto)(Vexel::Component& from, Vexel::Component& into, bool copyValues) = nullptr;
};

// The installed table, or null. The table is not copied: it outlives its installation.
inline const TransformLinkFunctions* GetTransformLinkFunctions()
{
    return GetEngineServices().transformLink;
}
