#include "Runtime/SceneLoading/PlayerStartup.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Player/AudioInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
constexpr uint8_t kZeroIdentifier[16] = {};
bool s_QuitPrepared = false;
} // namespace

bool PlayerLoadGlobalManagers()
{
    if (!FileExists(EngineString(kGlobalGameManagersFile)))
    {
        ConsolePrintf("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    EngineString error;
    LoadFirstGlobalManagers(error, kGlobalGameManagersFile);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    EngineCallbacks::Get().globalManagersLoaded.Invoke();
    LoadGlobalManagers(error, kGlobalGameManagersFile, kGlobalGameManagersAssetsFile, 0xFFFFFFFFu);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

void PlayerLoadFirstScene()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultSceneAndActivate();
    EngineCallbacks::Get().beforeFirstScene.Invoke();
    scenes.ClearDontDestroyOnLoadList();
    const BuildSettings* settings = GetBuildSettingsPtr();
    const char* path = settings != nullptr ? settings->GetScenePathAt(0).c_str() : "";
    scenes.LoadSceneSynchronously(path, kFirstLevelFile, kFirstSharedAssetsFile, kZeroIdentifier, 0,
                                  kLoadSceneStartup);
}

bool PlayerPrepareQuit(bool force)
{
    (void)force;
    if (!ManagerContextHasManager(ManagerContext::kPlayerSettings))
        return true;
    MessageData none;
    SendMessageToEverything(kOnApplicationQuit, none);
    for (int32_t index : {ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface})
        if (Object* manager = GetManagerPtrFromContext(index))
            static_cast<GameManager*>(manager)->ResetNetworkState();
    GetPreloadManager().Stop();
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
    {
        scenes->ClearDontDestroyOnLoadList();
        scenes->DestroyWorldForSingleLoad();
    }
    s_QuitPrepared = true;
    return true;
}

bool PlayerShutdown(bool force)
{
    SetPlayerPauseState(kPlayerPaused, false);
    if (!PlayerPrepareQuit(force))
    {
        SetPlayerPauseState(kPlayerRunning, false);
        return false;
    }
    if (IAudio* audio = GetIAudio())
        audio->ShutdownHook();
    return true;
}

bool StartPlayerScenes()
{
    s_QuitPrepared = false;
    if (!PlayerLoadGlobalManagers())
        return false;
    PlayerLoadFirstScene();
    return true;
}

void StopPlayerScenes()
{
    if (!s_QuitPrepared)
        PlayerPrepareQuit(true);
    s_QuitPrepared = false;
}
