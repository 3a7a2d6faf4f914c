#pragma once
// What the cameras' mouse-event ray casts ask of the 3D physics module through its slot
// (GetIRaycast, ModuleInterfaces.h): the closest hit along a ray and the game object it belongs
// to. An empty slot means no physics: the casts find nothing.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"

class GameObject;
class Object;

class IRaycast
{
public:
    // A ray whose direction has unit length.
    struct Ray
    {
        Vector3f origin{0.0f, 0.0f, 0.0f};
        Vector3f direction{0.0f, 0.0f, 0.0f};
    };
    // The closest hit: its distance along the ray and the collider hit.
    struct Hit
    {
        float distance = 0.0f;
        Object* collider = nullptr;
    };

    virtual ~IRaycast() = default;
    // 1 when a collider on the mask's layers lies within the distance (hit filled); the
    // query-trigger interaction is 0 for the global setting, 1 to ignore triggers, 2 to hit them.
    virtual int32_t Raycast(const Ray& ray, float distance, uint32_t layerMask,
                            int32_t queryTriggerInteraction, Hit& hit) = 0;
    // Every hit along the ray within the distance, appended to the list in the physics kit's order.
    virtual void RaycastAll(const Ray& ray, float distance, uint32_t layerMask,
                            int32_t queryTriggerInteraction, dynamic_array<Hit>& hits)
    {
        (void)ray, (void)distance, (void)layerMask, (void)queryTriggerInteraction, (void)hits;
    }
    // The game object of the hit's collider (of its rigid body when it has one), or null.
    virtual GameObject* HitToGameObject(const Hit& hit) = 0;
};
