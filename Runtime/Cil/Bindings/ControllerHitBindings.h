#pragma once
// "OnControllerColliderHit" for scripts: the scripting bridge's end of
// EngineServices::sendControllerColliderHit. Each hit becomes a new managed ControllerColliderHit
// (the controller's and the collider's wrappers, point, normal, move direction and length, push
// 0) sent to the controller's game object; nothing when the controller has no game object or the
// engine assembly has no ControllerColliderHit class.
//
// Thread rules: main thread.
struct PhysicsControllerHit;
struct QorvObject;

// The managed record of the hit, or null when it cannot be made.
QorvObject* NewScriptControllerColliderHit(const PhysicsControllerHit& hit);
void SendControllerColliderHitToScripts(const PhysicsControllerHit& hit);
