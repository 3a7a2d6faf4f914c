#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Engine/ClassIDs.h"

void RegisterObjectModelClasses()
{
    RegisterAbstractObjectClass<EditorExtension>(ClassID::EditorExtension);
    RegisterAbstractObjectClass<NamedObject>(ClassID::NamedObject);
    RegisterAbstractObjectClass<GameManager>(ClassID::GameManager);
    RegisterAbstractObjectClass<GlobalGameManager>(ClassID::GlobalGameManager);
    RegisterAbstractObjectClass<LevelGameManager>(ClassID::LevelGameManager);
    RegisterObjectClass<Vexel::Component>(ClassID::Component);
    RegisterObjectClass<GameObject>(ClassID::GameObject, {&GameObject::InitializeClass, nullptr, &GameObject::CleanupClass});
    RegisterAbstractObjectClass<Behaviour>(ClassID::Behaviour, {&Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass});
    RegisterObjectClass<DelayedCallManager>(ClassID::DelayedCallManager);
    RegisterMessageParameterTypes(GetTypeManager());
}
