#pragma once
// The bodies of the engine API's generic members, shared by every closed instance: an assembly
// that instantiates, say, GameObject.GetComponent<Coin> writes that instance's body as one call
// of GetComponentOf with Coin's class. Casts to T behave as managed casts: null stays null, an
// object of another class raises System.InvalidCastException (AddComponentOf answers null instead).
//
// Thread rules: those of the members (main thread).
#include <cstdint>

struct QorvArray;
struct QorvClass;
struct QorvObject;

namespace VexelEngineGenerics
{
// Component.GetComponent<T> and GameObject.GetComponent<T>: the fast look-up into a zeroed slot.
QorvObject* GetComponentOf(QorvObject* self, QorvClass* t);
// The component forms go through the component's game object (System.NullReferenceException
// when it has none); the game object forms run on the game object itself.
// GetComponentInChildren<T>(includeInactive) and GetComponentInParent<T>().
QorvObject* GetComponentInChildrenOf(QorvObject* self, bool includeInactive, QorvClass* t);
QorvObject* GetComponentInParentOf(QorvObject* self, QorvClass* t);
// GetComponents<T>(), GetComponentsInChildren<T>(includeInactive) and
// GetComponentsInParent<T>(includeInactive): arrays of T, empty when there is none.
QorvArray* GetComponentsOf(QorvObject* self, QorvClass* t);
QorvArray* GetComponentsInChildrenOf(QorvObject* self, bool includeInactive, QorvClass* t);
QorvArray* GetComponentsInParentOf(QorvObject* self, bool includeInactive, QorvClass* t);
QorvObject* AddComponentOf(QorvObject* gameObject, QorvClass* t);
// Object.Instantiate<T>(original), (original, parent) with the world placement kept, and
// (original, parent, worldPositionStays).
QorvObject* InstantiateOf(QorvObject* original, QorvClass* t);
QorvObject* InstantiateUnderOf(QorvObject* original, QorvObject* parent, bool worldPositionStays,
                               QorvClass* t);
QorvArray* FindObjectsOfTypeOf(QorvClass* t);
QorvObject* FindObjectOfTypeOf(QorvClass* t);
QorvObject* CreateInstanceOf(QorvClass* t);
} // namespace VexelEngineGenerics
