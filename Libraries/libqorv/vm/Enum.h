#pragma once
// Enumeration constants: the values and names of an enum's members.
//
// Thread rules: any attached thread.
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::vm
{

class Enum
{
public:
    // Two new arrays in declaration order, without "value__": the member values (an array of the
    // enum class) and their names (System.String). An inflated enum reads its definition's fields.
    static bool GetEnumValuesAndNames(QorvClass* enumClass, QorvArray** values, QorvArray** names);
};

} // namespace qorv::vm
