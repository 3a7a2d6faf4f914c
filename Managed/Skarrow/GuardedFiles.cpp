// Skarrow.SafeFile and Skarrow.FileUtil (GuardedFiles.decl): the two script faces of the guarded
// file store of Runtime/Files/GuardedFile.h. They differ in their failure rules (SafeFile raises,
// FileUtil.ReadGuarded answers null) and in the margin of the future-time repair (one second,
// one minute).
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/GameLogCalls.h"
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/FileUtil.h"
#include "Skarrow/HashUtil.h"
#include "Skarrow/GuardedFiles.usages.h"
#include "Skarrow/SafeFile.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
using qorv::codegen::ArrayLength;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;

// Ticks of 100 ns between 0001-01-01 and 1970-01-01.
constexpr int64_t kEpochTicks = 621355968000000000;
// Stored in the kind field of the date that GetLastWriteTimeUtc returns, so that script code reads
// its ticks as UTC.
constexpr int32_t kKindUtc = 1;

// The texts of GuardedFiles.decl's constants.
const char SafeFileLogPrefix[] = "SafeFile: ";
const char FileUtilLogPrefix[] = "FileUtil: ";
const std::string FileUtilReadErrorText = "Cannot read guarded file: ";
const char FileUtilNoValidFileText[] = "No guarded file could be verified.";

// Raised by SafeFile's read when at least one file was listed but none of them verified; when no
// file was listed it raises FileNotFoundException instead.
const char kSafeFileFixedMessage[] =
    "The saved data is damaged or was written with another key; no copy could be verified.";
const char kSafeFileWriteMessage[] = "No copy of the saved data could be written.";

// A null string becomes an empty one, so a caller that must tell null from empty has to test the
// pointer first. The error texts below rely on this when they print a path that may be null.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string()
                           : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
}

// Never returns, so a function with a result may end on a call to it without a return statement.
// The message travels as a C string and would end at an embedded zero character.
[[noreturn]] void RaiseNamed(const char* space, const char* name, const std::string& message)
{
    qorv::vm::Exception::Raise(
        qorv::vm::Exception::FromNameAndMessage(qorv_defaults.corlib, space, name, message.c_str()));
}

[[noreturn]] void RaiseArgumentNull(const char* parameter)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameter));
}

// Borrows the array's own storage without copying. Null and empty arrays both give nullptr, so
// callers take the size separately.
const uint8_t* BytesOf(QorvArray* array)
{
    return array == nullptr || ArrayLength(array) == 0
               ? nullptr
               : static_cast<const uint8_t*>(qorv::vm::Array::GetFirstElementAddress(array));
}

// Copies the bytes into a new script array. An empty payload gives an array of length 0, not null,
// which matters because TryReadFile and ReadGuarded answer null for a mismatch.
QorvArray* NewByteArray(const std::vector<uint8_t>& bytes)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!bytes.empty())
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(array), bytes.data(), bytes.size());
    return array;
}

// Keeps the order of the candidates and hands out their paths only; names and write times stay
// behind.
QorvArray* NewPathArray(const std::vector<guarded::Candidate>& candidates)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, int32_t(candidates.size()));
    for (size_t i = 0; i < candidates.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) =
            qorv::vm::String::New(candidates[i].path.c_str());
    return array;
}

void LogPrefixed(const char* prefix, const std::string& text)
{
    const std::string message = prefix + text;
    GAME_LOG_ERROR(qorv::vm::String::New(message.c_str()), nullptr);
}

// The checked range of data that a write stores; raises before any file is touched.
struct Range
{
    // Points into the caller's array, already moved on by the offset; null when that array is
    // empty. It is valid only as long as the array is.
    const uint8_t* bytes;
    size_t count;
};
// A count of -1 means everything from offset to the end: with 10 bytes and offset 4 it becomes 6.
// With offset 12 it becomes -2, which the range check then refuses. The null check on data has to
// come before its length is read.
Range CheckedRange(QorvString* path, QorvArray* data, int32_t offset, int32_t count)
{
    if (data == nullptr)
        RaiseArgumentNull("data");
    if (path == nullptr)
        RaiseArgumentNull("path");
    if (offset < 0)
        RaiseNamed("System", "ArgumentOutOfRangeException", "offset must not be negative.");
    const int32_t length = ArrayLength(data);
    if (count == -1)
        count = offset > 0 ? length - offset : length;
    // The sum is taken in 64 bits, because offset 2147483647 plus count 1 would overflow 32 bits
    // and could slip past the comparison. Offset equal to the length with count 0 passes and
    // stores an empty payload.
    if (count < 0 || int64_t(offset) + count > length)
        RaiseNamed("System", "ArgumentOutOfRangeException", "offset and count lie outside the data.");
    // Only an empty array gives null here, and for it the check above leaves just offset 0 and
    // count 0, so no offset is lost by skipping the addition.
    return Range{BytesOf(data) == nullptr ? nullptr : BytesOf(data) + offset, size_t(count)};
}

