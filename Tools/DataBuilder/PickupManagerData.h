#pragma once
// A pickup spawn point's components, shared by the pickup manager's prefab and the track's chunk
// prefabs (internal to the data builder library).
#include <cstdint>
#include "Tools/DataBuilder/DataBuilderObjects.h"

class CilScript;
class GameObject;

// On the object, recorded from `pathID` on: a trigger box 4 across, the track object and the
// spawn point (which wakes with the track object beside it and disables its trigger); the spawn
// point's managed instance, null (logged) on failure.
QorvObject* AddPickupSpawnPoint(GameObject& gameObject, CilScript& trackObject, CilScript& spawnPoint,
                                DataBuilderObjects::FileObjects& objects, int64_t& pathID);
