#pragma once
// Objects: the object model core.
//   Object.h                    objects, instance ids and the id map, the object lock, events
//   RTTI.h, TypeManager.h       type records and the registry (depth-first type indices)
//   ObjectDefines.h             SK_DECLARE_OBJECT_CLASS / SK_IMPLEMENT_OBJECT_SERIALIZE
//   ObjectRegistration.h        registering a class and its factory
//   EditorExtension.h, NamedObject.h, GameManager.h, Component.h   the base classes
//   ManagerContext.h            the manager table and the loading of the global managers
//   PersistentManagerInterface.h  what the object model asks of the persistent manager
//   ObjectLinkTransfer.h        direct object links stored as persistent pointers
//   MessageIdentifier.h, MessageData.h, BuiltinMessages.h, MessageHandler.h   engine messages
//   GameObject.h                game objects: component lists, layer, tag, activation
//   GameObjectLink.h            what a component needs of its game object
//   TransformLink.h             what a game object needs of its transform (installed by Transform)
//   ScriptingObjectBinding.h    what an object needs of the scripting bridge
//   ObjectModelRegistration.h   registration of the classes above
// PPtr (Runtime/Objects/PPtr.h) dereferences through this module.
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeManager.h"
