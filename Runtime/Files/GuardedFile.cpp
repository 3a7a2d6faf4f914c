// Digest-guarded files with numbered copies (GuardedFile.h) over POSIX calls.
#include "Runtime/Files/GuardedFile.h"
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include "Runtime/Utilities/Digest.h"

namespace guarded
{
namespace
{
// Nanoseconds since the epoch in one integer, so that write times can be compared and shifted with
// plain arithmetic. The seconds are widened before the multiplication, which would overflow a
// 32-bit time_t.
int64_t TimeNs(const struct timespec& time)
{
    return int64_t(time.tv_sec) * kOneSecondNs + time.tv_nsec;
}

// Folds only the ASCII letters A to Z, independent of the locale; all other bytes, such as those
// of accented UTF-8 letters, must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (lx != ly)
            return false;
    }
    return true;
}

// Little-endian on every machine and from any alignment. Each byte is widened to uint32_t first,
// so that the shift by 24 does not run into the sign bit of an int.
int32_t ReadInt32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

// The inverse of ReadInt32; a negative value goes through its unsigned bit pattern and comes back
// unchanged.
void PutInt32(uint8_t* p, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

std::string ErrnoText(const char* what, const std::string& path, int error)
{
    return std::string(what) + " '" + path + "': " + std::strerror(error);
}

// Repeats an open that a signal interrupted. O_CLOEXEC keeps the descriptor from leaking into
// programs the process starts.
int OpenRetrying(const char* path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes everything or answers false with errno set. It moves the caller's vectors along as it
// goes, so they cannot be used again afterwards.
bool WriteAllVectors(int fd, struct iovec* vectors, int count)
{
    while (count > 0)
    {
        const ssize_t written = writev(fd, vectors, count);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        size_t left = static_cast<size_t>(written);
        // A short write may end in any vector: for sizes 28 and 100, a result of 50 skips the
        // first and leaves 22, so the second resumes at its byte 22 with 78 to go. Vectors of
        // length 0 are skipped here too.
        while (count > 0 && left >= vectors->iov_len)
        {
            left -= vectors->iov_len;
            ++vectors;
            --count;
        }
        if (count > 0)
        {
            vectors->iov_base = static_cast<uint8_t*>(vectors->iov_base) + left;
            vectors->iov_len -= left;
        }
    }
    return true;
}
} // namespace

// SHA-1 of the prefix followed by the data, or of the data alone when there is no prefix. Reader
// and writer must pass the same prefix, or the file reads as a mismatch.
void ComputeDigest(const uint8_t* prefix, size_t prefixSize, const uint8_t* data, size_t size,
                   uint8_t out[kDigestSize])
{
    if (prefixSize == 0)
    {
        ComputeSHA1(data, size, out);
        return;
    }
    // The prefix and the data in one buffer: the one copy of a keyed digest.
    std::vector<uint8_t> joined(prefixSize + size);
    std::memcpy(joined.data(), prefix, prefixSize);
    // data may be null when size is 0, and memcpy must not be given a null pointer even for no
    // bytes.
    if (size > 0)
        std::memcpy(joined.data() + prefixSize, data, size);
    ComputeSHA1(joined.data(), joined.size(), out);
}

// The number after the last dot, or -1 when there is none: "save.12" gives 12, while "save",
// "save." and "save.1x" give -1. A sign is accepted, but a value below zero ends as -1 too.
int32_t ParseCopyIndex(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return -1;
    std::string_view digits = name.substr(dot + 1);
    // The last dot belongs to a folder, as in "a.1/save", so the file name itself has no number.
    if (digits.find('/') != std::string_view::npos)
        return -1;
    bool negative = false;
    if (digits[0] == '-' || digits[0] == '+')
    {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return -1;
    int64_t value = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value never grows far enough to overflow 64 bits, however
        // many digits follow. 2147483648 still passes here and is turned down by the range check
        // after the loop.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return -1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < 0)
        return -1;
    return static_cast<int32_t>(value);
}

// Always a folder that can be opened by name: "save" gives ".", "/save" gives "/", and "/x/save"
// gives "/x".
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Empty for a path that ends in a slash, which ListCandidates answers with an empty list.
std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Collects the regular files that can hold this target's contents, newest first: the bare file,
// unless copiesOnly is set, and its numbered copies. A folder that cannot be opened gives an empty
// list, the same as a folder without matches.
std::vector<Candidate> ListCandidates(const std::string& path, bool copiesOnly)
{
    std::vector<Candidate> found;
    const std::string folder = FolderOf(path);
    const std::string name = FileNameOf(path);
    if (name.empty())
        return found;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return found;
    while (const struct dirent* entry = readdir(listing))
    {
        const std::string_view entryName(entry->d_name);
        bool keep = false;
        // The bare name matches in any ASCII case, while the copies below need the exact case of
        // the name.
        if (!copiesOnly && SameIgnoringCase(entryName, name))
            keep = true;
        else if (entryName.size() > name.size() + 1 && entryName.compare(0, name.size(), name) == 0 &&
                 entryName[name.size()] == '.' && ParseCopyIndex(entryName) >= 0 &&
                 entryName.find('.', name.size() + 1) == std::string_view::npos)
            keep = true;
        // For "save", "save.3" is kept. "save.3.1" also ends in a number, but its second dot makes
        // it a copy of "save.3" and rules it out here.
        if (!keep)
            continue;
        Candidate candidate;
        candidate.name = std::string(entryName);
        candidate.path = folder == "/" ? "/" + candidate.name : folder + "/" + candidate.name;
        struct stat status;
        // Flags of 0 follow symbolic links, so a link to a regular file counts and carries the
        // write time of its target. An entry that vanished since readdir returned it is skipped.
        if (fstatat(dirfd(listing), entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
            continue;
        candidate.writeTimeNs = TimeNs(status.st_mtim);
        found.push_back(std::move(candidate));
    }
    closedir(listing);
    // Names in one folder differ, so the name settles equal times and the order does not depend on
    // the listing. Names compare as text: "save.9" comes before "save.10".
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b)
              { return a.writeTimeNs != b.writeTimeNs ? a.writeTimeNs > b.writeTimeNs : a.name > b.name; });
    return found;
}

// The number of the most recently written candidate, or -1 when there is none or when the bare
// file is the newest. With repair set, it also rewrites write times that lie in the future.
int32_t FindNewestIndex(const std::string& path, bool repair, int64_t nowNs, int64_t marginNs)
{
    std::vector<Candidate> candidates = ListCandidates(path, false);
    if (candidates.empty())
        return -1;
    const Candidate& newest = candidates.front();
    // A newest time ahead of the clock would keep outranking files written from now on. All
    // candidates move back by the same amount, which keeps their order: with the newest at 1000,
    // now at 900 and a margin of 10, the shift is 110 and the newest lands at 890.
    if (repair && newest.writeTimeNs > nowNs)
    {
        const int64_t shift = newest.writeTimeNs - nowNs + marginNs;
        for (const Candidate& candidate : candidates)
            SetWriteTimeNs(candidate.path, candidate.writeTimeNs - shift);
    }
    return ParseCopyIndex(newest.name);
}

// Names the files the next save goes to, starting one after the newest number. Writing over the
// numbers in a circle leaves the most recent ones for last.
std::vector<std::string> RotationTargets(const std::string& path, int32_t copies, int32_t modulo,
                                         int64_t nowNs, int64_t marginNs)
{
    std::vector<std::string> targets;
    // Without copies and without a modulo the bare file itself is the target.
    if (copies <= 0 && modulo < 1)
    {
        targets.push_back(path);
        return targets;
    }
    int64_t index = FindNewestIndex(path, true, nowNs, marginNs);
    // Runs once more than copies. With modulo 3, copies 1 and newest number 2, the targets are
    // ".0" and ".1"; with no file yet, the -1 from FindNewestIndex makes ".0" the first. The
    // 64-bit counters keep n and index + 1 from overflowing.
    for (int64_t n = 0; n <= int64_t(std::max(copies, 0)); ++n)
    {
        index = index + 1 < modulo ? index + 1 : 0;
        targets.push_back(path + "." + std::to_string(index));
    }
    return targets;
}

// Layout: a 4-byte digest length, the digest, a 4-byte payload length, the payload. kTorn means
// the lengths do not fit the bytes and sets error; kMismatch means they fit but the digest
// differs, and leaves error alone. payload is filled only for kVerified.
ReadStatus ParseGuarded(const uint8_t* bytes, size_t size, const uint8_t* prefix, size_t prefixSize,
                        std::vector<uint8_t>& payload, std::string& error)
{
    payload.clear();
    if (size < 4)
    {
        error = "no digest length";
        return ReadStatus::kTorn;
    }
    const int32_t digestSize = ReadInt32(bytes);
    // The sign is tested before the cast, and size is at least 4 here, so the subtraction cannot
    // wrap.
    if (digestSize < 0 || uint64_t(digestSize) > size - 4)
    {
        error = "digest length " + std::to_string(digestSize) + " outside the file of " +
                std::to_string(size) + " bytes";
        return ReadStatus::kTorn;
    }
    const size_t afterDigest = 4 + size_t(digestSize);
    if (size - afterDigest < 4)
    {
        error = "no payload length";
        return ReadStatus::kTorn;
    }
    const int32_t payloadSize = ReadInt32(bytes + afterDigest);
    // Only a payload that runs past the end is refused; bytes after it are ignored and not covered
    // by the digest.
    if (payloadSize < 0 || uint64_t(payloadSize) > size - afterDigest - 4)
    {
        error = "payload length " + std::to_string(payloadSize) + " outside the file of " +
                std::to_string(size) + " bytes";
        return ReadStatus::kTorn;
    }
    const uint8_t* data = bytes + afterDigest + 4;
    uint8_t digest[kDigestSize];
    ComputeDigest(prefix, prefixSize, data, size_t(payloadSize), digest);
    // A digest of another length counts as a mismatch. This test must come first, because memcmp
    // reads kDigestSize bytes whatever length the file states.
    if (size_t(digestSize) != kDigestSize || std::memcmp(digest, bytes + 4, kDigestSize) != 0)
        return ReadStatus::kMismatch;
    payload.assign(data, data + payloadSize);
    return ReadStatus::kVerified;
}

// Reads the whole file into memory and has ParseGuarded judge it. The type and size come from the
// open descriptor, so they belong to the file that is read even if the path is renamed over
// meanwhile.
ReadStatus ReadGuardedFile(const std::string& path, const uint8_t* prefix, size_t prefixSize,
                           std::vector<uint8_t>& payload, std::string& error)
{
    payload.clear();
    const int fd = OpenRetrying(path.c_str(), O_RDONLY);
    if (fd < 0)
    {
        error = ErrnoText("cannot open", path, errno);
        return ReadStatus::kUnreadable;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        error = "not a regular file '" + path + "'";
        close(fd);
        return ReadStatus::kUnreadable;
    }
    const uint64_t size = uint64_t(status.st_size);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxFileSize)
    {
        error = "'" + path + "' is larger than " + std::to_string(kMaxFileSize) + " bytes";
        close(fd);
        return ReadStatus::kTorn;
    }
    std::vector<uint8_t> bytes(size);
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = pread(fd, bytes.data() + done, size - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // The text is made before close, which may change errno.
            error = ErrnoText("cannot read", path, errno);
            close(fd);
            return ReadStatus::kUnreadable;
        }
        if (n == 0)
            break; // shrunk while reading: parse what is there
        done += size_t(n);
    }
    close(fd);
    // Only the bytes that were read are passed on, not the size from fstat.
    const ReadStatus status2 = ParseGuarded(bytes.data(), done, prefix, prefixSize, payload, error);
    // ParseGuarded does not know the path, so it is added to its message here.
    if (status2 == ReadStatus::kTorn)
        error = "'" + path + "': " + error;
    return status2;
}

