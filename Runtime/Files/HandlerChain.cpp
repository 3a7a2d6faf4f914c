/*
 * Answers file-system calls by handing them to the member handlers in reverse order of adding.
 * AnyMember serves the calls whose false means "not mine, ask the next", while MemberHolding first
 * finds the member where the entry exists and then puts the question to that one alone. A few
 * methods have loops of their own because their answer is not a plain bool. Since the order
 * decides which member wins, adding a handler later lets it hide the same path in earlier ones.
 */
#include "Runtime/Files/HandlerChain.h"
#include <cstring>

// A null handler is dropped here, so the loops below can dereference each member without a check.
void HandlerChain::Add(FileSystemHandler* handler)
{
    if (handler != nullptr)
        m_Members.push_back(handler);
}

template <class Call> bool HandlerChain::AnyMember(Call call) const
{
    // i runs from the size down to 1 and i - 1 is the index: with an unsigned counter, a test for
    // i >= 0 would never end. An empty chain skips the loop and answers false.
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        if (call(*m_Members[i - 1]))
            return true;
    }
    return false;
}

// Asks Exists of each member in turn, so each call costs one lookup per member passed over, before
// the real question is asked.
FileSystemHandler* HandlerChain::MemberHolding(FileEntryData& entry) const
{
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        if (m_Members[i - 1]->Exists(entry))
            return m_Members[i - 1];
    }
    return nullptr;
}

bool HandlerChain::Open(FileEntryData& entry, FileOpenMode mode, uint32_t flags)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Open(entry, mode, flags); });
}

uint64_t HandlerChain::Size(FileEntryData& entry)
{
    FileSystemHandler* member = MemberHolding(entry);
    // 0 stands both for an empty file and for an entry that no member has.
    return member != nullptr ? member->Size(entry) : 0;
}

bool HandlerChain::HandlesPath(const char* path) const
{
    return AnyMember([&](FileSystemHandler& member) { return member.HandlesPath(path); });
}

EngineString HandlerChain::ToAbsolutePath(const char* path) const
{
    // A null path is treated as an empty one, since strcmp below needs a real string.
    const char* text = path != nullptr ? path : "";
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        EngineString absolute = m_Members[i - 1]->ToAbsolutePath(text);
        // An unchanged path means that the member had nothing to add. With "a/b", a member that
        // returns "a/b" is passed over and one that returns "/x/a/b" ends the search.
        if (std::strcmp(absolute.c_str(), text) != 0)
            return absolute;
    }
    return EngineString(text, kMemFile);
}

bool HandlerChain::IsAbsolutePath(const char* path) const
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsAbsolutePath(path); });
}

bool HandlerChain::GetParentPath(const char* path, EngineString& parent) const
{
    return AnyMember([&](FileSystemHandler& member) { return member.GetParentPath(path, parent); });
}

const char* HandlerChain::GetFileName(const char* path) const
{
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        if (const char* name = m_Members[i - 1]->GetFileName(path))
            return name;
    }
    return nullptr;
}

bool HandlerChain::IsDirectory(FileEntryData& entry)
{
    FileSystemHandler* member = MemberHolding(entry);
    return member != nullptr && member->IsDirectory(entry);
}

bool HandlerChain::IsFlag4Set(FileEntryData& entry)
{
    FileSystemHandler* member = MemberHolding(entry);
    return member != nullptr && member->IsFlag4Set(entry);
}

bool HandlerChain::IsSymbolicLink(FileEntryData& entry)
{
    FileSystemHandler* member = MemberHolding(entry);
    return member != nullptr && member->IsSymbolicLink(entry);
}

DateTime HandlerChain::GetModificationTime(FileEntryData& entry)
{
    FileSystemHandler* member = MemberHolding(entry);
    return member != nullptr ? member->GetModificationTime(entry) : DateTime();
}

bool HandlerChain::IsLocked(FileEntryData& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsLocked(entry); });
}

bool HandlerChain::ReservedEntryQuery(FileEntryData& entry, int32_t value)
{
    return AnyMember([&](FileSystemHandler& member) { return member.ReservedEntryQuery(entry, value); });
}

bool HandlerChain::SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value)
{
    return AnyMember([&](FileSystemHandler& member) { return member.SetFlags(entry, mask, value); });
}

bool HandlerChain::CreateFile(FileEntryData& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateFile(entry); });
}

bool HandlerChain::CreateDirectory(FileEntryData& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CreateDirectory(entry); });
}

bool HandlerChain::Delete(FileEntryData& entry, bool recursive)
{
    // Stops at the first member that deletes the entry; the same path in a member added earlier
    // stays and can become visible through the chain.
    return AnyMember([&](FileSystemHandler& member) { return member.Delete(entry, recursive); });
}

bool HandlerChain::GetRealPath(FileEntryData& entry, FileEntryData& result)
{
    return AnyMember([&](FileSystemHandler& member) { return member.GetRealPath(entry, result); });
}

bool HandlerChain::Lock(FileEntryData& entry, FileLockType type)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Lock(entry, type); });
}

bool HandlerChain::CopyFile(FileEntryData& from, FileEntryData& to)
{
    // Both entries go to the same member, so a copy succeeds only when one member can handle
    // source and target alike.
    return AnyMember([&](FileSystemHandler& member) { return member.CopyFile(from, to); });
}

bool HandlerChain::Move(FileEntryData& from, FileEntryData& to)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Move(from, to); });
}

Hash128 HandlerChain::GetUniqueId(FileEntryData& entry)
{
    for (size_t i = m_Members.size(); i > 0; --i)
    {
        const Hash128 id = m_Members[i - 1]->GetUniqueId(entry);
        // A zero id counts as "unknown here" and sends the question on to the next member.
        if (!id.IsZero())
            return id;
    }
    return Hash128();
}

bool HandlerChain::CheckExists(FileEntryData& entry, int32_t option)
{
    return AnyMember([&](FileSystemHandler& member) { return member.CheckExists(entry, option); });
}

bool HandlerChain::Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                             uint32_t extra, uint32_t filter)
{
    bool any = false;
    // The member call stands to the left of ||, so it runs even when an earlier member has already
    // succeeded. A path that two members hold can be listed twice.
    for (size_t i = m_Members.size(); i > 0; --i)
        any = m_Members[i - 1]->Enumerate(folder, listing, recursive, extra, filter) || any;
    return any;
}

bool HandlerChain::Exists(FileEntryData& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Exists(entry); });
}
