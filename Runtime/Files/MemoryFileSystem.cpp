/*
 * Serves a tree of files and folders from memory under one path prefix. The tree is a flat ordered
 * table from lower-case path to node, so a folder's members are the run of keys that begin with
 * its key and a slash; the folders between need not exist. Most methods turn the entry's path into
 * a key, take m_Mutex and look up the node. Open hands the entry a MemoryFile with its own
 * reference to the data, and Close uses the reference count to see whether the node is still open.
 * CopyFile shares data, and opening for writing clones it first.
 */
#include "Runtime/Files/MemoryFileSystem.h"
#include <cstring>
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/StringCompare.h"

namespace
{
// One state per node, not a count. While writing is set, further opens, copies and moves of the
// file are refused; reading stops none of them, and Delete asks for neither.
enum NodeOpenState : int32_t
{
    kOpenForReading = 1,
    kOpenForWriting = 2,
    kNotOpen = 8,
};

// The size test keeps memcmp inside text. An empty prefix matches every key, which makes the root
// cover the whole table.
bool BeginsWithKey(const EngineString& text, const EngineString& prefix)
{
    return text.size() >= prefix.size() && std::memcmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// "key/" for a folder's members; the empty text for the root's.
EngineString MemberPrefix(const EngineString& key)
{
    EngineString prefix(key, kMemFile);
    if (!prefix.empty())
        prefix.push_back('/');
    return prefix;
}
} // namespace

// One file or folder, made by MakeNode and deleted by DestroyNode. Whether data is null is the one
// mark that tells a folder from a file.
struct MemoryFileSystem::Node
{
    MemoryFileData* data = nullptr; // one reference; null for a folder
    DateTime modificationTime;      // always zero
    int32_t openState = kNotOpen;
    uint32_t flags = 0;
    bool shared = false;                // the data is shared with a copy: clone before writing
    EngineString displayName{kMemFile}; // the name as first given, when it differs from the key

    bool IsFolder() const { return data == nullptr; }
};

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "", kMemFile)
{
    if (!m_Prefix.empty() && m_Prefix[m_Prefix.size() - 1] == '/')
        m_Prefix.Resize(m_Prefix.size() - 1);
    // The root folder has the empty key. Delete and Move refuse that key, so it stays until the
    // destructor.
    MakeNode(EngineString(kMemFile), EngineString(kMemFile), false);
}

MemoryFileSystem::~MemoryFileSystem()
{
    while (!m_Nodes.empty())
        DestroyNode(m_Nodes.begin());
}

// --- Keys and nodes ---

EngineString MemoryFileSystem::NameOf(const char* path) const
{
    const char* text = path != nullptr ? path : "";
    // The prefix is looked for anywhere in the path, with case, not just at its start. With prefix
    // "Mem", "Mem//Data/A.txt/" gives "Data/A.txt": all slashes right after the prefix go, and one
    // at the end.
    const char* found = m_Prefix.empty() ? text : std::strstr(text, m_Prefix.c_str());
    const char* start = found != nullptr ? found + m_Prefix.size() : text;
    while (*start == '/')
        ++start;
    size_t length = std::strlen(start);
    if (length > 0 && start[length - 1] == '/')
        --length;
    return EngineString(start, length, kMemFile);
}