// Temporary files of this target that a write cut off (a kill or a power loss before the
// rename) left beside it: "<name>.tmp-" and six characters. Every write removes them first, so at
// most one lies beside a target whatever number of writes were cut off.
void RemoveLeftoverTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string lead = FileNameOf(path) + ".tmp-";
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return;
    // Names are gathered first and removed after closedir, so that the folder does not change
    // under readdir.
    std::vector<std::string> leftovers;
    while (const struct dirent* entry = readdir(listing))
    {
        const std::string_view name(entry->d_name);
        // The exact length, with the six characters that mkostemp fills in, leaves longer names
        // alone. Files of a numbered copy, such as "save.1.tmp-abcdef", do not match for "save".
        if (name.size() == lead.size() + 6 && name.substr(0, lead.size()) == lead)
            leftovers.emplace_back(name);
    }
    closedir(listing);
    for (const std::string& name : leftovers)
        unlink((folder + "/" + name).c_str());
}

// Replaces the file in one step: the contents go to a temporary file, are flushed to disk, and are
// then renamed over the path. A reader sees either the old file or the new one. One target must
// not be written by two callers at once, because each starts by removing the target's temporaries.
bool WriteGuardedFile(const std::string& path, const uint8_t digest[kDigestSize], const uint8_t* data,
                      size_t size, std::string& error)
{
    RemoveLeftoverTemporaries(path);
    // The payload length is stored as a signed 32-bit number.
    if (size > size_t(std::numeric_limits<int32_t>::max()))
    {
        error = "payload of " + std::to_string(size) + " bytes is too large for '" + path + "'";
        return false;
    }
    // In the same folder as the target, since rename works only within one file system. What
    // follows the last dot is not a number, so ListCandidates does not take a temporary for a
    // copy.
    std::string temporary = path + ".tmp-XXXXXX";
    int fd;
    do
        fd = mkostemp(&temporary[0], O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
    {
        error = ErrnoText("cannot create a temporary file for", path, errno);
        return false;
    }
    uint8_t head[4 + kDigestSize + 4];
    PutInt32(head, int32_t(kDigestSize));
    std::memcpy(head + 4, digest, kDigestSize);
    PutInt32(head + 4 + kDigestSize, int32_t(size));
    struct iovec vectors[2] = {{head, sizeof(head)}, {const_cast<uint8_t*>(data), size}};
    // mkostemp creates the file readable by its owner only, hence the fchmod. The fsync has to
    // precede the rename, or after a power loss the name could point at contents that never
    // reached the disk. An empty payload leaves out the second vector.
    bool ok = fchmod(fd, 0644) == 0 && WriteAllVectors(fd, vectors, size > 0 ? 2 : 1) && fsync(fd) == 0;
    // Saved at once, because close and unlink may overwrite errno. It has a meaning only when ok
    // is false.
    int code = errno;
    // close can report a late write error, so it counts as a failure; after an earlier failure the
    // first code is kept.
    if (close(fd) != 0 && ok)
    {
        ok = false;
        code = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0)
    {
        ok = false;
        code = errno;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        error = ErrnoText("cannot write", path, code);
        return false;
    }
    // The rename itself made durable.
    const int folder = OpenRetrying(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0)
    {
        // The outcome does not change the answer, as the new file already has its name.
        fsync(folder);
        close(folder);
    }
    return true;
}

// Tries the candidates in the order given and stops at the first that verifies, so the caller's
// sorting decides which one wins. When none does, payload is empty.
bool ReadFirstVerified(const std::vector<Candidate>& candidates, const uint8_t* prefix, size_t prefixSize,
                       std::vector<uint8_t>& payload, std::vector<std::string>& errors)
{
    for (const Candidate& candidate : candidates)
    {
        std::string error;
        switch (ReadGuardedFile(candidate.path, prefix, prefixSize, payload, error))
        {
        case ReadStatus::kVerified:
            return true;
        // A mismatch is passed over without an entry in errors; only torn and unreadable files are
        // listed there.
        case ReadStatus::kMismatch:
            break;
        case ReadStatus::kTorn:
        case ReadStatus::kUnreadable:
            errors.push_back(std::move(error));
            break;
        }
    }
    payload.clear();
    return false;
}

namespace
{
// The bare file as a candidate when it exists.
std::vector<Candidate> BareFile(const std::string& path)
{
    std::vector<Candidate> files;
    Candidate candidate;
    candidate.path = path;
    candidate.name = FileNameOf(path);
    // The test follows links and does not look at the type; anything but a regular file is turned
    // down later by ReadGuardedFile.
    if (GetWriteTimeNs(path, candidate.writeTimeNs))
        files.push_back(std::move(candidate));
    return files;
}

// Newest first; equal times in descending name order, as ListCandidates orders them.
void SortNewestFirst(std::vector<Candidate>& candidates)
{
    // Two bare files from different folders can share both time and name. The stable sort then
    // keeps them as they were added, the first path ahead of the second.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return a.writeTimeNs != b.writeTimeNs ? a.writeTimeNs > b.writeTimeNs
                                                               : a.name > b.name;
                     });
}

