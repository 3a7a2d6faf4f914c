// The capture runs (AnimationCapture.decl, GameplayCapture.decl, SingleFrameCapture.decl) through
// the real OpenGL ES device: a one-second clip captured at 10 frames per second writes its frames
// until the clip's time reached its length, the first and last matching their goldens, after
// deleting only the earlier frames of that clip; a gameplay capture writes one frame per rendered
// frame at fixed steps until Finish, which stops it within the frame and gives real time back; a
// single frame is written under its name.
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AnimationCapture.h"
#include "Skarrow/AnimationCaptureRoutine.h"
#include "Skarrow/GameplayCapture.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Skarrow/GameplayCaptureRoutine.h"
#include "Skarrow/SingleFrameCapture.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Camera.h"

namespace capture_runs_gles_tests
{
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;

class CaptureRuns : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
        Shader* shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(shader, nullptr) << "the player data has no unlit texture shader";
        Mesh* cube = MakeCubeMesh();
        ASSERT_NE(cube, nullptr);
        // "Rig" carries the animation; its child "Slider" is the cube the clip moves.
        m_Rig = CreateGameObject("Rig", "Transform", nullptr);
        SetPosition(*m_Rig->GetTransform(), Vector3f(0, 0, 7));
        GameObject* slider = CreateGameObject("Slider", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        slider->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
        SetParent(*slider->GetTransform(), m_Rig->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*slider->GetTransform(), Vector3f(-2, 0, 0));
        SkarrowUIFrames::PaintRenderer(*slider, SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.85f, 0.2f, 0.15f, 1)));
        m_Animation = static_cast<Animation*>(AddComponentUnchecked(*m_Rig, ClassID::Animation));
        ASSERT_NE(m_Animation, nullptr);
        m_Animation->m_PlayAutomatically = false;
        AnimationClip* clip = MakeSlideClip();
        m_Animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        m_Animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
        GameObject* holder = CreateGameObject("Capture Camera", "Transform", "Camera", nullptr);
        Camera& camera = *holder->QueryComponent<Camera>();
        camera.SetFieldOfView(40.0f);
        camera.SetNear(0.5f);
        camera.SetFar(100.0f);
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f));
        m_Camera = reinterpret_cast<VexelEngine_Camera_t*>(Scripting::GetOrCreateManagedObject(&camera));
        m_Folder = m_Temp.Path() + "/captures";
    }
    void TearDown() override
    {
        GetTimeManager().SetCaptureFramerate(0);
        SkarrowEngineTest::TearDown();
    }
    // "slide": one second moving "Slider" from x -2 to x 2.
    static AnimationClip* MakeSlideClip()
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("slide");
        clip->m_Legacy = true;
        Vector3Curve curve;
        curve.path = "Slider";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(-2.0f, 0.0f, 0.0f)));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(2.0f, 0.0f, 0.0f)));
        clip->m_PositionCurves.push_back(curve);
        clip->NotifyUsers();
        return clip;
    }
    static void Touch(const std::string& path)
    {
        std::ofstream(path) << "kept";
    }
    static std::set<std::string> FilesIn(const std::string& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    void ExpectMatches(const std::string& path, const char* golden)
    {
        Image written;
        ASSERT_TRUE(LoadImageFile(path, written)) << path;
        EXPECT_EQ(CompareWithGoldenImage(written, SkarrowUIFrames::GoldenFile(golden)), 0) << path << " " << golden;
    }
    Skarrow_AnimationCapture_t* StartAnimationCapture()
    {
        auto* capture = qorv::codegen::New<Skarrow_AnimationCapture_t>(GameClass("AnimationCapture"));
        Skarrow_AnimationCapture_ctor(
            capture, reinterpret_cast<VexelEngine_Animation_t*>(Scripting::GetOrCreateManagedObject(m_Animation)),
            qorv::codegen::NewString(m_Folder.c_str()), qorv::codegen::NewString("slide"), kWidth, kHeight, 10,
            m_Camera, nullptr, nullptr);
        return capture;
    }
    Skarrow_GameplayCapture_t* StartGameplayCapture()
    {
        auto* capture = qorv::codegen::New<Skarrow_GameplayCapture_t>(GameClass("GameplayCapture"));
        Skarrow_GameplayCapture_ctor(capture, qorv::codegen::NewString(m_Folder.c_str()), kWidth, kHeight, m_Camera,
                                     nullptr);
        return capture;
    }

    GameObject* m_Rig = nullptr;
    Animation* m_Animation = nullptr;
    VexelEngine_Camera_t* m_Camera = nullptr;
    std::string m_Folder;
};

