// The power-ups' looks in the running engine: the character's glow (CharacterGlowEffect.decl) with
// its level colours and tweens, the fading particle effect (FadingParticleEffect.decl) over the
// particle core, and the item power-up (ItemPowerup.decl) on the stand-in rig. Frames
// run on a virtual clock of 60 ticks a second, for game and real time alike.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Skarrow/ActivePowerup.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterGlowEffect.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/FadingParticleEffect.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/GlowLevelSource.h"
#include "Skarrow/ItemPowerup.h"
#include "Skarrow/ItemPowerupRoutine.h"
#include "Skarrow/Powerup.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Shader.h"

namespace PowerupEffectsTests
{
double g_Clock = 0.0;
double Clock()
{
    return g_Clock;
}

class PowerupEffects : public SkarrowEngineTest
{
protected:
    PowerupEffects() : SkarrowEngineTest(false) {}
    void SetUp() override
    {
        g_Clock = 1000.0;
        TimeManager::SetClock(&Clock);
        SkarrowEngineTest::SetUp();
        // The engine's initialisation, which installs the particle core's interface, is not reached.
        InstallParticlesModule();
        Frames(2);
    }
    void TearDown() override
    {
        RemoveParticlesModule();
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_Clock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
    // `count` objects with a mesh renderer each, as a managed array of their renderers.
    QorvArray* Renderers(int32_t count, std::vector<Renderer*>& natives)
    {
        QorvArray* array = nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* object = CreateGameObject("Overlay", "Transform", "MeshRenderer", nullptr);
            Renderer* renderer = object->QueryComponent<Renderer>();
            natives.push_back(renderer);
            QorvObject* managed = Scripting::GetOrCreateManagedObject(renderer);
            if (array == nullptr)
                array = qorv::codegen::NewArray(managed->klass, count);
            qorv::codegen::ArrayElement<QorvObject*>(array, i) = managed;
        }
        return array;
    }
    static bool AllEnabled(const std::vector<Renderer*>& renderers, bool enabled)
    {
        for (Renderer* renderer : renderers)
            if (renderer->GetEnabled() != enabled)
                return false;
        return true;
    }
};

void ExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// --- Character glow ---------------------------------------------------------------------------------

class CharacterGlow : public PowerupEffects
{
protected:
    void MakeGlow()
    {
        GameObject* model = CreateGameObject("Model", "Transform", nullptr);
        m_Glow = reinterpret_cast<Skarrow_CharacterGlowEffect_t*>(AddScript(*model, "CharacterGlowEffect"));
        ASSERT_NE(m_Glow, nullptr);
        m_Glow->overlayRenderers = Renderers(2, m_Overlay);
        Frames(1);
        m_Source = qorv::codegen::New<Skarrow_GlowLevelSource_t>(GameClass("GlowLevelSource"));
        Skarrow_CharacterGlowEffect_SetLevelSource(m_Glow, m_Source, nullptr);
    }
    Skarrow_CharacterGlowEffect_t* m_Glow = nullptr;
    Skarrow_GlowLevelSource_t* m_Source = nullptr;
    std::vector<Renderer*> m_Overlay;
};

// The data builder's game scene gives the character's glow what it draws with: one overlay
// renderer, the flat box under the player, and a template material, as read back from the scene.
TEST_F(PowerupEffects, TheGameScenesGlowHasItsOverlayRendererAndTemplateMaterial)
{
    ASSERT_TRUE(WriteGameSceneLevel(m_Temp.Path().c_str(), "level0"));
    const std::string path = m_Temp / "level0";
    PersistentManager& manager = *GetPersistentManagerInstance();
    ASSERT_EQ(manager.LoadFileCompletely(path.c_str()), 0);
    DataBuilderObjects::FileObjects loaded;
    Skarrow_CharacterGlowEffect_t* glow = nullptr;
    for (int64_t pathID = 1; pathID < 40000; ++pathID)
    {
        Object* object = Object::IDToPointer(manager.GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID));
        if (object == nullptr)
            continue;
        loaded[pathID] = object;
        if (glow == nullptr && object->Is<CilBehaviour>())
            glow = qorv::codegen::IsInst<Skarrow_CharacterGlowEffect_t>(Scripting::GetOrCreateManagedObject(object),
                                                                        GameClass("CharacterGlowEffect"));
    }
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow->overlayRenderers, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(glow->overlayRenderers), 1);
    auto* overlay = static_cast<Renderer*>(
        Native(qorv::codegen::ArrayElement<QorvObject*>(glow->overlayRenderers, 0)));
    ASSERT_NE(overlay, nullptr);
    EXPECT_STREQ(overlay->GetGameObject().GetName(), kGameSceneGlowOverlay);
    EXPECT_NE(Native(reinterpret_cast<QorvObject*>(glow->templateMaterial)), nullptr);
    DataBuilderObjects::DestroyObjects(loaded);
    manager.UnloadStream(path.c_str(), true);
}