// Errors are reported even when a later candidate verified, so the caller hears about damaged
// files that were skipped.
bool TryPass(const std::vector<Candidate>& pass, const uint8_t* prefix, size_t prefixSize,
             std::vector<uint8_t>& payload, ReportError report, void* context)
{
    std::vector<std::string> errors;
    const bool found = ReadFirstVerified(pass, prefix, prefixSize, payload, errors);
    if (report != nullptr)
        for (const std::string& error : errors)
            report(context, error);
    return found;
}
} // namespace

// Without merge, each path is a pass of its own with its bare file and copies together. With
// merge, the copies of path come first, then the copies of secondPath, then both bare files by
// time. An earlier pass wins even when a later one holds a newer file.
LatestStatus ReadSafeLatest(const std::string& path, const std::string* secondPath, bool merge,
                            const uint8_t* key, size_t keySize, std::vector<uint8_t>& payload,
                            ReportError report, void* context)
{
    // Without a second path there is nothing to merge, and the bare file stays in the pass of
    // path.
    merge = merge && secondPath != nullptr;
    std::vector<std::vector<Candidate>> passes;
    passes.push_back(ListCandidates(path, merge));
    if (secondPath != nullptr)
        passes.push_back(ListCandidates(*secondPath, merge));
    if (merge)
    {
        std::vector<Candidate> bare = BareFile(path);
        for (Candidate& candidate : BareFile(*secondPath))
            bare.push_back(std::move(candidate));
        SortNewestFirst(bare);
        passes.push_back(std::move(bare));
    }
    size_t tried = 0;
    for (const std::vector<Candidate>& pass : passes)
    {
        // Counted before the pass is read, so the result can tell files that all failed from no
        // files at all.
        tried += pass.size();
        if (TryPass(pass, key, keySize, payload, report, context))
            return LatestStatus::kFound;
    }
    return tried > 0 ? LatestStatus::kNoneVerified : LatestStatus::kNoFile;
}

