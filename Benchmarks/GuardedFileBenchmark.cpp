// A 64 KiB guarded profile saved and loaded through the guarded-file store (Runtime/Files/
// GuardedFile.h: one numbered copy in rotation, listed and verified newest first) against the plain
// code a user would write for the same bytes: a temporary file written, flushed with fsync and
// renamed over the target, read back whole and digested with OpenSSL's SHA-1.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
// Each iteration writes and reads this many bytes, but both benchmarks count them once, so their
// rates mean whole saves with their loads and compare directly.
constexpr size_t kProfileSize = 64 * 1024;
const uint8_t kKey[] = {'b', 'e', 'n', 'c', 'h'};

// A fixed pattern, so both benchmarks store the same bytes in every run: index 1 gives 131, and
// index 7 gives 917 + 1 = 918, which wraps to 150.
std::vector<uint8_t> MakeProfile()
{
    std::vector<uint8_t> data(kProfileSize);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + i / 7);
    return data;
}

// A fresh folder under the temporary directory, removed with its files at the end.
struct BenchFolder
{
    BenchFolder()
    {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array.
        char name[] = "/tmp/guarded-bench-XXXXXX";
        path = mkdtemp(name) != nullptr ? name : "/tmp";
    }
    ~BenchFolder()
    {
        // rmdir removes only an empty folder, so the files go first.
        for (const guarded::Candidate& c : guarded::ListCandidates(path + "/profile", false))
            std::remove(c.path.c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

void BM_GuardedSaveAndLoad(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeProfile();
    BenchFolder folder;
    const std::string base = folder.path + "/profile";
    std::vector<uint8_t> payload;
    std::vector<std::string> errors;
    for (auto _ : state)
    {
        const std::vector<std::string> targets =
            guarded::RotationTargets(base, 0, 5, UtcNowNanoseconds(), guarded::kOneSecondNs);
        // The load runs only when the write returned exactly 1, and it lists the folder again
        // after that write. The check compares the payload's size, not its bytes.
        if (guarded::WriteTargets(targets, kKey, sizeof(kKey), data.data(), data.size(), errors) != 1 ||
            !guarded::ReadFirstVerified(guarded::ListCandidates(base, false), kKey, sizeof(kKey), payload,
                                        errors) ||
            payload.size() != data.size())
        {
            state.SkipWithError("guarded save failed");
            break;
        }
        benchmark::DoNotOptimize(payload.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProfileSize));
}

void BM_PlainWriteRenameReadSha1(benchmark::State& state)
{
    const std::vector<uint8_t> data = MakeProfile();
    BenchFolder folder;
    const std::string target = folder.path + "/profile";
    std::vector<uint8_t> back;
    for (auto _ : state)
    {
        // Built anew each round because mkostemp replaces the X's. The file sits beside the
        // target, so the rename stays within one file system and swaps the name in one step.
        std::string temporary = target + ".tmp-XXXXXX";
        int fd = mkostemp(&temporary[0], O_CLOEXEC);
        // The data is flushed before the rename, so the target name does not come to stand for
        // bytes still waiting to be written.
        bool ok = fd >= 0 && write(fd, data.data(), data.size()) == ssize_t(data.size()) && fsync(fd) == 0;
        // close comes before the test of ok, so a failed write still releases the descriptor; the
        // rename needs all the earlier steps to have succeeded.
        ok = fd >= 0 && close(fd) == 0 && ok && rename(temporary.c_str(), target.c_str()) == 0;
        // The new name is an entry of the folder, which needs its own fsync to reach the disk.
        const int folderFd = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY);
        fsync(folderFd);
        close(folderFd);

        fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status;
        ok = ok && fd >= 0 && fstat(fd, &status) == 0;
        back.resize(size_t(status.st_size));
        ok = ok && read(fd, back.data(), back.size()) == ssize_t(back.size());
        close(fd);
        uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned int digestSize = 0;
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // The digest covers the key and then the content, and the chain stops at the first failing
        // step.
        ok = ok && context != nullptr && EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1 &&
             EVP_DigestUpdate(context, kKey, sizeof(kKey)) == 1 &&
             EVP_DigestUpdate(context, back.data(), back.size()) == 1 &&
             EVP_DigestFinal_ex(context, digest, &digestSize) == 1;
        EVP_MD_CTX_free(context);
        if (!ok)
        {
            state.SkipWithError("plain save failed");
            break;
        }
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kProfileSize));
}
} // namespace

// Waiting for the disk in fsync uses hardly any CPU time, so the rates are taken from the wall
// clock.
BENCHMARK(BM_GuardedSaveAndLoad)->UseRealTime();
BENCHMARK(BM_PlainWriteRenameReadSha1)->UseRealTime();

SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
