#pragma once
// The assemblies the metadata file lists, in registration order, and lookups by name. An
// assembly is its record in the mapped metadata file (QorvAssembly); each has one image.
//
// Thread rules: the list is written only during start-up and read without locks afterwards.
#include "Libraries/libqorv/vm/ClassRecords.h"

using QorvAssembly = QorvAssemblyDefinition;

namespace qorv::vm
{

class Assembly
{
public:
    static void Register(const QorvAssembly* assembly);
    // Shutdown: forgets every assembly.
    static void Clear();
    // The first assembly whose name equals the text exactly, else null.
    static const QorvAssembly* GetLoadedAssembly(const char* name);
    // By assembly name; a text ending in ".dll" or ".exe" also matches an image name; otherwise
    // the name is tried again with ".dll" and then ".exe" appended. Null when nothing matches.
    static const QorvAssembly* Load(const char* name);
    static const QorvImage* GetImage(const QorvAssembly* assembly);
    static const char* GetName(const QorvAssembly* assembly);
};

} // namespace qorv::vm
