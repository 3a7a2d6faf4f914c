#pragma once
// Light: the component that lights the scene (class "Light", persistent id 108, base Behaviour):
// a spot, directional, point or area light. Nearly all of its values live in a reference-counted
// SharedLightData record that culling results, shadow jobs and the render thread hold while the
// main thread keeps editing the light: every change first makes the record private to the light
// (copy on write, UnshareLightData) and then recomputes the derived values (SetLightDirty).
//
// While it is enabled and its game object active the light is in the light manager's list.
//
// Serialized (version 7, after the behaviour's fields): "m_Type", "m_Color", "m_Intensity",
// "m_Range", "m_SpotAngle", "m_CookieSize", "m_Shadows", "m_Cookie", "m_DrawHalo" (aligned after),
// "m_BakedIndex" (aligned after), "m_Flare", "m_RenderMode", "m_CullingMask", "m_Lightmapping",
// "m_AreaSize", "m_BounceIntensity" (former name "m_IndirectIntensity"). Older data: version 2 and
// below has no cookie size (2 x the spot angle); version 6 and below stores "m_ActuallyLightmapped"
// instead of the baked index (-1 when true, -2 when false); version 5 and below stores half the
// intensity in linear terms (doubled, and converted to gamma when the colour space is linear).
//
// Thread rules: main thread for every change; other threads read only a SharedLightData they hold
// a reference on, and a record with more than one holder is never written.
#include <cstdint>
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class Texture;
class Transform;
struct MessageData;

// The lens-flare asset a light names. This system has no flare asset class: the reference keeps
// its stored form and never resolves.
class Flare
{
public:
    static const char* GetTypeString() { return "Flare"; }
};

extern const char* const kUnsupportedLightTypeMessage; // "Unsupported light type"
extern const char* const kSpotCookieNotSquareMessage;  // "Spotlight cookies must be square (...)"

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

struct ShadowSettings
{
    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    int32_t m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_CustomResolution, "m_CustomResolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
        transfer.Transfer(m_NearPlane, "m_NearPlane");
    }
};

// The per-light values the render loops hand to shaders.
struct LightShaderData
{
    Vector4f position{0, 0, 0, 1};
    Vector4f spotDirection{1, 0, 0, 0};
    Vector4f color{1, 1, 1, 1};
    float range = 10.0f;
    float attenuation = 0.25f;
    float spotAngle = -1.0f;
    int32_t type = kLightPoint;
};

struct CommandBufferEventLists;
class RenderingCommandBuffer;

// A light's command-buffer lists (4 events, made on the first add). A copy starts empty: the light's
// copy on write moves the buffers into the new record and leaves frozen copies in the old one.
struct LightCommandBuffers
{
    CommandBufferEventLists* lists = nullptr;
    LightCommandBuffers() = default;
    LightCommandBuffers(const LightCommandBuffers&) {}
    LightCommandBuffers& operator=(const LightCommandBuffers&) { return *this; }
    ~LightCommandBuffers();
};

class SharedLightData : public ThreadSharedObject
{
public:
    explicit SharedLightData(MemLabelId label) : memoryLabel(label) {}
    SharedLightData(const SharedLightData& other) = default;

    // The Reset values (the baked index, cookie, owner, label and matrices are kept).
    void Reset();
    // The derived values: has cookie, linear colour, spot factors, shader data, area range.
    void Precalc();
    void PrecalcShaderData();
    // Corrects out-of-range values (see the source for the order).
    void CheckConsistency();
    // Matrices of the transform, without scale.
    void SetTransform(const Transform& transform);
    // m_Shadows' resolution, or the current quality level's shadow resolution when it is -1 (0
    // without quality settings).
    int32_t GetShadowResolution() const;

    MemLabelId memoryLabel;
    int32_t ownerInstanceID = 0;
    ColorRGBAf m_Color{1, 1, 1, 1};
    BitField m_CullingMask{0xFFFFFFFFu};
    int32_t m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    Vector2f m_AreaSize{1.0f, 1.0f};
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float spotCotangent = 3.7320508f;
    float spotBoundsFactor = 1.0352762f;
    int32_t m_RenderMode = 0;
    int32_t m_Lightmapping = 4;
    bool hasCookie = false;
    bool m_DrawHalo = false;
    int32_t m_BakedIndex = -1;
    PPtr<Texture> m_Cookie;
    ShadowSettings m_Shadows;
    LightShaderData shaderData;
    ColorRGBAf linearColor{1, 1, 1, 1};
    float areaRange = 7.0533681f;
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    LightCommandBuffers commandBuffers;

protected:
    ~SharedLightData() override = default;
};

class Light : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(Light, Behaviour)
public:
    Light(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Drops the light's reference on its record (other holders keep it alive).
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The record readers use; take a reference to keep it past the next change.
    const SharedLightData& GetLightData() const { return *m_SharedData; }
    SharedLightData* GetSharedLightData() const { return m_SharedData; }

    // Command buffers at the light's events (LightEvent); each entry holds a reference. Changes go
    // through the copy on write, so records held elsewhere keep what they had.
    void AddCommandBuffer(int32_t event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffer(int32_t event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int32_t event);
    void RemoveAllCommandBuffers();
    size_t GetCommandBufferCount(int32_t event) const;

    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_SharedData->m_Color; }
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    float GetIntensity() const { return m_SharedData->m_Intensity; }
    void SetLightType(int32_t type);
    int32_t GetLightType() const { return m_SharedData->m_Type; }
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookie(PPtr<Texture> cookie);
    void SetLightmapping(int32_t mode);
    void SetAreaSize(const Vector2f& size);
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    bool IsLinked() const { return m_Linked; }

    void SetDrawHalo(bool draw);
    bool GetDrawHalo() const { return m_SharedData->m_DrawHalo; }
    // The light's entry of the halo manager (Halos.h): kept while the light draws a halo and is
    // active and enabled, with its position, colour (colour x intensity x LinearToGamma of the
    // render settings' halo strength), size (strength x the range, or the larger area side of an
    // area light) and layer; removed otherwise.
    void UpdateHalo();
    int32_t GetHaloHandle() const { return m_HaloHandle; }

    // Makes the record private, recomputes the derived values and refreshes the halo entry.
    void SetLightDirty();
    // Gives the light its own record when another holder shares it.
    void UnshareLightData();

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Light() override;

private:
    void OnTransformChanged(MessageData& data);
    void TakeTransformMatrices();

    SharedLightData* m_SharedData = nullptr;
    PPtr<Flare> m_Flare;
    float m_BounceIntensity = 1.0f;
    int32_t m_HaloHandle = 0;
    bool m_Linked = false;
};

// The enabled lights in the order they were added (the light manager's list).
class LightManager
{
public:
    void AddLight(Light* light);
    void RemoveLight(Light* light);
    const dynamic_array<Light*>& GetLights() const { return m_Lights; }

private:
    dynamic_array<Light*> m_Lights{kMemRenderer};
};

// Exists while the Light class is registered; null outside.
LightManager* GetLightManagerPtr();

void RegisterClass_Light();
