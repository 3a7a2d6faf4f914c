/*
 * Turns the particles marked as lit into pooled light nodes on each update, then offers those
 * nodes to every camera's light culling. SelectLitParticles sets one bit per new particle;
 * BeginUpdate takes a reference on the template's data, Update reads the bits and fills one node
 * per lit particle, and EndUpdate drops the reference. Nodes move between activeLights and
 * freeLights, and only free ones are deleted, so clearing the pool means recycling first. During
 * culling, ParticleLightsCullingCallback finds the systems behind the visible renderers and
 * AddVisibleLights appends the nodes that reach the view.
 */
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
// The per-particle random constants of the two curves.
constexpr uint32_t kLightRangeRandom = 0xAAA0982Au;
constexpr uint32_t kLightIntensityRandom = 0x5B5B290Au;
// The smallest scale factor of the ranges (a transform with a zero axis).
constexpr float kMinimumLightScale = 0.00001f;

// The rigid matrix at position whose z axis is direction (up (0, 1, 0), else (1, 0, 0)).
Matrix4x4f OrientedLightMatrix(const Vector3f& position, const Vector3f& direction)
{
    Matrix3x3f rotation = Matrix3x3f::identity;
    // A direction parallel to the up vector, such as (0, 1, 0), spans no plane with it and gives
    // no rotation. The second up vector is perpendicular to that direction, so the retry works for
    // particles moving straight up or down.
    if (!LookRotationToMatrix(direction, Vector3f(0.0f, 1.0f, 0.0f), rotation))
        LookRotationToMatrix(direction, Vector3f(1.0f, 0.0f, 0.0f), rotation);
    Matrix4x4f m = Matrix4x4f::identity;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m.Get(row, column) = rotation.Get(row, column);
    m.SetPosition(position);
    return m;
}
} // namespace

ParticleLightNode::ParticleLightNode(const SharedLightData& light) : SharedLightData(light)
{
    // The node frees itself under the particles' label whatever the template's was.
    memoryLabel = kMemParticles;
    // The copy must not keep the template's owner: the node belongs to the pool, not to a Light
    // component.
    ownerInstanceID = 0;
}

// Also runs from the constructor, when both node lists are still empty. It deletes no node and
// leaves a held template reference alone; DestroyLights does both.
void LightsModule::Reset()
{
    SetEnabled(false);
    ratio = 0.0f;
    light = PPtr<Light>();
    randomDistribution = true;
    useParticleColor = true;
    sizeAffectsRange = true;
    alphaAffectsIntensity = true;
    rangeCurve = MinMaxCurve();
    intensityCurve = MinMaxCurve();
    maxLights = 20;
    evenAccumulator = 0.0f;
    // 0 stands for no light, so the next BeginUpdate that finds a template sees a change and
    // rebuilds the pool.
    m_LastLightInstanceID = 0;
    RecycleActive();
}

// Needed after the fields were written directly, as Transfer does. Each curve is rebuilt after its
// scalar is clamped, so that the optimized form matches the clamped value.
void LightsModule::CheckConsistency()
{
    ratio = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
    rangeCurve.scalar = std::max(rangeCurve.scalar, 0.0f);
    rangeCurve.BuildOptimizedCurves();
    intensityCurve.scalar = std::max(intensityCurve.scalar, 0.0f);
    intensityCurve.BuildOptimizedCurves();
    maxLights = std::max(maxLights, 0);
}

// The bits are written for new particles only, so a later change of ratio leaves living particles
// as they are. Calling this again for the same particles would choose again and advance the random
// or even state.
void LightsModule::SelectLitParticles(ParticleArrays& particles, size_t firstIndex, size_t budget)
{
    const size_t count = particles.GetParticleCount();
    // The bits are set up on first use and whenever they are fewer than the particles; Set below
    // needs an entry for each index.
    if (particles.lightBits.BitCount() < count)
        particles.SetUsesLights();
    for (size_t i = firstIndex; i < count; ++i)
    {
        bool lit = false;
        // With ratio 0 the test stops before the draw: GetFloat may return exactly 0, which would
        // pass "<= 0" and light a particle.
        if (randomDistribution)
            lit = ratio != 0.0f && random.GetFloat() <= ratio;
        else if (budget != 0)
        {
            --budget;
            // With ratio 0.25 the sum runs 0.25, 0.5, 0.75, 1.0, so the fourth particle is lit and
            // the sum returns to 0. The remainder carries over to the next call, so particles
            // emitted one per frame are still lit one in four.
            evenAccumulator += ratio;
            if (evenAccumulator >= 1.0f)
            {
                evenAccumulator -= 1.0f;
                lit = true;
            }
        }
        particles.lightBits.Set(uint32_t(i), lit);
    }
}

