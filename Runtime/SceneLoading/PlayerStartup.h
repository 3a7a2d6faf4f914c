#pragma once
// The player's data start-up and its quit, run by the scene-loading module's scene level:
//
//   start  "globalgamemanagers" must exist in the data folder ("No GlobalGameManagers file was
//          found, quitting player!"); the six first managers load from it
//          ("PlayerInitEngineNoGraphics settings: %s" on failure; then
//          EngineCallbacks::globalManagersLoaded), then every other registered global manager and
//          the preload data of "globalgamemanagers.assets" ("PlayerInitEngineGraphics: %s"); the
//          default scene is created and made active (EngineCallbacks::beforeFirstScene), and the
//          first scene of the build settings loads at once from "level0" with
//          "sharedassets0.assets".
//   stop   every scene and its objects go (PlayerPrepareQuit with force).
//
// Each failed step prints its line on the console and stops the engine's start.
//
// Thread rules: main thread.

// The data folder's files the player reads at start-up.
constexpr const char* kGlobalGameManagersFile = "globalgamemanagers";
constexpr const char* kGlobalGameManagersAssetsFile = "globalgamemanagers.assets";
constexpr const char* kFirstLevelFile = "level0";
constexpr const char* kFirstSharedAssetsFile = "sharedassets0.assets";

bool PlayerLoadGlobalManagers();
// The default scene, then the build settings' first scene, loaded synchronously in start-up mode.
void PlayerLoadFirstScene();
// "OnApplicationQuit" to every active game object, the network managers' connection state reset,
// the loading thread stopped and every scene unloaded. True: the quit goes on (nothing in this engine cancels
// it).
bool PlayerPrepareQuit(bool force);
// Pauses fully, then prepares the quit; when the quit goes ahead the audio module's shut-down hook
// runs. The caller stops the engine afterwards (StopEngine).
bool PlayerShutdown(bool force);

// The scene level's stage.
bool StartPlayerScenes();
void StopPlayerScenes();
