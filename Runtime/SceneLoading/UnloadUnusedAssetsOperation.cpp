#include "Runtime/SceneLoading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/PersistentManager/PersistentManager.h"

void UnloadUnusedAssetsOperation::Perform()
{
    if (PersistentManager* manager = GetPersistentManagerInstance())
        manager->UnloadUnusedStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    if (auto collect = GetEngineServices().unloadUnusedAssets)
        collect(m_Flags);
    SetProgress(1.0f);
}