// Tries path, then the fallback, each newest first. With useCopies, both are then listed again and
// tried together, which picks up files that were written while the first passes ran.
LatestStatus ReadGuardedLatest(const std::string& path, const std::string* fallbackPath, bool useCopies,
                               const uint8_t* prefix, size_t prefixSize, std::vector<uint8_t>& payload,
                               ReportError report, void* context)
{
    std::vector<std::string> bases{path};
    if (fallbackPath != nullptr)
        bases.push_back(*fallbackPath);
    // Files already read, with the write time they had.
    std::vector<Candidate> tried;
    auto readNew = [&](std::vector<Candidate> pass)
    {
        // A file that failed before is read again only if its write time has changed; this also
        // keeps its error from being reported twice.
        std::erase_if(pass,
                      [&](const Candidate& c)
                      {
                          return std::any_of(tried.begin(), tried.end(),
                                             [&](const Candidate& t)
                                             { return t.path == c.path && t.writeTimeNs == c.writeTimeNs; });
                      });
        tried.insert(tried.end(), pass.begin(), pass.end());
        return TryPass(pass, prefix, prefixSize, payload, report, context);
    };
    for (const std::string& base : bases)
        if (readNew(useCopies ? ListCandidates(base, false) : BareFile(base)))
            return LatestStatus::kFound;
    if (useCopies)
    {
        std::vector<Candidate> together;
        for (const std::string& base : bases)
            for (Candidate& candidate : ListCandidates(base, false))
                if (std::none_of(together.begin(), together.end(),
                                 [&](const Candidate& c) { return c.path == candidate.path; }))
                    together.push_back(std::move(candidate));
        SortNewestFirst(together);
        if (readNew(std::move(together)))
            return LatestStatus::kFound;
    }
    return tried.empty() ? LatestStatus::kNoFile : LatestStatus::kNoneVerified;
}

