#pragma once
// Parameter default values: the constants a method declares for its parameters.
//
// Thread rules: any attached thread.
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class Parameter
{
public:
    // The parameter's constant data and its type. Null with isExplicitlyNull set when the
    // parameter is declared with a null default; null without it when it declares none.
    static const uint8_t* GetDefaultValue(const QorvMethod* method, const QorvParameter* parameter,
                                          const QorvType** type, bool* isExplicitlyNull);
    // The default as an object: value types decoded and boxed, strings decoded, null otherwise.
    static QorvObject* GetDefaultValueObject(const QorvMethod* method, const QorvParameter* parameter,
                                             bool* isExplicitlyNull);
};

} // namespace qorv::vm
