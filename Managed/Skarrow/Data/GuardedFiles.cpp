// Skarrow.SafeFile and Skarrow.FileUtil (GuardedFiles.decl): the two script faces of the guarded
// file store of Runtime/Files/GuardedFile.h. They differ in their failure rules (SafeFile raises,
// FileUtil.ReadGuarded answers null) and in the margin of the future-time repair (one second,
// one minute).
// The date type before the generated prototypes that return it.
#include "mscorlib/DateTime.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/FileUtil.h"
#include "Skarrow/HashUtil.h"
#include "Skarrow/GuardedFiles.usages.h"
#include "Skarrow/SafeFile.h"
#include "Skarrow/StreamUtil.h"
#include "mscorlib/BinaryReader.h"
#include "mscorlib/BinaryWriter.h"
#include "mscorlib/FileInfo.h"
#include "mscorlib/Stream.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
using qorv::codegen::ArrayLength;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;

// Ticks of 100 ns between 0001-01-01 and 1970-01-01.
constexpr int64_t kEpochTicks = 621355968000000000;
constexpr int32_t kKindUtc = 1;

// The texts of GuardedFiles.decl's constants.
const char SafeFileLogPrefix[] = "SafeFile: ";
const char FileUtilLogPrefix[] = "FileUtil: ";
const std::string FileUtilReadErrorText = "Cannot read guarded file: ";
const char FileUtilNoValidFileText[] = "No guarded file could be verified.";

const char kSafeFileFixedMessage[] =
    "The saved data is damaged or was written with another key; no copy could be verified.";
const char kSafeFileWriteMessage[] = "No copy of the saved data could be written.";

std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string()
                           : qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text));
}

[[noreturn]] void RaiseNamed(const char* space, const char* name, const std::string& message)
{
    qorv::vm::Exception::Raise(
        qorv::vm::Exception::FromNameAndMessage(qorv_defaults.corlib, space, name, message.c_str()));
}

[[noreturn]] void RaiseArgumentNull(const char* parameter)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameter));
}

const uint8_t* BytesOf(QorvArray* array)
{
    return array == nullptr || ArrayLength(array) == 0
               ? nullptr
               : static_cast<const uint8_t*>(qorv::vm::Array::GetFirstElementAddress(array));
}

QorvArray* NewByteArray(const std::vector<uint8_t>& bytes)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(bytes.size()));
    if (!bytes.empty())
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(array), bytes.data(), bytes.size());
    return array;
}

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
    const uint8_t* bytes;
    size_t count;
};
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
    if (count < 0 || int64_t(offset) + count > length)
        RaiseNamed("System", "ArgumentOutOfRangeException", "offset and count lie outside the data.");
    return Range{BytesOf(data) == nullptr ? nullptr : BytesOf(data) + offset, size_t(count)};
}

std::vector<uint8_t> KeyBytes(QorvString* key)
{
    const std::string utf8 = Utf8(key);
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

// Writes one base path's targets; the number written. Failures are logged with the prefix.
size_t WriteBase(const char* prefix, const std::string& path, const std::vector<uint8_t>& key,
                 const uint8_t* data, size_t count, int32_t copies, int32_t modulo, int64_t marginNs)
{
    const std::vector<std::string> targets =
        guarded::RotationTargets(path, copies, modulo, UtcNowNanoseconds(), marginNs);
    std::vector<std::string> errors;
    const size_t written = guarded::WriteTargets(targets, key.data(), key.size(), data, count, errors);
    for (const std::string& error : errors)
        LogPrefixed(prefix, error);
    return written;
}

// The reports of the readers' torn or unreadable files.
void ReportSafeFileError(void*, const std::string& error)
{
    LogPrefixed(SafeFileLogPrefix, error);
}
void ReportFileUtilError(void*, const std::string& error)
{
    LogPrefixed(FileUtilLogPrefix, FileUtilReadErrorText + error);
}

// Reads until count bytes are in buffer[0, count), through the stream's own Read.
void ReadFully(System_IO_Stream_t* stream, QorvArray* buffer, int32_t count)
{
    int32_t offset = 0;
    while (count > 0)
    {
        const int32_t read =
            qorv::codegen::CallVirtual<int32_t>(stream, System_IO_Stream_Read_Slot, buffer, offset, count);
        if (read <= 0)
            RaiseNamed("System.IO", "EndOfStreamException", "Unable to read beyond the end of the stream.");
        offset += read;
        count -= read;
    }
}

// A dictionary read from a forged count reserves no more than this ahead; it still grows to
// every entry the stream really holds.
constexpr int32_t kMostReservedEntries = 1024;
} // namespace