// The key is the UTF-8 form of the script string. A null key and an empty key both give zero bytes
// and so stand for the same key.
std::vector<uint8_t> KeyBytes(QorvString* key)
{
    const std::string utf8 = Utf8(key);
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

// Writes one base path's targets; the number written. Failures are logged with the prefix.
size_t WriteBase(const char* prefix, const std::string& path, const std::vector<uint8_t>& key,
                 const uint8_t* data, size_t count, int32_t copies, int32_t modulo, int64_t marginNs)
{
    // The clock is read once for each base, so all targets of one base are chosen against the same
    // moment.
    const std::vector<std::string> targets =
        guarded::RotationTargets(path, copies, modulo, UtcNowNanoseconds(), marginNs);
    std::vector<std::string> errors;
    // Errors are logged even when other targets succeeded. A partial failure therefore shows only
    // in the log, while the caller sees a smaller count.
    const size_t written = guarded::WriteTargets(targets, key.data(), key.size(), data, count, errors);
    for (const std::string& error : errors)
        LogPrefixed(prefix, error);
    return written;
}
} // namespace

// Uses the digest routine of the guarded store with an empty first range (null, 0), so only the
// data counts. An empty array is accepted and is hashed as zero bytes; the result has kDigestSize
// bytes.
extern "C" QorvArray* Skarrow_HashUtil_ComputeHash(QorvArray* data, const QorvMethod*)
{
    if (data == nullptr)
        RaiseArgumentNull("buffer");
    uint8_t digest[guarded::kDigestSize];
    guarded::ComputeDigest(nullptr, 0, BytesOf(data), size_t(ArrayLength(data)), digest);
    return NewByteArray(std::vector<uint8_t>(digest, digest + guarded::kDigestSize));
}

// --- SafeFile ------------------------------------------------------------------------------------

extern "C" void Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32_String_Int32_Int32(
    QorvString* path, QorvArray* data, QorvString* key, int32_t offset, int32_t count, int32_t copies,
    int32_t modulo, QorvString* secondPath, int32_t secondCopies, int32_t secondModulo, const QorvMethod*)
{
    // Both bases store this one checked range under the same key, so the arguments are checked
    // once, ahead of the first write.
    const Range range = CheckedRange(path, data, offset, count);
    const std::vector<uint8_t> keyBytes = KeyBytes(key);
    size_t written = WriteBase(SafeFileLogPrefix, Utf8(path), keyBytes, range.bytes, range.count, copies,
                               modulo, guarded::kOneSecondNs);
    // The second base is written whatever happened to the first, so it can still save the data
    // when the first fails.
    if (secondPath != nullptr)
        written += WriteBase(SafeFileLogPrefix, Utf8(secondPath), keyBytes, range.bytes, range.count,
                             secondCopies, secondModulo, guarded::kOneSecondNs);
    // One written file on either base is enough: 0 from the first and 1 from the second is a
    // success. Only a sum of 0 raises.
    if (written == 0)
        RaiseNamed("System.IO", "IOException", kSafeFileWriteMessage);
}

// The form with one base. A null second path makes the full form skip its second write, so the two
// zeros are never used.
extern "C" void Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(
    QorvString* path, QorvArray* data, QorvString* key, int32_t offset, int32_t count, int32_t copies,
    int32_t modulo, const QorvMethod* method)
{
    Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32_String_Int32_Int32(
        path, data, key, offset, count, copies, modulo, nullptr, 0, 0, method);
}

