#pragma once
// Remapper: pairs every object of a serialized file, (serialized file index, path id), with an
// instance id and back. Ids handed out are positive and even (2, 4, 6, ...): objects made at run
// time have negative ids and 0 is the null reference. For loading one whole file a contiguous run
// of ids can be reserved, computed from the path ids instead of stored.
//
// Running out of ids is a fatal error (logged; the pair gets id 0), never a wrap into ids in use.
// A path id outside what a reserved run can express (negative, or beyond the last id) is paired
// through the maps instead. Not locked itself: the persistent manager's main lock guards it.
#include <cstdint>
#include <functional>
#include <map>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PoolNodeAllocator.h"
#include "Runtime/Utilities/BlockPoolAllocator.h"

// An object in a serialized file, by global file index.
struct FileObjectID
{
    int32_t serializedFileIndex = -1;
    int64_t pathID = 0;

    friend bool operator<(const FileObjectID& a, const FileObjectID& b)
    {
        return a.serializedFileIndex != b.serializedFileIndex ? a.serializedFileIndex < b.serializedFileIndex
                                                              : a.pathID < b.pathID;
    }
    friend bool operator==(const FileObjectID&, const FileObjectID&) = default;
};

// An object as a reference inside one file names it (file id 0 is the file itself).
struct LocalFileObjectID
{
    int32_t fileID = 0;
    int64_t pathID = 0;
};

class Remapper
{
public:
    // The largest id the remapper hands out.
    static constexpr int32_t kHighestInstanceID = 0x7FFFFFFE;

    Remapper();
    ~Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // The paired id, a new one for a new pair; 0 for file index -1 (and when the ids are used up).
    int32_t FileObjectIDToInstanceID(const FileObjectID& id);
    // True and the pair; false and (-1, 0) for an id that belongs to no file.
    bool InstanceIDToFileObjectID(int32_t instanceID, FileObjectID& out) const;
    void RemoveInstanceID(int32_t instanceID);
    // Forgets every pair of the file, listing their ids.
    void RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed);
    // Reserves ids base + 2 x p for path ids 0..largestPathID of the file; returns the base (0 when
    // the run does not fit in the ids left).
    int32_t SetPreallocatedRange(int32_t fileIndex, int64_t largestPathID);
    void ClearPreallocatedRange();
    // The pairs of one file in ascending path id order.
    void ForEachOfFile(int32_t fileIndex,
                       const std::function<void(int64_t pathID, int32_t instanceID)>& visit) const;
    int32_t GetHighestInstanceID() const { return m_HighestID; }
    // Tests reach the end of the id range without pairing a billion objects.
    void SetHighestInstanceIDForTesting(int32_t id) { m_HighestID = id; }

private:
    template <class K, class V>
    using PoolMap = std::map<K, V, std::less<K>, PoolNodeAllocator<std::pair<const K, V>>>;

    BlockPoolAllocator m_Pool;
    PoolMap<FileObjectID, int32_t> m_Forward;
    PoolMap<int32_t, FileObjectID> m_Reverse;
    int32_t m_HighestID = 0;
    int32_t m_PreallocatedBase = 0;
    int32_t m_PreallocatedEnd = 0;
    int32_t m_PreallocatedFile = -1;
};
