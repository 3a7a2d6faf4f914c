/*
 * Keeps one blit texture object that is found by instance id. Get reuses the live object or makes
 * and initialises a new one, Find only looks it up, and Release destroys it and forgets the id.
 */
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/DestroyObject.h"

namespace
{
// By instance id: the object model may destroy the object (engine stop) before the next call.
int32_t s_BlitTextureID = 0;
constexpr uint32_t kBlitTextureHideFlags = 61;
} // namespace

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    if (m_TexID != 0)
    {
        UnregisterTextureID(m_TexID);
        if (GfxDevice* device = GetRealGfxDevice())
            device->UnregisterNativeTexture(m_TexID);
        // The zero makes a second clean-up skip this block, so the id is taken out of the tables
        // once.
        m_TexID = 0;
    }
    NamedObject::CleanupBeforeDestroy();
}

LowerResBlitTexture* GetLowerResBlitTexture()
{
    if (LowerResBlitTexture* existing = FindLowerResBlitTexture())
        return existing;
    auto* texture = SK_NEW(LowerResBlitTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    // Without an instance id the object could not be found again through s_BlitTextureID, so it is
    // freed.
    if (!texture->AllocateAndAssignInstanceID())
    {
        Object::DestroyAndFree(texture);
        s_BlitTextureID = 0;
        return nullptr;
    }
    texture->Reset();
    texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    texture->SetHideFlags(kBlitTextureHideFlags);
    s_BlitTextureID = texture->GetInstanceID();
    return texture;
}

LowerResBlitTexture* FindLowerResBlitTexture()
{
    return static_cast<LowerResBlitTexture*>(Object::IDToPointer(s_BlitTextureID));
}

void ReleaseLowerResBlitTexture()
{
    if (Object* existing = Object::IDToPointer(s_BlitTextureID))
        DestroyObjectImmediate(existing);
    s_BlitTextureID = 0;
}
