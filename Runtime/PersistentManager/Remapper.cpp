/*
 * Pairs objects in files with even instance ids through two maps that mirror each other, so a pair
 * is added to or removed from both together. While a run is reserved for a file, lookups in both
 * directions try its arithmetic first and use the maps for what it does not cover. New pairs and
 * runs draw on one counter, m_HighestID, which the code here only raises, so removed ids are not
 * handed out again.
 */
#include "Runtime/PersistentManager/Remapper.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// One node of either map: three links, a colour and the pair (the largest is the forward map's).
constexpr int32_t kNodeSize = 64;
constexpr int32_t kChunkSize = 16384;

void ReportIDsUsedUp()
{
    LogMessage(
        "The instance ids of serialized objects are used up: no more objects can be loaded from files.", 0,
        __FILE__, __LINE__, kLogModeError);
}
} // namespace

Remapper::Remapper()
    : m_Pool("Remapper pool", kNodeSize, kChunkSize, kMemPoolAlloc, 16),
      m_Forward(std::less<FileObjectID>(),
                PoolNodeAllocator<std::pair<const FileObjectID, int32_t>>(&m_Pool, kMemPoolAlloc)),
      m_Reverse(std::less<int32_t>(),
                PoolNodeAllocator<std::pair<const int32_t, FileObjectID>>(&m_Pool, kMemPoolAlloc))
{
}

Remapper::~Remapper()
{
    m_Forward.clear();
    m_Reverse.clear();
}

int32_t Remapper::FileObjectIDToInstanceID(const FileObjectID& id)
{
    if (id.serializedFileIndex == -1)
        return 0;
    if (m_PreallocatedFile != -1 && id.serializedFileIndex == m_PreallocatedFile && id.pathID >= 0)
    {
        // In 64 bits: a path id beyond the run is paired through the maps below.
        const int64_t reserved = int64_t(m_PreallocatedBase) + 2 * id.pathID;
        // With base 102 and end 112, path id 5 gives 112 and is in the run; path id 6 would give
        // 114 and goes to the maps.
        if (id.pathID <= (int64_t(m_PreallocatedEnd) - m_PreallocatedBase) / 2 &&
            reserved <= m_PreallocatedEnd)
            return int32_t(reserved);
    }
    auto found = m_Forward.find(id);
    if (found != m_Forward.end())
        return found->second;
    // The counter may still step from 0x7FFFFFFC to 0x7FFFFFFE. After that the pair gets 0 and is
    // not stored.
    if (m_HighestID > kHighestInstanceID - 2)
    {
        ReportIDsUsedUp();
        return 0;
    }
    const int32_t instanceID = m_HighestID + 2;
    m_HighestID = instanceID;
    m_Forward.emplace(id, instanceID);
    m_Reverse.emplace(instanceID, id);
    return instanceID;
}

bool Remapper::InstanceIDToFileObjectID(int32_t instanceID, FileObjectID& out) const
{
    // Ids of the run have no entry in m_Reverse, so they resolve this way only while the run is
    // set. With base 102, id 108 gives path id 3.
    if (m_PreallocatedFile != -1 && instanceID >= m_PreallocatedBase && instanceID <= m_PreallocatedEnd &&
        m_PreallocatedBase != 0)
    {
        out.serializedFileIndex = m_PreallocatedFile;
        out.pathID = int64_t((instanceID - m_PreallocatedBase) / 2);
        return true;
    }
    auto found = m_Reverse.find(instanceID);
    if (found == m_Reverse.end())
    {
        out = FileObjectID();
        return false;
    }
    out = found->second;
    return true;
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    auto found = m_Reverse.find(instanceID);
    if (found == m_Reverse.end())
        return;
    // The forward entry goes first, because its key is read from the reverse entry erased next.
    m_Forward.erase(found->second);
    m_Reverse.erase(found);
}

void Remapper::RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed)
{
    // Keys sort by file index, then path id, so these bounds enclose exactly the file's pairs.
    auto begin = m_Forward.lower_bound(FileObjectID{fileIndex, INT64_MIN});
    auto end = m_Forward.upper_bound(FileObjectID{fileIndex, INT64_MAX});
    for (auto it = begin; it != end; ++it)
    {
        if (it->first.serializedFileIndex != fileIndex)
            LogMessage("i->first.serializedFileIndex != serializedFileIndex", 0, __FILE__, __LINE__,
                       kLogModeError);
        m_Reverse.erase(it->second);
        removed.push_back(it->second);
    }
    m_Forward.erase(begin, end);
}

int32_t Remapper::SetPreallocatedRange(int32_t fileIndex, int64_t largestPathID)
{
    // With m_HighestID at 100 and largest path id 5, the run is 102 to 112. A refused run leaves
    // the counter and any earlier run unchanged.
    const int64_t base = int64_t(m_HighestID) + 2;
    const int64_t end = base + 2 * (largestPathID < 0 ? 0 : largestPathID);
    if (largestPathID < 0 || largestPathID > kHighestInstanceID || end > kHighestInstanceID)
    {
        ReportIDsUsedUp();
        return 0;
    }
    m_PreallocatedBase = int32_t(base);
    m_PreallocatedEnd = int32_t(end);
    m_HighestID = int32_t(end);
    m_PreallocatedFile = fileIndex;
    return m_PreallocatedBase;
}

void Remapper::ClearPreallocatedRange()
{
    // m_HighestID stays at the run's end, so its ids are not reused.
    m_PreallocatedBase = 0;
    m_PreallocatedEnd = 0;
    m_PreallocatedFile = -1;
}

void Remapper::ForEachOfFile(int32_t fileIndex, const std::function<void(int64_t, int32_t)>& visit) const
{
    auto end = m_Forward.upper_bound(FileObjectID{fileIndex, INT64_MAX});
    for (auto it = m_Forward.lower_bound(FileObjectID{fileIndex, INT64_MIN}); it != end; ++it)
        visit(it->first.pathID, it->second);
}
