#pragma once
// The scripting bridge's side of the game-object queries (IGameObjectScriptingBridge,
// Runtime/Transform/GameObjectUtility.h): the managed classes of script assets and script
// components, their full names, and the managed exceptions raised for bad tag names. The Cil
// module's start installs it in EngineServices::gameObjectScripting and its stop removes it.
//
// Thread rules: main thread only, like the game objects it is asked about.
class IGameObjectScriptingBridge;

IGameObjectScriptingBridge& GetCilGameObjectScripting();
