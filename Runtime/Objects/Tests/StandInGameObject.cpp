#include "Runtime/Objects/Tests/StandInGameObject.h"
#include "Runtime/Objects/GameObjectLink.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialize/Serialize.h"

void GameObject::AddComponentNoNotify(Vexel::Component& component)
{
    m_Components.push_back(&component);
    component.SetGameObjectInternal(this);
}

void GameObject::RemoveComponent(Vexel::Component& component)
{
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        if (m_Components[i] == &component)
        {
            m_Components.erase(m_Components.begin() + i);
            component.SetGameObjectInternal(nullptr);
            return;
        }
    }
}

bool GameObject::HasComponent(const Vexel::Component& component) const
{
    for (const Vexel::Component* candidate : m_Components)
        if (candidate == &component)
            return true;
    return false;
}

void GameObject::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    for (size_t k = 0; k < m_Components.size(); ++k)
    {
        Vexel::Component& component = *m_Components[k];
        handler.HandleMessage(component, component.GetRuntimeTypeIndex(), message.messageID, data);
    }
}

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(GameObject)

Object* GameObjectAsObject(GameObject* gameObject)
{
    return gameObject;
}

GameObject* ObjectAsGameObject(Object* object)
{
    return object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
}

const char* GetGameObjectName(const GameObject& gameObject)
{
    return gameObject.GetName();
}

void SetGameObjectName(GameObject& gameObject, const char* name)
{
    gameObject.SetName(name);
}

bool GameObjectHasComponent(const GameObject& gameObject, const Vexel::Component& component)
{
    return gameObject.HasComponent(component);
}

void AddComponentToGameObject(GameObject& gameObject, Vexel::Component& component)
{
    gameObject.CountAddComponentCall();
    gameObject.AddComponentNoNotify(component);
}

void SendMessageToGameObject(GameObject& gameObject, const MessageIdentifier& message, MessageData& data)
{
    gameObject.SendMessageAny(message, data);
}
