#pragma once
// ViewIDBatchAllocator: hands out allocated view ids in batches of consecutive ids; batch b covers
// ids b * batchSize to b * batchSize + batchSize - 1. On the server the batch owners table maps
// each batch to the player it was given to (batches are never handed back, and a player that
// leaves stays their owner); a client keeps the batches it received and the id ranges of them it
// has not used.
//
// Thread rules: main thread (inside the network manager).
#include <cstdint>
#include <utility>
#include <vector>
#include "Runtime/Network/NetworkViewID.h"

class ViewIDBatchAllocator
{
public:
    ViewIDBatchAllocator() { Initialize(50, 100, 0, -1); }

    // Clears the tables and the outstanding requests and stores the four values.
    void Initialize(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayer, int32_t ownPlayer);
    // Server: a new batch owned by the player; its index.
    int32_t AllocateBatch(int32_t owner);
    // Client: a batch received from the server.
    void AddBatch(int32_t batch);
    // Client: the next unused id of the received batches; false when none is left.
    bool AllocateViewID(uint32_t& id);
    // A scene id is the server's; an allocated id the owner of its batch (-1 beyond the table)
    // on the server, the own index for own batches else the server's on a client.
    int32_t FindOwner(const NetworkViewID& viewID) const;

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetMinimumAvailable() const { return m_MinimumAvailable; }
    int32_t GetOutstandingRequests() const { return m_OutstandingRequests; }
    void AddOutstandingRequest() { ++m_OutstandingRequests; }
    void ReceivedRequestedBatch()
    {
        if (m_OutstandingRequests > 0)
            --m_OutstandingRequests;
    }
    // Ids left in the available ranges.
    int64_t GetAvailableCount() const;
    int32_t GetServerPlayer() const { return m_ServerPlayer; }
    int32_t GetOwnPlayer() const { return m_OwnPlayer; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int32_t>& GetOwnBatches() const { return m_OwnBatches; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<int32_t> m_OwnBatches;
    std::vector<std::pair<uint32_t, uint32_t>> m_AvailableRanges;
    int32_t m_BatchSize = 50;
    int32_t m_MinimumAvailable = 100;
    int32_t m_OutstandingRequests = 0;
    int32_t m_OwnPlayer = -1;
    int32_t m_ServerPlayer = 0;
};
