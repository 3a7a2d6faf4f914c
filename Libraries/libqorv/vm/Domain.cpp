#include "Libraries/libqorv/vm/Domain.h"
#include <cstring>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Thread.h"

namespace qorv::vm
{

namespace
{

QorvDomain* g_Domain = nullptr;

// The n-th instance field of a class (declaration order, the class's own fields), or null.
const QorvField* InstanceField(QorvClass* klass, int n)
{
    Class::SetupFields(klass);
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
    {
        const QorvField& field = klass->fields[i];
        if (field.type->attrs & kFieldAttributeStatic)
            continue;
        if (n-- == 0)
            return &field;
    }
    return nullptr;
}

} // namespace

QorvDomain* Domain::GetRoot()
{
    if (g_Domain == nullptr)
    {
        void* block = gc::GarbageCollector::AllocateFixed(sizeof(QorvDomain));
        if (block == nullptr)
            Exception::RaiseOutOfMemoryException();
        memset(block, 0, sizeof(QorvDomain));
        g_Domain = static_cast<QorvDomain*>(block);
    }
    return g_Domain;
}

QorvObject* Domain::ContextInit(QorvDomain* domain)
{
    QorvClass* contextClass =
        Class::FromName(qorv_defaults.corlib, "System.Runtime.Remoting.Contexts", "Context");
    if (contextClass == nullptr)
        return nullptr;
    QorvObject* context = Object::New(contextClass);
    const QorvField* domainId = InstanceField(contextClass, 0);
    const QorvField* contextId = InstanceField(contextClass, 1);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(context);
    if (domainId != nullptr)
        memcpy(bytes + domainId->offset, &domain->domainId, sizeof(int32_t));
    if (contextId != nullptr)
        memset(bytes + contextId->offset, 0, sizeof(int32_t));
    domain->defaultContext = context;
    return context;
}

void Domain::ContextSet(QorvObject* context)
{
    if (QorvThread* thread = Thread::Current())
        thread->currentContext = context;
}

QorvObject* Domain::ContextGet()
{
    QorvThread* thread = Thread::Current();
    return thread != nullptr ? thread->currentContext : nullptr;
}

QorvDomain* Domain::CreateRoot(const char* friendlyName)
{
    QorvDomain* domain = GetRoot();
    os::Memory::Free(const_cast<char*>(domain->friendlyName));
    domain->friendlyName = utils::StringUtils::StringDuplicate(friendlyName);
    domain->domainId = 1;
    if (qorv_defaults.appDomainSetupClass != nullptr)
        domain->setupObject = Object::New(qorv_defaults.appDomainSetupClass);
    if (qorv_defaults.appDomainClass != nullptr)
    {
        QorvObject* domainObject = Object::New(qorv_defaults.appDomainClass);
        if (const QorvField* data = InstanceField(qorv_defaults.appDomainClass, 1))
            memcpy(reinterpret_cast<uint8_t*>(domainObject) + data->offset, &domain, sizeof(domain));
        domain->domainObject = domainObject;
    }
    return domain;
}

void Domain::Release()
{
    if (g_Domain == nullptr)
        return;
    os::Memory::Free(const_cast<char*>(g_Domain->friendlyName));
    gc::GarbageCollector::FreeFixed(g_Domain);
    g_Domain = nullptr;
}

} // namespace qorv::vm
