/*
 * Keeps a process-wide list of registered assemblies and finds them by name. Load makes up to
 * three attempts through LoadOnce, which compares assembly names first and image names second,
 * while the names themselves are read through MetadataCache. Nothing is read from disk: an
 * assembly that was not registered is not found.
 */
#include "Libraries/libqorv/vm/Assembly.h"
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/MetadataCache.h"

namespace qorv::vm
{

namespace
{

using AssemblyList = std::vector<const QorvAssembly*, utils::RuntimeAllocator<const QorvAssembly*>>;

// Allocated once and never deleted, so the list stays usable while static objects are being
// destroyed at exit.
AssemblyList& Assemblies()
{
    static AssemblyList* list = new AssemblyList();
    return *list;
}

// The length test keeps the pointer from going before the start of a short name. The comparison is
// case-sensitive.
bool EndsWithExtension(const char* name, size_t length)
{
    return length > 3 && length >= 4 &&
           (strcmp(name + length - 4, ".dll") == 0 || strcmp(name + length - 4, ".exe") == 0);
}

const QorvAssembly* LoadOnce(const char* name)
{
    if (const QorvAssembly* assembly = Assembly::GetLoadedAssembly(name))
        return assembly;
    const size_t length = strlen(name);
    if (!EndsWithExtension(name, length))
        return nullptr;
    for (const QorvAssembly* assembly : Assemblies())
    {
        const QorvImage* image = Assembly::GetImage(assembly);
        if (image != nullptr && strcmp(image->name, name) == 0)
            return assembly;
    }
    return nullptr;
}

} // namespace

void Assembly::Register(const QorvAssembly* assembly)
{
    Assemblies().push_back(assembly);
}

void Assembly::Clear()
{
    // Swapping with a temporary also releases the list's storage, which clear() would keep.
    AssemblyList().swap(Assemblies());
}

const QorvAssembly* Assembly::GetLoadedAssembly(const char* name)
{
    for (const QorvAssembly* assembly : Assemblies())
        if (strcmp(GetName(assembly), name) == 0)
            return assembly;
    return nullptr;
}

const QorvAssembly* Assembly::Load(const char* name)
{
    if (const QorvAssembly* assembly = LoadOnce(name))
        return assembly;
    // A name that already has an extension is not given a second one.
    if (EndsWithExtension(name, strlen(name)))
        return nullptr;
    // "Game" is tried as "Game.dll" and then "Game.exe", each against assembly names and image
    // names.
    for (const char* extension : {".dll", ".exe"})
        if (const QorvAssembly* assembly = LoadOnce((std::string(name) + extension).c_str()))
            return assembly;
    return nullptr;
}

const QorvImage* Assembly::GetImage(const QorvAssembly* assembly)
{
    return MetadataCache::GetImageFromIndex(assembly->imageIndex);
}

const char* Assembly::GetName(const QorvAssembly* assembly)
{
    return MetadataCache::GetString(assembly->aname.nameIndex);
}

} // namespace qorv::vm
