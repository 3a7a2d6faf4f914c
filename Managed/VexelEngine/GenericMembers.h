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
// GameObject.GetComponents<T>: an array of T, empty when there is none.
QorvArray* GetComponentsOf(QorvObject* gameObject, QorvClass* t);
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
