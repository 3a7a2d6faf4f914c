#pragma once
// Behaviour: the component that can be switched on and off (class "Behaviour", persistent id 8,
// abstract). While it is enabled and its game object is active in the hierarchy it is "added":
// entered in the registries its class chose (for script behaviours, the update lists of
// BehaviourManager.h). Its one serialized field is "m_Enabled" (UInt8, meta flags 0x101), after
// which the stream is aligned to 4 bytes.
//
// Invariant: after SetEnabled or AwakeFromLoad returns, added == enabled && the game object
// exists and is active; after Deactivate returns, added is false. The added flag always changes
// before AddToManager / RemoveFromManager run, so a re-entrant call sees the new state.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Objects/Component.h"

class Behaviour : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(Behaviour, Vexel::Component)
public:
    Behaviour(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}

    // Adds or removes the behaviour according to its game object's activity.
    void AwakeFromLoad(int32_t mode) override;
    // Removes the behaviour when it is added; the mode is not used.
    void Deactivate(int32_t mode) override;
    bool SupportsEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // The common step of the three above: active is whether the game object is active.
    void UpdateEnabledState(bool active);
    bool IsAddedToManager() const { return m_IsAdded != 0; }

    // --- Operations behaviours add (appended after Component's) --------------------------------
    // The per-pass calls of the update lists.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Enter and leave the class's own registries; called only by UpdateEnabledState and
    // Deactivate, after the added flag changed. Every concrete subclass supplies both; the base
    // versions do nothing.
    virtual void AddToManager() {}
    virtual void RemoveFromManager() {}

    // The class callbacks: create and destroy the three update managers.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Behaviour() override = default;

private:
    uint8_t m_Enabled = 1; // 0 or 1
    uint8_t m_IsAdded = 0; // 0 or 1; never serialized
};