EngineString MemoryFileSystem::KeyOf(const char* path) const
{
    // Lower-casing works byte for byte, so key and name have the same length; Move relies on that
    // to cut both at the same place. "Data/A.txt" has the key "data/a.txt".
    EngineString key = NameOf(path);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = ToLowerASCII(key[i]);
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::Find(const EngineString& key) const
{
    // The caller holds m_Mutex; the node may be destroyed once it is let go.
    NodeTable::const_iterator found = m_Nodes.find(key);
    return found != m_Nodes.end() ? found->second : nullptr;
}

MemoryFileSystem::Node* MemoryFileSystem::MakeNode(const EngineString& key, const EngineString& name,
                                                   bool isFile)
{
    Node* node = SK_NEW(Node, kMemFile)();
    if (isFile)
        node->data = SK_NEW(MultiBlocksMemoryFileData,
                            kMemFile)(kMemFile, MultiBlocksMemoryFileData::kDefaultBlockSize);
    if (name != key)
        node->displayName = name;
    // Replaces whatever node the table had under the key without freeing it, so callers first make
    // sure the key is not there.
    m_Nodes[key] = node;
    return node;
}

void MemoryFileSystem::DestroyNode(NodeTable::iterator at)
{
    // Gives up the table's reference only; an open MemoryFile keeps the bytes alive through its
    // own.
    Node* node = at->second;
    if (node->data != nullptr)
        node->data->Release();
    SK_DELETE(node, kMemFile);
    m_Nodes.erase(at);
}

MemoryFile* MemoryFileSystem::OpenFileOf(FileEntryData& entry)
{
    return static_cast<MemoryFile*>(static_cast<IFile*>(entry.file));
}

// --- I/O ---

bool MemoryFileSystem::Open(FileEntryData& entry, FileOpenMode mode, uint32_t)
{
    const EngineString key = KeyOf(entry.GetPath());
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Mutex);
        Node* node = Find(key);
        if (mode == kReadMode)
        {
            if (node == nullptr || (!node->IsFolder() && node->openState == kOpenForWriting))
                return false;
            node->openState = kOpenForReading;
            // A folder has no data: the file makes its own, and the folder reads as empty.
            file = SK_NEW(MemoryFile, kMemFile)(kMemFile, node->data, mode);
        }
        else if (mode == kWriteMode || mode == kReadWriteMode || mode == kAppendMode)
        {
            if (node == nullptr)
                node = MakeNode(key, NameOf(entry.GetPath()), true);
            if (node->IsFolder() || node->openState == kOpenForWriting)
                return false;
            // The clone is made on opening, before SetLength(0) can empty bytes that a copy still
            // uses. Files already open for reading keep the old data. The other side's flag stays
            // set, so it clones too at its next opening for writing.
            if (node->shared)
            {
                MemoryFileData* copy = node->data->Clone();
                if (copy == nullptr)
                {
                    entry.lastError = kFileErrorOther;
                    return false;
                }
                node->data->Release();
                node->data = copy;
                node->shared = false;
            }
            node->openState = kOpenForWriting;
            file = SK_NEW(MemoryFile, kMemFile)(kMemFile, node->data, mode);
            bool ready = true;
            if (mode == kWriteMode)
                ready = file->SetLength(0);
            else if (mode == kAppendMode)
                ready = file->Seek(0, kSeekEnd);
            // A closed file is invalid, which carries the failure out of the locked part to the
            // check below.
            if (!ready)
                file->Close();
        }
        else
            return false;
    }
    if (!file->IsValid())
    {
        // The order matters: deleting the file drops its reference before Close counts them, and
        // lastError is set after Close, which resets it.
        SK_DELETE(file, kMemFile);
        Close(entry); // returns the node to "not open" when no one else holds its data
        entry.lastError = kFileErrorOther;
        return false;
    }
    entry.file = static_cast<IFile*>(file);
    AttachEntry(entry);
    return true;
}

bool MemoryFileSystem::Close(FileEntryData& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file != nullptr)
        SK_DELETE(file, kMemFile);
    entry.file = nullptr;
    entry.lastError = kFileErrorNone;
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* node = Find(key);
    // A count of 1 is the node's own reference, the entry's file having been deleted above.
    // Another open file or a copy that shares the data keeps the count higher, and the state then
    // stays as it is.
    if (node != nullptr && (node->IsFolder() || node->data->GetRefCount() == 1))
        node->openState = kNotOpen;
    return true;
}