extern "C" QorvArray* Skarrow_HashUtil_ComputeHash(QorvArray* data, const QorvMethod*)
{
    if (data == nullptr)
        RaiseArgumentNull("buffer");
    uint8_t digest[guarded::kDigestSize];
    guarded::ComputeDigest(nullptr, 0, BytesOf(data), size_t(ArrayLength(data)), digest);
    return NewByteArray(std::vector<uint8_t>(digest, digest + guarded::kDigestSize));
}

extern "C" void Skarrow_StreamUtil_ReadFully(System_IO_Stream_t* stream, QorvArray* buffer, int32_t count,
                                             const QorvMethod*)
{
    ReadFully(stream, buffer, count);
}

// --- SafeFile ------------------------------------------------------------------------------------

extern "C" void Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32_String_Int32_Int32(
    QorvString* path, QorvArray* data, QorvString* key, int32_t offset, int32_t count, int32_t copies,
    int32_t modulo, QorvString* secondPath, int32_t secondCopies, int32_t secondModulo, const QorvMethod*)
{
    const Range range = CheckedRange(path, data, offset, count);
    const std::vector<uint8_t> keyBytes = KeyBytes(key);
    size_t written = WriteBase(SafeFileLogPrefix, Utf8(path), keyBytes, range.bytes, range.count, copies,
                               modulo, guarded::kOneSecondNs);
    if (secondPath != nullptr)
        written += WriteBase(SafeFileLogPrefix, Utf8(secondPath), keyBytes, range.bytes, range.count,
                             secondCopies, secondModulo, guarded::kOneSecondNs);
    if (written == 0)
        RaiseNamed("System.IO", "IOException", kSafeFileWriteMessage);
}

extern "C" void Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32(
    QorvString* path, QorvArray* data, QorvString* key, int32_t offset, int32_t count, int32_t copies,
    int32_t modulo, const QorvMethod* method)
{
    Skarrow_SafeFile_Write_String_ByteArray_String_Int32_Int32_Int32_Int32_String_Int32_Int32(
        path, data, key, offset, count, copies, modulo, nullptr, 0, 0, method);
}

extern "C" QorvArray* Skarrow_SafeFile_Read_String_String_String_Boolean(QorvString* path, QorvString* key,
                                                                         QorvString* secondPath, bool merge,
                                                                         const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    const std::vector<uint8_t> keyBytes = KeyBytes(key);
    const std::string second = Utf8(secondPath);
    std::vector<uint8_t> payload;
    switch (guarded::ReadSafeLatest(Utf8(path), secondPath == nullptr ? nullptr : &second, merge,
                                    keyBytes.data(), keyBytes.size(), payload, &ReportSafeFileError, nullptr))
    {
    case guarded::LatestStatus::kFound:
        return NewByteArray(payload);
    case guarded::LatestStatus::kNoneVerified:
        RaiseNamed("System.IO", "IOException", kSafeFileFixedMessage);
    case guarded::LatestStatus::kNoFile:
        break;
    }
    RaiseNamed("System.IO", "FileNotFoundException", "No saved file at '" + Utf8(path) + "'.");
}

extern "C" QorvArray* Skarrow_SafeFile_Read_String_String(QorvString* path, QorvString* key,
                                                          const QorvMethod* method)
{
    return Skarrow_SafeFile_Read_String_String_String_Boolean(path, key, nullptr, false, method);
}

extern "C" int32_t Skarrow_SafeFile_ParseCopyIndex(QorvString* name, const QorvMethod*)
{
    return guarded::ParseCopyIndex(Utf8(qorv::codegen::NullCheck(name)));
}

