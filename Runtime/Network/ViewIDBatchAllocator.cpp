/*
 * The server side appends owners to a table, while the client side cuts id ranges from the batches
 * it receives and uses them up front to back. Both sides rely on one batch size, because dividing
 * an id by it must give back the batch it came from. Initialize therefore sets the size and clears
 * the tables together.
 */
#include "Runtime/Network/ViewIDBatchAllocator.h"
#include <algorithm>

void ViewIDBatchAllocator::Initialize(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayer,
                                      int32_t ownPlayer)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_AvailableRanges.clear();
    m_OutstandingRequests = 0;
    // A batch of no ids would divide by zero in FindOwner.
    m_BatchSize = batchSize > 0 ? batchSize : 1;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
}

int32_t ViewIDBatchAllocator::AllocateBatch(int32_t owner)
{
    m_BatchOwners.push_back(owner);
    return int32_t(m_BatchOwners.size() - 1);
}

void ViewIDBatchAllocator::AddBatch(int32_t batch)
{
    m_OwnBatches.push_back(batch);
    // Batch 3 with a size of 50 becomes the range that starts at 150 with 50 ids left.
    m_AvailableRanges.emplace_back(uint32_t(batch) * uint32_t(m_BatchSize), uint32_t(m_BatchSize));
}

bool ViewIDBatchAllocator::AllocateViewID(uint32_t& id)
{
    // A used-up range stays at the front until the next call; until then it adds 0 to
    // GetAvailableCount.
    while (!m_AvailableRanges.empty() && m_AvailableRanges.front().second == 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    if (m_AvailableRanges.empty())
        return false;
    auto& range = m_AvailableRanges.front();
    id = range.first;
    ++range.first;
    --range.second;
    return true;
}

int64_t ViewIDBatchAllocator::GetAvailableCount() const
{
    int64_t count = 0;
    for (const auto& range : m_AvailableRanges)
        count += range.second;
    return count;
}

int32_t ViewIDBatchAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.IsSceneID())
        return m_ServerPlayer;
    const uint32_t batch = viewID.id / uint32_t(m_BatchSize);
    // With a size of 50, id 120 falls in batch 2 and gets the owner stored at index 2.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), int32_t(batch)) != m_OwnBatches.end()
               ? m_OwnPlayer
               : m_ServerPlayer;
}
