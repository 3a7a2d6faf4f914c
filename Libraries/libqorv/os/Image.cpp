#include "Libraries/libqorv/os/Image.h"
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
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

// A loaded object's file and the range its executable segments cover.
struct CodeImage
{
    std::string path;
    uintptr_t bias = 0;
    uintptr_t low = 0;
    uintptr_t high = 0;
};

int CollectCodeImage(dl_phdr_info* info, size_t, void* data)
{
    auto* images = static_cast<std::vector<CodeImage>*>(data);
    CodeImage image;
    const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    // The executable is listed first, with an empty name.
    image.path = name[0] != '\0' ? std::string(name) : (images->empty() ? "/proc/self/exe" : "");
    if (image.path.empty())
        return 0;
    image.bias = static_cast<uintptr_t>(info->dlpi_addr);
    image.low = UINTPTR_MAX;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0)
            continue;
        image.low = std::min(image.low, image.bias + segment.p_vaddr);
        image.high = std::max(image.high, image.bias + segment.p_vaddr + segment.p_memsz);
    }
    if (image.high > image.low)
        images->push_back(std::move(image));
    return 0;
}

constexpr unsigned char kNativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;
// ELF64_ST_TYPE and ELF32_ST_TYPE are one definition (the low four bits).

// The section of the type in the mapped file, checked to lie inside it; null when there is none.
const ElfW(Shdr) * FindSection(const uint8_t* file, size_t size, uint32_t type)
{
    if (size < sizeof(ElfW(Ehdr)))
        return nullptr;
    ElfW(Ehdr) header;
    memcpy(&header, file, sizeof(header));
    if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kNativeClass ||
        header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shoff > size ||
        header.e_shnum > (size - header.e_shoff) / sizeof(ElfW(Shdr)))
        return nullptr;
    // Section headers are aligned to their entry size in every file the linkers write.
    if (header.e_shoff % alignof(ElfW(Shdr)) != 0)
        return nullptr;
    const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(file + header.e_shoff);
    for (ElfW(Half) i = 0; i < header.e_shnum; ++i)
    {
        const ElfW(Shdr)& section = sections[i];
        if (section.sh_type == type && section.sh_entsize == sizeof(ElfW(Sym)) && section.sh_offset <= size &&
            section.sh_size <= size - section.sh_offset && section.sh_offset % alignof(ElfW(Sym)) == 0)
            return &section;
    }
    return nullptr;
}

void ReadFunctionEnds(const CodeImage& image, const uintptr_t* starts, size_t count, uintptr_t* ends)
{
    const int descriptor = open(image.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat info;
    void* mapping = MAP_FAILED;
    size_t size = 0;
    if (fstat(descriptor, &info) == 0 && info.st_size > 0)
    {
        size = static_cast<size_t>(info.st_size);
        mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    }
    close(descriptor);
    if (mapping == MAP_FAILED)
        return;
    const auto* file = static_cast<const uint8_t*>(mapping);
    const ElfW(Shdr)* symbols = FindSection(file, size, SHT_SYMTAB);
    if (symbols == nullptr)
        symbols = FindSection(file, size, SHT_DYNSYM);
    if (symbols != nullptr)
    {
        const auto* first = reinterpret_cast<const ElfW(Sym)*>(file + symbols->sh_offset);
        const size_t symbolCount = symbols->sh_size / sizeof(ElfW(Sym));
        for (size_t i = 0; i < symbolCount; ++i)
        {
            const ElfW(Sym)& symbol = first[i];
            if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF ||
                symbol.st_size == 0)
                continue;
            const uintptr_t start = image.bias + symbol.st_value;
            const uintptr_t end = start + symbol.st_size;
            if (start < image.low || end > image.high)
                continue;
            const auto range = std::equal_range(starts, starts + count, start);
            for (const uintptr_t* at = range.first; at != range.second; ++at)
            {
                uintptr_t& slot = ends[at - starts];
                slot = std::max(slot, end); // aliases of one function can differ in size
            }
        }
    }
    munmap(mapping, size);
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

void Image::GetFunctionEnds(const uintptr_t* starts, size_t count, uintptr_t* ends)
{
    if (count == 0)
        return;
    std::vector<CodeImage> images;
    dl_iterate_phdr(&CollectCodeImage, &images);
    for (const CodeImage& image : images)
    {
        const uintptr_t* first = std::lower_bound(starts, starts + count, image.low);
        const uintptr_t* last = std::lower_bound(first, starts + count, image.high);
        if (first != last)
            ReadFunctionEnds(image, first, size_t(last - first), ends + (first - starts));
    }
}
} // namespace qorv::os
