// The showcase screen in the running engine: its texts, the profile's mark, the three models made
// once under the UI manager's model container at their poses and reused, its close action; and
// the screen with three code-built models as it draws through the OpenGL ES device, compared with
// a golden image within 1 per channel (Managed/Skarrow/Screens/Menus/ShowcaseScreen.decl).
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/CodeBuiltModels.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ShowcasePose.h"
#include "Skarrow/ShowcaseScreen.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Transform.h"

namespace ShowcaseScreenTesting
{
// Drives the showcase screen against a hand-built UI manager, first for its state and then for its
// picture. The first fixture wires the labels, a model container and three model prefabs by hand;
// its tests then call Show, Hide and OnClose directly and read the profile, the container's
// children and the shown screen. The last test builds a similar scene with coloured materials
// under a panel, lets frames run around Show and compares the captured frame with a stored image.
// In both set-ups the container and prefabs must be in place before Show, which makes the models
// from them.
constexpr int32_t kModelLayer = 5;

using ModelMaker = SkarrowCodeBuiltModels::ModelMaker;

// Holds a manager and a screen with everything wired except the screen's uiManager, which the
// screen has to find for itself.
class ShowcaseScreenTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        GameObject* managerObject = Make("UIManager");
        m_Manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
        GameObject* container = Make("Models", managerObject);
        // The layer is set on the container here; the tests expect the models made under it to
        // carry the same one.
        container->SetLayer(kModelLayer);
        m_Manager->modelContainer = Managed<VexelEngine_GameObject_t>(container);
        GameObject* go = Make("ShowcaseScreen");
        m_Screen = AddScript<Skarrow_ShowcaseScreen_t>(go, GameClass("ShowcaseScreen"));
        // Addresses of the screen's label fields, so that one loop can fill all eight.
        Skarrow_UILabel_t** labels[8] = {&m_Screen->label1011, &m_Screen->label1012, &m_Screen->label1013,
                                         &m_Screen->label1014, &m_Screen->label1015, &m_Screen->label1016,
                                         &m_Screen->label1017, &m_Screen->label11};
        for (int32_t i = 0; i < 8; ++i)
            *labels[i] = AddScript<Skarrow_UILabel_t>(Make(("Label" + std::to_string(i)).c_str(), go), GameClass("UILabel"));
        m_Models.cube = static_cast<Mesh*>(Native(reinterpret_cast<QorvObject*>(ModelMaker::NewCubeMesh())));
        // The prefabs get no materials, as these tests look only at objects, transforms and texts.
        m_Screen->modelPrefabA = Managed<VexelEngine_GameObject_t>(m_Models.Prefab("Model A", nullptr, nullptr));
        m_Screen->modelPrefabB = Managed<VexelEngine_GameObject_t>(m_Models.Prefab("Model B", nullptr, nullptr));
        m_Screen->modelPrefabC = Managed<VexelEngine_GameObject_t>(m_Models.Prefab("Model C", nullptr, nullptr));
    }
    // Copies one char per UTF-16 unit, which is exact for the ASCII texts compared here; null
    // gives an empty string.
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        if (text != nullptr)
            for (char16_t c : qorv::codegen::StringView(text))
                out += char(c);
        return out;
    }
    // Goes from the managed wrapper to the engine's object, which the transform, layer and active
    // checks need.
    static GameObject* Go(VexelEngine_GameObject_t* managed)
    {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(managed)));
    }
    static Transform* TransformOfModel(VexelEngine_GameObject_t* model)
    {
        return Go(model)->GetTransform();
    }
    ModelMaker m_Models;
    Skarrow_UIManager_t* m_Manager = nullptr;
    Skarrow_ShowcaseScreen_t* m_Screen = nullptr;
};

