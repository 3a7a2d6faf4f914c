#pragma once
// The steps the bodies of the engine API's generic members share. Every closed instance (an
// assembly that instantiates GameObject.GetComponent<Coin>, say) writes its body with its own
// usage tokens, which the runtime resolves afresh on every start, and these steps:
//
//   GetComponent<T>()                 GetComponentThroughSlot(self, T, fast path of the class)
//   GameObject.GetComponentInChildren<T>(inactive), GetComponentInParent<T>(), Instantiate<T>
//   (original), (original, parent, flag), (original, position, rotation) and (original, position,
//   rotation, parent), FindObjectOfType<T>(), ScriptableObject
//   .CreateInstance<T>()              CastTo(the non-generic member with the type of T, T)
//   GameObject.GetComponents<T>(), GetComponentsInChildren<T>(inactive),
//   GetComponentsInParent<T>(inactive)
//                                     CastToArrayOf(GetComponentsInternal(type of T, true, ...), T)
//   the Component forms               the same on GameObjectOf(component)
//   GameObject.GetComponents<T>(list), GetComponentsInChildren<T>([inactive,] list),
//   GetComponentsInParent<T>(inactive, list), and the Component forms on GameObjectOf(component)
//                                     GetComponentsInternal(type of T, true, ..., list): fills the list
//   Component.GetComponents<T>(list)  GetComponentsForListInternal(type of T, list)
//   AddComponent<T>()                 IsInstanceOf(AddComponent(type of T), T): null when not a T
//   Instantiate<T>(original, parent)  Instantiate<T>(original, parent, true)
//   FindObjectsOfType<T>()            ElementsAs(FindObjectsOfType(type of T), T)
//
// Casts behave as managed casts: null stays null, an object of another class raises
// System.InvalidCastException.
//
// Thread rules: those of the members (main thread).
#include <cstdint>

struct QorvArray;
struct QorvClass;
struct QorvMethod;
struct QorvObject;

namespace VexelEngineGenerics
{
// The System.Type object of the class.
QorvObject* TypeOf(QorvClass* klass);
QorvObject* CastTo(QorvObject* object, QorvClass* t);
QorvArray* CastToArrayOf(QorvObject* array, QorvClass* t);
// Null when the object is not a T.
QorvObject* IsInstanceOf(QorvObject* object, QorvClass* t);
// A new T[] with the elements of the array, each cast to T; an empty one for null.
QorvArray* ElementsAs(QorvArray* array, QorvClass* t);
// The component's game object through its getter; null raises System.NullReferenceException.
QorvObject* GameObjectOf(QorvObject* component, const QorvMethod* getGameObject);
// The fast look-up of Component or GameObject (GetComponentFastPath(Type, IntPtr)) into a zeroed
// result slot on the stack; the slot's result.
QorvObject* GetComponentThroughSlot(QorvObject* self, QorvClass* t, const QorvMethod* fastPath);
} // namespace VexelEngineGenerics
