#include "Runtime/Utilities/RuntimeStatic.h"
#include <cstring>
#include "Runtime/Utilities/StartupRegistry.h"

namespace
{
void CopyName(char (&target)[RuntimeStaticBase::kNameCapacity], const char* name)
{
    std::memset(target, 0, sizeof(target));
    if (name != nullptr)
        std::strncpy(target, name, sizeof(target) - 1);
}
} // namespace

RuntimeStaticBase::RuntimeStaticBase(const char* areaName, const char* objectName, MemLabelId label,
                                     size_t alignment, RuntimeStaticCreation mode, int32_t order,
                                     CreateFunction create, DestroyFunction destroy,
                                     StartupRegistry* registry)
    : m_Label(label), m_Alignment(int32_t(alignment)), m_Mode(mode), m_Create(create), m_Destroy(destroy)
{
    CopyName(m_AreaName, areaName);
    CopyName(m_ObjectName, objectName);
    if (mode == kRuntimeStaticCreateAtLoad)
        Create();
    StartupRegistry& target = registry != nullptr ? *registry : GetStartupRegistry();
    target.Register(mode == kRuntimeStaticCreateOnInitialize ? &InitializeCallback : nullptr,
                    &CleanupCallback, order, this);
}

void RuntimeStaticBase::Create()
{
    if (m_Object == nullptr)
        m_Object = m_Create(m_Label, size_t(m_Alignment));
}

void RuntimeStaticBase::Destroy()
{
    void* object = m_Object;
    m_Object = nullptr;
    if (object != nullptr)
        m_Destroy(object, m_Label);
}

void RuntimeStaticBase::InitializeCallback(void* self)
{
    static_cast<RuntimeStaticBase*>(self)->Create();
}

void RuntimeStaticBase::CleanupCallback(void* self)
{
    static_cast<RuntimeStaticBase*>(self)->Destroy();
}
