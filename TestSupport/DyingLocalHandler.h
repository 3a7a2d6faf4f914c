#pragma once
// The local disk below one folder, mounted in front of the global file system for the test's
// lifetime, that can end the process (DieNow, CrashChild.h) right before its Nth changing step: a
// write, a close, a rename, an exchange, a delete or a whole-file replacement. Crash tests run the
// operation in a child with dieAtStep = 1, 2, ... until the child finishes, so that every moment
// between two steps is a kill point.
#include <cstring>
#include <string>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "TestSupport/CrashChild.h"

class DyingLocalHandler : public LocalFileSystemPosix
{
public:
    // root: a folder path ending in '/'.
    explicit DyingLocalHandler(const std::string& root) : m_Root(root) { GetFileSystem()->Mount(this); }
    ~DyingLocalHandler() override { GetFileSystem()->Unmount(this); }

    int dieAtStep = 0; // 0: never
    int steps = 0;     // changing steps taken so far

    bool HandlesPath(const char* path) const override
    {
        return path != nullptr && std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
    }
    bool Write(FileEntryData& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override
    {
        Step();
        return LocalFileSystemPosix::Write(entry, size, data, bytesWritten);
    }
    bool WriteAt(FileEntryData& entry, uint64_t position, uint64_t size, const void* data,
                 uint64_t* bytesWritten) override
    {
        Step();
        return LocalFileSystemPosix::WriteAt(entry, position, size, data, bytesWritten);
    }
    bool Close(FileEntryData& entry) override
    {
        Step();
        return LocalFileSystemPosix::Close(entry);
    }
    bool Move(FileEntryData& from, FileEntryData& to) override
    {
        Step();
        return LocalFileSystemPosix::Move(from, to);
    }
    bool Exchange(FileEntryData& a, FileEntryData& b) override
    {
        Step();
        return LocalFileSystemPosix::Exchange(a, b);
    }
    bool Delete(FileEntryData& entry, bool recursive) override
    {
        Step();
        return LocalFileSystemPosix::Delete(entry, recursive);
    }
    bool ReplaceFileContents(FileEntryData& entry, const void* bytes, uint64_t count) override
    {
        Step();
        return LocalFileSystemPosix::ReplaceFileContents(entry, bytes, count);
    }

private:
    void Step()
    {
        if (++steps == dieAtStep)
            DieNow();
    }

    std::string m_Root;
};
