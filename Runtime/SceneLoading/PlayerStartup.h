#pragma once
// The player's data start-up and its quit, run by the scene-loading module's scene level:
//
//   start  the built-in resource files are remapped (SetupBuiltinResourcePaths with the
//          application folder); "globalgamemanagers" must exist in the data folder ("No
//          GlobalGameManagers file was found, quitting player!"); the six first managers load from
//          it ("PlayerInitEngineNoGraphics settings: %s" on failure; then
//          EngineCallbacks::globalManagersLoaded), then every other registered global manager and
//          the preload data of "globalgamemanagers.assets" ("PlayerInitEngineGraphics: %s"); the
//          default scene is created and made active (EngineCallbacks::beforeFirstScene), and the
//          first scene of the build settings loads at once from "level0" with
//          "sharedassets0.assets" ("The first scene could not be loaded from "level0", quitting
//          player!" when that file cannot be opened or read).
//   stop   every scene and its objects go (PlayerPrepareQuit with force), then every object is
//          torn down (DestroyWorld, SceneChangeCleanup.h); the serialized files opened since the
//          start ("globalgamemanagers", the levels and their assets) are closed, so a later start
//          in the same process reads its own data folder.
//
// Each failed step prints its line on the console and stops the engine's start: the player then
// exits with a failure instead of running an empty world.
//
// Thread rules: main thread.

// The data folder's files the player reads at start-up.
constexpr const char* kGlobalGameManagersFile = "globalgamemanagers";
constexpr const char* kGlobalGameManagersAssetsFile = "globalgamemanagers.assets";
constexpr const char* kFirstLevelFile = "level0";
constexpr const char* kFirstSharedAssetsFile = "sharedassets0.assets";

// The built-in resource files, remapped in the persistent manager.
constexpr const char* kBuiltinResourcesFile = "library/vexel default resources";
constexpr const char* kBuiltinResourcesInApplication = "Data/vexel default resources";
constexpr const char* kBuiltinExtraResourcesFile = "Resources/vexel_builtin_extra";

// "library/vexel default resources" is read from the application folder's
// "Data/vexel default resources"; "Resources/vexel_builtin_extra" (under its lower-cased name)
// from "Resources/vexel_builtin_extra" of the data folder.
void SetupBuiltinResourcePaths(const char* applicationFolder);
// The start without graphics: the check for "globalgamemanagers" and the six first managers, then
// EngineCallbacks::globalManagersLoaded (the rest of the data start above). Runs once per start:
// the scene level's start runs it when the start without graphics did not, and the build settings'
// graphics APIs are read before the render device is made. False (its line printed) on failure.
bool PlayerLoadFirstGlobalManagers();
// The first managers (when not loaded yet), then every other global manager and the preload data.
bool PlayerLoadGlobalManagers();
// The default scene, then the build settings' first scene, loaded synchronously in start-up mode.
// False (its line printed) when "level0" cannot be opened or read.
bool PlayerLoadFirstScene();
// Sets both quit flags (PlayerPause.h) and sends "OnApplicationQuit" to every active game object.
// Unless `force` is set, a handler that cleared both flags cancels the quit: false is returned and
// nothing else happens. Otherwise the network managers' connection state is reset, the loading
// thread stopped and every scene unloaded, and true is returned.
bool PlayerPrepareQuit(bool force);
// Pauses fully, then prepares the quit; a cancelled quit resumes the player (pause state 0) and
// answers false. When the quit goes ahead the audio module's shut-down hook runs. The caller stops
// the engine afterwards (StopEngine).
bool PlayerShutdown(bool force);

// The services level's stop: the data files read since the start close, when the scene level did
// not close them, so a later start reads the first managers of its own data folder again.
void ForgetPlayerDataFiles();

// Makes the folder (relative: against the working folder) the file system's data folder. False,
// logged, when it is empty, does not exist or is not a folder ("Data folder '%s' not found ...",
// PlayerDataFolder.h); the data folder is left as it was then.
bool SetUpDataFolder(const char* folder);

// The foundation level's stage: the engine start options' device root (SetDeviceRootFolder: its
// folders are made) and data folder (SetUpDataFolder). False when either cannot be set up.
bool StartPlayerFolders();
// The scene level's stage.
bool StartPlayerScenes();
void StopPlayerScenes();
