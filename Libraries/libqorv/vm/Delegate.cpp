#include "Libraries/libqorv/vm/Delegate.h"

namespace qorv::vm
{

void Delegate::Construct(QorvDelegate* delegate, QorvObject* target, QorvMethodPointer code,
                         const QorvMethod* method)
{
    delegate->method = method;
    delegate->methodPointer = code;
    if (target != nullptr)
        delegate->target = target;
    delegate->invoker = method->invoker;
}

} // namespace qorv::vm
