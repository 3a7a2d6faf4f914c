#pragma once
// Registers the classes of the object model core with the type registry: EditorExtension (18),
// NamedObject (130), GameManager (9), GlobalGameManager (6), LevelGameManager (3),
// Vexel::Component (2), GameObject (1; its class callbacks hold the lists of active game
// objects), and the non-object message parameter types (100000-100011). Object (0) registers
// itself when the object model starts. Called by the start-up's class registration, before
// TypeManager::InitializeAllTypes.
void RegisterObjectModelClasses();