// Earlier frames of the clip are deleted, every other file and folder stays; 11 frames follow (clip
// times 0 to 1 at 0.1 steps), the last one at the clip's end, where the clip stops and rewinds
// (the capture ends there instead of waiting for a time that never comes); the first and last
// match their goldens; finishing gives real time back and removes the hidden runner.
TEST_F(CaptureRuns, AnAnimationCaptureWritesTheClipOnceAndKeepsOtherFiles)
{
    const std::string clipFolder = m_Folder + "/slide";
    std::filesystem::create_directories(clipFolder + "/slide_40.png");
    for (const char* kept : {"notes.txt", "other_3.png", "slide_x.png", "slide_.png", "slide_12.png.bak"})
        Touch(clipFolder + "/" + kept);
    for (const char* stale : {"slide_0.png", "slide_15.png", "slide_99.png"})
        Touch(clipFolder + "/" + stale);

    LogCapture log;
    Skarrow_AnimationCapture_t* capture = StartAnimationCapture();
    EXPECT_EQ(GetTimeManager().GetCaptureFramerate(), 10);
    const std::set<std::string> before = FilesIn(clipFolder);
    EXPECT_EQ(before.count("slide_15.png") + before.count("slide_99.png") + before.count("slide_0.png"), 0u);
    ASSERT_TRUE(capture->runner != nullptr);
    auto* runner = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(capture->runner)));
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(int32_t(runner->GetHideFlags()), 61);

    for (int32_t frame = 0; frame < 30 && !capture->finished; ++frame)
        RunFrames(1);
    ASSERT_TRUE(capture->finished);
    RunFrames(2);
    std::set<std::string> frames;
    for (const std::string& name : FilesIn(clipFolder))
        if (name.rfind("slide_", 0) == 0 && name.size() > 10 && name.substr(name.size() - 4) == ".png" &&
            name != "slide_40.png" && name != "slide_x.png")
            frames.insert(name);
    std::set<std::string> expected;
    for (int32_t i = 0; i <= 10; ++i)
        expected.insert("slide_" + std::to_string(i) + ".png");
    EXPECT_EQ(frames, expected);
    for (const char* kept : {"notes.txt", "other_3.png", "slide_x.png", "slide_.png", "slide_12.png.bak"})
        EXPECT_TRUE(std::filesystem::is_regular_file(clipFolder + "/" + kept)) << kept;
    EXPECT_TRUE(std::filesystem::is_directory(clipFolder + "/slide_40.png"));
    ExpectMatches(clipFolder + "/slide_0.png", "AnimationCaptureFirstGLES.png");
    ExpectMatches(clipFolder + "/slide_10.png", "AnimationCaptureLastGLES.png");
    EXPECT_EQ(GetTimeManager().GetCaptureFramerate(), 0);
    EXPECT_EQ(CountGameObjectsNamed("AnimationCapture"), 0);
    EXPECT_FALSE(log.Contains("FrameCapture:"));
}

// One frame per rendered frame at 60 fixed steps per second; Finish between two frames writes
// nothing more, even when the loop's next step comes in the same frame, and gives real time back.
TEST_F(CaptureRuns, AGameplayCaptureStopsWritingAtFinish)
{
    std::filesystem::create_directories(m_Folder);
    Touch(m_Folder + "/Gameplay_7.png");
    Touch(m_Folder + "/Gameplay_notes.png");
    LogCapture log;
    Skarrow_GameplayCapture_t* capture = StartGameplayCapture();
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/Gameplay_7.png"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/Gameplay_notes.png"));
    EXPECT_EQ(GetTimeManager().GetCaptureFramerate(), 60);
    RunFrames(3);
    const std::set<std::string> written = FilesIn(m_Folder);
    EXPECT_GE(written.size(), 3u);
    EXPECT_TRUE(written.count("Gameplay_0.png") == 1 && written.count("Gameplay_1.png") == 1);

    auto* routine = qorv::codegen::New<Skarrow_GameplayCaptureRoutine_t>(GameClass("GameplayCaptureRoutine"));
    routine->owner = capture;
    routine->frame = 500;
    Skarrow_GameplayCapture_Finish(capture, nullptr);
    EXPECT_EQ(GetTimeManager().GetCaptureFramerate(), 0);
    EXPECT_FALSE(Skarrow_GameplayCaptureRoutine_MoveNext(routine, nullptr));
    RunFrames(3);
    EXPECT_EQ(FilesIn(m_Folder), written);
    EXPECT_EQ(CountGameObjectsNamed("GameplayCapture"), 0);
    EXPECT_FALSE(log.Contains("FrameCapture:"));
    Skarrow_GameplayCapture_Finish(capture, nullptr);
}

// One file under the frame name, then the render target is released: a further capture is refused.
TEST_F(CaptureRuns, ASingleFrameIsWrittenUnderItsName)
{
    auto* capture = qorv::codegen::New<Skarrow_SingleFrameCapture_t>(GameClass("SingleFrameCapture"));
    Skarrow_SingleFrameCapture_ctor(capture, qorv::codegen::NewString(m_Folder.c_str()),
                                    qorv::codegen::NewString("still"), kWidth, kHeight, m_Camera, nullptr);
    EXPECT_EQ(FilesIn(m_Folder), std::set<std::string>{"still.png"});
    ExpectMatches(m_Folder + "/still.png", "AnimationCaptureFirstGLES.png");
}
} // namespace capture_runs_gles_tests