uint64_t MemoryFileSystem::Size(FileEntryData& entry)
{
    // An open file answers from the data it holds, even when the node has since been deleted or
    // given other data.
    if (MemoryFile* file = OpenFileOf(entry))
        return file->Size();
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* node = Find(key);
    return node != nullptr && !node->IsFolder() ? node->data->Size() : 0;
}

// --- Paths ---

bool MemoryFileSystem::HandlesPath(const char* path) const
{
    // Looks anywhere in the path, as NameOf does; an empty prefix takes every path that is not
    // null.
    return path != nullptr && std::strstr(path, m_Prefix.c_str()) != nullptr;
}

EngineString MemoryFileSystem::ToAbsolutePath(const char* path) const
{
    if (IsAbsolutePath(path))
        return EngineString(path, kMemFile);
    return AppendPathName(m_Prefix, EngineString(path != nullptr ? path : "", kMemFile));
}

bool MemoryFileSystem::IsAbsolutePath(const char* path) const
{
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::GetParentPath(const char* path, EngineString& parent) const
{
    // The parent is filled in even when the answer is false.
    parent = DeleteLastPathNameComponent(EngineString(path != nullptr ? path : "", kMemFile));
    const EngineString key = KeyOf(parent.c_str());
    Mutex::AutoLock lock(m_Mutex);
    return Find(key) != nullptr;
}

const char* MemoryFileSystem::GetFileName(const char* path) const
{
    return FindFileNameInPath(path);
}

// --- Questions ---

bool MemoryFileSystem::Exists(FileEntryData& entry)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    return Find(key) != nullptr;
}

bool MemoryFileSystem::CheckExists(FileEntryData& entry, int32_t option)
{
    return option == 0 && Exists(entry);
}

bool MemoryFileSystem::IsDirectory(FileEntryData& entry)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* node = Find(key);
    return node != nullptr && node->IsFolder();
}

bool MemoryFileSystem::IsFlag4Set(FileEntryData& entry)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* node = Find(key);
    return node != nullptr && (node->flags & kFileFlagIsFlag4) != 0;
}

DateTime MemoryFileSystem::GetModificationTime(FileEntryData& entry)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* node = Find(key);
    return node != nullptr ? node->modificationTime : DateTime();
}

bool MemoryFileSystem::IsLocked(FileEntryData& entry)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* node = Find(key);
    // A file open for reading does not count as locked.
    return node != nullptr && !node->IsFolder() && node->openState == kOpenForWriting;
}

bool MemoryFileSystem::Lock(FileEntryData&, FileLockType)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

bool MemoryFileSystem::Touch(FileEntryData&)
{
    Mutex::AutoLock lock(m_Mutex);
    return false;
}

// --- Changes ---

bool MemoryFileSystem::SetFlags(FileEntryData& entry, uint32_t mask, uint32_t value)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* node = Find(key);
    if (node == nullptr)
        return false;
    // Bits outside the mask are kept: flags 0x5 with mask 0x6 and value 0x2 give 0x2 | 0x1 = 0x3.
    node->flags = value | (node->flags & ~mask);
    return true;
}

bool MemoryFileSystem::CreateFile(FileEntryData& entry)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    // Keys ignore ASCII case and are shared by files and folders, so "A.txt" is refused when
    // "a.txt" exists as either. The parent folder is not checked.
    if (Find(key) != nullptr)
        return false;
    MakeNode(key, NameOf(entry.GetPath()), true);
    return true;
}

