// Joins outside names (bundle names, download paths) to folders with the checks that keep them
// inside. The input is a folder, a '\n' and a name (0 bytes included); an accepted join must lie
// inside the folder when both are resolved against a deep working folder, where ".." can no longer
// be taken for a name: an independent oracle for the component comparison.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Runtime/Files/PathNameUtility.h"

namespace
{
// A working folder deeper than any input can climb (inputs are at most 4096 bytes, so at most
// 1366 ".." parts). Made once and kept, which also keeps the engine heap from emptying between
// inputs.
EngineString* gDeepFolder = nullptr;

// An absolute form of a relative path, resolved below the deep working folder.
std::string Resolve(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return NormalizePathName(EngineString(path.c_str(), path.size(), kMemString)).c_str();
    EngineString deep(*gDeepFolder);
    deep.append(path.c_str(), path.size());
    return NormalizePathName(deep).c_str();
}

bool InsideResolved(const std::string& path, const std::string& folder)
{
    const std::string p = Resolve(path);
    const std::string f = Resolve(folder);
    if (f == "/")
        return true;
    return p == f || (p.size() > f.size() && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/');
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gDeepFolder = new EngineString(kMemString);
    for (int i = 0; i < 1400; ++i)
        gDeepFolder->append("/w");
    gDeepFolder->push_back('/');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* newline = std::memchr(text, '\n', size);
    const size_t split = newline != nullptr ? size_t(static_cast<const char*>(newline) - text) : size;
    const EngineString folder(text, split, kMemString);
    const EngineString name(text + split + (split < size ? 1 : 0), size - split - (split < size ? 1 : 0),
                            kMemString);

    EngineString out("unset", kMemString);
    if (AppendPathNameInsideFolder(folder, name, out))
    {
        Check(std::strlen(out.c_str()) == out.size());
        Check(std::strlen(folder.c_str()) == folder.size());
        Check(InsideResolved(out.c_str(), folder.c_str()));
        Check(IsPathInsideFolder(out, folder));
    }

    const EngineString rebased = RebasePath(name, folder, "/new");
    if (!rebased.empty())
    {
        Check(std::strlen(rebased.c_str()) == rebased.size());
        Check(InsideResolved(rebased.c_str(), "/new"));
    }
    return 0;
}
