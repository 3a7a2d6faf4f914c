/*
 * Keeps a component's membership in its class's registries in step with two conditions: its own
 * enabled flag and its game object's activity. Loading and SetEnabled both look up that activity
 * and hand it to UpdateEnabledState, which calls AddToManager or RemoveFromManager only when
 * membership has to change. Deactivate removes without consulting either condition.
 */
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/Serialize.h"

void Behaviour::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject != nullptr && gameObject->IsActive());
}

void Behaviour::Deactivate(int32_t)
{
    if (m_IsAdded == 0)
        return;
    m_IsAdded = 0;
    RemoveFromManager();
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    GameObject* gameObject = GetGameObjectPtr();
    UpdateEnabledState(gameObject != nullptr && gameObject->IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    if (active)
    {
        // Both flags hold only 0 or 1, so one comparison covers both settled cases: 1 and 1 is
        // already added, 0 and 0 is already out.
        if (m_Enabled == m_IsAdded)
            return;
        if (m_Enabled != 0)
        {
            m_IsAdded = 1;
            AddToManager();
        }
        else
        {
            m_IsAdded = 0;
            RemoveFromManager();
        }
        return;
    }
    // A missing or inactive game object forces removal but leaves m_Enabled alone, so a later call
    // with active true can add the behaviour again.
    if (m_IsAdded != 0)
    {
        m_IsAdded = 0;
        RemoveFromManager();
    }
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden | kMetaUInt8IsBool);
    transfer.Align();
    // A corrupt stream may hold any byte; the flag stays 0 or 1.
    if constexpr (TransferFunction::IsReading())
        m_Enabled = m_Enabled != 0 ? 1 : 0;
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
