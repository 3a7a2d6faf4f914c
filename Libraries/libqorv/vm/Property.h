#pragma once
// Queries over property records.
//
// Thread rules: any thread; the records never change once made.
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class Property
{
public:
    // Whether two properties take the same index parameters: those of the getter, or of the
    // setter without its last (value) parameter. Equal counts, and pairwise the same
    // by-reference bit and the same class. A property without accessors takes none.
    static bool HasSameIndexSignature(const QorvProperty* first, const QorvProperty* second);
};

} // namespace qorv::vm