TEST_F(ShowcaseScreenTest, ShownTwiceItMakesTheModelsOnceAndPutsThemBackAtTheirPoses)
{
    // The mark must be unset beforehand, or the check after Show would prove nothing.
    EXPECT_FALSE(Skarrow_PlayerProfile_get_ShowcaseSeen(SkarrowProfileFacts::Profile(), nullptr));
    Skarrow_ShowcaseScreen_Show(m_Screen, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_ShowcaseSeen(SkarrowProfileFacts::Profile(), nullptr));
    EXPECT_EQ("Showcase", Utf8(Skarrow_UILabel_get_text(m_Screen->label1011, nullptr)));
    EXPECT_EQ("Come back soon", Utf8(Skarrow_UILabel_get_text(m_Screen->label1017, nullptr)));
    EXPECT_EQ("OK", Utf8(Skarrow_UILabel_get_text(m_Screen->label11, nullptr)));
    // The fixture did not assign uiManager, so this shows that the screen found the manager.
    EXPECT_EQ(m_Manager, m_Screen->uiManager);
    // Kept to compare after the second show: equal pointers then mean the same objects were used
    // again.
    VexelEngine_GameObject_t* models[3] = {m_Screen->modelA, m_Screen->modelB, m_Screen->modelC};
    const Vector3f positions[3] = {Vector3f(-92.0f, 3.5f, -30.0f), Vector3f(-57.0f, 6.0f, 0.0f), Vector3f(-126.0f, 7.0f, 0.0f)};
    const Vector3f angles[3] = {Vector3f(10, 180, 0), Vector3f(9, 180, 10), Vector3f(9, 180, 350)};
    // The expected poses are written out here, then compared both with GetPose and with the
    // models, so a change in the table and a failure to apply it show up separately. Indices 0, 1
    // and 2 are models A, B and C.
    const float scales[3] = {63.0f, 60.0f, 60.0f};
    Transform* container = Go(m_Manager->modelContainer)->GetTransform();
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(nullptr, models[i]) << i;
        GameObject* model = Go(models[i]);
        EXPECT_TRUE(model->IsActive()) << i;
        // Local positions equal the poses only because each model is a direct child of the
        // container.
        EXPECT_EQ(container, model->GetTransform()->GetParent()) << i;
        EXPECT_EQ(kModelLayer, model->GetLayer()) << i;
        const Skarrow_ShowcasePose_t pose = Skarrow_ShowcaseScreen_GetPose(i, nullptr);
        EXPECT_EQ(positions[i], pose.position) << i;
        EXPECT_EQ(angles[i], pose.rotation) << i;
        EXPECT_FLOAT_EQ(scales[i], pose.scale.y) << i;
        EXPECT_EQ(positions[i], model->GetTransform()->GetLocalPosition()) << i;
        EXPECT_FLOAT_EQ(scales[i], model->GetTransform()->GetLocalScale().x) << i;
    }
    // Three children, so Show puts nothing in the container besides the models.
    EXPECT_EQ(3u, container->GetChildrenCount());

    Skarrow_ShowcaseScreen_Hide(m_Screen, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Go(models[i])->IsActive()) << i;
    // Model B is moved and rescaled while hidden, so the second Show has to write its pose again
    // and not merely switch it on.
    SetLocalPosition(*TransformOfModel(models[1]), Vector3f(5, 5, 5));
    SetLocalScale(*TransformOfModel(models[1]), Vector3f(1, 1, 1));

    Skarrow_ShowcaseScreen_Show(m_Screen, nullptr);
    EXPECT_EQ(3u, container->GetChildrenCount()) << "the second show makes no models";
    EXPECT_EQ(models[0], m_Screen->modelA);
    EXPECT_EQ(models[1], m_Screen->modelB);
    EXPECT_EQ(models[2], m_Screen->modelC);
    EXPECT_TRUE(Go(models[1])->IsActive());
    EXPECT_EQ(positions[1], TransformOfModel(models[1])->GetLocalPosition());
    // Another axis than the x checked after the first show, since the scale is the same on all
    // three.
    EXPECT_FLOAT_EQ(60.0f, TransformOfModel(models[1])->GetLocalScale().z);
}

TEST_F(ShowcaseScreenTest, WithoutAModelContainerItShowsNoModelsAndTheCloseReturnsToTheMainScreen)
{
    // Without a container there is nowhere to put the models, so Show skips them even though the
    // prefabs are set.
    m_Manager->modelContainer = nullptr;
    Skarrow_ShowcaseScreen_Show(m_Screen, nullptr);
    EXPECT_EQ(nullptr, m_Screen->modelA);
    // The profile's mark does not depend on the models.
    EXPECT_TRUE(Skarrow_PlayerProfile_get_ShowcaseSeen(SkarrowProfileFacts::Profile(), nullptr));
    // Hide has to cope with model fields that are still null.
    Skarrow_ShowcaseScreen_Hide(m_Screen, nullptr);
    Skarrow_ShowcaseScreen_OnClose(m_Screen, nullptr);
    EXPECT_EQ("MainScreen", Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)));
}