// Builds a list of passes and returns the first payload that verifies: the files of path, then
// those of secondPath, then, when merging, the two bare files. A later pass is read only when the
// earlier ones gave nothing, so a valid file under path wins over a newer one under secondPath.
extern "C" QorvArray* Skarrow_SafeFile_Read_String_String_String_Boolean(QorvString* path, QorvString* key,
                                                                         QorvString* secondPath, bool merge,
                                                                         const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    const std::vector<uint8_t> keyBytes = KeyBytes(key);
    // Merging needs two bases. Without a second path the flag must fall back to false, because the
    // listing would then leave out the bare file and no later pass would bring it in.
    merge = merge && secondPath != nullptr;
    std::vector<std::vector<guarded::Candidate>> passes;
    passes.push_back(guarded::ListCandidates(Utf8(path), merge));
    if (secondPath != nullptr)
        passes.push_back(guarded::ListCandidates(Utf8(secondPath), merge));
    if (merge)
    {
        // The two bare base files after the numbered copies, newest first.
        std::vector<guarded::Candidate> bare;
        for (QorvString* base : {path, secondPath})
        {
            guarded::Candidate candidate;
            candidate.path = Utf8(base);
            candidate.name = guarded::FileNameOf(candidate.path);
            // A base file whose write time cannot be read is left out, so it does not count as
            // tried below either.
            if (guarded::GetWriteTimeNs(candidate.path, candidate.writeTimeNs))
                bare.push_back(candidate);
        }
        // Strictly newer is needed for the swap, so with equal times the file of path stays in
        // front. With times 100 for path and 200 for secondPath, the second is read first.
        if (bare.size() == 2 && bare[1].writeTimeNs > bare[0].writeTimeNs)
            std::swap(bare[0], bare[1]);
        passes.push_back(bare);
    }
    // Counts the files listed over all passes; it decides at the end between a damaged store and a
    // store that is not there.
    size_t tried = 0;
    std::vector<uint8_t> payload;
    for (const std::vector<guarded::Candidate>& pass : passes)
    {
        tried += pass.size();
        std::vector<std::string> errors;
        const bool found =
            guarded::ReadFirstVerified(pass, keyBytes.data(), keyBytes.size(), payload, errors);
        // Logged before the result is looked at, so a damaged newer copy is reported even when an
        // older one supplies the data.
        for (const std::string& error : errors)
            LogPrefixed(SafeFileLogPrefix, error);
        if (found)
            return NewByteArray(payload);
    }
    // Files existed but none verified. Callers can treat this apart from the FileNotFoundException
    // below, which means that there was nothing to read.
    if (tried > 0)
        RaiseNamed("System.IO", "IOException", kSafeFileFixedMessage);
    RaiseNamed("System.IO", "FileNotFoundException", "No saved file at '" + Utf8(path) + "'.");
}

// The form with one base: a null second path leaves a single pass over the files of path.
extern "C" QorvArray* Skarrow_SafeFile_Read_String_String(QorvString* path, QorvString* key,
                                                          const QorvMethod* method)
{
    return Skarrow_SafeFile_Read_String_String_String_Boolean(path, key, nullptr, false, method);
}

extern "C" int32_t Skarrow_SafeFile_ParseCopyIndex(QorvString* name, const QorvMethod*)
{
    return guarded::ParseCopyIndex(Utf8(qorv::codegen::NullCheck(name)));
}

// Gives the same listing that the read methods go through for one base, so a script can look at
// the candidates without reading them.
extern "C" QorvArray* Skarrow_SafeFile_GetCandidates(QorvString* path, bool copiesOnly, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    return NewPathArray(guarded::ListCandidates(Utf8(path), copiesOnly));
}

// The present time and the one-second margin go along for the repair that fixFutureTimes asks for;
// FileUtil's counterpart passes one minute.
extern "C" int32_t Skarrow_SafeFile_GetLatestIndex(QorvString* path, bool fixFutureTimes, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    return guarded::FindNewestIndex(Utf8(path), fixFutureTimes, UtcNowNanoseconds(), guarded::kOneSecondNs);
}

// Reads exactly one file, with no search for copies, and takes the key as raw bytes rather than as
// text. There are three outcomes: the payload, null when the file does not match the key, and an
// IOException when it is torn or unreadable.
extern "C" QorvArray* Skarrow_SafeFile_TryReadFile(QorvString* path, QorvArray* keyBytes, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    std::vector<uint8_t> payload;
    std::string error;
    const size_t keySize = keyBytes == nullptr ? 0 : size_t(ArrayLength(keyBytes));
    switch (guarded::ReadGuardedFile(Utf8(path), BytesOf(keyBytes), keySize, payload, error))
    {
    case guarded::ReadStatus::kVerified:
        return NewByteArray(payload);
    case guarded::ReadStatus::kMismatch:
        return nullptr;
    // Both states leave the switch and share the raise below, which carries the error text filled
    // in by the reader. Without a default label a compiler can warn when a status is added.
    case guarded::ReadStatus::kTorn:
    case guarded::ReadStatus::kUnreadable:
        break;
    }
    RaiseNamed("System.IO", "IOException", error);
}

extern "C" void Skarrow_SafeFile_LogError(QorvString* text, const QorvMethod*)
{
    LogPrefixed(SafeFileLogPrefix, Utf8(text));
}

// --- FileUtil ------------------------------------------------------------------------------------

