/*
 * Resolves, flags and frees the textures that a record refers to by object id.
 */
#include "Runtime/GI/SystemTextureRecord.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/DestroyObject.h"

Texture2D* SystemTextureRecord::GetTexture(int slot) const
{
    // Looked up on each call, so a texture destroyed elsewhere yields null instead of a dangling
    // pointer.
    Object* object = Object::IDToPointer(textures[slot]);
    return object != nullptr && object->Is<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

void SystemTextureRecord::MarkOutputChanged()
{
    changed[0].store(true, std::memory_order_release);
    changed[1].store(true, std::memory_order_release);
}

bool ReleaseTextureRecord(SystemTextureRecord& record)
{
    // Refuses before touching any slot, so a record in use stays whole.
    if (record.systemReferences.load(std::memory_order_acquire) > 0)
    {
        SK_LOG_ERROR("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (int slot = 0; slot < SystemTextureRecord::kSlotCount; ++slot)
    {
        if (Texture2D* texture = record.GetTexture(slot))
            DestroyObjectImmediate(texture);
        // Cleared even when no texture was found, so a repeated release finds nothing to destroy.
        record.textures[slot] = 0;
    }
    return true;
}
