#pragma once
// Vexel::Component: the base of everything that can be attached to a game object (class
// "Component" in namespace "Vexel", persistent id 2). Its one field links it to its game object
// (null while detached); it is serialized as "m_GameObject", a "PPtr<GameObject>" with meta flags
// 0x41, and left out of object-to-object copies (transfer flag kCopySerializedState).
//
// Messages: a component receives an engine message when its class (or an ancestor) registered a
// handler for it with the message handler; HandleMessage delivers to this component alone,
// SendMessageAny to every component of its game object.
#include <cstdint>
#include "Runtime/Objects/EditorExtension.h"

class GameObject;
struct GarbageCollectorState;
struct MessageIdentifier;
struct MessageData;

namespace Vexel
{
class Component : public EditorExtension
{
    SK_DECLARE_OBJECT_CLASS(Component, EditorExtension)
public:
    static const char* GetTypeNamespace() { return "Vexel"; }

    Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Only the game object's own bookkeeping sets this (attach, detach, repair).
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    // The game object's instance id, 0 while detached.
    int32_t GetGameObjectInstanceID() const;
    // While assets are unloaded: marks the game object (nothing while detached) as reached
    // (GarbageCollector.h).
    void MarkDependencies(GarbageCollectorState& state) const;

    // Sends the message to every component of the game object; nothing while detached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    // Delivers the message to this component alone when its class handles it; returns whether it
    // was delivered.
    bool HandleMessage(const MessageIdentifier& message, MessageData& data);

    // The game object's name; the class name while detached.
    const char* GetName() const override;
    // Renames the game object; nothing while detached.
    void SetName(const char* name) override;
    // A component whose game object does not list it is attached again (logged).
    void CheckConsistency() override;

    // --- Operations components add (appended after Object's) -----------------------------------
    // The bits this component contributes to its game object's supported-messages mask.
    virtual uint32_t GetSupportedMessages() { return 0; }
    // Called on every component when the game object's mask changes.
    virtual void SupportedMessagesDidChange(uint32_t mask) {}
    // Called on every component when its game object is about to be destroyed.
    virtual void WillDestroyComponent() {}
    // True while the component's own destruction runs its pre-destroy step (scripts: OnDestroy);
    // DestroyObjectImmediate refuses the component meanwhile.
    virtual bool IsBeingDestroyed() const { return false; }
    // Called when the game object leaves the active hierarchy.
    virtual void Deactivate(int32_t mode) {}
    // True for behaviours, colliders, renderers and scripts.
    virtual bool SupportsEnabled() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Warns that the class cannot be enabled or disabled, and changes nothing.
    virtual void SetEnabled(bool enabled);

protected:
    ~Component() override = default;

private:
    GameObject* m_GameObject = nullptr;
};
} // namespace Vexel