extern "C" QorvArray* Skarrow_FileUtil_ReadGuarded(QorvString* path, QorvArray* prefix, const QorvMethod*)
{
    // A null path is logged and answered with null here, whereas the other reading methods raise
    // for it.
    if (path == nullptr)
    {
        LogPrefixed(FileUtilLogPrefix, std::string(FileUtilReadErrorText) + "the path is null");
        return nullptr;
    }
    std::vector<uint8_t> payload;
    std::string error;
    const size_t prefixSize = prefix == nullptr ? 0 : size_t(ArrayLength(prefix));
    switch (guarded::ReadGuardedFile(Utf8(path), BytesOf(prefix), prefixSize, payload, error))
    {
    case guarded::ReadStatus::kVerified:
        return NewByteArray(payload);
    // A mismatch returns null without a log line, while a torn or unreadable file is logged first.
    // The null result alone does not tell the caller which of them happened.
    case guarded::ReadStatus::kMismatch:
        return nullptr;
    case guarded::ReadStatus::kTorn:
    case guarded::ReadStatus::kUnreadable:
        break;
    }
    LogPrefixed(FileUtilLogPrefix, FileUtilReadErrorText + error);
    return nullptr;
}

// Unlike ReadGuarded this one raises when nothing verifies. The files of path are read first, and
// those of fallbackPath only when none of the first verified.
extern "C" QorvArray* Skarrow_FileUtil_ReadGuardedLatest(QorvString* path, QorvString* prefix,
                                                         QorvString* fallbackPath, bool useCopies,
                                                         const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    const std::vector<uint8_t> prefixBytes = KeyBytes(prefix);
    // Gives the files of one base: the full candidate listing with useCopies, otherwise a list
    // with just the bare file. If that file's write time cannot be read the list is empty, so a
    // missing file ends in FileNotFoundException and not in IOException.
    auto filesOf = [useCopies](const std::string& base)
    {
        if (useCopies)
            return guarded::ListCandidates(base, false);
        std::vector<guarded::Candidate> files;
        guarded::Candidate candidate;
        candidate.path = base;
        candidate.name = guarded::FileNameOf(base);
        if (guarded::GetWriteTimeNs(base, candidate.writeTimeNs))
            files.push_back(candidate);
        return files;
    };
    size_t tried = 0;
    std::vector<std::vector<guarded::Candidate>> passes{filesOf(Utf8(path))};
    if (fallbackPath != nullptr)
        passes.push_back(filesOf(Utf8(fallbackPath)));
    std::vector<uint8_t> payload;
    for (const std::vector<guarded::Candidate>& pass : passes)
    {
        tried += pass.size();
        std::vector<std::string> errors;
        const bool found =
            guarded::ReadFirstVerified(pass, prefixBytes.data(), prefixBytes.size(), payload, errors);
        for (const std::string& error : errors)
            LogPrefixed(FileUtilLogPrefix, FileUtilReadErrorText + error);
        if (found)
            return NewByteArray(payload);
    }
    // The same split as in SafeFile: files that were listed but not verified raise IOException,
    // and an empty listing raises FileNotFoundException.
    if (tried > 0)
        RaiseNamed("System.IO", "IOException", FileUtilNoValidFileText);
    RaiseNamed("System.IO", "FileNotFoundException", "No guarded file at '" + Utf8(path) + "'.");
}

extern "C" void Skarrow_FileUtil_WriteGuarded(QorvString* path, QorvArray* data, int32_t offset,
                                              int32_t count, QorvString* prefix, int32_t copies,
                                              int32_t copyLimit, const QorvMethod*)
{
    const Range range = CheckedRange(path, data, offset, count);
    // Without copies the limit has no meaning, so it is replaced by 0: copies 0 with copyLimit 5
    // passes modulo 0, and copies 3 with copyLimit 5 passes 5.
    const int32_t modulo = copies <= 0 ? 0 : copyLimit;
    // Raises only when no target at all was written; single failures have been logged by
    // WriteBase. A null path never gets this far, since CheckedRange has raised for it.
    if (WriteBase(FileUtilLogPrefix, Utf8(path), KeyBytes(prefix), range.bytes, range.count, copies, modulo,
                  guarded::kOneMinuteNs) == 0)
        RaiseNamed("System.IO", "IOException", "No guarded file could be written at '" + Utf8(path) + "'.");
}

extern "C" QorvArray* Skarrow_FileUtil_GetCopies(QorvString* path, bool copiesOnly, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    return NewPathArray(guarded::ListCandidates(Utf8(path), copiesOnly));
}

