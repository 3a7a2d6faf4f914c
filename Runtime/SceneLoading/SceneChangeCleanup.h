#pragma once
// The engine's halves of a scene change:
//
//   DestroyNonPersistentGameObjects   the teardown of a single-mode load: every game object that is
//                                     neither persistent (an asset from a file) nor marked with hide
//                                     flag 4 (not saved, not destroyed with the world) is destroyed,
//                                     parentless ones with their hierarchies first, then whatever of
//                                     the rest is still alive. The scene manager then drops the
//                                     loaded scenes, the level-unloaded event is raised and
//                                     "UnloadTime: %f ms\n" is printed on the console.
//   CollectNonPersistentGameObjects   the instance ids it destroys.
//   PostSceneLoadCleanup              once a single-mode (or the first) scene is set up: releases
//                                     what the old scenes left behind, in this order: the
//                                     scene-post-load event, the temporary render textures the
//                                     frame did not use, the render device's cached state, the
//                                     texts logged once, a managed garbage collection, renderer
//                                     preparation, the physics manager woken (mode 0), the delayed
//                                     calls of the after-scene-load pass, the quality level applied
//                                     again. Steps whose module is absent (an empty EngineServices
//                                     slot, a missing manager) are skipped.
//
//   DestroyWorld                      the teardown of every engine object when the player's scenes
//                                     stop, in five passes (below).
//
// The assets the old scenes used are not unloaded here: a single-mode load queues an unused-assets
// pass behind itself (RuntimeSceneManager::CreateSceneAndLoadOperation).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"

// The hide flag that keeps a game object through DestroyNonPersistentGameObjects.
constexpr uint32_t kHideFlagDontDestroyWithWorld = 4;

void CollectNonPersistentGameObjects(dynamic_array<int32_t>& outInstanceIDs);
void DestroyNonPersistentGameObjects();
void PostSceneLoadCleanup();

// Tears every object down: the before-world-destroyed event; pass 1 destroys (with their
// hierarchies) the root game objects that are neither persistent nor marked with hide flag 4 (a
// game object without a transform counts as a root); pass 2 the remaining non-persistent root game
// objects, whatever their hide flags. Then, under the object-creation lock: pass 3 deletes every
// object that is not a game manager and has no hide flag 4; the objects-destroyed event; pass 4
// deletes every object that is not a game manager; the managers of indices 27 down to 1 are made
// unpersistent (their file records kept), deleted and taken out of the manager table; pass 5
// deletes what is left, the manager of index 0 with it.
void DestroyWorld();
