/*
 * Creates an object on demand and registers a cleanup callback that destroys it.
 */
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/StartupRegistry.h"

void RuntimeStaticBase::Create()
{
    if (m_Object != nullptr)
        return;
    m_Object = m_Create(m_Label, size_t(m_Alignment));
    // The flag outlives Destroy, so creating the object again adds no second callback.
    if (!m_Registered)
    {
        m_Registered = true;
        StartupRegistry& registry = m_Registry != nullptr ? *m_Registry : GetStartupRegistry();
        registry.Register(nullptr, &CleanupCallback, m_Order, this);
    }
}

void RuntimeStaticBase::Destroy()
{
    void* object = m_Object;
    // Cleared before the destroy function runs, so a nested Destroy finds nothing to do.
    m_Object = nullptr;
    if (object != nullptr)
        m_Destroy(object, m_Label);
}

void RuntimeStaticBase::CleanupCallback(void* self)
{
    static_cast<RuntimeStaticBase*>(self)->Destroy();
}
