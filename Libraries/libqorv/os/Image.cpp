#include "Libraries/libqorv/os/Image.h"
#include <link.h>
#include <cstring>
#include <string>
#include "Libraries/libqorv/os/Path.h"

namespace qorv::os
{
namespace
{
struct ImageSearch
{
    std::string executable;
    bool userAssemblyFound = false;
    bool executableFound = false;
    uintptr_t userAssemblyBase = 0;
    uintptr_t executableBase = 0;
};

int VisitImage(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<ImageSearch*>(data);
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (!search->userAssemblyFound && strstr(name, "UserAssembly") != nullptr)
    {
        search->userAssemblyFound = true;
        search->userAssemblyBase = static_cast<uintptr_t>(info->dlpi_addr);
        return 1; // nothing ranks above it
    }
    // The loader lists the executable first, with an empty name.
    if (!search->executableFound && (name[0] == '\0' || search->executable == name))
    {
        search->executableFound = true;
        search->executableBase = static_cast<uintptr_t>(info->dlpi_addr);
    }
    return 0;
}
} // namespace

uintptr_t Image::GetImageBase()
{
    ImageSearch search;
    search.executable = Path::GetExecutablePath();
    dl_iterate_phdr(&VisitImage, &search);
    if (search.userAssemblyFound)
        return search.userAssemblyBase;
    return search.executableFound ? search.executableBase : 0;
}
} // namespace qorv::os
