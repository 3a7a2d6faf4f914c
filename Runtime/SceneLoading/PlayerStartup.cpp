/*
 * Brings the player's data up and takes it down again: data folder, global managers, first scene,
 * then quit and teardown. StartPlayerFolders has to run before the rest, because the data files
 * are looked up in the folder it sets. PlayerLoadFirstGlobalManagers may run on its own ahead of
 * StartPlayerScenes, so file-level flags and the set of earlier open files remember what is
 * already done. PlayerPrepareQuit empties the world; StopPlayerScenes finishes the teardown and
 * resets that state, so the same process can start again.
 */
#include "Runtime/SceneLoading/PlayerStartup.h"
#include <climits>
#include <set>
#include <string>
#include <unistd.h>
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Files/PlayerDataFolder.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DeleteBatch.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Player/AudioInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/SceneLoading/SceneChangeCleanup.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Utilities/EngineCallbacks.h"

namespace
{
constexpr uint8_t kZeroIdentifier[16] = {};
// Set once PlayerPrepareQuit has run to its end, so StopPlayerScenes does not send the quit
// message and unload the scenes a second time.
bool s_QuitPrepared = false;
// The first managers are loaded (by the start without graphics or the scene level's start).
bool s_FirstManagersLoaded = false;
// FilesOpenBeforeStart holds the files open before the first data file was read.
bool s_OpenFilesRecorded = false;

// The files the persistent manager had open when the scene level started: every other file open
// when it stops was opened by the player's start or its scenes, and is closed with them, so a later
// start reads its own data folder instead of the files of an earlier one.
std::set<std::string>& FilesOpenBeforeStart()
{
    static std::set<std::string> s_Files;
    return s_Files;
}

void RecordFilesOpenBeforeStart()
{
    // The first call of a start wins. A later one would also record "globalgamemanagers", opened
    // in between, and that file would then stay open after the stop.
    if (s_OpenFilesRecorded)
        return;
    if (PersistentManager* manager = GetPersistentManagerInstance())
        FilesOpenBeforeStart() = manager->GetOpenStreamPaths();
    s_OpenFilesRecorded = true;
}

void UnloadFilesOpenedSinceStart()
{
    // The flags are reset before the early return below, so a new start begins afresh on either
    // path.
    const bool recorded = s_OpenFilesRecorded;
    s_OpenFilesRecorded = false;
    s_FirstManagersLoaded = false;
    PersistentManager* manager = GetPersistentManagerInstance();
    // Without a record, files of the start cannot be told from earlier ones, so none is closed.
    if (manager == nullptr || !recorded)
    {
        FilesOpenBeforeStart().clear();
        return;
    }
    // With {a} recorded and {a, level0} open now, only level0 is unloaded.
    for (const std::string& path : manager->GetOpenStreamPaths())
        if (FilesOpenBeforeStart().count(path) == 0)
            manager->UnloadStream(path.c_str(), true);
    FilesOpenBeforeStart().clear();
}
} // namespace

bool PlayerLoadFirstGlobalManagers()
{
    // A repeated call succeeds without loading again and without invoking globalManagersLoaded
    // twice.
    if (s_FirstManagersLoaded)
        return true;
    // Must come before the load below, which opens the first data file.
    RecordFilesOpenBeforeStart();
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
    // The screen takes the orientations the player settings allow and start in.
    const PlayerSettings* player = GetPlayerSettingsPtr();
    // Either manager may be absent; the orientation is then left alone.
    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && player != nullptr)
    {
        // The order is positional: landscape right comes before landscape left.
        const bool autoRotation[4] = {
            player->allowedAutorotateToPortrait, player->allowedAutorotateToPortraitUpsideDown,
            player->allowedAutorotateToLandscapeRight, player->allowedAutorotateToLandscapeLeft};
        SetupScreenOrientation(*screen, autoRotation, player->defaultScreenOrientation);
    }
    // Set only after success, so a failed load can be tried again, and before the callbacks, so
    // one that calls back into this function returns at once.
    s_FirstManagersLoaded = true;
    EngineCallbacks::Get().globalManagersLoaded.Invoke();
    return true;
}

bool PlayerLoadGlobalManagers()
{
    if (!PlayerLoadFirstGlobalManagers())
        return false;
    EngineString error;
    LoadGlobalManagers(error, kGlobalGameManagersFile, kGlobalGameManagersAssetsFile, 0xFFFFFFFFu);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerLoadFirstScene()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.CreateDefaultSceneAndActivate();
    EngineCallbacks::Get().beforeFirstScene.Invoke();
    // Cleared after the callbacks, so entries their handlers added are dropped as well.
    scenes.ClearDontDestroyOnLoadList();
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings the scene gets an empty path; its data is still read from the fixed
    // level file.
    const char* path = settings != nullptr ? settings->GetScenePathAt(0).c_str() : "";
    if (scenes.LoadSceneSynchronously(path, kFirstLevelFile, kFirstSharedAssetsFile, kZeroIdentifier, 0,
                                      kLoadSceneStartup) == nullptr)
    {
        ConsolePrintf("The first scene could not be loaded from \"%s\", quitting player!\n", kFirstLevelFile);
        return false;
    }
    return true;
}

