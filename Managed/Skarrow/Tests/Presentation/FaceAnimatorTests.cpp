// The face animator in the running engine (FaceAnimator.decl): face clips on the legacy Animation
// component in their sequence, frame by frame on a clock the tests move, and the shape driver's
// pose in the blend shapes of a code-built head.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Managed/Skarrow/Tests/Presentation/FaceEngineTest.h"
#include "Managed/Skarrow/Tests/Presentation/FaceMeshes.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CharacterFace.h"
#include "Skarrow/FaceAnimator.h"
#include "Skarrow/FaceClipSet.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"

namespace faceanimator_tests
{
using ClipList = System_Collections_Generic_List_1_VexelEngine_AnimationClip_t;
using ClipListOps = qorv::corlib::ListOps<ClipList, VexelEngine_AnimationClip_t*>;

class FaceAnimation : public FaceEngineTest
{
protected:
    void SetUp() override
    {
        FaceEngineTest::SetUp();
        Skarrow_FaceAnimator_set_CurrentPopupName(nullptr, nullptr);
    }
    template <class T> T* AddScript(GameObject& host, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(host, GameClass(className), &error);
        EXPECT_NE(added, nullptr) << error.c_str();
        return ManagedOf<T>(added);
    }
    // A legacy clip of the length that holds the transform "Driver" at local (0, y, 0).
    VexelEngine_AnimationClip_t* Clip(const char* name, float length, float y = 0.0f)
    {
        auto* clip = Keep(static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault)));
        clip->SetName(name);
        clip->m_Legacy = true;
        Vector3Curve curve;
        curve.path = "Driver";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, y, 0.0f)));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(length, Vector3f(0.0f, y, 0.0f)));
        clip->m_PositionCurves.push_back(curve);
        clip->NotifyUsers();
        return ManagedOf<VexelEngine_AnimationClip_t>(clip);
    }
    ClipList* List(std::initializer_list<VexelEngine_AnimationClip_t*> clips)
    {
        ClipList* list = m_Face->localClips;
        if (list == nullptr)
            return nullptr;
        auto* made = ClipListOps::New(reinterpret_cast<QorvObject*>(list)->klass);
        for (VexelEngine_AnimationClip_t* clip : clips)
            ClipListOps::Add(made, clip);
        return made;
    }

    // The character "Ana" with its Animation, its face renderer on the head of `blendShapes`
    // shapes, the shape driver and the face animator, and its face facts with the idle clip.
    void MakeCharacter(int32_t blendShapes)
    {
        m_Root = CreateGameObject("Ana", "Transform", nullptr);
        m_Made.push_back(m_Root->GetInstanceID());
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*m_Root, ClassID::Animation));
        m_Animation->m_PlayAutomatically = false;
        GameObject* face = CreateGameObject("Face", "Transform", "SkinnedMeshRenderer", nullptr);
        SetParent(*face->GetTransform(), m_Root->GetTransform(), kSetParentKeepLocal);
        m_Renderer = face->QueryComponent<SkinnedMeshRenderer>();
        m_Renderer->SetMesh(Keep(FaceMeshes::MakeHead(blendShapes, 2)));
        GameObject* driver = CreateGameObject("Driver", "Transform", nullptr);
        SetParent(*driver->GetTransform(), m_Root->GetTransform(), kSetParentKeepLocal);
        m_Driver = driver->GetTransform();
        m_Face = AddScript<Skarrow_FaceAnimator_t>(*m_Root, "FaceAnimator");
        Skarrow_FaceAnimator_set_FaceRenderer(
            m_Face, ManagedOf<VexelEngine_SkinnedMeshRenderer_t>(m_Renderer), nullptr);
        Skarrow_FaceAnimator_set_ShapeDriver(m_Face, ManagedOf<VexelEngine_Transform_t>(m_Driver), nullptr);
        Skarrow_FaceAnimator_set_Animation(m_Face, ManagedOf<VexelEngine_Animation_t>(m_Animation), nullptr);
        m_Character = AddScript<Skarrow_CharacterFace_t>(*m_Root, "CharacterFace");
        m_Character->idleClip = Clip("Idle", 0.25f);
    }

    // The clips that started in the next `frames` frames, in order (a start is a rise of the
    // animator's remaining time), as "name,name,...".
    std::string Starts(int32_t frames, const std::vector<std::string>& names)
    {
        std::string out;
        float before = m_Face->remaining;
        for (int32_t i = 0; i < frames; ++i)
        {
            Frames(1);
            if (m_Face->remaining > before)
                for (const std::string& name : names)
                    if (m_Animation->IsPlaying(name))
                        out += (out.empty() ? "" : ",") + name;
            before = m_Face->remaining;
        }
        return out;
    }

    GameObject* m_Root = nullptr;
    Animation* m_Animation = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
    Transform* m_Driver = nullptr;
    Skarrow_FaceAnimator_t* m_Face = nullptr;
    Skarrow_CharacterFace_t* m_Character = nullptr;
};

