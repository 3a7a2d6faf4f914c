#pragma once
// Messages sent by name to the scripts of a game object (SendMessage, SendMessageUpwards,
// BroadcastMessage): each script behaviour of the game object whose script class has a method of
// that name with no parameter or one receives the call, with the one managed argument when its
// method takes a parameter, converted as StartCoroutine by name converts it (InvokeMethodWithArgument).
// An argument the parameter cannot take is never passed: that receiver is skipped with the error
// "%s couldn't be called because the expected parameter %s doesn't match %s.". An enumerator a
// receiver declared to return IEnumerator answers runs as a coroutine of its behaviour. Only game
// objects active in the hierarchy receive; there, disabled script behaviours receive too. A
// receiver that is missing is not reported.
//
// A handler may destroy what the send walks: a send whose game object was destroyed by a handler
// stops at once (and answers true); the upward and downward walks continue only with game objects
// that still exist.
//
// Thread rules: main thread only.
#include "Runtime/Cil/ScriptingClassLookup.h"

class EngineString;
class GameObject;
struct QorvClass;
struct QorvObject;

namespace Scripting
{
// The warning a send logs while objects are being woken (and it still sends).
constexpr const char* kSendMessageDuringAwakeWarning =
    "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.";

// The method a message of this name calls on a script of the class: the first method of that name
// with no parameter or one, in declaration order, in the class and then in each base. Open generic
// methods are passed over.
ScriptingMethodHandle FindMessageMethod(QorvClass* klass, const char* methodName);

// True when some script behaviour of the game object had the method. False, calling nothing, for a
// game object that is not active in the hierarchy.
bool SendScriptingMessage(GameObject& gameObject, const char* methodName, QorvObject* argument);
bool SendScriptingMessage(GameObject& gameObject, const EngineString& methodName, QorvObject* argument);
// The game object, then the game object of each ancestor transform up to the root; true when any
// send was.
bool SendScriptingMessageUpwards(GameObject& gameObject, const char* methodName, QorvObject* argument);
bool SendScriptingMessageUpwards(GameObject& gameObject, const EngineString& methodName,
                                 QorvObject* argument);
// The game object, then each child's subtree in child order (the children as they were after the
// send to the game object: children added later are not visited, children destroyed before their
// turn are skipped); true when any send was.
bool BroadcastScriptingMessage(GameObject& gameObject, const char* methodName, QorvObject* argument);
bool BroadcastScriptingMessage(GameObject& gameObject, const EngineString& methodName, QorvObject* argument);
} // namespace Scripting
