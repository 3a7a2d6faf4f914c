#pragma once
// The physics modules' scripting class tables: the managed classes and methods of the engine
// assembly ("VexelEngine.dll", namespace "VexelEngine") through which native physics code makes
// collision records and hit arrays. Each is built on first use and rebuilt with the other tables
// (CoreScriptingClasses.h). Collision, ControllerColliderHit, Collision2D and the methods are
// looked up with logging; ContactPoint, RaycastHit, ContactPoint2D and RaycastHit2D silently and
// may be null.
//
// Thread rules: main thread.
#include "Runtime/Cil/ScriptingClassLookup.h"

struct MessageData;
struct QorvClass;
struct QorvObject;

struct PhysicsScriptingClasses
{
    QorvClass* collision;
    QorvClass* contactPoint;
    QorvClass* controllerColliderHit;
    ScriptingMethodHandle physicsRaycast;
    ScriptingMethodHandle physicsRaycastAll;
    QorvClass* raycastHit;
};

struct Physics2DScriptingClasses
{
    QorvClass* collision2D;
    QorvClass* contactPoint2D;
    ScriptingMethodHandle physics2DRaycast;
    ScriptingMethodHandle physics2DGetRayIntersectionAll;
    QorvClass* raycastHit2D;
};

const PhysicsScriptingClasses& GetPhysicsScriptingClasses();
// The managed Collision of a collision message's data, as the physics module turns it for the
// message's current receiver; null without a physics module or when the data is no collision.
QorvObject* NewScriptCollision(const MessageData& data);
const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
// The managed Collision2D of a 2D collision message's data, as the 2D physics module turns it for
// the message's current receiver; null without a 2D physics module or when the data is no 2D
// collision.
QorvObject* NewScriptCollision2D(const MessageData& data);