TEST_F(FaceAnimation, TheDriverValueGivesTheShapeWeight)
{
    const struct
    {
        float value;
        float weight;
    } cases[] = {{0.09f, 0.0f}, {0.1f, 0.1f}, {-0.5f, 0.5f}, {2.0f, 1.0f}, {-0.09f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& entry : cases)
        EXPECT_FLOAT_EQ(Skarrow_FaceAnimator_ShapeWeight(entry.value, nullptr), entry.weight) << entry.value;
}

// A head of three blend shapes gets shapes 1 (driver y) and 2 (driver z); shape 0 is the eyes'.
// A disabled renderer gets no writes.
TEST_F(FaceAnimation, AMeshWithThreeBlendShapesGetsShapesOneAndTwo)
{
    MakeCharacter(3);
    m_Face->localClips = List({Clip("Other", 0.5f)});
    // The clip animates nothing the weights come from: the driver is placed by hand.
    reinterpret_cast<AnimationClip*>(
        Native(reinterpret_cast<QorvObject*>(ClipListOps::Get(m_Face->localClips, 0))))
        ->m_PositionCurves[0]
        .path = "Elsewhere";
    Skarrow_FaceAnimator_SetCharacter(m_Face, m_Character, nullptr);
    EXPECT_EQ(m_Face->blendShapeCount, 3);
    m_Renderer->SetBlendShapeWeight(0, 33.0f);
    Skarrow_FaceAnimator_UseLocalClips(m_Face, nullptr);
    SetLocalPosition(*m_Driver, Vector3f(0.0f, -0.5f, 2.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(m_Renderer->GetBlendShapeWeight(1), 50.0f);
    EXPECT_FLOAT_EQ(m_Renderer->GetBlendShapeWeight(2), 100.0f);
    EXPECT_FLOAT_EQ(m_Renderer->GetBlendShapeWeight(0), 33.0f) << "shape 0 is never written here";

    m_Renderer->SetEnabled(false);
    Skarrow_FaceAnimator_SetCharacter(m_Face, m_Character, nullptr);
    EXPECT_EQ(m_Face->blendShapeCount, 0);
    SetLocalPosition(*m_Driver, Vector3f(0.0f, 0.09f, 0.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(m_Renderer->GetBlendShapeWeight(1), 50.0f) << "no writes without a counted mesh";
}

// A local set of one clip plays it over and over with no idle between; a bundle set of one clip
// plays clip, idle, idle, clip.
TEST_F(FaceAnimation, ALocalSetRepeatsItsClipABundleSetPutsTwoIdlesBetween)
{
    MakeCharacter(2);
    m_Face->localClips = List({Clip("Smile", 0.5f, 0.5f)});
    Skarrow_FaceAnimator_SetCharacter(m_Face, m_Character, nullptr);
    Skarrow_FaceAnimator_UseLocalClips(m_Face, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("Smile")) << "the first clip starts at once";
    EXPECT_EQ(Starts(95, {"Smile", "Idle"}), "Smile,Smile,Smile");
    EXPECT_FLOAT_EQ(m_Renderer->GetBlendShapeWeight(1), 50.0f) << "the clip holds the driver at 0.5";
    Skarrow_FaceAnimator_Stop(m_Face, nullptr);
    EXPECT_EQ(m_Animation->GetState("Smile"), nullptr) << "the stopped set's clips leave the animation";
    EXPECT_NE(m_Animation->GetState("Idle"), nullptr) << "the idle clip stays";

    GameObject* holder = CreateGameObject("Ana_FaceClips", "Transform", nullptr);
    auto* set = AddScript<Skarrow_FaceClipSet_t>(*holder, "FaceClipSet");
    set->clips = List({Clip("Wink", 0.5f)});
    set->excludedClips = List({});
    Skarrow_FaceAnimator_OnClipSetLoaded(m_Face, set, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("Wink"));
    EXPECT_EQ(Starts(130, {"Wink", "Idle"}), "Idle,Idle,Wink,Idle,Idle,Wink");

    // The next bundle request releases this set: its clips and its object.
    Skarrow_FaceAnimator_LoadBundleClips(m_Face, nullptr);
    EXPECT_EQ(m_Animation->GetState("Wink"), nullptr);
    Frames(1);
    EXPECT_EQ(CountGameObjectsNamed("Ana_FaceClips"), 0);
    // No bundle provides the character's set: the animator runs on the idle clip alone.
    EXPECT_TRUE(m_Face->running);
    EXPECT_EQ(Starts(40, {"Wink", "Idle"}), "Idle,Idle");
}

// While the special popup is open the set's exclusion list never plays, the intro clip included.
TEST_F(FaceAnimation, TheExclusionListDoesNotPlayWhileThePopupIsOpen)
{
    MakeCharacter(2);
    Skarrow_FaceAnimator_SetCharacter(m_Face, m_Character, nullptr);
    VexelEngine_AnimationClip_t* hello = Clip("Hello", 0.3f);
    VexelEngine_AnimationClip_t* laugh = Clip("Laugh", 0.3f);
    VexelEngine_AnimationClip_t* frown = Clip("Frown", 0.3f);
    GameObject* holder = CreateGameObject("Ana_FaceClips", "Transform", nullptr);
    m_Made.push_back(holder->GetInstanceID());
    auto* set = AddScript<Skarrow_FaceClipSet_t>(*holder, "FaceClipSet");
    set->introClip = hello;
    set->clips = List({laugh, frown});
    set->excludedClips = List({hello, frown});

    Skarrow_FaceAnimator_OnClipSetLoaded(m_Face, set, nullptr);
    EXPECT_TRUE(m_Animation->IsPlaying("Hello")) << "without the popup the intro plays";

    Skarrow_FaceAnimator_set_CurrentPopupName(qorv::codegen::NewString("SpecialOfferPopup"), nullptr);
    Skarrow_FaceAnimator_OnClipSetLoaded(m_Face, set, nullptr);
    EXPECT_EQ(m_Face->introClip, nullptr);
    EXPECT_FALSE(m_Animation->IsPlaying("Hello"));
    const std::string starts = Starts(200, {"Hello", "Laugh", "Frown", "Idle"});
    EXPECT_EQ(starts.find("Frown"), std::string::npos) << starts;
    EXPECT_EQ(starts.find("Hello"), std::string::npos) << starts;
    EXPECT_NE(starts.find("Laugh"), std::string::npos) << starts;
    EXPECT_EQ(ClipListOps::Count(set->clips), 2) << "the set itself is unchanged";
}

// Pausing freezes the countdown and the weights; resuming gives every state speed 1 again.
TEST_F(FaceAnimation, PauseFreezesTheCountdownAndTheWeights)
{
    MakeCharacter(2);
    m_Face->localClips = List({Clip("Smile", 0.5f, 0.5f), Clip("Pout", 0.5f, -0.3f)});
    Skarrow_FaceAnimator_SetCharacter(m_Face, m_Character, nullptr);
    Skarrow_FaceAnimator_UseLocalClips(m_Face, nullptr);
    Frames(5);
    Skarrow_FaceAnimator_Pause(m_Face, nullptr);
    const float remaining = m_Face->remaining;
    const float weight = m_Renderer->GetBlendShapeWeight(1);
    for (int32_t i = 0; i < m_Animation->GetStateCount(); ++i)
        EXPECT_FLOAT_EQ(m_Animation->GetStateAtIndex(i)->GetSpeed(), 0.0f);
    SetLocalPosition(*m_Driver, Vector3f(0.0f, 0.9f, 0.0f));
    Frames(60);
    EXPECT_FLOAT_EQ(m_Face->remaining, remaining);
    EXPECT_FLOAT_EQ(m_Renderer->GetBlendShapeWeight(1), weight);

    Skarrow_FaceAnimator_Resume(m_Face, nullptr);
    for (int32_t i = 0; i < m_Animation->GetStateCount(); ++i)
        EXPECT_FLOAT_EQ(m_Animation->GetStateAtIndex(i)->GetSpeed(), 1.0f);
    Frames(2);
    EXPECT_LT(m_Face->remaining, remaining);
}

// A missing character or animation is logged; nothing raises.
TEST_F(FaceAnimation, AMissingCharacterOrAnimationIsLogged)
{
    MakeCharacter(2);
    EXPECT_EQ(RaisedBy([&] { Skarrow_FaceAnimator_SetCharacter(m_Face, nullptr, nullptr); }), "");
    EXPECT_TRUE(m_Log.Contains("FaceAnimator: no character is set"));
    Skarrow_FaceAnimator_set_Animation(m_Face, nullptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { Skarrow_FaceAnimator_UseLocalClips(m_Face, nullptr); }), "");
    EXPECT_TRUE(m_Log.Contains("FaceAnimator: no Animation component is set"));
    EXPECT_FALSE(m_Face->running);
}
} // namespace faceanimator_tests