// The golden image has to be of this same size, so changing either number means making the image
// anew.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

// Runs the screen under the OpenGL ES fixture, which the picture test needs.
class ShowcaseScreenGLES : public SkarrowScreenGLESTest
{
protected:
    ShowcaseScreenGLES() : SkarrowScreenGLESTest(900.0) {}
};

TEST_F(ShowcaseScreenGLES, ThreeCodeBuiltModelsAtTheirPosesBesideTheTexts)
{
    // The models' materials all use this shader, so the test stops here if the player data lacks
    // it.
    Shader* unlit = GetScriptMapper()->FindShader("Unlit/Texture");
    ASSERT_NE(nullptr, unlit) << "the player data has no unlit texture shader";
    TextRendering::Font* font = MakeDynamicFont();
    GameObject* root = MakeWithPanel("UI");
    GameObject* managerObject = Make("UIManager", root);
    auto* manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
    // The models' container: the poses' units at 0.7, moved right and away from the camera.
    GameObject* container = Make("Models", managerObject);
    // A pose p lands at 0.7p plus this offset: model A's (-92, 3.5, -30) becomes (-34.4, -17.55,
    // 29) and its scale 63 becomes 44.1.
    SetLocalPosition(*container->GetTransform(), Vector3f(30.0f, -20.0f, 50.0f));
    SetLocalScale(*container->GetTransform(), Vector3f(0.7f, 0.7f, 0.7f));
    manager->modelContainer = Managed<VexelEngine_GameObject_t>(container);
    GameObject* screenObject = Make("ShowcaseScreen", root);
    auto* screen = AddScript<Skarrow_ShowcaseScreen_t>(screenObject, GameClass("ShowcaseScreen"));
    Skarrow_UILabel_t** labels[8] = {&screen->label1011, &screen->label1012, &screen->label1013, &screen->label1014,
                                     &screen->label1015, &screen->label1016, &screen->label1017, &screen->label11};
    // The labels form a column at x 70, from y 66 down to -60 in steps of 18, to the right of the
    // models, whose centres lie between x -58.2 and -9.9.
    for (int32_t i = 0; i < 8; ++i)
        *labels[i] = AddLabel(screenObject, ("Label" + std::to_string(i)).c_str(), font, 70.0f, 66.0f - 18.0f * i, 96, 2);
    ModelMaker models;
    models.cube = static_cast<Mesh*>(Native(reinterpret_cast<QorvObject*>(ModelMaker::NewCubeMesh())));
    const ColorRGBAf bodies[3] = {ColorRGBAf(0.9f, 0.3f, 0.2f, 1), ColorRGBAf(0.25f, 0.75f, 0.3f, 1),
                                  ColorRGBAf(0.3f, 0.45f, 0.95f, 1)};
    // One mark material serves all three models, while each has a body colour of its own, so
    // swapped models would change the picture.
    Material* mark = SkarrowUIFrames::ColouredMaterial(unlit, ColorRGBAf(0.95f, 0.9f, 0.35f, 1));
    screen->modelPrefabA = M(models.Prefab("Model A", SkarrowUIFrames::ColouredMaterial(unlit, bodies[0]), mark));
    screen->modelPrefabB = M(models.Prefab("Model B", SkarrowUIFrames::ColouredMaterial(unlit, bodies[1]), mark));
    screen->modelPrefabC = M(models.Prefab("Model C", SkarrowUIFrames::ColouredMaterial(unlit, bodies[2]), mark));
    // One frame runs before Show, so the new objects have been through a frame when the screen
    // fills them.
    Step(0.05);
    Skarrow_ShowcaseScreen_Show(screen, nullptr);
    // Two more frames let the texts and the new models reach the drawn state before the capture.
    Step(0.05, 2);
    // C is the last of the three models, and a missing one is reported here instead of as a
    // picture that differs.
    ASSERT_NE(nullptr, screen->modelC);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    // The comparison returns 0 when the frame matches the stored image.
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("ShowcaseScreenGLES.png")), 0);
}
} // namespace ShowcaseScreenTesting