// With 4 steps and a white glow the level colours are black, grey 0.2, 0.4, 0.6 and white; a
// level one above the base glows to grey 0.2, four or more above to white; at or below the base
// nothing changes.
TEST_F(CharacterGlow, LevelsStepFromBlackToTheGlowColour)
{
    MakeGlow();
    ASSERT_EQ(qorv::codegen::ArrayLength(m_Glow->levelColors), 5);
    const float greys[] = {0.0f, 0.2f, 0.4f, 0.6f};
    for (int32_t k = 0; k < 4; ++k)
        ExpectColor(qorv::codegen::ArrayElement<ColorRGBAf>(m_Glow->levelColors, k),
                    ColorRGBAf(greys[k], greys[k], greys[k], 1.0f), "entry " + std::to_string(k));
    ExpectColor(qorv::codegen::ArrayElement<ColorRGBAf>(m_Glow->levelColors, 4), ColorRGBAf(1, 1, 1, 1),
                "entry 4");

    struct Case
    {
        int32_t level;
        bool glows;
        float grey;
    } const cases[] = {{0, false, 0.0f}, {1, false, 0.0f}, {2, true, 0.2f},
                       {4, true, 0.6f},  {5, true, 1.0f},  {9, true, 1.0f}};
    for (const Case& c : cases)
    {
        Skarrow_CharacterGlowEffect_StopGlow(m_Glow, nullptr);
        Skarrow_GlowLevelSource_RaiseLevel(m_Source, c.level, nullptr);
        Frames(30);
        EXPECT_EQ(m_Glow->glowing, c.glows) << c.level;
        ExpectColor(m_Glow->currentColor, ColorRGBAf(c.grey, c.grey, c.grey, 1.0f),
                    "level " + std::to_string(c.level));
        EXPECT_TRUE(AllEnabled(m_Overlay, c.glows)) << c.level;
    }
}

// A glow-on tween leaves the overlay on; a fade to black that reaches its end turns it off.
TEST_F(CharacterGlow, AFadeToBlackThatEndsDisablesTheOverlay)
{
    MakeGlow();
    Skarrow_CharacterGlowEffect_GlowOn(m_Glow, 0.1f, ColorRGBAf(0, 0, 0, 1), ColorRGBAf(1, 1, 1, 1), nullptr);
    Frames(20);
    EXPECT_TRUE(m_Glow->glowing);
    EXPECT_TRUE(AllEnabled(m_Overlay, true));
    ExpectColor(m_Glow->currentColor, ColorRGBAf(1, 1, 1, 1), "glowing");
    Skarrow_CharacterGlowEffect_FadeTo(m_Glow, 0.2f, ColorRGBAf(0, 0, 0, 1), nullptr);
    Frames(6);
    EXPECT_FALSE(m_Glow->glowing);
    EXPECT_TRUE(AllEnabled(m_Overlay, true)) << "the overlay stays on while the fade runs";
    Frames(20);
    ExpectColor(m_Glow->currentColor, ColorRGBAf(0, 0, 0, 1), "faded");
    EXPECT_TRUE(AllEnabled(m_Overlay, false));
    // The source's release fades out too and leaves the source.
    Skarrow_GlowLevelSource_RaiseReleased(m_Source, nullptr);
    EXPECT_EQ(m_Glow->levelSource, nullptr);
    Skarrow_GlowLevelSource_RaiseLevel(m_Source, 5, nullptr);
    EXPECT_FALSE(m_Glow->glowing) << "a released source no longer reaches the glow";
}

// --- Fading particle effect -------------------------------------------------------------------------

