#pragma once
// A manual-reset or auto-reset event. Setting an auto-reset event releases one waiter (or the
// next thread to wait); a manual-reset event releases every waiter until it is reset.
#include "Libraries/libqorv/os/WaitObject.h"

namespace qorv::os
{
class Event : public QorvWaitObject
{
public:
    explicit Event(bool manualReset = false, bool signalled = false);

    void Set();
    void Reset();
};
} // namespace qorv::os
