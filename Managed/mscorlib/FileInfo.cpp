// System.IO.FileInfo (FileInfo.decl): a file's entry, asking the OS file layer on every read.
#include <cstdint>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Managed/mscorlib/Internal/StreamSupport.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/FileInfo.h"
#include "mscorlib/FileInfo.usages.h"
#include "mscorlib/FileStream.h"

namespace
{
using Info = System_IO_FileInfo_t;

// DateTime ticks of 1601-01-01 00:00:00, where file times start.
constexpr int64_t kFileTimeOriginTicks = 504911232000000000LL;
// The DateTimeKind.Utc value, stored beside the ticks so that later conversions take them as UTC.
constexpr int32_t kKindUtc = 1;

// Reads `length` units rather than stopping at a terminator. The text is dereferenced unchecked,
// so it must not be null.
std::string Utf8(QorvString* text)
{
    return qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* NewText(const std::string& utf8)
{
    return qorv::vm::String::NewLen(utf8.data(), uint32_t(utf8.size()));
}

// Returns what follows the last slash: "/data/a.txt" gives "a.txt", a path without a slash comes
// back whole, and "/" gives an empty name.
std::string NameOf(const std::string& fullPath)
{
    const size_t slash = fullPath.rfind('/');
    return slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
}

// True only for an entry that can be read and is no directory. The error code is dropped, so a
// false result doesn't tell the reasons apart.
bool Stat(Info* self, qorv::os::QorvFileStat& stat)
{
    int32_t error = 0;
    // The order matters: callers pass `stat` uninitialised, so its attributes may be read only
    // after the call has succeeded.
    return qorv::os::File::GetFileStat(Utf8(self->fullPath), &stat, &error) &&
           (stat.attributes & qorv::os::kFileAttributeDirectory) == 0;
}

[[noreturn]] void RaiseMissing(Info* self)
{
    qorv::corlib::RaiseNamedException("System.IO", "FileNotFoundException",
                                      "Could not find file '" + Utf8(self->fullPath) + "'.");
}
} // namespace

extern "C" void System_IO_FileInfo_ctor(Info* self, QorvString* fileName, const QorvMethod*)
{
    if (fileName == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("fileName"));
    if (fileName->length == 0)
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetArgumentException("fileName", "The path is empty."));
    // With an error_code, a failed look-up of the current directory is reported here instead of
    // thrown as a C++ filesystem_error.
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(Utf8(fileName), error);
    // The path then stays as given and may be relative, which is why the getters below also handle
    // a path with no slash.
    if (error)
        path = Utf8(fileName);
    // Normalising works on the text alone, without resolving links: "/data/./x/../a.txt" becomes
    // "/data/a.txt".
    std::string full = path.lexically_normal().string();
    // A trailing slash would make the name empty; "/data/logs/" becomes "/data/logs". The size
    // test keeps the root "/" whole.
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    self->originalPath = fileName;
    self->fullPath = NewText(full);
}

extern "C" QorvString* System_IO_FileInfo_get_FullName(Info* self, const QorvMethod*)
{
    return self->fullPath;
}

extern "C" QorvString* System_IO_FileInfo_get_Name(Info* self, const QorvMethod*)
{
    return NewText(NameOf(Utf8(self->fullPath)));
}

extern "C" QorvString* System_IO_FileInfo_get_DirectoryName(Info* self, const QorvMethod*)
{
    const std::string full = Utf8(self->fullPath);
    const size_t slash = full.rfind('/');
    if (slash == std::string::npos)
        return NewText("");
    // A slash at position 0 is itself the directory: "/a.txt" gives "/", where substr(0, 0) would
    // give nothing. "/data/a.txt" gives "/data".
    return NewText(slash == 0 ? "/" : full.substr(0, slash));
}

extern "C" QorvString* System_IO_FileInfo_get_Extension(Info* self, const QorvMethod*)
{
    // Only the name is searched, so the dot in "/v1.2/readme" isn't taken for the start of an
    // extension.
    const std::string name = NameOf(Utf8(self->fullPath));
    const size_t dot = name.rfind('.');
    // A final dot counts as no extension: "name." gives "", while "a.tar.gz" gives ".gz", dot
    // included.
    if (dot == std::string::npos || dot + 1 == name.size())
        return NewText("");
    return NewText(name.substr(dot));
}