void LightsModule::RecycleActive()
{
    // Update takes nodes from the back of freeLights, so a particle need not get the same node
    // again. A reused node still holds another particle's values until Update overwrites them.
    for (ParticleLightNode* node : activeLights)
        freeLights.push_back(node);
    activeLights.clear();
}

// Releases only the pool's own reference. Active nodes are untouched, so callers that want an
// empty pool call RecycleActive first.
void LightsModule::DeleteFree()
{
    for (ParticleLightNode* node : freeLights)
        ThreadSharedObject::Release(node, kMemParticles);
    freeLights.clear();
}

// Must be paired with EndUpdate: m_Template is overwritten here without a release. With no usable
// light it stays null, and Update then produces no lights.
void LightsModule::BeginUpdate(bool rendersMeshes)
{
    m_RendersMeshes = rendersMeshes;
    Light* lightObject = light;
    if (lightObject == nullptr || lightObject->GetSharedLightData() == nullptr)
        return;
    m_Template = lightObject->GetSharedLightData();
    m_Template->AddRef();
    if (lightObject->GetInstanceID() != m_LastLightInstanceID)
    {
        // Nodes are copies of the template they were made from: a new template rebuilds them.
        // A node a camera still holds lives on until that camera releases it.
        RecycleActive();
        DeleteFree();
        m_LastLightInstanceID = lightObject->GetInstanceID();
    }
}

void LightsModule::EndUpdate()
{
    // The label is read from the data while the reference is still held. Without a template this
    // does nothing, so DestroyLights can call it at any time.
    if (m_Template != nullptr)
        ThreadSharedObject::Release(m_Template, m_Template->memoryLabel);
    m_Template = nullptr;
}

void LightsModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                          const ParticleArrays& p, ParticleSystem& system)
{
    const ColorModule& colorModule = system.GetColorModule();
    const ColorBySpeedModule& colorBySpeed = system.GetColorBySpeedModule();
    const SizeModule& sizeModule = system.GetSizeModule();
    const SizeBySpeedModule& sizeBySpeed = system.GetSizeBySpeedModule();
    const bool colorModules = colorModule.GetEnabled() || colorBySpeed.GetEnabled();
    const bool sizeModules = sizeModule.GetEnabled() || sizeBySpeed.GetEnabled();
    // Comes before the template check, so that a system whose light was removed loses last frame's
    // lights instead of keeping them.
    RecycleActive();
    if (m_Template == nullptr)
        return;
    const SharedLightData& t = *m_Template;
    const bool pointLight = t.m_Type == kLightPoint;
    const Matrix4x4f& e = state.localToWorld;
    const float scaleProduct = Magnitude(e.GetAxisX()) * Magnitude(e.GetAxisY()) * Magnitude(e.GetAxisZ());
    // The cube root of the product is the geometric mean of the three axis scales: scales 1, 2 and
    // 4 give 8 and so k = 2. The floor keeps a flattened transform from giving a range factor of
    // 0.
    const float k = std::max(kMinimumLightScale, std::cbrt(std::fabs(scaleProduct)));
    // With moveWithTransform 1 the positions are used as they are; otherwise localToWorld carries
    // them to world space. The range scale k applies in both cases.
    const Matrix4x4f& m = settings.moveWithTransform == 1 ? Matrix4x4f::identity : e;
    const float baseRange = t.m_Type == kLightArea ? t.areaRange : t.m_Range;
    // Particles beyond the end of the bits count as unlit, which covers arrays where no bits were
    // ever set up.
    const size_t count = std::min<size_t>(p.GetParticleCount(), p.lightBits.BitCount());
    for (size_t i = 0; i < count; ++i)
    {
        if (!p.lightBits.Get(uint32_t(i)))
            continue;
        ParticleLightNode* node = nullptr;
        if (!freeLights.empty())
        {
            node = freeLights.back();
            freeLights.pop_back();
        }
        else
            node = SK_NEW(ParticleLightNode, kMemParticles)(t);
        activeLights.push_back(node);

        const Vector3f position = m.MultiplyPoint3(Vector3f(p.position[0][i], p.position[1][i], p.position[2][i]));
        if (pointLight)
            node->localToWorld.SetTranslate(position);
        else
        {
            Vector3f d(p.velocity[0][i] + p.animatedVelocity[0][i], p.velocity[1][i] + p.animatedVelocity[1][i],
                       p.velocity[2][i] + p.animatedVelocity[2][i]);
            const float length = Magnitude(d);
            // A particle at rest has no direction, and dividing by its length would give NaN, so
            // it points along x.
            d = length > 0.00001f ? d / length : Vector3f(1.0f, 0.0f, 0.0f);
            node->localToWorld = OrientedLightMatrix(position, m.MultiplyVector3(d));
        }
        // Must follow the placement above, or the inverse would belong to the particle that used
        // this node before.
        InvertMatrix4x4Full(node->localToWorld, node->worldToLocal);

        // agePercent runs to 100 while the curves take 0 to 1, so 25 becomes 0.25. A particle
        // without a positive inverse lifetime is evaluated at age 0.
        const float age = p.invStartLifetime[i] > 0.0f ? std::clamp(p.agePercent[i] * 0.01f, 0.0f, 1.0f) : 0.0f;
        const uint32_t seed = p.randomSeed[i];
        // The two constants give range and intensity separate random numbers. Both come from the
        // particle's seed, so the values hold from frame to frame and the light does not flicker.
        const float rangeFactor = rangeCurve.Evaluate(age, ParticleRandom01(seed + kLightRangeRandom));
        const float intensityFactor = intensityCurve.Evaluate(age, ParticleRandom01(seed + kLightIntensityRandom));

        node->m_Color = t.m_Color;
        node->m_Intensity = intensityFactor * t.m_Intensity;
        ParticleRecord record;
        // The record is filled only if a module below will read it; every ApplySingle call is
        // covered by one of these two conditions. Keep them in step when adding a call.
        if ((useParticleColor || alphaAffectsIntensity) && colorModules)
            CopyParticleToRecord(p, &record, 1, i);
        else if (sizeAffectsRange && sizeModules)
            CopyParticleToRecord(p, &record, 1, i);
        if (useParticleColor || alphaAffectsIntensity)
        {
            ColorRGBA32 c;
            c.SetUInt32(p.color[i]);
            if (colorModule.GetEnabled())
                colorModule.ApplySingle(record, c);
            if (colorBySpeed.GetEnabled())
                colorBySpeed.ApplySingle(record, c);
            // The particle's colour replaces the template's colour and is not multiplied with it.
            // Alpha scales the intensity separately: template 2, curve 0.5 and alpha 51 give 2 *
            // 0.5 * 0.2 = 0.2.
            if (useParticleColor)
                node->m_Color = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
            if (alphaAffectsIntensity)
                node->m_Intensity *= c.a / 255.0f;
        }

        float range = k * rangeFactor * baseRange;
        if (sizeAffectsRange)
        {
            float s3[3] = {p.size[0][i], p.uses3DSize ? p.size[1][i] : p.size[0][i],
                           p.uses3DSize ? p.size[2][i] : p.size[0][i]};
            if (sizeModule.GetEnabled())
                sizeModule.ApplySingle(record, p.uses3DSize, s3);
            if (sizeBySpeed.GetEnabled())
                sizeBySpeed.ApplySingle(record, p.uses3DSize, s3);
            float size = s3[0];
            // Meshes have volume, so all three axes count; other render modes use only x and y.
            // Sizes 1, 4 and 16 give cbrt(64) = 4 for meshes and sqrt(4) = 2 otherwise.
            if (p.uses3DSize)
                size = m_RendersMeshes ? std::cbrt(s3[0] * s3[1] * s3[2]) : std::sqrt(s3[0] * s3[1]);
            range *= size;
        }
        node->m_Range = range;
        // AddVisibleLights takes an area light's radius from areaRange, so the scaled range has to
        // be stored there as well.
        if (t.m_Type == kLightArea)
            node->areaRange = range;

        // Copied on every update, not just at creation, so that edits to the same template light
        // reach nodes already in the pool.
        node->m_Type = t.m_Type;
        node->m_CullingMask = t.m_CullingMask;
        node->m_SpotAngle = t.m_SpotAngle;
        node->m_Shadows = t.m_Shadows;
        node->m_Cookie = t.m_Cookie;
        node->m_DrawHalo = t.m_DrawHalo;
    }
}

