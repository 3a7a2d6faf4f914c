#pragma once
// Digest-guarded files with numbered copies: the storage under the game's profile and saved
// records (`Skarrow.SafeFile` and `Skarrow.FileUtil` are its two script-side faces).
//
// One file, all integers 32-bit signed little-endian:
//
//   offset 0      4  digest length D (20)
//   offset 4      D  SHA-1 of (prefix bytes, then payload bytes); of the payload alone without prefix
//   offset 4 + D  4  payload length N
//   offset 8 + D  N  payload
//
// The prefix (a key text's UTF-8 bytes) is never stored. The digest recognises a damaged, torn or
// hand-edited file; it is a corruption check, not a protection: anyone with the prefix can forge a
// file, and the prefix of a caller is a setting that the repository holds no value for.
//
// Numbered copies: "<path>.<i>" beside "<path>", i a decimal 32-bit integer. A write in rotation
// goes to the copies after the newest one (wrapping to 0 at the modulo), so a crash during a save
// never touches the last good copy; a read tries the candidates newest first by write time.
//
// Every file is written to a temporary file beside the target ("<target>.tmp-XXXXXX", whose
// extension never parses as a copy index), flushed to the disk and renamed over the target; the
// folder is flushed after the rename. A write first removes the temporary files of its target that
// earlier cut-off writes left, so at most one lies beside each target.
//
// Lengths read back are bounded by the file's size before anything is allocated: a torn or forged
// header gives kTorn, never a large allocation or a read past the end.
//
// Thread rules: no state of its own; calls on different paths may run
// on different threads. Two writers of one base path at once are not supported.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace guarded
{
constexpr size_t kDigestSize = 20;
// Files larger than this are refused as torn without being read.
constexpr uint64_t kMaxFileSize = uint64_t(1) << 30;
// The repairs of write times that lie ahead of the clock: the newest candidate ends this far in
// the past.
constexpr int64_t kOneSecondNs = 1000000000;
constexpr int64_t kOneMinuteNs = 60 * kOneSecondNs;

enum class ReadStatus
{
    kVerified,  // the digest matches; payload holds the data
    kMismatch,  // whole, but the digest differs (another prefix, changed bytes)
    kTorn,      // a length field is missing, negative or runs past the end of the file
    kUnreadable // the file cannot be opened or read
};

struct Candidate
{
    std::string path;
    std::string name;
    int64_t writeTimeNs = 0;
};

// The digest of prefix followed by data.
void ComputeDigest(const uint8_t* prefix, size_t prefixSize, const uint8_t* data, size_t size,
                   uint8_t out[kDigestSize]);

// The decimal integer after the last dot of the file name; -1 without a dot or when the
// extension is not a signed decimal 32-bit integer.
int32_t ParseCopyIndex(std::string_view name);

// The folder part ("." for a bare name) and the file-name part of a path.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// The regular files of the path's folder named like the path's file (letter case ignored; only
// when copiesOnly is false) or like it followed by a dot and a copy index, newest first by write
// time (equal times in descending name order, so of two copies of one save written within one tick
// of the file system's clock the later index counts as the newer). Empty when the folder does not exist.
std::vector<Candidate> ListCandidates(const std::string& path, bool copiesOnly);

// -1 without candidates. With repair and the newest candidate's write time after now, every
// candidate's write time moves back by (newest - now + marginNs) first. The copy index of the
// newest candidate (-1 when it is the bare file).
int32_t FindNewestIndex(const std::string& path, bool repair, int64_t nowNs, int64_t marginNs);

// The targets of one base path: the path itself when copies <= 0 and modulo < 1; otherwise
// copies + 1 numbered copies after the newest (FindNewestIndex with repair), each index the
// previous + 1, or 0 when that is not below modulo.
std::vector<std::string> RotationTargets(const std::string& path, int32_t copies, int32_t modulo,
                                         int64_t nowNs, int64_t marginNs);

// The guarded layout of bytes[0, size): checks the lengths against the size and the digest.
ReadStatus ParseGuarded(const uint8_t* bytes, size_t size, const uint8_t* prefix, size_t prefixSize,
                        std::vector<uint8_t>& payload, std::string& error);
// Reads and checks one file.
ReadStatus ReadGuardedFile(const std::string& path, const uint8_t* prefix, size_t prefixSize,
                           std::vector<uint8_t>& payload, std::string& error);

// Removes "<path>.tmp-XXXXXX" files that cut-off writes of the path left beside it.
void RemoveLeftoverTemporaries(const std::string& path);
// Writes one guarded file through a flushed temporary file renamed over it. False with the
// reason in error; the old file is then as it was.
bool WriteGuardedFile(const std::string& path, const uint8_t digest[kDigestSize], const uint8_t* data,
                      size_t size, std::string& error);

// The payload of the first candidate that verifies, in order: true. A torn or unreadable
// candidate adds its reason to errors and the next is tried; a mismatching one is skipped
// silently.
bool ReadFirstVerified(const std::vector<Candidate>& candidates, const uint8_t* prefix, size_t prefixSize,
                       std::vector<uint8_t>& payload, std::vector<std::string>& errors);

// What a read over the candidates of one or two base paths found.
enum class LatestStatus
{
    kFound,        // payload holds the first verified file's data
    kNoneVerified, // files were tried, none verified
    kNoFile        // there was no candidate at all
};
// Called with the reason of each torn or unreadable file, in the order the files are tried, as
// soon as its pass ends (before the next pass lists its files).
using ReportError = void (*)(void* context, const std::string& error);

// The reads of `SafeFile.Read`: the path's candidates newest first, then the second path's (when
// given). With merge and a second path, the two listings hold numbered copies only and the two
// bare files that exist follow, newest first.
LatestStatus ReadSafeLatest(const std::string& path, const std::string* secondPath, bool merge,
                            const uint8_t* key, size_t keySize, std::vector<uint8_t>& payload,
                            ReportError report, void* context);

// The reads of `FileUtil.ReadGuardedLatest`: the path's files newest first (with its numbered
// copies when useCopies, else the file alone), then the fallback path's; then, with copies, a
// fresh listing of both together, newest first, skipping the files already tried with an unchanged
// write time (so only a file written since the first passes is read again).
LatestStatus ReadGuardedLatest(const std::string& path, const std::string* fallbackPath, bool useCopies,
                               const uint8_t* prefix, size_t prefixSize, std::vector<uint8_t>& payload,
                               ReportError report, void* context);

// Writes data, digested with the prefix, to every target in order; a target that fails adds its
// reason to errors and the next is tried. The number of targets written.
size_t WriteTargets(const std::vector<std::string>& targets, const uint8_t* prefix, size_t prefixSize,
                    const uint8_t* data, size_t size, std::vector<std::string>& errors);

// The binary form of a text-to-text dictionary: a 32-bit count, then for each entry the key and
// the value, each a byte count in 7-bit groups (low group first, the high bit set on all but the
// last) followed by that many UTF-8 bytes.
using StringPairs = std::vector<std::pair<std::string, std::string>>;
void AppendStringPairs(const StringPairs& pairs, std::vector<uint8_t>& out);
// Reads one dictionary from bytes[0, size): true with the pairs in stored order and used set to
// the bytes read. False with the reason when the bytes end early, the count is negative or a
// byte count is longer than five groups or runs past the end; nothing is reserved beyond what
// the size can hold.
bool ReadStringPairs(const uint8_t* bytes, size_t size, StringPairs& pairs, size_t& used, std::string& error);

// Write times in nanoseconds since 1970 (UTC); GetWriteTimeNs answers false when the file
// cannot be read.
bool GetWriteTimeNs(const std::string& path, int64_t& timeNs);
bool SetWriteTimeNs(const std::string& path, int64_t timeNs);
} // namespace guarded