extern "C" bool System_IO_FileInfo_get_Exists(Info* self, const QorvMethod*)
{
    qorv::os::QorvFileStat stat;
    return Stat(self, stat);
}

extern "C" int64_t System_IO_FileInfo_get_Length(Info* self, const QorvMethod*)
{
    qorv::os::QorvFileStat stat;
    // Unlike Exists, which answers false, a missing file or a directory raises here.
    if (!Stat(self, stat))
        RaiseMissing(self);
    return stat.length;
}

extern "C" System_DateTime_t System_IO_FileInfo_get_LastWriteTimeUtc(Info* self, const QorvMethod*)
{
    qorv::os::QorvFileStat stat;
    System_DateTime_t time{};
    // Both counts are in 100 ns ticks, so adding the origin converts them: a file time of
    // 10,000,000 is 1601-01-01 00:00:01. A missing file yields the origin itself and raises
    // nothing.
    time.ticks = kFileTimeOriginTicks + (Stat(self, stat) ? stat.lastWriteTime : 0);
    time.kind = kKindUtc;
    return time;
}

extern "C" void System_IO_FileInfo_set_LastWriteTimeUtc(Info* self, System_DateTime_t value,
                                                        const QorvMethod*)
{
    qorv::os::QorvFileStat stat;
    // Checked first, so a missing file is reported even when the time is out of range too.
    if (!Stat(self, stat))
        RaiseMissing(self);
    const System_DateTime_t utc = System_DateTime_ToUniversalTime(&value, nullptr);
    // Tested after the conversion, since the shift to UTC can move a time across the origin. It
    // keeps the difference passed to SetFileTime from going negative.
    if (utc.ticks < kFileTimeOriginTicks)
        qorv::corlib::RaiseArgumentOutOfRange("value", "The time lies before 1601-01-01.");
    int32_t error = 0;
    qorv::os::QorvFileHandle* handle =
        qorv::os::File::Open(Utf8(self->fullPath), qorv::os::kFileModeOpen, qorv::os::kFileAccessWrite,
                             qorv::os::kFileShareReadWrite, 0, &error);
    if (handle == nullptr || handle == qorv::os::File::InvalidHandle())
        RaiseMissing(self);
    const bool set = qorv::os::File::SetFileTime(handle, -1, -1, utc.ticks - kFileTimeOriginTicks, &error);
    // The handle is closed before the result is tested, because the raise below doesn't return and
    // would leave it open. A failure to close is ignored.
    int32_t closeError = 0;
    qorv::os::File::Close(handle, &closeError);
    if (!set)
        qorv::corlib::RaiseNamedException("System.IO", "IOException",
                                          "Cannot set the write time of '" + Utf8(self->fullPath) + "'.");
}

extern "C" void System_IO_FileInfo_Delete(Info* self, const QorvMethod*)
{
    int32_t error = 0;
    // Deleting a file that is already gone, or whose directory is, counts as done; other errors
    // raise.
    if (!qorv::os::File::DeleteFile(Utf8(self->fullPath), &error) &&
        error != qorv::os::ERROR_FILE_NOT_FOUND && error != qorv::os::ERROR_PATH_NOT_FOUND)
        qorv::corlib::RaiseNamedException("System.IO", "IOException",
                                          "Cannot delete '" + Utf8(self->fullPath) + "' (error " +
                                              std::to_string(error) + ").");
}

extern "C" System_IO_FileStream_t* System_IO_FileInfo_OpenRead(Info* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_IO_FileInfo_OpenRead);
    // New is followed by an explicit constructor call. No Stat comes first, so a missing file is
    // left to that constructor.
    auto* stream = qorv::codegen::New<System_IO_FileStream_t>(QORV_CLASS("System.IO.FileStream"));
    System_IO_FileStream_ctor_String_System_IO_FileMode_System_IO_FileAccess_System_IO_FileShare(
        stream, self->fullPath, qorv::os::kFileModeOpen, qorv::os::kFileAccessRead, qorv::os::kFileShareRead,
        nullptr);
    return stream;
}

extern "C" QorvString* System_IO_FileInfo_ToString(Info* self, const QorvMethod*)
{
    // The path as the caller wrote it, so "a.txt" stays "a.txt" while FullName gives the absolute
    // form.
    return self->originalPath;
}
