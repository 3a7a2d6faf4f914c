// System.IO.FileIO: file, directory and console input and output over the OS file layer. Paths
// arrive as strings and go to the layer as UTF-8; byte ranges are checked against their arrays
// before the layer sees them; every failure is a Win32 code in the error out parameter.
#include <cstddef>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/Directory.h"
#include "Libraries/libqorv/os/File.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::IO::FileIO
{

namespace
{

// The core library's System.IO.FileStat, field for field.
struct FileStatValue
{
    QorvString* name;
    int32_t attributes;
    int64_t length;
    int64_t creationTime;
    int64_t lastAccessTime;
    int64_t lastWriteTime;
};
static_assert(offsetof(FileStatValue, attributes) == sizeof(void*));
static_assert(offsetof(FileStatValue, lastWriteTime) == sizeof(void*) + 32);

std::string Path(QorvString* path, const char* parameter)
{
    if (path == nullptr)
        RaiseArgumentNull(parameter);
    return utils::StringUtils::Utf16ToUtf8(path->chars, path->length);
}

os::QorvFileHandle* Handle(intptr_t handle)
{
    return reinterpret_cast<os::QorvFileHandle*>(handle);
}

// The address of `count` bytes from `offset` of the array, or null when the range does not lie
// inside it. A negative offset or count raises; the comparison never forms offset + count, so no
// sum can wrap.
uint8_t* Range(QorvArray* bytes, int32_t offset, int32_t count, const char* arrayName, const char* offsetName)
{
    if (bytes == nullptr)
        RaiseArgumentNull(arrayName);
    if (offset < 0)
        RaiseArgumentOutOfRange(offsetName, "Non-negative number required.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    const int64_t length = static_cast<int64_t>(vm::Array::GetLength(bytes));
    if (!RangeInside(offset, count, length))
        return nullptr;
    return static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(bytes)) + offset;
}

} // namespace

intptr_t Open(QorvString* path, int32_t mode, int32_t access, int32_t share, int32_t options, int32_t* error)
{
    *error = 0;
    return reinterpret_cast<intptr_t>(
        os::File::Open(Path(path, "path"), mode, access, share, options, error));
}

bool Close(intptr_t handle, int32_t* error)
{
    *error = 0;
    return os::File::Close(Handle(handle), error);
}

int32_t Read(intptr_t handle, QorvArray* dest, int32_t dest_offset, int32_t count, int32_t* error)
{
    *error = 0;
    uint8_t* into = Range(dest, dest_offset, count, "dest", "dest_offset");
    if (into == nullptr)
        return 0;
    return os::File::Read(Handle(handle), into, count, error);
}

int32_t Write(intptr_t handle, QorvArray* src, int32_t src_offset, int32_t count, int32_t* error)
{
    *error = 0;
    const uint8_t* from = Range(src, src_offset, count, "src", "src_offset");
    if (from == nullptr)
        return 0;
    return os::File::Write(Handle(handle), from, count, error);
}

int64_t Seek(intptr_t handle, int64_t offset, int32_t origin, int32_t* error)
{
    *error = 0;
    return os::File::Seek(Handle(handle), offset, origin, error);
}

bool SetLength(intptr_t handle, int64_t length, int32_t* error)
{
    *error = 0;
    return os::File::SetLength(Handle(handle), length, error);
}

int64_t GetLength(intptr_t handle, int32_t* error)
{
    *error = 0;
    return os::File::GetLength(Handle(handle), error);
}

int32_t GetFileType(intptr_t handle, int32_t* error)
{
    *error = 0;
    return os::File::GetFileType(Handle(handle));
}

bool SetFileTime(intptr_t handle, int64_t creation_time, int64_t last_access_time, int64_t last_write_time,
                 int32_t* error)
{
    *error = 0;
    return os::File::SetFileTime(Handle(handle), creation_time, last_access_time, last_write_time, error);
}

int32_t GetFileAttributes(QorvString* path, int32_t* error)
{
    *error = 0;
    return os::File::GetFileAttributes(Path(path, "path"), error);
}

bool GetFileStat(QorvString* path, void* stat, int32_t* error)
{
    *error = 0;
    os::QorvFileStat status;
    if (!os::File::GetFileStat(Path(path, "path"), &status, error))
        return false;
    auto* out = static_cast<FileStatValue*>(stat);
    out->name = vm::String::NewLen(status.name.data(), static_cast<uint32_t>(status.name.size()));
    out->attributes = status.attributes;
    out->length = status.length;
    out->creationTime = status.creationTime;
    out->lastAccessTime = status.lastAccessTime;
    out->lastWriteTime = status.lastWriteTime;
    return true;
}

bool DeleteFile(QorvString* path, int32_t* error)
{
    *error = 0;
    return os::File::DeleteFile(Path(path, "path"), error);
}

bool MoveFile(QorvString* path, QorvString* dest, int32_t* error)
{
    *error = 0;
    return os::File::MoveFile(Path(path, "path"), Path(dest, "dest"), error);
}

bool CreateDirectory(QorvString* path, int32_t* error)
{
    *error = 0;
    return os::Directory::Create(Path(path, "path"), error);
}

bool RemoveDirectory(QorvString* path, int32_t* error)
{
    *error = 0;
    return os::Directory::Remove(Path(path, "path"), error);
}

QorvString* GetCurrentDirectory(int32_t* error)
{
    *error = 0;
    const std::string current = os::Directory::GetCurrent(error);
    return vm::String::NewLen(current.data(), static_cast<uint32_t>(current.size()));
}

QorvArray* GetFileSystemEntries(QorvString* path, QorvString* path_with_pattern, int32_t attrs, int32_t mask,
                                int32_t* error)
{
    *error = 0;
    const std::vector<std::string> entries = os::Directory::GetFileSystemEntries(
        Path(path, "path"), Path(path_with_pattern, "path_with_pattern"), attrs, mask, error);
    QorvArray* names =
        vm::Array::NewFromElementClass(qorv_defaults.stringClass, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        vm::Array::Element<QorvString*>(names, i) =
            vm::String::NewLen(entries[i].data(), static_cast<uint32_t>(entries[i].size()));
    return names;
}

intptr_t get_ConsoleInput()
{
    return reinterpret_cast<intptr_t>(os::File::GetStdInput());
}

intptr_t get_ConsoleOutput()
{
    return reinterpret_cast<intptr_t>(os::File::GetStdOutput());
}

intptr_t get_ConsoleError()
{
    return reinterpret_cast<intptr_t>(os::File::GetStdError());
}

char16_t get_DirectorySeparatorChar()
{
    return u'/';
}

char16_t get_AltDirectorySeparatorChar()
{
    return u'/';
}

char16_t get_VolumeSeparatorChar()
{
    return u'/';
}

char16_t get_PathSeparator()
{
    return u':';
}

} // namespace qorv::icalls::mscorlib::System::IO::FileIO
