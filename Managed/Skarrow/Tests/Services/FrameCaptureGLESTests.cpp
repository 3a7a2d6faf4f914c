// The camera frame capture (FrameCapture.decl) through the real OpenGL ES device: two frames of a
// code-built scene written as PNG files and compared with their golden images within 1 per channel,
// a capture under the name of an earlier one replacing its file, the missing folders made, and
// file names that would leave the folder refused.
#include <gtest/gtest.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/FrameCapture.h"
#include "TestSupport/GoldenImage.h"
#include "TestSupport/LogCapture.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Camera.h"

namespace framecapture_gles_tests
{
// The goldens are pictures of this size, so a change to either number calls for new golden images.
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;

// SetUp builds one fixed scene that both tests draw through m_Camera: two cubes on a plain
// background. m_Folder is only a path until NewCapture runs.
class FrameCapturePicture : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the scene members
        // stay null on a machine without this device.
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
        Shader* shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(shader, nullptr) << "the player data has no unlit texture shader";
        Mesh* cube = MakeCubeMesh();
        ASSERT_NE(cube, nullptr);
        // Only this cube is kept, because the first test moves it between captures. The camera's
        // holder is never moved, and the cube depths of 6 and 8 lie well inside the near and far
        // planes set below.
        m_Red = AddCube(cube, SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.85f, 0.2f, 0.15f, 1)),
                        Vector3f(-1.2f, 0, 6));
        AddCube(cube, SkarrowUIFrames::ColouredMaterial(shader, ColorRGBAf(0.2f, 0.7f, 0.3f, 1)), Vector3f(1.3f, 0.4f, 8));
        GameObject* holder = CreateGameObject("Capture Camera", "Transform", "Camera", nullptr);
        Camera& camera = *holder->QueryComponent<Camera>();
        camera.SetFieldOfView(40.0f);
        camera.SetNear(0.5f);
        camera.SetFar(100.0f);
        // A solid clear gives the pixels around the cubes a fixed colour, which the goldens depend
        // on.
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f));
        m_Camera = reinterpret_cast<VexelEngine_Camera_t*>(Scripting::GetOrCreateManagedObject(&camera));
        // None of these three nested folders exists yet, and nothing here makes them.
        m_Folder = m_Temp.Path() + "/captures/run 1/frames";
    }
    static GameObject* AddCube(Mesh* cube, Material* material, const Vector3f& position)
    {
        GameObject* object = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        object->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
        SetPosition(*object->GetTransform(), position);
        SkarrowUIFrames::PaintRenderer(*object, material);
        return object;
    }
    // The constructor makes the folder with its missing parents, so a test that looks into
    // m_Folder has to call this first.
    Skarrow_FrameCapture_t* NewCapture()
    {
        auto* capture = qorv::codegen::New<Skarrow_FrameCapture_t>(GameClass("FrameCapture"));
        Skarrow_FrameCapture_ctor(capture, qorv::codegen::NewString(m_Folder.c_str()), kWidth, kHeight, m_Camera, 1,
                                  nullptr);
        return capture;
    }
    // The name goes in without an extension: "frame0" becomes frame0.png in m_Folder.
    bool Capture(Skarrow_FrameCapture_t* capture, const char* name)
    {
        return Skarrow_FrameCapture_Capture(capture, qorv::codegen::NewString(name), nullptr);
    }
    void ExpectFileMatches(const std::string& file, const char* golden)
    {
        Image written;
        // A failed ASSERT leaves only this helper, so the calling test goes on with its next
        // check.
        ASSERT_TRUE(LoadImageFile(m_Folder + "/" + file, written)) << file;
        EXPECT_EQ(CompareWithGoldenImage(written, SkarrowUIFrames::GoldenFile(golden)), 0) << file << " " << golden;
    }

    GameObject* m_Red = nullptr;
    VexelEngine_Camera_t* m_Camera = nullptr;
    std::string m_Folder;
};

// Two frames as PNG files matching their goldens; the second capture under the first name replaces
// the first file; the camera draws to the screen again and no render texture stays active.
TEST_F(FrameCapturePicture, TwoFramesAreWrittenAsPNGFilesAndASecondCaptureReplacesTheFile)
{
    // With no "captures" folder beforehand, the directory check after NewCapture proves that the
    // constructor made all three levels.
    ASSERT_FALSE(std::filesystem::exists(m_Temp.Path() + "/captures"));
    Skarrow_FrameCapture_t* capture = NewCapture();
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder));
    ASSERT_TRUE(Capture(capture, "frame0"));
    EXPECT_EQ(VexelEngine_Camera_get_targetTexture_Wrapper(m_Camera, nullptr), nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    ExpectFileMatches("frame0.png", "FrameCaptureFirstGLES.png");

    // The red cube moves nearer, right and down and is turned, so the second picture cannot pass
    // for the first. No frame runs in between: the capture itself draws the scene as it now
    // stands.
    SetPosition(*m_Red->GetTransform(), Vector3f(-0.4f, -0.6f, 5));
    SetRotation(*m_Red->GetTransform(), AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.6f));
    ASSERT_TRUE(Capture(capture, "frame1"));
    ExpectFileMatches("frame1.png", "FrameCaptureSecondGLES.png");
    // The scene is unchanged since frame1, so frame0.png must now match the second golden. Had the
    // old file stayed, it would still show the first.
    ASSERT_TRUE(Capture(capture, "frame0"));
    ExpectFileMatches("frame0.png", "FrameCaptureSecondGLES.png");
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/frame0.png.partial"));

    Skarrow_FrameCapture_Release(capture, nullptr);
    RunFrames(1);
    // The log is opened after the frame has run, so it holds only what the refused capture writes.
    LogCapture log;
    EXPECT_FALSE(Capture(capture, "frame2"));
    EXPECT_TRUE(log.Contains("FrameCapture: a capture after Release is refused"));
}

// A name with a path separator, "..", "." or nothing is refused with an error and writes nothing.
TEST_F(FrameCapturePicture, NamesThatWouldLeaveTheFolderAreRefused)
{
    Skarrow_FrameCapture_t* capture = NewCapture();
    for (const char* name : {"../escaped", "../../escaped", "sub/frame", "sub\\frame", "..", ".", ""})
    {
        // A fresh log for each name keeps the message of an earlier refusal from satisfying this
        // check.
        LogCapture log;
        EXPECT_FALSE(Capture(capture, name)) << name;
        EXPECT_TRUE(log.Contains("is refused: a capture's name is a plain file name")) << name;
    }
    // Null is passed directly, because the Capture helper would first try to build a string from
    // it.
    EXPECT_FALSE(Skarrow_FrameCapture_Capture(capture, nullptr, nullptr));
    // The constructor has made the folder, and is_empty would throw if it were missing.
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder));
    // From captures/run 1/frames, "../escaped" would land in "run 1" and "../../escaped" in
    // "captures", both outside the folder checked above.
    EXPECT_FALSE(std::filesystem::exists(m_Temp.Path() + "/captures/run 1/escaped.png"));
    EXPECT_FALSE(std::filesystem::exists(m_Temp.Path() + "/captures/escaped.png"));
    // Leading dots alone do not make a name unfit: only the whole names "." and ".." are refused.
    // This comes last because it writes a file, which would break the empty-folder check.
    EXPECT_TRUE(Capture(capture, "..frame"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder + "/..frame.png"));
}
} // namespace framecapture_gles_tests
