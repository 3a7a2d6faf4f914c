// The character model's prefab (CharacterModelRig.cpp, the rig in CharacterRig.cpp) from the data builder's model prefabs: the
// selected character's prefab found through the resources and instantiated under the behaviour in
// place of the model the scene put there, its clips played through its legacy Animation, made
// again by a rebuild; without a prefab the scene's model stays. The prefab's rig: its upper-body
// layers and their fade, its ride props and ground renderer in the ride looks.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Runtime/Transform/TransformPath.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterAnimationNames.h"
#include "Skarrow/CharacterClipSet.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PropBlend.h"
#include "Skarrow/PropBlendSettings.h"
#include "SkarrowTests/RunSessionHandlers.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Resources.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "VexelEngine/GameObject.h"

namespace CharacterModelPrefabTests
{
double g_ModelClock = 0.0;

double ModelClock()
{
    return g_ModelClock;
}

class SelectedCharacterModel : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The engine's time manager runs on the test's clock, which Frames advances.
        g_ModelClock = 1000.0;
        TimeManager::SetClock(&ModelClock);
        SkarrowEngineTest::SetUp();
        ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
        // The player with a model the scene placed: a child with an animation of one clip.
        m_Player = CreateGameObject("Player", "Transform", nullptr);
        m_PlayerId = m_Player->GetInstanceID();
        GameObject* standIn = CreateGameObject("Stand-in", "Transform", nullptr);
        m_StandInId = standIn->GetInstanceID();
        SetParent(*standIn->GetTransform(), m_Player->GetTransform(), kSetParentKeepLocal);
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*standIn, ClassID::Animation));
        ASSERT_NE(animation, nullptr);
        animation->m_PlayAutomatically = false;
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("run");
        clip->m_Legacy = true;
        m_ClipId = clip->GetInstanceID();
        animation->m_Animations.push_back(PPtr<AnimationClip>(m_ClipId));
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(*m_Player, GameClass("CharacterModel"), &error);
        ASSERT_NE(added, nullptr) << error.c_str();
        m_ModelId = added->GetInstanceID();
    }
    void TearDown() override
    {
        if (Object* clip = Object::IDToPointer(m_ClipId))
            DestroyObjectImmediate(clip);
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // Frames of 1/60 s each.
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_ModelClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    Skarrow_CharacterModel_t* Model() const
    {
        Object* native = Object::IDToPointer(m_ModelId);
        return native != nullptr
                   ? reinterpret_cast<Skarrow_CharacterModel_t*>(Scripting::GetOrCreateManagedObject(native))
                   : nullptr;
    }
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
    static GameObject* NativeObject(void* managed)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(managed)));
    }
    static Animation* NativeAnimation(void* managed)
    {
        return static_cast<Animation*>(Native(reinterpret_cast<QorvObject*>(managed)));
    }
    // The names of the player's children that are active, in order.
    std::string ActiveChildren() const
    {
        std::string names;
        Object* native = Object::IDToPointer(m_PlayerId);
        if (native == nullptr)
            return names;
        Transform& transform = *static_cast<GameObject*>(native)->GetTransform();
        for (int32_t i = 0; i < int32_t(transform.GetChildrenCount()); ++i)
        {
            GameObject& child = transform.GetChild(i).GetGameObject();
            if (child.IsActive())
                names += std::string(names.empty() ? "" : ";") + child.GetName();
        }
        return names;
    }
    // The transform of that path under the model's instance.
    Transform* ModelPart(const char* path) const
    {
        GameObject* model = NativeObject(Model()->modelInstance);
        return model != nullptr ? FindRelativeTransformWithPath(*model->GetTransform(), path, false)
                                : nullptr;
    }
    static std::string Text(QorvString* text)
    {
        std::string out;
        for (int32_t i = 0; text != nullptr && i < text->length; ++i)
            out += char(text->chars[i]);
        return out;
    }
    std::string List(int32_t number) const
    {
        QorvArray* names = Skarrow_CharacterAnimationNames_GetList(Model()->names, number, nullptr);
        std::string out;
        for (int32_t i = 0; names != nullptr && i < qorv::codegen::ArrayLength(names); ++i)
            out += (i > 0 ? ";" : "") + Text(qorv::codegen::ArrayElement<QorvString*>(names, i));
        return out;
    }
    static void SelectCharacter(int32_t character)
    {
        Skarrow_PlayerProfile_set_SelectedCharacter(Skarrow_PlayerProfile_get_Instance(nullptr), character,
                                                    nullptr);
    }

    GameObject* m_Player = nullptr;
    int32_t m_PlayerId = 0;
    int32_t m_StandInId = 0;
    int32_t m_ClipId = 0;
    int32_t m_ModelId = 0;
};