void SetupBuiltinResourcePaths(const char* applicationFolder)
{
    PersistentManager* manager = GetPersistentManagerInstance();
    if (manager == nullptr)
        return;
    const EngineString resources =
        AppendPathName(EngineString(applicationFolder), EngineString(kBuiltinResourcesInApplication));
    manager->SetPathRemap(kBuiltinResourcesFile, resources.c_str());
    // The remap's key is the name lower-cased (SetPathRemap): "resources/vexel_builtin_extra".
    manager->SetPathRemap(kBuiltinExtraResourcesFile, kBuiltinExtraResourcesFile);
}

bool PlayerPrepareQuit(bool force)
{
    // Without player settings there is nothing to quit: the answer is true, but no message is sent
    // and s_QuitPrepared stays as it was.
    if (!ManagerContextHasManager(ManagerContext::kPlayerSettings))
        return true;
    // Both flags are set before the message so that handlers can clear them. Clearing just one
    // does not cancel: the test below needs both to be false.
    SetPlayerQuitFlags(true, true);
    MessageData none;
    SendMessageToEverything(kOnApplicationQuit, none);
    if (!force && !IsPlayerQuitRequested() && !IsPlayerQuitConfirmed())
        return false;
    for (int32_t index : {ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface})
        if (Object* manager = GetManagerPtrFromContext(index))
            static_cast<GameManager*>(manager)->ResetNetworkState();
    // Loading stops before the scenes go; otherwise a load finishing later could add objects to a
    // world being destroyed.
    GetPreloadManager().Stop();
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
    {
        // The list is emptied first, so the objects it would have kept are destroyed with the
        // others.
        scenes->ClearDontDestroyOnLoadList();
        scenes->DestroyWorldForSingleLoad();
    }
    // The world's objects that went to the deletion thread are freed before the quit goes on, so
    // the memory reported after the shut-down does not depend on how far that thread got.
    WaitForBatchDeletes();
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
    // Reached only when the quit goes ahead, so a cancelled quit leaves audio running.
    if (IAudio* audio = GetIAudio())
        audio->ShutdownHook();
    return true;
}

bool SetUpDataFolder(const char* folder)
{
    FileSystem* fileSystem = GetFileSystem();
    SK_REFUSE_UNLESS(fileSystem != nullptr, false,
                     "The data folder '%s' cannot be set: there is no file system", folder);
    SK_REFUSE_IF(folder[0] == '\0', false, "The data folder is empty: name a folder");
    EngineString path(folder);
    char working[PATH_MAX];
    // With working folder /work, "data" becomes "/work/data". If getcwd fails, the path stays
    // relative and goes through the same check.
    if (path[0] != '/' && getcwd(working, sizeof(working)) != nullptr)
        path = AppendPathName(EngineString(working), path);
    path = NormalizePathName(path);
    // Checked before the file system is touched, so a refused folder leaves the current one in
    // place.
    if (!CheckPlayerDataFolder(path))
        return false;
    fileSystem->SetDataFolder(path);
    return fileSystem->GetCurrentDirectory() == path;
}

bool StartPlayerFolders()
{
    const EngineStartOptions& options = GetEngineStartOptions();
    if (options.deviceRoot != nullptr && !SetDeviceRootFolder(options.deviceRoot))
        return false;
    return options.dataFolder == nullptr || SetUpDataFolder(options.dataFolder);
}

bool StartPlayerScenes()
{
    s_QuitPrepared = false;
    // Does nothing when the start without graphics has already made the record.
    RecordFilesOpenBeforeStart();
    if (FileSystem* files = GetFileSystem())
        SetupBuiltinResourcePaths(files->GetApplicationContentsPath().c_str());
    // The first scene is tried only after the global managers have loaded.
    return PlayerLoadGlobalManagers() && PlayerLoadFirstScene();
}

void StopPlayerScenes()
{
    // Forced, so a handler of the quit message cannot cancel the stop.
    if (!s_QuitPrepared)
        PlayerPrepareQuit(true);
    s_QuitPrepared = false;
    // Objects are torn down before the files they came from are closed. The quit flags are cleared
    // last, so a later start does not begin with a quit already requested.
    DestroyWorld();
    UnloadFilesOpenedSinceStart();
    SetPlayerQuitFlags(false, false);
}

void ForgetPlayerDataFiles()
{
    // After StopPlayerScenes no record is left, so this closes nothing more.
    UnloadFilesOpenedSinceStart();
}
