// The reads of the profile and saved records through all their passes (Runtime/Files/GuardedFile.h),
// as SafeFile.Read and FileUtil.ReadGuardedLatest run them: the input is the newest numbered copy
// of a base path whose bare file holds an older good save, beside a fallback (second) path with a
// good copy of its own. Checks, for both readers and each of their modes: the input's payload is
// the answer when the input verifies; otherwise the read falls back to a good save and never
// reports more errors than files it tried.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "Runtime/Files/GuardedFile.h"

namespace
{
const uint8_t kKey[] = {'k', 'e', 'y'};
const std::vector<uint8_t> kOlderCopy = {'o', 'l', 'd', 'e', 'r', ' ', 'c', 'o', 'p', 'y'};
std::string* gFolder = nullptr;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CountReport(void* context, const std::string& error)
{
    Check(!error.empty());
    ++*static_cast<size_t*>(context);
}

void WriteGood(const std::string& path, const char* text, int64_t timeNs)
{
    std::vector<std::string> errors;
    const std::string data(text);
    Check(guarded::WriteTargets({path}, kKey, sizeof(kKey), reinterpret_cast<const uint8_t*>(data.data()),
                                data.size(), errors) == 1);
    Check(guarded::SetWriteTimeNs(path, timeNs));
}

void RemoveFolder()
{
    for (const char* name : {"/save", "/save.0", "/save.1", "/backup", "/backup.0"})
        std::remove((*gFolder + name).c_str());
    rmdir(gFolder->c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/guarded-latest-fuzz-XXXXXX";
    Check(mkdtemp(folder) != nullptr);
    gFolder = new std::string(folder);
    std::atexit(RemoveFolder);
    WriteGood(*gFolder + "/save", "bare", 1 * guarded::kOneSecondNs);
    WriteGood(*gFolder + "/save.0", "older copy", 2 * guarded::kOneSecondNs);
    WriteGood(*gFolder + "/backup", "backup", 3 * guarded::kOneSecondNs);
    WriteGood(*gFolder + "/backup.0", "backup copy", 4 * guarded::kOneSecondNs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string newest = *gFolder + "/save.1";
    {
        std::ofstream out(newest, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Check(guarded::SetWriteTimeNs(newest, 10 * guarded::kOneSecondNs));
    std::vector<uint8_t> parsed;
    std::string error;
    const bool verifies = guarded::ParseGuarded(data, size, kKey, sizeof(kKey), parsed, error) ==
                          guarded::ReadStatus::kVerified;

    const std::string base = *gFolder + "/save";
    const std::string second = *gFolder + "/backup";
    for (int mode = 0; mode < 4; ++mode)
    {
        const bool withSecond = (mode & 1) != 0;
        const bool flag = (mode & 2) != 0; // merge for SafeFile, copies for FileUtil
        std::vector<uint8_t> payload;
        size_t reports = 0;
        Check(guarded::ReadSafeLatest(base, withSecond ? &second : nullptr, flag, kKey, sizeof(kKey), payload,
                                      &CountReport, &reports) == guarded::LatestStatus::kFound);
        Check(reports <= 1);
        // Every mode tries the base path's numbered copies first, newest first.
        Check(verifies ? payload == parsed : payload == kOlderCopy);
        payload.clear();
        reports = 0;
        Check(guarded::ReadGuardedLatest(base, withSecond ? &second : nullptr, flag, kKey, sizeof(kKey),
                                         payload, &CountReport, &reports) == guarded::LatestStatus::kFound);
        Check(reports <= 1);
        // Without copies only the bare files are read; with them the input comes first.
        if (flag)
            Check(verifies ? payload == parsed : payload == kOlderCopy);
        else
            Check(payload == std::vector<uint8_t>({'b', 'a', 'r', 'e'}));
    }
    return 0;
}
