#pragma once
// HandlerChain: several handlers answering as one, such as a packed data archive in front of the
// local disk. Members are asked from the last added to the first:
//   - questions and changes answer true as soon as one member does (Open, Exists, Delete, Move,
//     CreateFile, ...); an Open attaches the entry to the member that opened it, so the chain's own
//     I/O operations are not reached after it;
//   - IsDirectory, IsFlag4Set, IsSymbolicLink, GetModificationTime and Size are answered by the
//     first member for which the entry exists;
//   - GetFileName and GetUniqueId take the first non-empty answer, ToAbsolutePath the first that
//     changes the path;
//   - Enumerate asks every member, each appending its own records (true when any succeeded).
// The members are not owned and must outlive the chain. Thread rules: members are added before
// the chain is used; then any thread.
#include "Runtime/Files/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain() = default;

    // Appends a member (asked before those added earlier).
    void Add(FileSystemHandler* handler);
    size_t MemberCount() const { return m_Members.size(); }

    bool Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags) override;
    // The chain performs no I/O of its own: false or 0; Close answers true.
    bool ReadAt(FileEntryData&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntryData&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntryData&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntryData&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntryData&) override { return true; }
    bool Seek(FileEntryData&, int64_t, FileSeekOrigin) override { return false; }
    uint64_t Position(FileEntryData&) override { return 0; }
    bool SetLength(FileEntryData&, uint64_t) override { return false; }
    uint64_t Size(FileEntryData& entry) override;

    bool HandlesPath(const char* path) const override;
    EngineString ToAbsolutePath(const char* path) const override;
    bool IsAbsolutePath(const char* path) const override;
    const char* GetName() const override { return "Chain"; }
    bool GetParentPath(const char* path, EngineString& parent) const override;
    const char* GetFileName(const char* path) const override;

    bool IsDirectory(FileEntryData& entry) override;
    bool IsFlag4Set(FileEntryData& entry) override;
    bool IsSymbolicLink(FileEntryData& entry) override;
    DateTime GetModificationTime(FileEntryData& entry) override;
    bool IsLocked(FileEntryData& entry) override;
    bool ReservedEntryQuery(FileEntryData& entry, int32_t value) override;
    bool SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileEntryData& entry) override;
    bool CreateDirectory(FileEntryData& entry) override;
    bool Delete(FileEntryData& entry, bool recursive) override;
    bool DeleteRecursively(FileEntryData& entry) override { return Delete(entry, true); }
    bool GetRealPath(FileEntryData& entry, FileEntryData& result) override;
    bool Lock(FileEntryData& entry, FileLockType type) override;
    bool CopyFile(FileEntryData& from, FileEntryData& to) override;
    bool Move(FileEntryData& from, FileEntryData& to) override;
    Hash128 GetUniqueId(FileEntryData& entry) override;
    bool CheckExists(FileEntryData& entry, int32_t option) override;
    bool Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                   uint32_t extra, uint32_t filter) override;
    bool Touch(FileEntryData&) override { return false; }
    bool Exists(FileEntryData& entry) override;

private:
    // True as soon as the call answers true for a member, last added first.
    template <class Call> bool AnyMember(Call call) const;
    // The member for which the entry exists, last added first; null when none.
    FileSystemHandler* MemberHolding(FileEntryData& entry) const;

    dynamic_array<FileSystemHandler*> m_Members{kMemFile};
};
