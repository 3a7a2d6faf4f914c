#pragma once
// System.Activator: instances made without running a constructor.
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::icalls::mscorlib::System::Activator
{

// A zeroed instance of the type object's class (its class constructor run); null when the type
// has no class or the allocation raised.
QorvObject* CreateInstanceInternal(QorvObject* type);

} // namespace qorv::icalls::mscorlib::System::Activator