class FadingEffect : public PowerupEffects
{
protected:
    void MakeEffect()
    {
        GameObject* host = CreateGameObject("Effect", "Transform", nullptr);
        m_Effect =
            reinterpret_cast<Skarrow_FadingParticleEffect_t*>(AddScript(*host, "FadingParticleEffect"));
        ASSERT_NE(m_Effect, nullptr);
        GameObject* sparks = CreateGameObject("Sparks", "Transform", "ParticleSystem", nullptr);
        m_System = sparks->QueryComponent<ParticleSystem>();
        // A new system in a playing world plays on awake: the effect starts from a stopped one.
        m_System->Stop(0);
        QorvObject* system = Scripting::GetOrCreateManagedObject(m_System);
        m_Effect->particleSystems = qorv::codegen::NewArray(system->klass, 1);
        qorv::codegen::ArrayElement<QorvObject*>(m_Effect->particleSystems, 0) = system;
        m_Effect->renderers = Renderers(1, m_Renderers);
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // A material without a shader keeps the colours it was saved with.
        material->GetSavedProperties().colors[VexelEngine_Shader_PropertyToID_Wrapper(
            qorv::codegen::NewString("_TintColor"), nullptr)] = ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f);
        m_Renderers[0]->SetMaterialCount(1);
        m_Renderers[0]->SetMaterial(PPtr<Material>(material->GetInstanceID()), 0);
        Frames(1);
    }
    ColorRGBAf Tint() const
    {
        auto* material = reinterpret_cast<VexelEngine_Material_t*>(
            qorv::codegen::ArrayElement<QorvObject*>(m_Effect->materials, 0));
        return VexelEngine_Material_GetColor_String(material, qorv::codegen::NewString("_TintColor"),
                                                    nullptr);
    }
    // The system's playback as the effect left it: "playing", "stopping" (playing, no longer
    // emitting) or "stopped", with the seed its last restart drew.
    std::string Playback() const
    {
        const ParticleSystemRuntimeState& state = m_System->GetState();
        const char* what = state.playState != kParticleSystemPlaying ? "stopped"
                           : state.stopEmitting                      ? "stopping"
                                                                     : "playing";
        return std::string(what) + " " + std::to_string(m_System->GetSettings().randomSeed);
    }
    Skarrow_FadingParticleEffect_t* m_Effect = nullptr;
    ParticleSystem* m_System = nullptr;
    std::vector<Renderer*> m_Renderers;
};

// A second Play while playing starts nothing again; a stop during the fade-in turns the fade back
// from where it is; at fade 0.5 the colours are at half strength.
TEST_F(FadingEffect, PlayOnceStopReversesAndHalfFadeIsHalfStrength)
{
    MakeEffect();
    ASSERT_NE(m_Effect->materials, nullptr);
    ExpectColor(qorv::codegen::ArrayElement<ColorRGBAf>(m_Effect->baseColors, 0),
                ColorRGBAf(0.8f, 0.6f, 0.4f, 1.0f), "the base colour read at start");
    ExpectColor(Tint(), ColorRGBAf(0, 0, 0, 0), "invisible before playing");
    EXPECT_EQ(Playback().rfind("stopped", 0), 0u);
    Skarrow_FadingParticleEffect_Play(m_Effect, nullptr);
    // Each Play of the system draws a new seed: the second Play of the effect plays nothing.
    const std::string played = Playback();
    EXPECT_EQ(played.rfind("playing", 0), 0u);
    Skarrow_FadingParticleEffect_Play(m_Effect, nullptr);
    EXPECT_EQ(Playback(), played);
    EXPECT_TRUE(Skarrow_FadingParticleEffect_get_IsPlaying(m_Effect, nullptr));
    Frames(3);
    const float partway = m_Effect->fade;
    EXPECT_NEAR(partway, 0.25f, 1e-3f) << "5 per second for three frames";
    Skarrow_FadingParticleEffect_Stop(m_Effect, nullptr);
    // Stopped emitting with its particles kept: stopping while particles live, else stopped.
    const std::string stopped = Playback();
    EXPECT_TRUE(stopped.rfind("stopping", 0) == 0 || stopped.rfind("stopped", 0) == 0) << stopped;
    EXPECT_TRUE(m_System->GetState().stopEmitting);
    Frames(1);
    EXPECT_NEAR(m_Effect->fade, partway - 5.0f / 60.0f, 1e-3f) << "the fade turns back from its value";
    Frames(10);
    EXPECT_EQ(m_Effect->fade, 0.0f);
    ExpectColor(Tint(), ColorRGBAf(0, 0, 0, 0), "faded out");

    m_Effect->fade = 0.5f;
    Skarrow_FadingParticleEffect_ApplyFade(m_Effect, nullptr);
    ExpectColor(Tint(), ColorRGBAf(0.4f, 0.3f, 0.2f, 0.5f), "half");
    // A stop leaves the next Play free to start the systems again.
    Skarrow_FadingParticleEffect_Play(m_Effect, nullptr);
    EXPECT_EQ(Playback().rfind("playing", 0), 0u);
    EXPECT_NE(Playback(), played) << "restarted with a new seed";
}

