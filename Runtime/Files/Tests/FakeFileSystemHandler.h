/*
 * Serves file content from a map of byte vectors, with one mutex guarding that map and the
 * counters. A test adds bytes first; Open then allocates a string holding the path and stores it
 * in the entry as the open handle. ReadAt and Close use that string to find the bytes and the
 * counters, and Close frees it. Data comes only from positioned reads: plain reads, writes and
 * seeks answer false.
 */
#pragma once
// An in-memory handler for paths beginning with "fake:/", mounted for the life of the object.
// It counts opens and closes per path and can be told to fail the next opens of a path, so
// tests see exactly what the code above it asked of the file system. Thread-safe.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

class FakeFileSystemHandler : public FileSystemHandler
{
public:
    static constexpr const char* kPrefix = "fake:/";

    FakeFileSystemHandler() { GetFileSystem()->Mount(this); }
    ~FakeFileSystemHandler() override { GetFileSystem()->Unmount(this); }

    void AddFile(const std::string& path, std::vector<uint8_t> bytes)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Replaces the bytes of a path added before. A handle holds the path and not the bytes, so
        // a file that is already open reads the new content from here on.
        m_Files[path] = std::move(bytes);
    }
    // The next count opens of the path fail (as a busy file would).
    void FailNextOpens(const std::string& path, int count)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Sets the number rather than adding to it: 2 followed by 1 leaves one failure, and 0
        // cancels what remains.
        m_FailOpens[path] = count;
    }
    int OpenAttempts(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The lookup inserts a zero for an unknown path, so even this getter changes the map and
        // needs the lock.
        return m_OpenAttempts[path];
    }
    int Opens(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Opens[path];
    }
    int Closes(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Closes[path];
    }
    int OpenNow()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_OpenNow;
    }

    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t) override
    {
        AttachEntry(entry);
        std::lock_guard<std::mutex> lock(m_Mutex);
        const std::string path = entry.GetPath();
        // Counted ahead of both refusals: after FailNextOpens(path, 2), three read opens of an
        // added file give 3 attempts but 1 open.
        ++m_OpenAttempts[path];
        int& failures = m_FailOpens[path];
        if (failures > 0)
        {
            --failures;
            entry.lastError = kFileErrorAccessDenied;
            return false;
        }
        if (mode != kReadMode || m_Files.count(path) == 0)
        {
            entry.lastError = kFileErrorNotFound;
            return false;
        }
        ++m_Opens[path];
        ++m_OpenNow;
        // The entry owns this string until Close deletes it.
        entry.file = new std::string(path);
        return true;
    }
    bool ReadAt(FileEntryData& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* bytesRead) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (entry.file == nullptr)
            return false;
        const std::vector<uint8_t>& bytes = m_Files[*static_cast<std::string*>(entry.file)];
        uint64_t count = 0;
        // Comparing first keeps the unsigned subtraction from wrapping. With 10 bytes, position 8
        // and size 5 give 2 bytes; position 10 gives 0 bytes and still succeeds.
        if (position < bytes.size())
            count = std::min<uint64_t>(size, bytes.size() - position);
        if (count != 0)
            std::memcpy(buffer, bytes.data() + position, size_t(count));
        if (bytesRead != nullptr)
            *bytesRead = count;
        ++m_Reads;
        return true;
    }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData& entry) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A second Close ends here and is not counted, because the first one cleared the handle.
        if (entry.file == nullptr)
            return true;
        std::string* path = static_cast<std::string*>(entry.file);
        ++m_Closes[*path];
        --m_OpenNow;
        delete path;
        entry.file = nullptr;
        return true;
    }
    bool Seek(FileEntryData&, int64_t, FileSeekOrigin) override { return false; }
    uint64_t Position(FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(FileEntryData& entry) override
    {
        // Looks up the entry's path and not its handle, so no open is needed. An unknown path
        // gives 0, as an empty file does.
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Files.find(entry.GetPath());
        return found != m_Files.end() ? found->second.size() : 0;
    }

    bool HandlesPath(const char* path) const override
    {
        return path != nullptr && std::strncmp(path, kPrefix, std::strlen(kPrefix)) == 0;
    }
    EngineString ToAbsolutePath(const char* path) const override { return EngineString(path); }
    bool IsAbsolutePath(const char* path) const override { return HandlesPath(path); }
    const char* GetName() const override { return "Fake"; }
    bool Exists(FileEntryData& entry) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Files.count(entry.GetPath()) != 0;
    }
    bool IsDirectory(FileEntryData&) override { return false; }

private:
    std::mutex m_Mutex;
    std::map<std::string, std::vector<uint8_t>> m_Files;
    std::map<std::string, int> m_FailOpens;
    std::map<std::string, int> m_OpenAttempts;
    std::map<std::string, int> m_Opens;
    std::map<std::string, int> m_Closes;
    // Opens minus closes over all paths; 0 means that no handle is outstanding.
    int m_OpenNow = 0;
    int m_Reads = 0;
};
