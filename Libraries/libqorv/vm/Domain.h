#pragma once
// The one application domain of the runtime (QorvDomain) and its default remoting context.
//
// Thread rules: the record is made by start-up before other managed threads exist.
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

// Lives in the collector's fixed memory, so the objects it names stay alive.
struct QorvDomain
{
    QorvObject* domainObject;   // System.AppDomain; its second field points back here
    QorvObject* setupObject;    // System.AppDomainSetup
    QorvObject* defaultContext; // System.Runtime.Remoting.Contexts.Context, made on first need
    const char* friendlyName;   // UTF-8, owned by the record
    int32_t domainId;
};

namespace qorv::vm
{

class Domain
{
public:
    // The single record, made zero-filled on the first call of either.
    static QorvDomain* GetRoot();
    static QorvDomain* GetCurrent() { return GetRoot(); }
    // A new Context object (constructor not run) whose first field is the domain's id and second
    // field 0; it becomes the domain's default context.
    static QorvObject* ContextInit(QorvDomain* domain);
    // The calling thread's current context (its managed thread's field); nothing happens, and
    // null is read, on a thread that is not attached.
    static void ContextSet(QorvObject* context);
    static QorvObject* ContextGet();

    // Start-up: the root domain with id 1, the friendly name, and one AppDomainSetup and one
    // AppDomain object; the AppDomain object's second field points to the record.
    static QorvDomain* CreateRoot(const char* friendlyName);
    // Runtime shutdown: frees the record.
    static void Release();
};

} // namespace qorv::vm
