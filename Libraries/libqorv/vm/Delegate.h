#pragma once
// Delegates: the fields of System.Delegate that the runtime fills.
//
// Thread rules: any attached thread.
#include "Libraries/libqorv/vm/ClassRecords.h"

// The core library declares these fields first, in this order and under these names
// ("methodPointer", "invoker", "target", "method"); start-up checks the declaration.
struct QorvDelegate
{
    QorvObject object;
    QorvMethodPointer methodPointer;
    QorvInvokerMethod invoker;
    QorvObject* target; // null for a static method
    const QorvMethod* method;
};

namespace qorv::vm
{

class Delegate
{
public:
    // Writes the method, its code pointer and invoker, and the target when one is given.
    static void Construct(QorvDelegate* delegate, QorvObject* target, QorvMethodPointer code,
                          const QorvMethod* method);
};

} // namespace qorv::vm