// --- Item power-up ----------------------------------------------------------------------------------

class ItemPower : public PowerupEffects
{
protected:
    void MakeItem()
    {
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        m_Character = reinterpret_cast<Skarrow_Character_t*>(AddScript(*player, "Character"));
        GameObject* rigObject = CreateGameObject("Rig", "Transform", nullptr);
        auto* rig = reinterpret_cast<Skarrow_CharacterRig_t*>(AddScript(*rigObject, "CharacterRig"));
        rig->partRenderers = Renderers(3, m_Parts);
        for (Renderer* part : m_Parts)
            part->SetEnabled(false);
        GameObject* host = CreateGameObject("ItemPowerup", "Transform", nullptr);
        m_Item = reinterpret_cast<Skarrow_ItemPowerup_t*>(AddScript(*host, "ItemPowerup"));
        ASSERT_NE(m_Item, nullptr);
        Frames(2);
    }
    Skarrow_Character_t* m_Character = nullptr;
    Skarrow_ItemPowerup_t* m_Item = nullptr;
    std::vector<Renderer*> m_Parts;
};

// Kind 7 shows the rig's third part and sets the character's flag while its record has time; a
// pause takes the flag and the shown item off and a resume puts them back; the end hides the item,
// clears the flag and plays the end sound.
TEST_F(ItemPower, TheItemShowsWhileTheRecordHasTime)
{
    MakeItem();
    EXPECT_EQ(Skarrow_ItemPowerup_get_Instance(nullptr), m_Item);
    Skarrow_ItemPowerup_Activate(m_Item, nullptr);
    ASSERT_NE(m_Item->record, nullptr);
    EXPECT_EQ(m_Item->record->kind, 7);
    m_Item->record->remaining = 1.0f;
    QorvObject* routine = Skarrow_ItemPowerup_Run(m_Item, nullptr);
    auto step = [routine]
    {
        return Skarrow_ItemPowerupRoutine_MoveNext(reinterpret_cast<Skarrow_ItemPowerupRoutine_t*>(routine),
                                                   nullptr);
    };
    ASSERT_TRUE(step());
    EXPECT_TRUE(m_Character->itemFlag);
    EXPECT_TRUE(m_Item->itemShown);
    EXPECT_TRUE(m_Parts[2]->GetEnabled());
    EXPECT_FALSE(m_Parts[0]->GetEnabled());
    Skarrow_ItemPowerup_Pause(m_Item, nullptr);
    EXPECT_FALSE(m_Character->itemFlag);
    EXPECT_TRUE(m_Item->record->paused);
    Skarrow_ItemPowerup_Resume(m_Item, nullptr);
    EXPECT_TRUE(m_Character->itemFlag);
    Skarrow_ItemPowerup_Refill(m_Item, nullptr);
    EXPECT_EQ(m_Item->record->remaining, 10.0f);
    m_Item->record->remaining = 0.0f;
    EXPECT_FALSE(step());
    EXPECT_FALSE(m_Character->itemFlag);
    EXPECT_FALSE(m_Item->itemShown);
    EXPECT_FALSE(m_Parts[2]->GetEnabled());
    EXPECT_EQ(m_Item->endSounds, 1);
}

// A stop request with time left ends the power-up without the end sound; the session's run reset
// hides the item.
TEST_F(ItemPower, AStopEndsWithoutTheEndSoundAndTheRunResetHidesTheItem)
{
    MakeItem();
    Skarrow_ItemPowerup_Activate(m_Item, nullptr);
    m_Item->record->remaining = 5.0f;
    QorvObject* routine = Skarrow_ItemPowerup_Run(m_Item, nullptr);
    auto step = [routine]
    {
        return Skarrow_ItemPowerupRoutine_MoveNext(reinterpret_cast<Skarrow_ItemPowerupRoutine_t*>(routine),
                                                   nullptr);
    };
    ASSERT_TRUE(step());
    m_Item->stopRequested = 1;
    EXPECT_FALSE(step());
    EXPECT_EQ(m_Item->endSounds, 0);
    EXPECT_FALSE(m_Parts[2]->GetEnabled());
    m_Parts[2]->SetEnabled(true);
    m_Item->itemShown = true;
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_FALSE(m_Item->itemShown);
    EXPECT_FALSE(m_Parts[2]->GetEnabled());
}

} // namespace PowerupEffectsTests
