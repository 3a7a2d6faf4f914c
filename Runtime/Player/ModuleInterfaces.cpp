/*
 * Answers null for two interfaces that have no registry slot.
 */
#include "Runtime/Player/ModuleInterfaces.h"

ITerrainManager* GetTerrainManagerInterface()
{
    return nullptr;
}

IVRDevice* GetVRModuleInterface()
{
    return nullptr;
}