void LightsModule::AddVisibleLights(const LightCullingView& view, ActiveLights& lights, int32_t* lightCount,
                                    int32_t lightType) const
{
    // No lights at all from a system whose cap is 0.
    if (maxLights <= 0)
        return;
    const Light* lightObject = light;
    if (lightObject == nullptr || lightObject->GetSharedLightData() == nullptr ||
        lightObject->GetLightType() != lightType)
        return;
    if (!IsValidLightForCulling(lightObject->GetLightData(), view.cullingMask))
        return;
    int32_t added = 0;
    for (ParticleLightNode* node : activeLights)
    {
        // Refreshes what the node derives from the fields Update has just written, before culling
        // reads it.
        node->Precalc();
        const Vector3f center = node->localToWorld.GetPosition();
        const float radius = node->m_Type == kLightArea ? node->areaRange : node->m_Range;
        // Rejects a light whose sphere does not reach the view volume: at distance 5 a radius of 4
        // is skipped and 6 goes on. The negated form also rejects NaN.
        if (!(OutsideDistanceToPlanes(center, view.planes, view.planeCount) < radius))
            continue;
        Vector4f rect;
        uint32_t onScreen = 0;
        CalculateLightScreenRects(view, *node, rect, onScreen);
        if (onScreen == 0)
            continue;
        // The record takes the camera list's one reference on the node (released when the list
        // is cleared).
        ++*lightCount;
        lights.lights.push_back(ActiveLight());
        SetupLocalActiveLight(view, Vector4f(center.x, center.y, center.z, radius), rect, true, 1.0f, *node,
                              lights.lights.back());
        // Only accepted lights count towards the cap, so culled ones use none of it. Nodes are
        // visited in particle order, so past the cap the later particles lose their lights.
        if (++added == maxLights)
            break;
    }
}

void LightsModule::DestroyLights()
{
    // The order matters: DeleteFree sees only pooled nodes, so the active ones must be recycled
    // first.
    EndUpdate();
    RecycleActive();
    DeleteFree();
}

void ParticleLightsCullingCallback(const LightCullingView& view, const CullResults* results,
                                   ActiveLights& lights, int32_t* lightCount, int32_t lightType)
{
    if (results == nullptr)
        return;
    const SceneCullingParameters& scene = results->sceneCullingParameters;
    for (int k = 0; k < kSceneNodeListCount; ++k)
    {
        const SceneNodeList& list = scene.nodeLists[k];
        const IndexList& visible = results->visible[k];
        for (int32_t v = 0; v < visible.size; ++v)
        {
            // The visible indices of list k point into the node list of the same k; the two must
            // not be mixed.
            const SceneNode& node = list.nodes[visible.indices[v]];
            if (node.renderer == nullptr || (node.flags & SceneNode::kRemovalPending) != 0)
                continue;
            auto* renderer = dynamic_cast<Renderer*>(node.renderer);
            GameObject* owner = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
            ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr;
            if (system != nullptr && system->GetLightsModule().GetEnabled())
                system->GetLightsModule().AddVisibleLights(view, lights, lightCount, lightType);
        }
    }
}

template <class TransferFunction> void LightsModule::Transfer(TransferFunction& transfer)
{
    // The remap pass visits only members that can hold object references. The full pass below also
    // fixes the stored names and order, which differ from some member names, such as "color" for
    // useParticleColor.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(light, "light");
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
    }
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(light, "light");
        transfer.Transfer(randomDistribution, "randomDistribution");
        transfer.Transfer(useParticleColor, "color");
        transfer.Transfer(sizeAffectsRange, "range");
        transfer.Transfer(alphaAffectsIntensity, "intensity");
        transfer.Align();
        transfer.Transfer(rangeCurve, "rangeCurve");
        transfer.Transfer(intensityCurve, "intensityCurve");
        transfer.Transfer(maxLights, "maxLights");
    }
}

SK_INSTANTIATE_TRANSFER(LightsModule)
