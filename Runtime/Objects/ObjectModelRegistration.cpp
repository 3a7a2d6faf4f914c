#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"

void RegisterObjectModelClasses()
{
    RegisterAbstractObjectClass<EditorExtension>(18);
    RegisterAbstractObjectClass<NamedObject>(130);
    RegisterAbstractObjectClass<GameManager>(9);
    RegisterAbstractObjectClass<GlobalGameManager>(6);
    RegisterAbstractObjectClass<LevelGameManager>(3);
    RegisterObjectClass<Vexel::Component>(2);
    RegisterObjectClass<GameObject>(1, {&GameObject::InitializeClass, nullptr, &GameObject::CleanupClass});
    RegisterAbstractObjectClass<Behaviour>(8, {&Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass});
    RegisterObjectClass<DelayedCallManager>(98);
    RegisterMessageParameterTypes(GetTypeManager());
}