// Both script classes use the same parser, so a copy's name gives the same index through either.
extern "C" int32_t Skarrow_FileUtil_ParseCopyIndex(QorvString* name, const QorvMethod*)
{
    return guarded::ParseCopyIndex(Utf8(qorv::codegen::NullCheck(name)));
}

// Differs from SafeFile's GetLatestIndex only in the margin it passes, one minute instead of one
// second.
extern "C" int32_t Skarrow_FileUtil_FindNewestIndex(QorvString* path, bool repairFuture, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    return guarded::FindNewestIndex(Utf8(path), repairFuture, UtcNowNanoseconds(), guarded::kOneMinuteNs);
}

extern "C" System_DateTime_t Skarrow_FileUtil_GetLastWriteTimeUtc(QorvString* path, const QorvMethod*)
{
    int64_t timeNs = 0;
    // The null test must come first, since Utf8 would turn a null path into an empty one. The
    // message then shows an empty path between the quotes.
    if (path == nullptr || !guarded::GetWriteTimeNs(Utf8(path), timeNs))
        RaiseNamed("System.IO", "FileNotFoundException", "No file at '" + Utf8(path) + "'.");
    System_DateTime_t time{};
    // Nanoseconds since 1970 become ticks of 100 ns since year 1: one second, 1000000000 ns, adds
    // 10000000 ticks. The division drops what is below one tick, so 250 ns count as 2 ticks.
    time.ticks = kEpochTicks + timeNs / 100;
    time.kind = kKindUtc;
    return time;
}

extern "C" void Skarrow_FileUtil_SetLastWriteTimeUtc(QorvString* path, System_DateTime_t time,
                                                     const QorvMethod*)
{
    // The reverse of the conversion in GetLastWriteTimeUtc: 10000000 ticks past the epoch become
    // 1000000000 ns. The kind field is not read, so the ticks are taken as UTC.
    if (path == nullptr || !guarded::SetWriteTimeNs(Utf8(path), (time.ticks - kEpochTicks) * 100))
        RaiseNamed("System.IO", "FileNotFoundException", "No file at '" + Utf8(path) + "'.");
}

// A file counts as present when its write time can be read; the time itself is dropped. A null
// path answers false and does not raise.
extern "C" bool Skarrow_FileUtil_IsPresent(QorvString* path, const QorvMethod*)
{
    int64_t timeNs = 0;
    return path != nullptr && guarded::GetWriteTimeNs(Utf8(path), timeNs);
}

extern "C" void Skarrow_FileUtil_LogError(QorvString* message, const QorvMethod*)
{
    LogPrefixed(FileUtilLogPrefix, Utf8(message));
}

// Copies the entries into UTF-8 pairs and serializes them into a new byte array, the form that
// ReadStringDictionary takes back. The pairs keep the order in which the dictionary is walked.
extern "C" QorvArray* Skarrow_FileUtil_WriteStringDictionary(TextMap* entries, const QorvMethod*)
{
    if (entries == nullptr)
        RaiseArgumentNull("entries");
    guarded::StringPairs pairs;
    TextMapOps::ForEach(entries,
                        [&pairs](QorvString* key, QorvString* value)
                        {
                            // Raises from inside the walk, before any byte is produced, so a null
                            // entry never leads to a partial result.
                            if (key == nullptr || value == nullptr)
                                RaiseArgumentNull("value");
                            pairs.emplace_back(Utf8(key), Utf8(value));
                        });
    std::vector<uint8_t> bytes;
    guarded::AppendStringPairs(pairs, bytes);
    return NewByteArray(bytes);
}

extern "C" TextMap* Skarrow_FileUtil_ReadStringDictionary(QorvArray* data, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FileUtil_ReadStringDictionary);
    if (data == nullptr)
        RaiseArgumentNull("data");
    guarded::StringPairs pairs;
    size_t used = 0;
    std::string error;
    // The dictionary is created only after all pairs have been read, so bad data raises without
    // leaving a half-filled one.
    if (!guarded::ReadStringPairs(BytesOf(data), size_t(ArrayLength(data)), pairs, used, error))
        RaiseNamed("System.IO", "EndOfStreamException", "Cannot read the dictionary: " + error);
    TextMap* entries =
        TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                        int32_t(pairs.size()), nullptr);
    // The strings are built from pointer and length, so zero characters inside a key or value
    // survive, which they would not as C strings.
    for (const auto& [key, value] : pairs)
        TextMapOps::Set(entries, qorv::vm::String::NewLen(key.data(), uint32_t(key.size())),
                        qorv::vm::String::NewLen(value.data(), uint32_t(value.size())));
    return entries;
}