// Computes the digest once and writes the same contents to each target. A failed target adds its
// error and does not stop the others; the result is the number written, so a value below
// targets.size() means some failed.
size_t WriteTargets(const std::vector<std::string>& targets, const uint8_t* prefix, size_t prefixSize,
                    const uint8_t* data, size_t size, std::vector<std::string>& errors)
{
    uint8_t digest[kDigestSize];
    ComputeDigest(prefix, prefixSize, data, size, digest);
    size_t written = 0;
    for (const std::string& target : targets)
    {
        std::string error;
        if (WriteGuardedFile(target, digest, data, size, error))
            ++written;
        else
            errors.push_back(std::move(error));
    }
    return written;
}

// Appends a 4-byte count and then each key and value, every text preceded by its length in bytes.
// ReadStringPairs reads this form back in the same order, duplicates included.
void AppendStringPairs(const StringPairs& pairs, std::vector<uint8_t>& out)
{
    uint8_t count[4];
    PutInt32(count, int32_t(pairs.size()));
    out.insert(out.end(), count, count + 4);
    auto text = [&out](const std::string& value)
    {
        uint32_t length = uint32_t(value.size());
        // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
        // 0xAC 0x02, and lengths below 128 take one byte.
        while (length >= 0x80)
        {
            out.push_back(uint8_t(length | 0x80));
            length >>= 7;
        }
        out.push_back(uint8_t(length));
        out.insert(out.end(), value.begin(), value.end());
    };
    for (const auto& [key, value] : pairs)
    {
        text(key);
        text(value);
    }
}