extern "C" QorvArray* Skarrow_SafeFile_GetCandidates(QorvString* path, bool copiesOnly, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    return NewPathArray(guarded::ListCandidates(Utf8(path), copiesOnly));
}

extern "C" int32_t Skarrow_SafeFile_GetLatestIndex(QorvString* path, bool fixFutureTimes, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    return guarded::FindNewestIndex(Utf8(path), fixFutureTimes, UtcNowNanoseconds(), guarded::kOneSecondNs);
}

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
    case guarded::ReadStatus::kMismatch:
        return nullptr;
    case guarded::ReadStatus::kTorn:
    case guarded::ReadStatus::kUnreadable:
        break;
    }
    LogPrefixed(FileUtilLogPrefix, FileUtilReadErrorText + error);
    return nullptr;
}

extern "C" QorvArray* Skarrow_FileUtil_ReadGuardedLatest(QorvString* path, QorvString* prefix,
                                                         QorvString* fallbackPath, bool useCopies,
                                                         const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    const std::vector<uint8_t> prefixBytes = KeyBytes(prefix);
    const std::string fallback = Utf8(fallbackPath);
    std::vector<uint8_t> payload;
    switch (guarded::ReadGuardedLatest(Utf8(path), fallbackPath == nullptr ? nullptr : &fallback, useCopies,
                                       prefixBytes.data(), prefixBytes.size(), payload, &ReportFileUtilError,
                                       nullptr))
    {
    case guarded::LatestStatus::kFound:
        return NewByteArray(payload);
    case guarded::LatestStatus::kNoneVerified:
        RaiseNamed("System.IO", "IOException", FileUtilNoValidFileText);
    case guarded::LatestStatus::kNoFile:
        break;
    }
    RaiseNamed("System.IO", "FileNotFoundException", "No guarded file at '" + Utf8(path) + "'.");
}

extern "C" void Skarrow_FileUtil_WriteGuarded(QorvString* path, QorvArray* data, int32_t offset,
                                              int32_t count, QorvString* prefix, int32_t copies,
                                              int32_t copyLimit, const QorvMethod*)
{
    const Range range = CheckedRange(path, data, offset, count);
    const int32_t modulo = copies <= 0 ? 0 : copyLimit;
    if (WriteBase(FileUtilLogPrefix, Utf8(path), KeyBytes(prefix), range.bytes, range.count, copies, modulo,
                  guarded::kOneMinuteNs) == 0)
        RaiseNamed("System.IO", "IOException", "No guarded file could be written at '" + Utf8(path) + "'.");
}

extern "C" QorvArray* Skarrow_FileUtil_GetCopies(QorvString* path, bool copiesOnly, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FileUtil_GetCopies);
    if (path == nullptr)
        RaiseArgumentNull("path");
    const std::vector<guarded::Candidate> candidates = guarded::ListCandidates(Utf8(path), copiesOnly);
    QorvClass* entryClass = QORV_CLASS("System.IO.FileInfo");
    QorvArray* entries = qorv::codegen::NewArray(entryClass, int32_t(candidates.size()));
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        auto* entry = qorv::codegen::New<System_IO_FileInfo_t>(entryClass);
        System_IO_FileInfo_ctor(entry, qorv::vm::String::New(candidates[i].path.c_str()), nullptr);
        qorv::codegen::ArrayElement<System_IO_FileInfo_t*>(entries, int32_t(i)) = entry;
    }
    return entries;
}

extern "C" int32_t Skarrow_FileUtil_ParseCopyIndex(QorvString* name, const QorvMethod*)
{
    return guarded::ParseCopyIndex(Utf8(qorv::codegen::NullCheck(name)));
}

extern "C" int32_t Skarrow_FileUtil_FindNewestIndex(QorvString* path, bool repairFuture, const QorvMethod*)
{
    if (path == nullptr)
        RaiseArgumentNull("path");
    return guarded::FindNewestIndex(Utf8(path), repairFuture, UtcNowNanoseconds(), guarded::kOneMinuteNs);
}

