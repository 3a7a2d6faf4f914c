#pragma once
// The script API's scene events: while the Cil module runs, the engine's scene-loaded,
// scene-unloaded and active-scene-changed callbacks call the managed
// SceneManager.Internal_SceneLoaded (scene, mode), Internal_SceneUnloaded (scene) and
// Internal_ActiveSceneChanged (previous, next), which raise the events scripts subscribe to. The
// player's first scene is reported as a single-mode load (the script API knows single and
// additive only). Without the script classes (no runtime) nothing is called.
//
// Thread rules: main thread (the scene manager's callbacks run there).

void RegisterSceneScriptEvents();
void UnregisterSceneScriptEvents();
