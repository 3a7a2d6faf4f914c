// Particle effects in the player's data: particle systems and their renderers made in memory and
// written with the serialized-file writer.
#include <algorithm>
#include <cmath>
#include <string>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Makes particle effects by two routes that share SetConstantCurve for their curve values.
// WriteParticleEffectFile builds one from a look and hands it to WriteObjects: the root, the
// system with its renderer and, when the look asks for it, a start-size clip are recorded in one
// object map. The path id travels by reference through the helpers, so each continues where the
// last one stopped and the order of the calls fixes the ids in the file. MakeParticleFountain
// instead leaves a fountain with its generated sheet and material in memory, to be released with
// DestroyParticleFountain.
void SetConstantCurve(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMMCScalar;
    curve.scalar = value;
    // Runs after the mode and the scalar are set, so that what it builds belongs to the new value
    // and not to the one before.
    curve.BuildOptimizedCurves();
}

// The clip holds its last value once it has run out, so the start size stays at startSizeTo
// instead of returning to startSizeFrom.
constexpr int32_t kClipWrapClampForever = 8;

// The look's start-size clip on the effect's root (an Animation playing it automatically),
// recorded from `pathID` on: the component, then the clip.
bool AddStartSizeClip(GameObject& gameObject, const ParticleEffectLook& look,
                      DataBuilderObjects::FileObjects& objects, int64_t& pathID)
{
    auto* animation = static_cast<Animation*>(AddComponentWithDependencies(gameObject, ClassID::Animation));
    auto* clip = DataBuilderObjects::Make<AnimationClip>();
    if (animation == nullptr || clip == nullptr)
    {
        // The clip is not in the object map yet, so it has to be destroyed here; a component that
        // was made stays with its game object.
        if (clip != nullptr)
            DestroyObjectImmediate(clip);
        DataBuilderObjects::Fail("a particle effect's start-size clip needs the animation classes");
        return false;
    }
    clip->SetName(kParticleStartSizeClipName);
    clip->m_Legacy = true;
    clip->m_WrapMode = kClipWrapClampForever;
    FloatCurve curve;
    curve.path = "";
    curve.classID = ClassID::ParticleSystem;
    // The curve finds its target by this text, so it must follow the names of the module and its
    // fields: a rename there is not caught when compiling. It drives the scalar of the start size,
    // the value a constant curve reads.
    curve.attribute = "InitialModule.startSize.scalar";
    // startSizeSeconds must be above zero, which the caller checks first. Both keys take this
    // slope on both sides, which makes the curve a straight line: from 1 to 3 over 2 seconds the
    // slope is 1 per second, and the size halfway is 2.
    const float slope = (look.startSizeTo - look.startSizeFrom) / look.startSizeSeconds;
    KeyframeTpl<float> first(0.0f, look.startSizeFrom);
    first.inSlope = first.outSlope = slope;
    KeyframeTpl<float> last(look.startSizeSeconds, look.startSizeTo);
    last.inSlope = last.outSlope = slope;
    curve.curve.AddKey(first);
    curve.curve.AddKey(last);
    clip->m_FloatCurves.push_back(curve);
    clip->NotifyUsers();
    animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
    // The clip is both in the component's list and its default clip; automatic play starts the
    // default one.
    animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
    animation->m_PlayAutomatically = true;
    objects[pathID++] = animation;
    objects[pathID++] = clip;
    return true;
}
} // namespace

namespace DataBuilderObjects
{
ParticleSystem* AddParticleSystem(GameObject& gameObject, FileObjects& objects, int64_t& pathID)
{
    auto* system =
        static_cast<ParticleSystem*>(AddComponentWithDependencies(gameObject, ClassID::ParticleSystem));
    if (system == nullptr)
        return nullptr;
    // Comes before any setting is written, since a later reset would undo the seed stored below.
    system->Reset();
    // The renderer is not added by a call of its own: it comes with the particle system as a
    // dependency, so it is looked up here. Without it nothing is recorded and pathID has not
    // moved.
    auto* renderer = gameObject.QueryComponent<ParticleSystemRenderer>();
    if (renderer == nullptr)
        return nullptr;
    // The engine seeds a new system from the clock; the stored seed is the system's path id, so two
    // builds write the same bytes (the system still takes a new seed each time it starts playing).
    system->GetSettings().randomSeed = int32_t(pathID);
    objects[pathID++] = system;
    objects[pathID++] = renderer;
    return system;
}
} // namespace DataBuilderObjects