bool MemoryFileSystem::CreateDirectory(FileEntryData& entry)
{
    const EngineString key = KeyOf(entry.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    if (Find(key) != nullptr)
        return false;
    MakeNode(key, NameOf(entry.GetPath()), false);
    return true;
}

bool MemoryFileSystem::Delete(FileEntryData& entry, bool recursive)
{
    const EngineString key = KeyOf(entry.GetPath());
    if (key.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    NodeTable::iterator found = m_Nodes.find(key);
    if (found == m_Nodes.end())
        return false;
    if (found->second->IsFolder())
    {
        // Members follow their folder's "key/" contiguously; "key-x" or "keyx" are siblings.
        const EngineString members = MemberPrefix(key);
        NodeTable::iterator first = m_Nodes.lower_bound(members);
        const bool hasMembers = first != m_Nodes.end() && BeginsWithKey(first->first, members);
        // Refused before anything is destroyed, so the folder stays whole.
        if (hasMembers && !recursive)
            return false;
        while (first != m_Nodes.end() && BeginsWithKey(first->first, members))
        {
            // Taken before DestroyNode erases the entry, after which first can no longer be
            // advanced.
            NodeTable::iterator next = std::next(first);
            DestroyNode(first);
            first = next;
        }
    }
    DestroyNode(m_Nodes.find(key));
    return true;
}

bool MemoryFileSystem::CopyFile(FileEntryData& from, FileEntryData& to)
{
    const EngineString fromKey = KeyOf(from.GetPath());
    const EngineString toKey = KeyOf(to.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    Node* source = Find(fromKey);
    if (source == nullptr || source->IsFolder() || source->openState == kOpenForWriting)
        return false;
    Node* target = Find(toKey);
    if (target == source)
        return true;
    if (target != nullptr && (target->IsFolder() || target->openState == kOpenForWriting))
        return false;
    // Made without data, as a folder would be, because the source's data is put in below.
    if (target == nullptr)
        target = MakeNode(toKey, NameOf(to.GetPath()), false);
    // If both nodes already share the data, the source's own reference keeps it alive through this
    // release.
    if (target->data != nullptr)
        target->data->Release();
    source->data->AddRef();
    target->data = source->data;
    // Both sides clone before their next write, so neither changes the other's bytes.
    target->shared = true;
    source->shared = true;
    return true;
}

bool MemoryFileSystem::Move(FileEntryData& from, FileEntryData& to)
{
    const EngineString fromKey = KeyOf(from.GetPath());
    const EngineString toKey = KeyOf(to.GetPath());
    if (fromKey.empty())
        return false;
    Mutex::AutoLock lock(m_Mutex);
    Node* source = Find(fromKey);
    Node* target = Find(toKey);
    if (source == nullptr || (target != nullptr && target->IsFolder()))
        return false;
    // Equal keys end here too, so a move that changes nothing but the case of a name fails.
    if (target != nullptr && (target == source || target->openState == kOpenForWriting))
        return false;
    // Neither into itself nor onto a folder above it: the new names would meet the old ones.
    const EngineString members = MemberPrefix(fromKey);
    if (BeginsWithKey(toKey, members) || BeginsWithKey(fromKey, MemberPrefix(toKey)))
        return false;

    // The keys are gathered and checked first, so a file open for writing anywhere below the
    // folder stops the move before a node has changed. Keys are kept, not iterators, as the loop
    // below adds and erases nodes.
    dynamic_array<EngineString> moved(kMemFile);
    moved.push_back(fromKey);
    if (source->IsFolder())
    {
        for (NodeTable::iterator it = m_Nodes.lower_bound(members);
             it != m_Nodes.end() && BeginsWithKey(it->first, members); ++it)
        {
            if (!it->second->IsFolder() && it->second->openState == kOpenForWriting)
                return false;
            moved.push_back(it->first);
        }
    }
    else if (source->openState == kOpenForWriting)
        return false;

    const EngineString toName = NameOf(to.GetPath());
    for (const EngineString& key : moved)
    {
        NodeTable::iterator at = m_Nodes.find(key);
        Node* node = at->second;
        // The same place below the target: the rest of the display name (or key) after the
        // source's part.
        const EngineString& name = node->displayName.empty() ? key : node->displayName;
        // Moving "Data" to "Old": "data/a.txt", shown as "Data/A.txt", leaves the rest "/A.txt",
        // and becomes key "old/a.txt" with the name "Old/A.txt". For the moved node itself the
        // rest is empty.
        const EngineString rest(name.c_str() + fromKey.size(), name.size() - fromKey.size(), kMemFile);
        EngineString newKey(toKey, kMemFile);
        newKey.append(key.c_str() + fromKey.size(), key.size() - fromKey.size());
        EngineString newName(toName, kMemFile);
        newName.append(rest);

        Node* destination = Find(newKey);
        if (destination == nullptr)
            destination = MakeNode(newKey, newName, false);
        else if (destination->data != nullptr)
            destination->data->Release();
        destination->data = node->data;
        destination->modificationTime = node->modificationTime;
        destination->flags = node->flags;
        destination->shared = node->shared;
        // The reference went along with the pointer; without this, DestroyNode would release the
        // one that destination now holds.
        node->data = nullptr; // handed over
        DestroyNode(at);
    }
    return true;
}

// --- Listing ---

void MemoryFileSystem::ListMembers(const EngineString& key, bool absolute, bool recursive, uint32_t filter,
                                   dynamic_array<FileEntryInfo>& listing) const
{
    // Walks the ordered run of keys under the folder. The recursive call puts a subfolder's
    // members right after its own entry. The table must not change meanwhile, so the caller holds
    // m_Mutex.
    const EngineString members = MemberPrefix(key);
    NodeTable::const_iterator it = members.empty() ? m_Nodes.begin() : m_Nodes.lower_bound(members);
    for (; it != m_Nodes.end() && BeginsWithKey(it->first, members); ++it)
    {
        if (it->first.size() == members.size())
            continue; // the root itself
        const char* rest = it->first.c_str() + members.size();
        if (std::strchr(rest, '/') != nullptr)
        {
            // Deeper down: listed here only when no folder between would list it (parent folders
            // need not exist), and only in a recursive listing.
            if (!recursive)
                continue;
            // Looks at the folders on the way down: listing the root, "a/b/c" asks for "a" and
            // then "a/b". If either is a folder, the entry is left to the call for that folder, as
            // listing it here too would give it twice.
            bool reached = false;
            for (const char* slash = std::strchr(rest, '/'); slash != nullptr && !reached;
                 slash = std::strchr(slash + 1, '/'))
            {
                const Node* between =
                    Find(EngineString(it->first.c_str(), size_t(slash - it->first.c_str()), kMemFile));
                reached = between != nullptr && between->IsFolder();
            }
            // The test was whether the folder exists, not whether it was listed, so what lies in a
            // filtered-out folder stays out as well.
            if (reached)
                continue;
        }

        const Node* node = it->second;
        const EngineString& name = node->displayName.empty() ? it->first : node->displayName;
        FileEntryInfo info;
        if (absolute)
        {
            info.path = m_Prefix;
            info.path.push_back('/');
        }
        // The whole name below the prefix is given, not just the part below the listed folder.
        info.path.append(name);
        info.isDirectory = node->IsFolder();
        info.modificationTime = node->modificationTime;
        const EngineString lastName = GetLastPathNameComponent(name);
        if (IsFilteredOut(info, lastName.c_str(), filter))
            continue; // a dropped folder is not descended into
        listing.push_back(std::move(info));
        if (recursive && node->IsFolder())
            ListMembers(it->first, absolute, recursive, filter, listing);
    }
}

bool MemoryFileSystem::Enumerate(FileEntryData& folder, dynamic_array<FileEntryInfo>& listing, bool recursive,
                                 uint32_t, uint32_t filter)
{
    // The form of the question sets the form of the answer: an absolute folder path gives absolute
    // paths.
    const bool absolute = IsAbsolutePath(folder.GetPath());
    const EngineString key = KeyOf(folder.GetPath());
    Mutex::AutoLock lock(m_Mutex);
    if (Find(key) == nullptr)
        return false;
    // Entries are added to the listing, which is not cleared first; for a missing folder it is
    // left untouched.
    ListMembers(key, absolute, recursive, filter, listing);
    return true;
}
