// The character's eyes in the running engine (CharacterEyes.decl): blinks on blend shape 0 of a
// code-built head and the eye material's texture offset following a target, on a clock the tests
// move.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Presentation/FaceEngineTest.h"
#include "Managed/Skarrow/Tests/Presentation/FaceMeshes.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CharacterEyes.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Renderer.h"

namespace charactereyes_tests
{
class Eyes : public FaceEngineTest
{
protected:
    Transform* Child(const char* name)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        SetParent(*made->GetTransform(), m_Head->GetTransform(), kSetParentKeepLocal);
        return made->GetTransform();
    }

    // The head at the origin facing +z with its face renderer (the head mesh of `subMeshes`
    // sub-meshes, a face and an eye material), its bones and the eyes; with `withTarget` a look
    // target the eyes follow (the wander switched off so the tests place it).
    void MakeEyes(int32_t subMeshes, bool withTarget)
    {
        m_Head = CreateGameObject("Head", "Transform", "SkinnedMeshRenderer", nullptr);
        m_Made.push_back(m_Head->GetInstanceID());
        m_Renderer = m_Head->QueryComponent<SkinnedMeshRenderer>();
        Mesh* mesh = FaceMeshes::MakeHead(2, subMeshes);
        m_Made.push_back(mesh->GetInstanceID());
        m_Renderer->SetMesh(mesh);
        m_Renderer->SetMaterialCount(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            auto* material = static_cast<Material*>(
                Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            m_Made.push_back(material->GetInstanceID());
            m_Renderer->SetMaterial(PPtr<Material>(material), i);
        }
        m_Driver = Child("EyeDriver");
        m_Blink = Child("BlinkBone");
        Transform* a = Child("EyeTargetA");
        Transform* b = Child("EyeTargetB");
        GameObject* target = nullptr;
        if (withTarget)
        {
            target = CreateGameObject("LookTarget", "Transform", nullptr);
            m_Made.push_back(target->GetInstanceID());
            m_Target = target->GetTransform();
        }
        EngineString error;
        m_Eyes = ManagedOf<Skarrow_CharacterEyes_t>(
            AddComponentFromScripting(*m_Head, GameClass("CharacterEyes"), &error));
        ASSERT_NE(m_Eyes, nullptr) << error.c_str();
        Skarrow_CharacterEyes_Setup(
            m_Eyes, target != nullptr ? ManagedOf<VexelEngine_GameObject_t>(target) : nullptr,
            ManagedOf<VexelEngine_Transform_t>(m_Head->GetTransform()),
            ManagedOf<VexelEngine_Transform_t>(m_Driver), ManagedOf<VexelEngine_Transform_t>(a),
            ManagedOf<VexelEngine_Transform_t>(b), ManagedOf<VexelEngine_Transform_t>(m_Blink),
            ManagedOf<VexelEngine_SkinnedMeshRenderer_t>(m_Renderer), 1, nullptr);
        m_Eyes->nextWanderTime = 1.0e9f;
        Skarrow_CharacterEyes_SetMode(m_Eyes, 10, nullptr);
    }
    // The target at `angle` radians to the right of the head's axis, 10 in front.
    void AimAt(float angle)
    {
        SetPosition(*m_Target, Vector3f(-10.0f * std::sin(angle), 0.0f, -10.0f * std::cos(angle)));
    }
    Vector2f EyeOffset()
    {
        QorvArray* materials = VexelEngine_Renderer_get_materials_Wrapper(
            ManagedOf<VexelEngine_Renderer_t>(m_Renderer), nullptr);
        auto* eye = qorv::codegen::ArrayElement<VexelEngine_Material_t*>(materials, 1);
        return VexelEngine_Material_GetTextureOffset(eye, qorv::codegen::NewString("_MainTex"), nullptr);
    }
    float Shape0() const { return m_Renderer->GetBlendShapeWeight(0); }

    GameObject* m_Head = nullptr;
    SkinnedMeshRenderer* m_Renderer = nullptr;
    Transform* m_Driver = nullptr;
    Transform* m_Blink = nullptr;
    Transform* m_Target = nullptr;
    Skarrow_CharacterEyes_t* m_Eyes = nullptr;
};

// A maximum interval below the minimum switches random blinks off; the animation still blinks.
TEST_F(Eyes, AMaximumIntervalBelowTheMinimumSwitchesRandomBlinksOff)
{
    MakeEyes(2, false);
    m_Eyes->blinkIntervalMax = 0.1f;
    Frames(1);
    Skarrow_CharacterEyes_Blink(m_Eyes, nullptr);
    Frames(2);
    EXPECT_FLOAT_EQ(Shape0(), 0.0f);

    SetLocalPosition(*m_Driver, Vector3f(0.0f, 1.0f, 0.0f));
    SetLocalPosition(*m_Blink, Vector3f(0.7f, 0.0f, 0.0f));
    EXPECT_TRUE(Skarrow_CharacterEyes_get_IsAnimationDriven(m_Eyes, nullptr));
    Frames(1);
    EXPECT_FLOAT_EQ(Shape0(), 70.0f);
}

// A blink closes the eyes only when shape 0 is below weight 1; a weight the animation set stays.
TEST_F(Eyes, ABlinkClosesTheEyesOnlyWhenShapeZeroIsBelowOne)
{
    MakeEyes(2, false);
    Frames(1);
    const struct
    {
        float before;
        float during;
    } cases[] = {{50.0f, 50.0f}, {0.5f, 100.0f}, {0.0f, 100.0f}};
    for (const auto& entry : cases)
    {
        m_Renderer->SetBlendShapeWeight(0, entry.before);
        Skarrow_CharacterEyes_Blink(m_Eyes, nullptr);
        Frames(1);
        EXPECT_FLOAT_EQ(Shape0(), entry.during) << entry.before;
        Frames(12);
        EXPECT_FLOAT_EQ(Shape0(), 0.0f) << "open again after the blink";
    }
    Skarrow_CharacterEyes_Deactivate(m_Eyes, nullptr);
    m_Renderer->SetBlendShapeWeight(0, 0.0f);
    Skarrow_CharacterEyes_Blink(m_Eyes, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(Shape0(), 0.0f) << "inactive eyes do not blink";
}

// A target 0.45 rad off the axis is kept while following (limit 0.5) and not taken up again once
// let go (limit 0.4); every switch blinks.
TEST_F(Eyes, ATargetAtHalfALimitIsKeptButNotTakenUpAgain)
{
    MakeEyes(2, true);
    const struct
    {
        float angle;
        bool following;
        float offset;
    } steps[] = {{0.0f, true, 0.0f},   {0.45f, true, 0.045f}, {0.6f, false, 0.0f},
                 {0.45f, false, 0.0f}, {0.3f, true, 0.03f},   {-0.45f, true, -0.045f}};
    for (const auto& step : steps)
    {
        const bool wasFollowing = m_Eyes->following;
        AimAt(step.angle);
        Frames(1);
        EXPECT_EQ(m_Eyes->following, step.following) << step.angle;
        EXPECT_NEAR(EyeOffset().x, step.offset, 1e-4f) << step.angle;
        EXPECT_NEAR(EyeOffset().y, 0.0f, 1e-4f);
        Frames(1);
        if (wasFollowing != step.following)
        {
            EXPECT_FLOAT_EQ(Shape0(), 100.0f) << "a switch blinks: " << step.angle;
        }
        Frames(12);
    }
}

// A face mesh of a single sub-mesh gets no texture offsets; it still blinks.
TEST_F(Eyes, ASingleSubMeshGetsNoOffsetsButBlinks)
{
    MakeEyes(1, true);
    AimAt(0.3f);
    Frames(2);
    EXPECT_TRUE(m_Eyes->following);
    EXPECT_NEAR(m_Eyes->eyeOffset.x, 0.03f, 1e-4f);
    EXPECT_FLOAT_EQ(EyeOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(Shape0(), 100.0f) << "taking the target up blinks";
}

// Mode 10 only activates; the mode points place the target; mode 8 puts it under the parent.
TEST_F(Eyes, TheModesPlaceTheTarget)
{
    MakeEyes(2, true);
    Skarrow_CharacterEyes_Deactivate(m_Eyes, nullptr);
    SetPosition(*m_Target, Vector3f(1.0f, 2.0f, 3.0f));
    Skarrow_CharacterEyes_SetMode(m_Eyes, 10, nullptr);
    EXPECT_TRUE(m_Eyes->active);
    EXPECT_EQ(m_Target->GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    Skarrow_CharacterEyes_SetMode(m_Eyes, 5, nullptr);
    EXPECT_EQ(m_Target->GetPosition(), Vector3f(40.0f, -65.0f, -200.0f));
    Skarrow_CharacterEyes_SetMode(m_Eyes, 11, nullptr);
    EXPECT_EQ(m_Target->GetPosition(), Vector3f(40.0f, -90.0f, -200.0f));
    GameObject* parent = CreateGameObject("Stage", "Transform", nullptr);
    m_Made.push_back(parent->GetInstanceID());
    SetPosition(*parent->GetTransform(), Vector3f(0.0f, 100.0f, 0.0f));
    Skarrow_CharacterEyes_SetAttachedMode(m_Eyes, ManagedOf<VexelEngine_GameObject_t>(parent),
                                          Vector3f(1.0f, 2.0f, 3.0f), nullptr);
    EXPECT_EQ(m_Target->GetParent(), parent->GetTransform());
    EXPECT_EQ(m_Target->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(m_Eyes->basePoint, Vector3f(1.0f, 2.0f, 3.0f));
}
} // namespace charactereyes_tests
