/*
 * Prints the engine version, then decides from the graphics capabilities whether the player may
 * start; a false result follows a printed reason.
 */
#include "Runtime/Player/PlayerGraphics.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Version.h"

#ifndef SKARROW_ENGINE_REVISION
#define SKARROW_ENGINE_REVISION "000000000000"
#endif

const char* GetEngineRevision()
{
    return SKARROW_ENGINE_REVISION;
}

bool StartPlayerGraphics()
{
    ConsolePrintf("Initialize engine version: %s (%s)\n", kEngineVersionText, GetEngineRevision());
    // A copy, so the project check below can fill in its own reason without changing the stored
    // capabilities.
    EngineString reason = GetGraphicsCaps().unsupportedReason;
    if (reason.empty())
        GraphicsCaps::CheckProjectSupport(reason, GetGraphicsCaps());
    if (!reason.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", reason.c_str());
        return false;
    }
    return true;
}
