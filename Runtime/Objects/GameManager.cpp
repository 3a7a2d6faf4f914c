/*
 * Takes a dying manager out of the shared manager table, and hands the transfer steps of the three
 * manager classes on to their bases without adding fields.
 */
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialize/Serialize.h"

void GameManager::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    ManagerContext& context = GetManagerContext();
    // The whole table is scanned, without stopping at the first match, so no second entry is left
    // dangling.
    for (Object*& manager : context.m_Managers)
        if (manager == this)
            manager = nullptr;
}

const char* GlobalGameManager::GetName() const
{
    return GetClassName();
}

template <class TransferFunction> void GameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction> void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction> void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(GameManager)
SK_IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
SK_IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