extern "C" void Skarrow_FileUtil_ReadFully(System_IO_Stream_t* stream, QorvArray* buffer, int32_t count,
                                           const QorvMethod*)
{
    ReadFully(stream, buffer, count);
}

extern "C" System_DateTime_t Skarrow_FileUtil_GetLastWriteTimeUtc(System_IO_FileInfo_t* file,
                                                                  const QorvMethod*)
{
    return System_IO_FileInfo_get_LastWriteTimeUtc(qorv::codegen::NullCheck(file), nullptr);
}

extern "C" void Skarrow_FileUtil_SetLastWriteTimeUtc(System_IO_FileInfo_t* file, System_DateTime_t time,
                                                     const QorvMethod*)
{
    System_IO_FileInfo_set_LastWriteTimeUtc(qorv::codegen::NullCheck(file), time, nullptr);
}

extern "C" int32_t Skarrow_FileUtil_CompareNewestFirst(System_IO_FileInfo_t* a, System_IO_FileInfo_t* b,
                                                       const QorvMethod*)
{
    const int64_t timeA = System_IO_FileInfo_get_LastWriteTimeUtc(qorv::codegen::NullCheck(a), nullptr).ticks;
    const int64_t timeB = System_IO_FileInfo_get_LastWriteTimeUtc(qorv::codegen::NullCheck(b), nullptr).ticks;
    return timeB < timeA ? -1 : timeB > timeA ? 1 : 0;
}

extern "C" bool Skarrow_FileUtil_IsPresent(System_IO_FileInfo_t* file, const QorvMethod*)
{
    return System_IO_FileInfo_get_Exists(qorv::codegen::NullCheck(file), nullptr);
}

extern "C" void Skarrow_FileUtil_LogError(QorvString* message, const QorvMethod*)
{
    LogPrefixed(FileUtilLogPrefix, Utf8(message));
}

extern "C" void Skarrow_FileUtil_WriteStringDictionary(System_IO_BinaryWriter_t* writer, TextMap* entries,
                                                       const QorvMethod*)
{
    if (writer == nullptr)
        RaiseArgumentNull("writer");
    if (entries == nullptr)
        RaiseArgumentNull("entries");
    // The entries are copied first: the writer's calls may run script code that changes the map.
    // The array keeps the texts reachable for the collector while they are written.
    QorvArray* texts = qorv::codegen::NewArray(qorv_defaults.stringClass, 2 * TextMapOps::Count(entries));
    int32_t used = 0;
    TextMapOps::ForEach(entries,
                        [&](QorvString* key, QorvString* value)
                        {
                            qorv::codegen::ArrayElement<QorvString*>(texts, used++) = key;
                            qorv::codegen::ArrayElement<QorvString*>(texts, used++) = value;
                        });
    qorv::codegen::CallVirtual<void>(writer, System_IO_BinaryWriter_Write_Int32_Slot, used / 2);
    for (int32_t i = 0; i < used; ++i)
        qorv::codegen::CallVirtual<void>(writer, System_IO_BinaryWriter_Write_String_Slot,
                                         qorv::codegen::ArrayElement<QorvString*>(texts, i));
}

extern "C" TextMap* Skarrow_FileUtil_ReadStringDictionary(System_IO_BinaryReader_t* reader,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FileUtil_ReadStringDictionary);
    if (reader == nullptr)
        RaiseArgumentNull("reader");
    const int32_t count = qorv::codegen::CallVirtual<int32_t>(reader, System_IO_BinaryReader_ReadInt32_Slot);
    if (count < 0)
        RaiseNamed("System", "ArgumentOutOfRangeException", "The dictionary's entry count is negative.");
    TextMap* entries =
        TextMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                        std::min(count, kMostReservedEntries), nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* key =
            qorv::codegen::CallVirtual<QorvString*>(reader, System_IO_BinaryReader_ReadString_Slot);
        QorvString* value =
            qorv::codegen::CallVirtual<QorvString*>(reader, System_IO_BinaryReader_ReadString_Slot);
        TextMapOps::Set(entries, key, value);
    }
    return entries;
}