// On success used is the number of bytes taken, so the caller can go on behind the pairs; bytes
// left over are no error. On failure pairs is empty and used is 0.
bool ReadStringPairs(const uint8_t* bytes, size_t size, StringPairs& pairs, size_t& used, std::string& error)
{
    pairs.clear();
    used = 0;
    if (size < 4)
    {
        error = "no entry count";
        return false;
    }
    const int32_t count = ReadInt32(bytes);
    if (count < 0)
    {
        error = "negative entry count " + std::to_string(count);
        return false;
    }
    size_t at = 4;
    auto text = [&](std::string& value)
    {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            // Shifts 0, 7, 14, 21 and 28 make the five groups a 32-bit length can need; a sixth
            // would shift past the width of the type.
            if (shift > 28)
            {
                error = "a text length of more than five groups at byte " + std::to_string(at);
                return false;
            }
            if (at >= size)
            {
                error = "the bytes end inside a text length";
                return false;
            }
            const uint8_t group = bytes[at++];
            length |= uint32_t(group & 0x7F) << shift;
            if ((group & 0x80) == 0)
                break;
        }
        // at never exceeds size, so the subtraction cannot wrap as at + length might.
        if (length > size - at)
        {
            error = "a text of " + std::to_string(length) + " bytes runs past the end";
            return false;
        }
        value.assign(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
        return true;
    };
    // Every entry takes at least two bytes.
    pairs.reserve(std::min<size_t>(size_t(count), (size - 4) / 2));
    for (int32_t i = 0; i < count; ++i)
    {
        std::pair<std::string, std::string> entry;
        if (!text(entry.first) || !text(entry.second))
        {
            pairs.clear();
            return false;
        }
        pairs.push_back(std::move(entry));
    }
    used = at;
    return true;
}

// Follows symbolic links. On failure timeNs keeps the value it had.
bool GetWriteTimeNs(const std::string& path, int64_t& timeNs)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    timeNs = TimeNs(status.st_mtim);
    return true;
}

// Changes only the write time; UTIME_OMIT leaves the access time as it is.
bool SetWriteTimeNs(const std::string& path, int64_t timeNs)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    int64_t seconds = timeNs / kOneSecondNs;
    int64_t nanos = timeNs % kOneSecondNs;
    // Division truncates toward zero, but tv_nsec must not be negative. For times before the epoch
    // one second is borrowed: -1 ns becomes second -1 with 999999999 ns.
    if (nanos < 0)
    {
        nanos += kOneSecondNs;
        --seconds;
    }
    times[1].tv_sec = time_t(seconds);
    times[1].tv_nsec = long(nanos);
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}
} // namespace guarded
