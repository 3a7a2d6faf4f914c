#pragma once
// A stand-in for GameObject in these tests, until the game-object module provides the real one:
// just enough (an ordered component list, a name, message dispatch in list order) to exercise
// what Vexel::Component asks of its game object through GameObjectLink.h. It registers as
// "GameObject" (persistent id 1) and serializes no fields of its own.
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialize/SharedString.h"

class GameObject : public EditorExtension
{
    SK_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
public:
    GameObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name.Assign(name, GetMemoryLabel()); }

    // Appends the component and links it back (no wake-up).
    void AddComponentNoNotify(Vexel::Component& component);
    void RemoveComponent(Vexel::Component& component);
    bool HasComponent(const Vexel::Component& component) const;
    size_t GetComponentCount() const { return m_Components.size(); }
    Vexel::Component& GetComponentAtIndex(size_t index) const { return *m_Components[index]; }
    // Components in list order; the count is read again after every call, so components added by
    // a handler are visited in the same walk.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    int GetAddComponentCalls() const { return m_AddComponentCalls; }
    void CountAddComponentCall() { ++m_AddComponentCalls; }

protected:
    ~GameObject() override = default;

private:
    dynamic_array<Vexel::Component*> m_Components;
    SharedString m_Name;
    int m_AddComponentCalls = 0;
};
