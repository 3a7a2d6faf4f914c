#pragma once
// Images (one per assembly) and the lookup of their top-level classes by namespace and name.
//
// Thread rules: an image's name table is built once under the image lock, with a second test
// after locking, and read without locks once published.
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class Image
{
public:
    // The core-library image recorded at start-up (QorvDefaults slot 0).
    static const QorvImage* GetCorlib();
    static const char* GetName(const QorvImage* image) { return image->name; }
    // Exact and case-sensitive; nested classes are not found by their own names; generic
    // definitions are found under their arity-suffixed names ("Nullable`1"). Null when none.
    static QorvClass* ClassFromName(const QorvImage* image, const char* namespaceName, const char* name);
    // Shutdown: frees the name tables.
    static void ReleaseNameTables();
};

} // namespace qorv::vm
