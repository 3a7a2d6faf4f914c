#pragma once
// The COM identity interface, as the runtime calls it on native objects that managed objects
// wrap: QueryInterface by interface identifier (0 = success, the result holds one reference),
// AddRef and Release.
#include <cstdint>
#include "Libraries/libqorv/vm/RegistrationTables.h"

struct QorvIUnknown
{
    virtual int32_t QueryInterface(const QorvGuid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~QorvIUnknown() = default;
};
