#pragma once
// Images (one per assembly) and the lookup of their top-level classes by namespace and name.
//
// Thread rules: an image's name table is built once under the image lock, with a second test
// after locking, and read without locks once published. The resource caches have a mutex of
// their own.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

struct QorvTypeNameParseInfo;

class Image
{
public:
    // The core-library image recorded at start-up (QorvDefaults slot 0).
    static const QorvImage* GetCorlib();
    static const char* GetName(const QorvImage* image) { return image->name; }
    // Exact and case-sensitive; nested classes are not found by their own names; generic
    // definitions are found under their arity-suffixed names ("Nullable`1"). Null when none.
    static QorvClass* ClassFromName(const QorvImage* image, const char* namespaceName, const char* name);
    // The class a parsed type name names in the image (TypeNameResolution.cpp): the first
    // top-level class, in index order, with the record's namespace and name (UTF-8
    // case-insensitively when `ignoreCase`), then its nested classes by the record's nested names
    // (always byte for byte). Null when any of them is missing; other top-level candidates are
    // not tried. Generic arguments and modifiers are not applied.
    static QorvClass* FromTypeNameParseInfo(const QorvImage* image, const QorvTypeNameParseInfo& info,
                                            bool ignoreCase);
    using ClassList = std::vector<QorvClass*, utils::RuntimeAllocator<QorvClass*>>;
    // Appends the class of every type definition of the image, in index order, except "<Module>".
    static void GetTypes(const QorvImage* image, ClassList& classes);

    // The image of the innermost managed caller on the calling thread's stack, passing over
    // methods of System.Type and System.Reflection.Assembly; the core library when none.
    static const QorvImage* GetCallingImage();

    // The mapped "<image name>-resources.dat" of an image, registered by whoever mapped it.
    static void RegisterResourceMapping(const QorvImage* image, void* mapping);
    static void* GetResourceMapping(const QorvImage* image);
    // Resolved resources by (image, name): the two words of the resource's entry and its data.
    static void CacheResourceData(const QorvImage* image, const char* name, uint32_t word1, uint32_t word2,
                                  const void* data);
    static const void* FindCachedResourceData(const QorvImage* image, const char* name);
    // Shutdown: unmaps every registered mapping and forgets the resolved resources.
    static void ReleaseResources();

    // Shutdown: frees the name tables.
    static void ReleaseNameTables();
};

} // namespace qorv::vm
