#pragma once
// What transforms ask of the scenes (EngineServices::sceneRoots, provided by the scene manager):
// every root transform that is not persistent belongs to one scene and stands in its list of
// roots. A root joins a scene when it wakes after loading or creation and when it loses its
// father; it leaves the list when it gets a father, when it is marked to survive scene loads,
// and when it is destroyed.
//
// Thread rules: main thread.
class Transform;
class VexelScene;

struct SceneRootHooks
{
    // The scene new roots join: the active scene, else the scene being integrated; null when
    // there is none.
    VexelScene* (*currentScene)();
    // The scene a root woken after loading joins: the scene being integrated when there is one,
    // else currentScene().
    VexelScene* (*loadingScene)();
    // Links the transform at the end of the scene's root list and records the scene in it;
    // nothing when it is already in a list.
    void (*addRootTransform)(VexelScene& scene, Transform& transform);
    // Unlinks the transform from its root list (when linked) and clears its scene.
    void (*removeRootTransform)(Transform& transform);
};

// The scene hooks when the scene manager runs, else null.
const SceneRootHooks* GetSceneRootHooks();
// Enters a fatherless, non-persistent transform that is in no root list into `scene` (null:
// nothing happens).
void JoinSceneAsRoot(Transform& transform, VexelScene* scene);
