/*
 * Computes what a light hands to rendering from its editable values, and keeps those results in
 * step with its transform, halo entry and place in the light list. A change follows one path: make
 * the shared record private, write the value, then run SetLightDirty, which redoes the derived
 * values and then the halo. Loading spreads the same work over several calls: Transfer fills the
 * record, CheckConsistency corrects it, and AwakeFromLoad takes the matrices and recomputes. The
 * light list is a global created and deleted with the class, and it holds plain pointers it does
 * not own.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightAnimationBinding.h"
#include "Runtime/Camera/CommandBufferEventLists.h"
#include "Runtime/Camera/Halos.h"
#include "Runtime/Camera/RenderSettings.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

const char* const kUnsupportedLightTypeMessage = "Unsupported light type";
const char* const kSpotCookieNotSquareMessage =
    "Spotlight cookies must be square (width and height must be equal)";

namespace
{
LightManager* gLightManager = nullptr;

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
// Texture dimension of cubemaps.
constexpr int32_t kCubeDimension = 4;

// A NaN value passes through unchanged, since its comparisons in max and min are false.
float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

bool IsCubemap(const Texture& texture)
{
    return texture.GetDimension() == kCubeDimension;
}
} // namespace

// ---- SharedLightData

void SharedLightData::Reset()
{
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_CullingMask = BitField(0xFFFFFFFFu);
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_AreaSize = Vector2f(1.0f, 1.0f);
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // The derived defaults below match what Precalc gives for the defaults above: a 30 degree spot
    // has a half angle of 15, so the cotangent is 3.732 and 1/cos is 1.035. Changing a default
    // above means changing its derived constant too. The shader data is not touched here and waits
    // for the next Precalc.
    spotCotangent = 3.7320508f;
    spotBoundsFactor = 1.0352762f;
    m_RenderMode = 0;
    m_Lightmapping = 4;
    hasCookie = false;
    m_DrawHalo = false;
    m_Shadows = ShadowSettings();
    linearColor = ColorRGBAf(1, 1, 1, 1);
    // sqrt(1 / 0.005 - 1) * 1 * 0.5 = sqrt(199) / 2, about 7.053, for intensity 1 and a 1 x 1
    // area.
    areaRange = 7.0533681f;
}

int32_t SharedLightData::GetShadowResolution() const
{
    // -1 defers to the quality level; another value is returned as it is. m_CustomResolution plays
    // no part in this choice.
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}

void SharedLightData::Precalc()
{
    hasCookie = m_Cookie.Dereference() != nullptr;
    // Intensity multiplies the colour before the gamma conversion, so it acts in gamma space:
    // channel 0.5 at intensity 2 becomes 1.0 and stays 1.0 in linear. Converting first would give
    // a darker result. Alpha is scaled but not converted.
    const ColorRGBAf c(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity,
                       m_Color.a * m_Intensity);
    linearColor = ColorRGBAf(GammaToLinear(c.r), GammaToLinear(c.g), GammaToLinear(c.b), c.a);
    // For a 90 degree spot the half angle is 45, giving a cotangent of 1 and a bounds factor of
    // about 1.414.
    const float half = m_SpotAngle * 0.5f * kDegreesToRadians;
    spotCotangent = std::cos(half) / std::sin(half);
    spotBoundsFactor = 1.0f / std::cos(half);
    PrecalcShaderData();
    // This is the distance d at which intensity / (1 + d * d) falls to 0.005, scaled by half the
    // longer side. Intensity 8 on a 2 x 1 area gives sqrt(1599) * 2 * 0.5, about 40.
    areaRange = std::sqrt(m_Intensity / 0.005f - 1.0f) * std::max(m_AreaSize.x, m_AreaSize.y) * 0.5f;
}

void SharedLightData::PrecalcShaderData()
{
    shaderData.type = m_Type;
    // SetLightType stores its argument without clamping, so an unknown type can reach this point.
    // The type is then already written, while the other shader values keep what the last supported
    // type left there.
    if (m_Type < kLightSpot || m_Type > kLightArea)
    {
        SK_LOG_ERROR_OBJ(kUnsupportedLightTypeMessage, ownerInstanceID);
        return;
    }
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    const float r = m_Color.r * m_Intensity, g = m_Color.g * m_Intensity, b = m_Color.b * m_Intensity;
    // Unlike linearColor, which is converted in either case, the shader colour follows the active
    // colour space.
    shaderData.color =
        linear ? Vector4f(GammaToLinear(r), GammaToLinear(g), GammaToLinear(b), m_Color.a * m_Intensity)
               : Vector4f(r, g, b, m_Color.a * m_Intensity);
    const Vector3f position = localToWorld.GetPosition();
    const Vector3f forward = localToWorld.GetAxisZ();
    switch (m_Type)
    {
    case kLightSpot:
        // w tells the two meanings of position apart: 1 marks a point in the world, 0 (the
        // directional case) marks a direction.
        shaderData.position = Vector4f(position.x, position.y, position.z, 1.0f);
        shaderData.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        shaderData.range = m_Range;
        // Range 10 gives 25 / 100 = 0.25, the default in LightShaderData; doubling the range
        // quarters the value.
        shaderData.attenuation = 25.0f / (m_Range * m_Range);
        shaderData.spotAngle = m_SpotAngle;
        break;
    case kLightDirectional:
        shaderData.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        shaderData.spotDirection = Vector4f(1, 0, 0, 0);
        shaderData.range = m_Range;
        shaderData.attenuation = 0.0f;
        // -1 stands for "no cone" here and for point lights, whose spot direction is likewise a
        // fixed placeholder axis.
        shaderData.spotAngle = -1.0f;
        break;
    case kLightPoint:
        shaderData.position = Vector4f(position.x, position.y, position.z, 1.0f);
        shaderData.spotDirection = Vector4f(1, 0, 0, 0);
        shaderData.range = m_Range;
        shaderData.attenuation = 25.0f / (m_Range * m_Range);
        shaderData.spotAngle = -1.0f;
        break;
    default: // area: only the colour and the range
        // Same formula as areaRange. Position, direction, attenuation and angle keep their
        // previous values for an area light, so they must not be read for this type.
        shaderData.range =
            std::sqrt(m_Intensity / 0.005f - 1.0f) * std::max(m_AreaSize.x, m_AreaSize.y) * 0.5f;
        break;
    }
}

void SharedLightData::CheckConsistency()
{
    // 1. and 2. Cookie kind: cubemaps for point lights only; square cookies for spot lights.
    if (Texture* cookie = m_Cookie.Dereference())
    {
        // True for both mismatches: a point light with a flat texture, and any other type with a
        // cubemap. The cookie is then dropped without a message, whereas a spot cookie that is not
        // square is logged as well.
        if ((m_Type == kLightPoint) != IsCubemap(*cookie))
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            SK_LOG_ERROR_OBJ(kSpotCookieNotSquareMessage, ownerInstanceID);
            m_Cookie = PPtr<Texture>();
        }
    }
    // 3. to 7.
    m_Type = std::min(std::max(m_Type, int32_t(kLightSpot)), int32_t(kLightArea));
    if (m_Lightmapping != 1 && m_Lightmapping != 2 && m_Lightmapping != 4)
        m_Lightmapping = 4;
    m_Range = std::max(m_Range, 0.0f);
    m_AreaSize.x = std::max(m_AreaSize.x, 0.0f);
    m_AreaSize.y = std::max(m_AreaSize.y, 0.0f);
    // These limits keep the half angle between 0.5 and 89.5 degrees, where neither the sine nor
    // the cosine that Precalc divides by is zero.
    m_SpotAngle = Clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    // 8. Shadow values, the near plane after the range was corrected.
    m_Shadows.m_Strength = Clamp(m_Shadows.m_Strength, 0.0f, 1.0f);
    m_Shadows.m_Bias = Clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = Clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    // The lower limit follows the range up to a cap: range 5 allows 0.05, while range 10 and above
    // allow 0.1.
    m_Shadows.m_NearPlane = Clamp(m_Shadows.m_NearPlane, std::min(0.01f * m_Range, 0.1f), 10.0f);
}

void SharedLightData::SetTransform(const Transform& transform)
{
    localToWorld = transform.GetLocalToWorldMatrixNoScale();
    worldToLocal = transform.GetWorldToLocalMatrixNoScale();
}

// ---- LightManager

void LightManager::AddLight(Light* light)
{
    // A light added again moves to the end of the order.
    RemoveLight(light);
    m_Lights.push_back(light);
}

void LightManager::RemoveLight(Light* light)
{
    // A light that is not listed is ignored, which lets AddLight call this unconditionally.
    auto it = std::find(m_Lights.begin(), m_Lights.end(), light);
    if (it != m_Lights.end())
        m_Lights.erase(it);
}

LightManager* GetLightManagerPtr()
{
    return gLightManager;
}

// ---- Light

Light::Light(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // The label is passed twice: once for the allocation and once to be stored in the record,
    // because whoever drops the last reference needs it to free the memory.
    m_SharedData = SK_NEW(SharedLightData, label)(label);
}

Light::~Light()
{
    // After CleanupBeforeDestroy the pointer is already null, so the label must not be read
    // through it.
    ThreadSharedObject::Release(m_SharedData,
                                m_SharedData != nullptr ? m_SharedData->memoryLabel : kMemRenderer);
}

void Light::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    if (m_SharedData != nullptr)
        ThreadSharedObject::Release(m_SharedData, m_SharedData->memoryLabel);
    // Cleared so that the destructor does not release the same reference a second time.
    m_SharedData = nullptr;
}

// Must run before each write to the record. It may replace m_SharedData, so a pointer or reference
// into the record taken before the call can refer to the old one; take it again afterwards.
void Light::UnshareLightData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    SharedLightData* copy = SK_NEW(SharedLightData, GetMemoryLabel())(*m_SharedData);
    // The member-wise copy brought over the old record's label, but this block was allocated with
    // the light's own, and it has to be freed with that one.
    copy->memoryLabel = GetMemoryLabel();
    // The copy constructor of LightCommandBuffers leaves the lists empty, so they are rebuilt
    // here. Sharing the pointer instead would make both records destroy the same lists.
    if (CommandBufferEventLists* old = m_SharedData->commandBuffers.lists)
    {
        copy->commandBuffers.lists = CreateCommandBufferEventLists(old->count);
        CopyCommandBufferEventLists(*copy->commandBuffers.lists, *old);
    }
    // Released last, because the copying above still reads from the old record.
    ThreadSharedObject::Release(m_SharedData, m_SharedData->memoryLabel);
    m_SharedData = copy;
}

LightCommandBuffers::~LightCommandBuffers()
{
    DestroyCommandBufferEventLists(lists);
}

void Light::AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer)
{
    // Comes before the reference to the buffers is taken, otherwise the add could land in a record
    // that others hold. No SetLightDirty follows, as no derived value depends on command buffers.
    UnshareLightData();
    LightCommandBuffers& buffers = m_SharedData->commandBuffers;
    if (buffers.lists == nullptr)
        buffers.lists = CreateCommandBufferEventLists(kLightEventCount);
    AddEventCommandBuffer(*buffers.lists, event, buffer);
}

void Light::RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer)
{
    UnshareLightData();
    if (CommandBufferEventLists* lists = m_SharedData->commandBuffers.lists)
        RemoveEventCommandBuffer(*lists, event, buffer);
}

void Light::RemoveCommandBuffers(int32_t event)
{
    UnshareLightData();
    if (CommandBufferEventLists* lists = m_SharedData->commandBuffers.lists)
        ClearEventCommandBuffers(*lists, event);
}

void Light::RemoveAllCommandBuffers()
{
    UnshareLightData();
    if (CommandBufferEventLists* lists = m_SharedData->commandBuffers.lists)
        ClearAllCommandBuffers(*lists);
}

size_t Light::GetCommandBufferCount(int32_t event) const
{
    // Only reads, so the record stays shared; lists that were never created count as 0.
    const CommandBufferEventLists* lists = m_SharedData->commandBuffers.lists;
    return lists != nullptr ? GetEventCommandBufferCount(*lists, event) : 0;
}

void Light::SetLightDirty()
{
    // The setters have already unshared the record before writing; this repeat covers direct
    // callers and costs only a count check when the light is the sole holder.
    UnshareLightData();
    m_SharedData->Precalc();
    UpdateHalo();
}

void Light::SetDrawHalo(bool draw)
{
    UnshareLightData();
    m_SharedData->m_DrawHalo = draw;
    SetLightDirty();
}

void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManager();
    const GameObject* gameObject = GetGameObjectPtr();
    const bool draws = m_SharedData != nullptr && m_SharedData->m_DrawHalo && gameObject != nullptr &&
                       gameObject->IsActive() && GetEnabled();
    if (!draws || halos == nullptr)
    {
        // Handle 0 means no entry. Without a halo manager there is nothing to remove from, and the
        // handle is simply forgotten.
        if (m_HaloHandle != 0 && halos != nullptr)
            halos->RemoveHalo(m_HaloHandle);
        m_HaloHandle = 0;
        return;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->m_HaloStrength : kDefaultHaloStrength;
    if (m_HaloHandle == 0)
        m_HaloHandle = halos->AddHalo();
    HaloEntry* entry = halos->FindHalo(m_HaloHandle);
    if (entry == nullptr)
        return;
    const SharedLightData& data = *m_SharedData;
    const float base =
        data.m_Type == kLightArea ? std::max(data.m_AreaSize.x, data.m_AreaSize.y) : data.m_Range;
    entry->position = data.localToWorld.GetPosition();
    // Takes the raw colour and intensity, not linearColor, which already has the intensity
    // multiplied in.
    entry->color = ComputeHaloColor(data.m_Color, data.m_Intensity, strength);
    // Strength 0.5 with range 10 gives a size of 5.
    entry->size = strength * base;
    const uint32_t layer = gameObject->GetLayer();
    // Layer 5 gives the mask 0x20. Shifting a 32-bit value by 32 or more is undefined in C++, so
    // such a layer gets an empty mask.
    entry->layerMask = layer < 32 ? 1u << layer : 0u;
}

// Writes to the record without unsharing it, so each caller has to do that first. Without a game
// object or transform the previous matrices stay.
void Light::TakeTransformMatrices()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform != nullptr)
        m_SharedData->SetTransform(*transform);
}

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData();
    m_SharedData->m_Color = color;
    SetLightDirty();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    // The limit applies to this setter alone: CheckConsistency leaves intensity as it is, so a
    // loaded value may lie above 8.
    m_SharedData->m_Intensity = Clamp(intensity, 0.0f, 8.0f);
    SetLightDirty();
}

void Light::SetLightType(int32_t type)
{
    UnshareLightData();
    m_SharedData->m_Type = type;
    SetLightDirty();
}

void Light::SetRange(float range)
{
    UnshareLightData();
    m_SharedData->m_Range = range;
    SetLightDirty();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData();
    m_SharedData->m_SpotAngle = angle;
    SetLightDirty();
}

void Light::SetCookie(PPtr<Texture> cookie)
{
    UnshareLightData();
    m_SharedData->m_Cookie = cookie;
    SetLightDirty();
}

void Light::SetLightmapping(int32_t mode)
{
    UnshareLightData();
    m_SharedData->m_Lightmapping = mode;
    SetLightDirty();
}

void Light::SetAreaSize(const Vector2f& size)
{
    UnshareLightData();
    m_SharedData->m_AreaSize = size;
    SetLightDirty();
}

void Light::OnTransformChanged(MessageData&)
{
    // An unlinked light can skip the update, because AddToManager takes the matrices afresh when
    // the light enters the list.
    if (!m_Linked)
        return;
    UnshareLightData();
    TakeTransformMatrices();
    // The shader position and direction and the halo position are derived from the matrices, so
    // they have to be redone after each move.
    SetLightDirty();
}

void Light::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    UnshareLightData();
    // Set before SetLightDirty, whose calculation may log an error that names this owner.
    m_SharedData->ownerInstanceID = GetInstanceID();
    GameObject* gameObject = GetGameObjectPtr();
    if ((mode & 1) == 0 && GetEnabled() && gameObject != nullptr && gameObject->IsActive())
        TakeTransformMatrices();
    SetLightDirty();
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    // Corrects the stored values only; the derived ones stay as they were until the next
    // SetLightDirty.
    m_SharedData->CheckConsistency();
}

void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    m_SharedData->Reset();
    // The bounce intensity lives in the light and not in the shared record, so the record's Reset
    // does not reach it.
    m_BounceIntensity = 1.0f;
}

void Light::AddToManager()
{
    UnshareLightData();
    TakeTransformMatrices();
    // The linked flag keeps a second call from adding the light again, which would move it to the
    // end of the order. Without a manager the light stays unlinked, and transform messages are
    // ignored.
    if (gLightManager != nullptr && !m_Linked)
    {
        gLightManager->AddLight(this);
        m_Linked = true;
    }
    UpdateHalo();
}

void Light::RemoveFromManager()
{
    if (m_Linked && gLightManager != nullptr)
        gLightManager->RemoveLight(this);
    m_Linked = false;
    // The entry goes whatever the enabled and active states say, unlike in UpdateHalo, which
    // decides by them.
    if (m_HaloHandle != 0)
        if (HaloManager* halos = GetHaloManager())
            halos->RemoveHalo(m_HaloHandle);
    m_HaloHandle = 0;
}

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(7);
    // Reading and reference remapping write into the record, so it must be private first. Writing
    // out only reads it and leaves it shared.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        UnshareLightData();
    // Bound after the unshare above, which may have replaced the record.
    SharedLightData& data = *m_SharedData;
    transfer.Transfer(data.m_Type, "m_Type");
    transfer.Transfer(data.m_Color, "m_Color");
    transfer.Transfer(data.m_Intensity, "m_Intensity");
    transfer.Transfer(data.m_Range, "m_Range");
    transfer.Transfer(data.m_SpotAngle, "m_SpotAngle");
    bool oldCookieSize = false;
    bool oldBakedIndex = false;
    bool oldIntensity = false;
    // Only a converting reader can ask for the stored version; for the other transfers the flags
    // stay false and the current layout is used.
    if constexpr (TransferFunction::IsConvertingReader())
    {
        oldCookieSize = transfer.IsStoredVersionAtMost(2);
        oldBakedIndex = transfer.IsStoredVersionAtMost(6);
        oldIntensity = transfer.IsStoredVersionAtMost(5);
    }
    // The fallback relies on m_SpotAngle having been transferred already: an angle of 40 gives a
    // cookie size of 80.
    if (!oldCookieSize)
        transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    else
        data.m_CookieSize = 2.0f * data.m_SpotAngle;
    transfer.Transfer(data.m_Shadows, "m_Shadows");
    transfer.Transfer(data.m_Cookie, "m_Cookie");
    transfer.Transfer(data.m_DrawHalo, "m_DrawHalo");
    transfer.Align();
    if (!oldBakedIndex)
        transfer.Transfer(data.m_BakedIndex, "m_BakedIndex", 0x800001);
    else
    {
        bool lightmapped = data.m_BakedIndex >= 0;
        transfer.Transfer(lightmapped, "m_ActuallyLightmapped");
        data.m_BakedIndex = lightmapped ? -1 : -2;
    }
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    transfer.Transfer(data.m_CullingMask, "m_CullingMask");
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(data.m_AreaSize, "m_AreaSize");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if (oldIntensity)
    {
        // Doubling comes before the gamma conversion, since the stored half is a linear amount:
        // 0.5 becomes 1.0, which is also 1.0 in gamma. The derived values are not refreshed here;
        // AwakeFromLoad does that.
        data.m_Intensity *= 2.0f;
        if (GetActiveColorSpace() == kLinearColorSpace)
            data.m_Intensity = LinearToGamma(data.m_Intensity);
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::InitializeClass()
{
    gLightManager = SK_NEW(LightManager, kMemRenderer)();
    RegisterAllowedFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");
    CreateLightPropertyBinding();
    GetMessageHandler().RegisterMessageCallback(*GetTypeStatic(), kOnTransformChanged,
                                                &MessageMemberCallback<Light, &Light::OnTransformChanged>,
                                                kOnTransformChanged.parameterType);
}

void Light::CleanupClass()
{
    DestroyLightPropertyBinding();
    SK_DELETE(gLightManager, kMemRenderer);
    // Cleared so that GetLightManagerPtr answers null and RemoveFromManager skips the list from
    // here on. The lights themselves are not deleted with the manager.
    gLightManager = nullptr;
}

void RegisterClass_Light()
{
    RegisterObjectClass<Light>(ClassID::Light, {&Light::InitializeClass, nullptr, &Light::CleanupClass});
}
