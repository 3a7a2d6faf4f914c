/*
 * Formats a view id as readable text in a fixed stack buffer, giving the level prefix for scene
 * ids alone.
 */
#include "Runtime/Network/NetworkViewID.h"
#include <cstdio>

namespace
{
constexpr size_t kTextBytes = 128;
}

EngineString NetworkViewIDToString(const NetworkViewID& viewID)
{
    char text[kTextBytes];
    if (viewID.IsSceneID())
        std::snprintf(text, sizeof text, "SceneID: %u Level Prefix: %u", viewID.id, viewID.levelPrefix);
    else
        std::snprintf(text, sizeof text, "AllocatedID: %u", viewID.id);
    return EngineString(text);
}
