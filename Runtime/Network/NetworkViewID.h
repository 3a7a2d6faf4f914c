#pragma once
// The identity of a network view: the level prefix of the scene that gave it, its id number and
// its kind (0 allocated by a peer, 1 given by the scene). Equal when all three words are.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

struct NetworkViewID
{
    static constexpr int32_t kAllocated = 0;
    static constexpr int32_t kScene = 1;

    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    int32_t type = kAllocated;

    bool IsSceneID() const { return type == kScene; }

    // Stored as "m_ID" and "m_Type"; the level prefix is not stored.
    static const char* GetTypeString() { return "NetworkViewID"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
        uint32_t storedType = uint32_t(type);
        transfer.Transfer(storedType, "m_Type");
        type = int32_t(storedType);
    }
    friend bool operator==(const NetworkViewID& a, const NetworkViewID& b)
    {
        return a.levelPrefix == b.levelPrefix && a.id == b.id && a.type == b.type;
    }
};
static_assert(sizeof(NetworkViewID) == 12, "the script API passes the three words by address");

// "SceneID: <id> Level Prefix: <prefix>" for a scene id, else "AllocatedID: <id>".
EngineString NetworkViewIDToString(const NetworkViewID& viewID);
