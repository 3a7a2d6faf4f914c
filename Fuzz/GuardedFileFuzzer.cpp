// The guarded-file reads of the profile and saved records (Runtime/Files/GuardedFile.h), as
// SafeFile.Read and FileUtil.ReadGuarded run them: the input is the bytes of the newest copy.
// Checks: the layout parser never reads past the input or allocates more than it; a verified
// payload is exactly the stored range and its digest matches; a read of the same bytes from a
// file agrees with the parser, and a good older copy behind the input is always found when the
// input does not verify. The same bytes also go to the reader of the stored records' string
// dictionaries.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "Runtime/Files/GuardedFile.h"

namespace
{
const uint8_t kPrefix[] = {'f', 'u', 'z', 'z'};
std::string* gFolder = nullptr;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckParse(const uint8_t* data, size_t size, const uint8_t* prefix, size_t prefixSize)
{
    std::vector<uint8_t> payload;
    std::string error;
    const guarded::ReadStatus status = guarded::ParseGuarded(data, size, prefix, prefixSize, payload, error);
    if (status != guarded::ReadStatus::kVerified)
    {
        Check(payload.empty());
        return;
    }
    Check(size >= 8 + guarded::kDigestSize + payload.size());
    Check(payload.empty() ||
          std::memcmp(data + 8 + guarded::kDigestSize, payload.data(), payload.size()) == 0);
    uint8_t digest[guarded::kDigestSize];
    guarded::ComputeDigest(prefix, prefixSize, payload.data(), payload.size(), digest);
    Check(std::memcmp(digest, data + 4, guarded::kDigestSize) == 0);
}
} // namespace

namespace
{
// The folder and its two copies removed when the run ends.
void RemoveFolder()
{
    for (const char* name : {"/save.0", "/save.1"})
        std::remove((*gFolder + name).c_str());
    rmdir(gFolder->c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/guarded-fuzz-XXXXXX";
    Check(mkdtemp(folder) != nullptr);
    gFolder = new std::string(folder);
    std::atexit(RemoveFolder);
    // The older copy every read can fall back to.
    const uint8_t older[] = {'o', 'l', 'd'};
    std::vector<std::string> errors;
    Check(guarded::WriteTargets({*gFolder + "/save.0"}, kPrefix, sizeof(kPrefix), older, sizeof(older),
                                errors) == 1);
    Check(guarded::SetWriteTimeNs(*gFolder + "/save.0", guarded::kOneSecondNs));
    return 0;
}

namespace
{
// The string-dictionary form of the stored records: a read stays inside the bytes and what it
// read encodes back to pairs that read the same.
void CheckStringPairs(const uint8_t* data, size_t size)
{
    guarded::StringPairs pairs;
    size_t used = 0;
    std::string error;
    if (!guarded::ReadStringPairs(data, size, pairs, used, error))
    {
        Check(pairs.empty());
        return;
    }
    Check(used <= size);
    std::vector<uint8_t> again;
    guarded::AppendStringPairs(pairs, again);
    guarded::StringPairs back;
    Check(guarded::ReadStringPairs(again.data(), again.size(), back, used, error) && back == pairs &&
          used == again.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckStringPairs(data, size);
    CheckParse(data, size, nullptr, 0);
    CheckParse(data, size, kPrefix, sizeof(kPrefix));

    // The same bytes as the newest copy of a base path on the disk.
    const std::string newest = *gFolder + "/save.1";
    {
        std::ofstream out(newest, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Check(guarded::SetWriteTimeNs(newest, 2 * guarded::kOneSecondNs));
    std::vector<uint8_t> fromFile, parsed;
    std::string error;
    const guarded::ReadStatus fileStatus =
        guarded::ReadGuardedFile(newest, kPrefix, sizeof(kPrefix), fromFile, error);
    const guarded::ReadStatus parseStatus =
        guarded::ParseGuarded(data, size, kPrefix, sizeof(kPrefix), parsed, error);
    Check(fileStatus == parseStatus && fromFile == parsed);

    std::vector<uint8_t> payload;
    std::vector<std::string> errors;
    Check(guarded::ReadFirstVerified(guarded::ListCandidates(*gFolder + "/save", false), kPrefix,
                                     sizeof(kPrefix), payload, errors));
    if (parseStatus == guarded::ReadStatus::kVerified)
        Check(payload == parsed);
    else
        Check(payload == std::vector<uint8_t>({'o', 'l', 'd'}));
    return 0;
}
