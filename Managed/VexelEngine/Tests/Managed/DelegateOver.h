#pragma once
// A new delegate of the class over a static method of the tests' scripts, made as converted code
// makes one: the generated constructor with no target object and the method record.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"

template <class D>
D* DelegateOver(QorvClass* delegateClass, const QorvMethod* target,
                void (*construct)(D*, QorvObject*, intptr_t, const QorvMethod*))
{
    auto* made = qorv::codegen::New<D>(delegateClass);
    construct(made, nullptr, reinterpret_cast<intptr_t>(target), nullptr);
    return made;
}
