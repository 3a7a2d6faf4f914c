#pragma once
// The managed handles of native asynchronous operations (AsyncOperationBindings.cpp).
#include "Libraries/libqorv/vm/ObjectRecords.h"

class AsyncOperation;

namespace Scripting
{
// A new managed object of the class (VexelEngine.AsyncOperation or one of its request classes)
// holding the operation in m_Ptr; the operation's reference that the caller owns becomes the
// object's, released by its InternalDestroy. Null for a null operation.
QorvObject* NewManagedAsyncOperation(AsyncOperation* operation, QorvClass* klass);
} // namespace Scripting
