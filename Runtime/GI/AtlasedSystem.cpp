#include "Runtime/GI/AtlasedSystem.h"
#include "Platform/GIKit/KitAllocator.h"
#include "Runtime/GI/SystemTextureRecord.h"

AtlasedSystem::~AtlasedSystem()
{
    if (m_Record != nullptr)
    {
        // One reference per output texture.
        m_Record->systemReferences.fetch_sub(1, std::memory_order_acq_rel);
        m_Record->systemReferences.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void AtlasedSystem::Destroy()
{
    gikit::Delete(this, "AtlasedSystem this");
}

void AtlasedSystem::OnOutputWritten()
{
    if (HasNewOutput() != 1)
        return;
    CommitOutput();
    if (m_Record != nullptr)
        m_Record->MarkOutputChanged();
}