// Every catalogue character the file holds has its prefab under the game's resource path, and an
// id the catalogue lacks has no path.
TEST_F(SelectedCharacterModel, EachCharactersPrefabIsFoundUnderItsCatalogueKey)
{
    for (const ::CharacterModelPrefab& entry : kCharacterModelPrefabs)
    {
        SelectCharacter(entry.character);
        VexelEngine_GameObject_t* prefab = Skarrow_CharacterModel_FindModelPrefab(Model(), nullptr);
        ASSERT_NE(prefab, nullptr) << entry.resourcePath;
        EXPECT_EQ(NativeObject(prefab)->GetName(), std::string(kCharacterModelPrefabRoot));
        QorvString* path = Skarrow_CharacterModel_ModelResourcePath(entry.character, nullptr);
        ASSERT_NE(path, nullptr);
        std::string text;
        for (int32_t i = 0; i < path->length; ++i)
            text += char(std::tolower(char(path->chars[i])));
        EXPECT_EQ(text, entry.resourcePath);
    }
    EXPECT_EQ(Skarrow_CharacterModel_ModelResourcePath(-1, nullptr), nullptr);
    EXPECT_EQ(Skarrow_CharacterModel_ModelResourcePath(60, nullptr), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The selected character's model replaces the scene's: the stand-in goes, the clone's animation
// plays the model's clips; a rebuild makes a new clone and destroys only the previous one.
TEST_F(SelectedCharacterModel, TheSelectedCharactersModelReplacesTheScenesAndARebuildMakesItAgain)
{
    SelectCharacter(0);
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    ASSERT_NE(Model()->modelInstance, nullptr);
    EXPECT_EQ(ActiveChildren(), "Model(Clone)");
    GameObject* first = NativeObject(Model()->modelInstance);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform()->GetParent(), m_Player->GetTransform());
    EXPECT_EQ(first->GetTransform()->GetLocalPosition(), Vector3f(0, 0, 0));
    Animation* animation = NativeAnimation(Model()->rigAnimation);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(&animation->GetGameObject(), first);
    Skarrow_CharacterModel_OnJumped(Model(), 0.0f, false, nullptr);
    EXPECT_TRUE(animation->IsPlaying("jump"));
    // The player data's lit shader draws the boxes.
    ScriptMapper* mapper = GetScriptMapper();
    Shader* lit = mapper != nullptr ? mapper->FindShader(kLitCubeShaderName) : nullptr;
    MeshRenderer* torso = ModelPart("Hips/Spine/Torso")->GetGameObject().QueryComponent<MeshRenderer>();
    ASSERT_NE(torso, nullptr);
    ASSERT_NE(lit, nullptr) << "the player data has no lit shader";
    ASSERT_EQ(torso->GetMaterialCount(), 1);
    Material* body = torso->GetMaterial(0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(body->GetName()), "Character Body");
    EXPECT_EQ(body->GetShader(), lit);
    Frames(1);
    EXPECT_EQ(Object::IDToPointer(m_StandInId), nullptr) << "the scene's model is destroyed";

    const int32_t firstId = first->GetInstanceID();
    VexelEngine_Animation_t* rebuilt = Skarrow_CharacterModel_RebuildModel(Model(), nullptr);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt, Model()->rigAnimation);
    Animation* second = NativeAnimation(rebuilt);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetGameObject().GetInstanceID(), firstId);
    EXPECT_TRUE(second->IsPlaying("stand"));
    EXPECT_EQ(ActiveChildren(), "Model(Clone)");
    Frames(1);
    EXPECT_EQ(Object::IDToPointer(firstId), nullptr);
    EXPECT_NE(Native(reinterpret_cast<QorvObject*>(Model()->modelInstance)), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A selected id the character table lacks logs and shows the default character's model instead
// of none; a known character without a prefab stays without one.
TEST_F(SelectedCharacterModel, AnUnknownSelectedCharacterShowsTheDefaultCharacter)
{
    SelectCharacter(0);
    VexelEngine_GameObject_t* fallback = Skarrow_CharacterModel_FindModelPrefab(Model(), nullptr);
    ASSERT_NE(fallback, nullptr);
    for (int32_t unknown : {60, -1})
    {
        m_Log.Clear();
        SelectCharacter(unknown);
        EXPECT_EQ(Skarrow_CharacterModel_FindModelPrefab(Model(), nullptr), fallback) << unknown;
        EXPECT_TRUE(m_Log.Contains("the character table has no character " + std::to_string(unknown))) << unknown;
    }
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    ASSERT_NE(Model()->modelInstance, nullptr);
    EXPECT_EQ(ActiveChildren(), "Model(Clone)");
    m_Log.Clear();
    SelectCharacter(5);
    EXPECT_EQ(Skarrow_CharacterModel_FindModelPrefab(Model(), nullptr), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A character without a prefab in the file keeps the scene's model; a designer's prefab wins over
// the resources.
TEST_F(SelectedCharacterModel, WithoutAPrefabTheScenesModelStaysAndTheDesignersPrefabWins)
{
    SelectCharacter(5);
    EXPECT_EQ(Skarrow_CharacterModel_FindModelPrefab(Model(), nullptr), nullptr);
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    EXPECT_EQ(Model()->modelInstance, nullptr);
    EXPECT_EQ(ActiveChildren(), "Stand-in");
    Animation* animation = NativeAnimation(Model()->rigAnimation);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetGameObject().GetInstanceID(), m_StandInId);

    GameObject* designed = CreateGameObject("Designed", "Transform", nullptr);
    AddComponentUnchecked(*designed, ClassID::Animation);
    Model()->modelPrefab =
        reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(designed));
    ASSERT_NE(Skarrow_CharacterModel_RebuildModel(Model(), nullptr), nullptr);
    EXPECT_EQ(ActiveChildren(), "Designed(Clone)");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
// The rig mixes each upper-body layer over the spine and the head only, on layer 2 at full
// weight; a fade-in starts the layer at weight 0 and raises it to 1 after its delay.
TEST_F(SelectedCharacterModel, TheUpperBodyLayersMixTheSpineAndAFadeRaisesTheirWeight)
{
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    ASSERT_NE(Skarrow_CharacterModel_get_Rig(Model(), nullptr), nullptr);
    Animation* animation = NativeAnimation(Model()->rigAnimation);
    ASSERT_NE(animation, nullptr);
    Transform* spine = ModelPart("Hips/Spine");
    Transform* head = ModelPart("Hips/Spine/Head");
    Transform* hips = ModelPart("Hips");
    ASSERT_TRUE(spine != nullptr && head != nullptr && hips != nullptr);
    for (const char* layer : kCharacterModelLayerClips)
    {
        AnimationState* state = animation->GetState(layer);
        ASSERT_NE(state, nullptr) << layer;
        EXPECT_EQ(state->GetLayer(), 2) << layer;
        EXPECT_FLOAT_EQ(state->GetWeight(), 1.0f) << layer;
        EXPECT_TRUE(state->ShouldMixTransform(*spine)) << layer;
        EXPECT_TRUE(state->ShouldMixTransform(*head)) << layer;
        EXPECT_FALSE(state->ShouldMixTransform(*hips)) << layer;
    }
    AnimationState* look = animation->GetState(kCharacterModelLayerClips[1]);
    Skarrow_CharacterModel_FadeInLayer(Model(), qorv::codegen::NewString(kCharacterModelLayerClips[1]), 0.1f,
                                       nullptr);
    EXPECT_TRUE(look->GetEnabled());
    EXPECT_FLOAT_EQ(look->GetWeight(), 0.0f);
    float last = 0.0f;
    int32_t frames = 0;
    for (; frames < 300 && look->GetWeight() < 1.0f; ++frames)
    {
        Frames(1);
        EXPECT_GE(look->GetWeight(), last);
        last = look->GetWeight();
    }
    // 0.1 s of delay and 0.2 s of fade at 60 frames a second.
    EXPECT_GE(frames, 17);
    EXPECT_LE(frames, 20);
    EXPECT_FLOAT_EQ(look->GetWeight(), 1.0f);
    // A name the animation lacks fades nothing in.
    Skarrow_CharacterModel_FadeInLayer(Model(), qorv::codegen::NewString("noSuchLayer"), 0.0f, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Ride look A shows the rig's ride prop A on its prop bone; ride look B shows prop B, switches the
// ground renderer off and leaves the outfit's excluded clips out of the follow clips in the air;
// their ends hide the props and switch the renderer on again.
TEST_F(SelectedCharacterModel, RideLooksShowTheRigsRidePropsAndTheBounceHidesTheGroundRenderer)
{
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    Skarrow_CharacterRig_t* rig = Skarrow_CharacterModel_get_Rig(Model(), nullptr);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->ridePropA, nullptr) << "props are made on first request";
    Skarrow_CharacterModel_BeginRideLookA(Model(), nullptr);
    GameObject* propA = NativeObject(rig->ridePropA);
    ASSERT_NE(propA, nullptr);
    EXPECT_EQ(propA->GetName(), std::string(kCharacterModelRideProps[0]) + "(Clone)");
    EXPECT_TRUE(propA->IsActive());
    EXPECT_EQ(propA->GetTransform()->GetParent(), ModelPart("Hips"));
    Skarrow_CharacterModel_EndRideLookA(Model(), nullptr);
    EXPECT_FALSE(propA->IsActive());
    Skarrow_CharacterModel_BeginRideLookA(Model(), nullptr);
    EXPECT_EQ(NativeObject(rig->ridePropA), propA) << "a second show takes the same piece";
    Skarrow_CharacterModel_EndRideLookA(Model(), nullptr);

    // Set B's follow clips in the air: two, one of which the outfit leaves out.
    auto* set = qorv::codegen::New<Skarrow_CharacterClipSet_t>(GameClass("CharacterClipSet"));
    Skarrow_CharacterClipSet_ctor(set, nullptr);
    Animation* animation = NativeAnimation(Model()->rigAnimation);
    QorvObject* follow = Scripting::GetOrCreateManagedObject(animation->GetState("jumpFollow")->GetClip());
    QorvObject* fall = Scripting::GetOrCreateManagedObject(animation->GetState("fallFollow")->GetClip());
    QorvArray* clips = qorv::codegen::NewArray(follow->klass, 2);
    qorv::codegen::ArrayElement<QorvObject*>(clips, 0) = follow;
    qorv::codegen::ArrayElement<QorvObject*>(clips, 1) = fall;
    qorv::codegen::ArrayElement<QorvArray*>(set->clips, 3) = clips;
    Model()->rideClipSetB = set;
    QorvArray* excluded = qorv::codegen::NewArray(qorv_defaults.stringClass, 1);
    qorv::codegen::ArrayElement<QorvString*>(excluded, 0) = qorv::codegen::NewString("jumpFollow");
    rig->excludedRideClips = excluded;
    MeshRenderer* shadow = ModelPart("Shadow")->GetGameObject().QueryComponent<MeshRenderer>();
    ASSERT_NE(shadow, nullptr);
    ASSERT_TRUE(shadow->GetEnabled());
    Skarrow_CharacterModel_BeginRideLookB(Model(), nullptr);
    EXPECT_EQ(List(10), "fallFollow");
    GameObject* propB = NativeObject(rig->ridePropB);
    ASSERT_NE(propB, nullptr);
    EXPECT_TRUE(propB->IsActive());
    EXPECT_FALSE(shadow->GetEnabled());
    Skarrow_CharacterModel_EndRideLookB(Model(), nullptr);
    EXPECT_FALSE(propB->IsActive());
    EXPECT_TRUE(shadow->GetEnabled());
    EXPECT_EQ(List(10), "jumpFollow");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
// The model hears the session's run flag and the character's grounded value: a run's start stops a
// running swap effect (a stop leaves it), leaving the ground switches the rig's ground renderer off
// and landing on again. A destroyed model hears neither.
TEST_F(SelectedCharacterModel, TheRunFlagStopsABusyModelAndTheGroundedValueSwitchesTheGroundRenderer)
{
    // The session's wake-up initializes the character on the player, which sets up its model.
    ASSERT_NE(AddScript(*m_Player, "Character"), nullptr);
    GameObject* sessionObject = CreateGameObject("Session", "Transform", nullptr);
    ASSERT_NE(AddScript(*sessionObject, "GameSession"), nullptr);
    Skarrow_CharacterModel_t* model = Model();
    ASSERT_NE(model->session, nullptr);
    ASSERT_NE(model->character, nullptr);
    auto* isRunning = model->session->isRunning;
    auto* isGrounded = model->character->isGrounded;
    MeshRenderer* shadow = ModelPart("Shadow")->GetGameObject().QueryComponent<MeshRenderer>();
    ASSERT_NE(shadow, nullptr);

    Skarrow_ObservableValue_1_set_Value_Boolean(isGrounded, true, nullptr);
    ASSERT_TRUE(shadow->GetEnabled());
    Skarrow_ObservableValue_1_set_Value_Boolean(isGrounded, false, nullptr);
    EXPECT_FALSE(shadow->GetEnabled());
    Skarrow_ObservableValue_1_set_Value_Boolean(isGrounded, true, nullptr);
    EXPECT_TRUE(shadow->GetEnabled());

    // The run flag's values in turn, and whether a swap started before each is still running after.
    const struct
    {
        bool running;
        bool effectAfter;
    } steps[] = {{true, false}, {false, true}, {true, false}};
    for (const auto& step : steps)
    {
        Skarrow_CharacterModel_StartSwapEffect(model, 1.0f, Vector3f(0, 0, 0), 1.0f, nullptr);
        ASSERT_TRUE(model->effectActive);
        Skarrow_ObservableValue_1_set_Value_Boolean(isRunning, step.running, nullptr);
        EXPECT_EQ(model->effectActive, step.effectAfter) << "running " << step.running;
    }
    // Setting the model up again joins each value once: its handler leaves with one removal.
    Skarrow_CharacterModel_Initialize(model, nullptr);
    Skarrow_CharacterModel_JoinSessionEvents(model, false, nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(isGrounded, false, nullptr);
    EXPECT_TRUE(shadow->GetEnabled());
    Skarrow_CharacterModel_Initialize(model, nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(isGrounded, true, nullptr);
    EXPECT_TRUE(shadow->GetEnabled());

    // A grounded handler ahead of the model's destroys the model: the raise goes on with the list it
    // read, and the model's reaction finds the model gone.
    Skarrow_CharacterModel_OnDestroy(model, nullptr);
    SkarrowCallbacks::AddChanged(isGrounded, SkarrowTests_RunSessionHandlers_DestroyingRouteStateHandler(nullptr));
    Skarrow_CharacterModel_Initialize(model, nullptr);
    SkarrowTestRecord::Calls().clear();
    SkarrowTestRecord::Doomed() = model;
    Skarrow_ObservableValue_1_set_Value_Boolean(isGrounded, false, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "route 0;destroyed;");
    EXPECT_EQ(Model(), nullptr);
    EXPECT_TRUE(shadow->GetEnabled());
    // Gone, it heard neither value again.
    isGrounded->changed = nullptr;
    Skarrow_ObservableValue_1_set_Value_Boolean(isGrounded, true, nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(isRunning, false, nullptr);
    Skarrow_ObservableValue_1_set_Value_Boolean(isRunning, true, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    SkarrowTestRecord::Calls().clear();
}

// An equipped prop's animation plays on the secondary player and follows the body's states of the
// same names through the model's default blend, or through the prop's own; no prop leaves the
// secondary player without an animation.
TEST_F(SelectedCharacterModel, AnEquippedPropsClipsFollowTheBodysThroughItsBlend)
{
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    std::vector<int32_t> clips;
    auto propWithClips = [&](const char* name)
    {
        GameObject* prop = CreateGameObject(name, "Transform", nullptr);
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*prop, ClassID::Animation));
        animation->m_PlayAutomatically = false;
        for (const char* clipName : {"jump", "run", "propOnly"})
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            clip->SetName(clipName);
            clip->m_Legacy = true;
            clips.push_back(clip->GetInstanceID());
            animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        }
        return prop;
    };
    auto managed = [](GameObject* object)
    { return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(object)); };
    GameObject* prop = propWithClips("Prop");
    Animation* propAnimation = prop->QueryComponent<Animation>();
    Skarrow_CharacterModel_EquipProp(Model(), managed(prop), nullptr, nullptr);
    ASSERT_NE(Model()->secondaryPlayer, nullptr);
    EXPECT_EQ(NativeAnimation(Skarrow_AnimationPlayer_get_Animation(Model()->secondaryPlayer, nullptr)), propAnimation);
    ASSERT_NE(Model()->propMixer, nullptr);
    EXPECT_EQ(Model()->propMixer, Model()->defaultPropBlend);
    EXPECT_EQ(&static_cast<Vexel::Component*>(Native(reinterpret_cast<QorvObject*>(Model()->propMixer)))->GetGameObject(),
              m_Player);

    Skarrow_CharacterModel_OnJumped(Model(), 0.0f, false, nullptr);
    Frames(3);
    Animation* body = NativeAnimation(Model()->rigAnimation);
    ASSERT_TRUE(body->GetState("jump")->GetEnabled());
    AnimationState* followed = propAnimation->GetState("jump");
    EXPECT_TRUE(followed->GetEnabled());
    EXPECT_FLOAT_EQ(followed->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(followed->GetNormalizedTime(), body->GetState("jump")->GetNormalizedTime());
    EXPECT_FALSE(propAnimation->GetState("run")->GetEnabled());
    EXPECT_FLOAT_EQ(propAnimation->GetState("run")->GetWeight(), 0.0f);
    EXPECT_FALSE(propAnimation->GetState("propOnly")->GetEnabled()) << "a clip the body lacks is left alone";

    // A prop with its own blend follows through it, with the model's settings.
    GameObject* own = propWithClips("Own Prop");
    EngineString error;
    Vexel::Component* ownBlend = AddComponentFromScripting(*own, GameClass("PropBlend"), &error);
    ASSERT_NE(ownBlend, nullptr) << error.c_str();
    Skarrow_CharacterModel_EquipProp(Model(), managed(own), nullptr, nullptr);
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(Model()->propMixer)), ownBlend);
    EXPECT_EQ(Model()->propMixer->settings, Model()->propBlendSettings);
    EXPECT_EQ(Model()->defaultPropBlend->prop, nullptr) << "the default blend lets the previous prop go";

    Skarrow_CharacterModel_EquipProp(Model(), nullptr, nullptr, nullptr);
    EXPECT_FALSE(Skarrow_AnimationPlayer_get_HasAnimation(Model()->secondaryPlayer, nullptr));
    EXPECT_EQ(Model()->propMixer, nullptr);
    Frames(1);
    for (int32_t id : clips)
        if (Object* clip = Object::IDToPointer(id))
            DestroyObjectImmediate(clip);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The model's prop blend settings are a copy of the designer's default blend among the resources,
// taken at the set-up: the resource's settings as the set-up found them, not the model's defaults,
// and a change of the model's leaves the resource's as it was. A prop without its own blend
// follows through the default blend with them.
TEST_F(SelectedCharacterModel, ThePropBlendSettingsAreCopiedFromTheResourcesDefaultBlend)
{
    auto* loaded = reinterpret_cast<VexelEngine_GameObject_t*>(
        VexelEngine_Resources_Load_String(qorv::codegen::NewString("Prefabs/Managers/PropBlend"), nullptr));
    ASSERT_NE(NativeObject(loaded), nullptr);
    auto* blend = reinterpret_cast<Skarrow_PropBlend_t*>(
        Scripting::GetOrCreateManagedObject(NativeObject(loaded)->QueryComponent<CilBehaviour>()));
    ASSERT_NE(blend, nullptr);
    Skarrow_PropBlendSettings_t* resource = blend->settings;
    ASSERT_NE(resource, nullptr);
    EXPECT_FLOAT_EQ(resource->weight, kCharacterModelPropBlend.weight);
    EXPECT_FLOAT_EQ(resource->speedScale, kCharacterModelPropBlend.speedScale);
    EXPECT_FLOAT_EQ(resource->timeOffset, kCharacterModelPropBlend.timeOffset);
    EXPECT_EQ(resource->followEnabled, kCharacterModelPropBlend.followEnabled);
    EXPECT_EQ(resource->followTime, kCharacterModelPropBlend.followTime);
    // A designer's other values reach the model.
    resource->weight = 0.5f;
    resource->timeOffset = 0.25f;
    resource->followTime = false;
    Skarrow_CharacterModel_Initialize(Model(), nullptr);
    Skarrow_PropBlendSettings_t* settings = Model()->propBlendSettings;
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(settings, resource);
    EXPECT_FLOAT_EQ(settings->weight, 0.5f);
    EXPECT_FLOAT_EQ(settings->timeOffset, 0.25f);
    EXPECT_FALSE(settings->followTime);
    settings->weight = 0.75f;
    EXPECT_FLOAT_EQ(resource->weight, 0.5f);

    GameObject* prop = CreateGameObject("Prop", "Transform", nullptr);
    AddComponentUnchecked(*prop, ClassID::Animation);
    Skarrow_CharacterModel_EquipProp(
        Model(), reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(prop)), nullptr,
        nullptr);
    ASSERT_NE(Model()->propMixer, nullptr);
    EXPECT_EQ(Model()->propMixer, Model()->defaultPropBlend);
    EXPECT_EQ(Model()->propMixer->settings, settings);
    resource->weight = kCharacterModelPropBlend.weight;
    resource->timeOffset = kCharacterModelPropBlend.timeOffset;
    resource->followTime = kCharacterModelPropBlend.followTime;
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace CharacterModelPrefabTests