// Fills one object map from path id 1 on: the root first, then the system and its renderer, then
// the optional clip with its component. A step that fails ends the callback with false, which
// WriteObjects receives as its result.
bool WriteParticleEffectFile(const char* folder, const char* name, const ParticleEffectLook& look)
{
    using namespace DataBuilderObjects;
    return WriteObjects(folder, name,
                        [&](FileObjects& objects)
                        {
                            int64_t pathID = 1;
                            GameObject* gameObject =
                                AddGameObject(name, nullptr, Vector3f(0.0f, 0.0f, 0.0f), objects, pathID);
                            if (gameObject == nullptr)
                                return false;
                            ParticleSystem* system = AddParticleSystem(*gameObject, objects, pathID);
                            if (system == nullptr)
                                return false;
                            ParticleSystemSettings& settings = system->GetSettings();
                            settings.lengthInSec = look.duration;
                            settings.looping = look.looping;
                            settings.prewarm = look.prewarm;
                            settings.playOnAwake = look.playOnAwake;
                            // A fixed stored seed keeps the file the same from build to build; the
                            // system draws a new one at every play.
                            settings.autoRandomSeed = true;
                            // Replaces the seed AddParticleSystem took from the path id, so an
                            // effect written here stores 0 wherever its system lies in the file.
                            settings.randomSeed = 0;
                            // Runs after the last of the settings is written, so that it sees the
                            // whole combination and not a half-filled one.
                            settings.CheckConsistency();
                            InitialModule& initial = system->GetInitialModule();
                            SetConstantCurve(initial.startLifetime, look.lifetime);
                            SetConstantCurve(initial.startSpeed, look.speed);
                            SetConstantCurve(system->GetEmissionModule().rateOverTime, look.rate);
                            // A look with a startSizeSeconds of zero or less is complete without a
                            // clip and succeeds here; the same test keeps AddStartSizeClip from
                            // dividing by zero.
                            return look.startSizeSeconds <= 0.0f ||
                                   AddStartSizeClip(*gameObject, look, objects, pathID);
                        });
}

Texture2D* MakeParticleSheetTexture(int tilesX, int tilesY, int tileSize)
{
    if (tilesX < 1 || tilesY < 1 || tileSize < 2)
    {
        DataBuilderObjects::Fail("a particle sheet needs at least one tile of two pixels");
        return nullptr;
    }
    Texture2D* texture = DataBuilderObjects::Make<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(tilesX * tileSize, tilesY * tileSize, kTexFormatRGBA32))
    {
        DataBuilderObjects::Fail("the particle sheet texture cannot be made");
        return texture;
    }
    texture->SetName("Particle Sheet");
    const ColorRGBAf colors[4] = {ColorRGBAf(1.0f, 0.35f, 0.25f, 1.0f), ColorRGBAf(0.35f, 1.0f, 0.4f, 1.0f),
                                  ColorRGBAf(0.35f, 0.5f, 1.0f, 1.0f), ColorRGBAf(1.0f, 0.9f, 0.3f, 1.0f)};
    const int height = tilesY * tileSize;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < tilesX * tileSize; ++x)
        {
            // Rows count from the top of the texture; pixel row 0 is its bottom.
            const int row = (height - 1 - y) / tileSize;
            const int column = x / tileSize;
            // Sampled at the pixel's centre, so the spot lies evenly in its tile: with 16-pixel
            // tiles the first pixel gives -0.9375, the eighth -0.0625 and the last 0.9375.
            const float u = (float(x % tileSize) + 0.5f) / float(tileSize) * 2.0f - 1.0f;
            const float v = (float(y % tileSize) + 0.5f) / float(tileSize) * 2.0f - 1.0f;
            // Opacity falls in a straight line from the tile's centre to its edge. In a 16-pixel
            // tile a pixel next to the centre gets about 0.91, while the corners lie further out
            // than 1 and are clamped to 0, so neighbouring spots do not run into each other.
            const float fade = std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
            // Tiles are counted along the rows and the four colours repeat: a 2 x 2 sheet has red
            // and green above blue and yellow. With a multiple of four columns each column keeps
            // one colour.
            ColorRGBAf c = colors[(row * tilesX + column) % 4];
            c.a = fade;
            texture->SetPixel(0, x, y, c);
        }
    texture->SetWrapMode(1);
    texture->SetFilterMode(1);
    // Billboards face the camera: anisotropy 0 keeps the sheet out of a quality level's forced
    // anisotropic filtering, so that it samples the same in the player as in any other render.
    texture->SetAnisoLevel(0);
    // Has to follow the last SetPixel, so that the whole sheet is applied.
    texture->Apply(true, false);
    return texture;
}

bool MakeParticleFountain(Shader* particleShader, int tilesX, int tilesY, ParticleFountain& out)
{
    // Cleared first, so that after a failure it holds only what this call made and can go to
    // DestroyParticleFountain as it is. A fountain it held before is forgotten, not destroyed, so
    // that one must be released beforehand.
    out = ParticleFountain();
    if (particleShader == nullptr)
    {
        DataBuilderObjects::Fail("the particle fountain needs the particle shader");
        return false;
    }
    out.sheet = MakeParticleSheetTexture(tilesX, tilesY, 16);
    out.fountain = CreateGameObject("Fountain", "Transform", nullptr);
    if (out.sheet == nullptr || out.fountain == nullptr)
        return false;
    auto* system = static_cast<ParticleSystem*>(AddComponentWithDependencies(*out.fountain, ClassID::ParticleSystem));
    auto* renderer = out.fountain->QueryComponent<ParticleSystemRenderer>();
    if (system == nullptr || renderer == nullptr)
    {
        DataBuilderObjects::Fail("the particle fountain's components cannot be made");
        return false;
    }
    SetLocalPosition(*out.fountain->GetTransform(), Vector3f(0.35f, 0.0f, -0.8f));
    // A quarter turn about x brings the local z axis, along which the cone emits, to point
    // straight up.
    SetLocalRotation(*out.fountain->GetTransform(), EulerToQuaternion(Vector3f(-1.5707964f, 0.0f, 0.0f)));
    ParticleSystemSettings& settings = system->GetSettings();
    // With the seed fixed and not redrawn, the fountain emits the same particles at every start,
    // unlike the effects written to files.
    settings.autoRandomSeed = false;
    settings.randomSeed = 4242;
    settings.looping = true;
    settings.playOnAwake = true;
    settings.moveWithTransform = 1;
    settings.CheckConsistency();
    InitialModule& initial = system->GetInitialModule();
    SetConstantCurve(initial.startLifetime, 1.2f);
    SetConstantCurve(initial.startSpeed, 2.2f);
    SetConstantCurve(initial.startSize, 0.12f);
    SetConstantCurve(initial.gravityModifier, 0.5f);
    // At 60 particles a second that live 1.2 seconds each, about 72 are alive once the fountain
    // runs steadily.
    SetConstantCurve(system->GetEmissionModule().rateOverTime, 60.0f);
    system->GetShapeModule().angle = 12.0f;
    system->GetShapeModule().radius = 0.05f;
    out.material = Material::CreateMaterial(particleShader, 0);
    out.material->SetName("Particle Sheet Alpha Blended");
    out.material->SetTexture(FastPropertyName("_MainTex").index, out.sheet);
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(PPtr<Material>(out.material), 0);
    renderer->GetData().maxParticleSize = 1.0f;
    return true;
}

// Takes a partly made fountain too, as null members are skipped. The game object goes first, so
// that nothing draws with the material any more, then the material before the sheet it samples.
// The members are cleared at the end, so a second call does nothing.
void DestroyParticleFountain(ParticleFountain& fountain)
{
    if (fountain.fountain != nullptr)
        DestroyObjectImmediate(fountain.fountain, true);
    for (Object* asset : {static_cast<Object*>(fountain.material), static_cast<Object*>(fountain.sheet)})
        if (asset != nullptr)
            DestroyObjectImmediate(asset, true);
    fountain = ParticleFountain();
}
