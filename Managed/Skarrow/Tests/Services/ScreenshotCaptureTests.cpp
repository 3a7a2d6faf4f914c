// The editor's screenshot tool (ScreenshotCapture.decl) with the editor put in place of the
// player: the off-centre projection, the tiled capture's requests one frame per tile with the
// camera's frustum split into its tiles and the time paused, then the camera and the time scale
// restored; nothing outside the editor.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Platform/Device/DeviceFolders.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Screenshot/Screenshot.h"
#include "Skarrow/ScreenshotCapture.h"
#include "Skarrow/TiledCaptureRoutine.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Time.h"

namespace screenshotcapture_tests
{
std::string Utf8(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

class ScreenshotTool : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        ReleaseScreenshotState();
        SetRuntimeEditorForTests(true);
        MakeTool();
    }
    // The tool on a camera's object of the active scene.
    void MakeTool()
    {
        GameObject* holder = CreateGameObject("Shot Camera", "Transform", "Camera", nullptr);
        Camera& camera = *holder->QueryComponent<Camera>();
        camera.SetFieldOfView(60.0f);
        camera.SetNear(0.5f);
        camera.SetFar(200.0f);
        m_Camera = reinterpret_cast<VexelEngine_Camera_t*>(Scripting::GetOrCreateManagedObject(&camera));
        m_Tool = AddScript<Skarrow_ScreenshotCapture_t>(holder, GameClass("ScreenshotCapture"));
        VexelEngine_Time_set_timeScale_Wrapper(0.75f, nullptr);
        RunFrames(1);
    }
    void TearDown() override
    {
        VexelEngine_Time_set_timeScale_Wrapper(1.0f, nullptr);
        SetRuntimeEditorForTests(false);
        ReleaseScreenshotState();
        SkarrowUIScreenTest::TearDown();
    }
    std::string Pending() const
    {
        if (!IsScreenshotRequested())
            return "";
        const std::string path = GetPendingScreenshotPath().c_str();
        return path.substr(path.rfind('/') + 1) + " x" + std::to_string(GetPendingScreenshotSuperSize());
    }
    Matrix4x4f Projection() const { return VexelEngine_Camera_get_projectionMatrix(m_Camera, nullptr); }

    VexelEngine_Camera_t* m_Camera = nullptr;
    Skarrow_ScreenshotCapture_t* m_Tool = nullptr;
};

TEST_F(ScreenshotTool, PerspectiveOffCenterPlacesTheFrustum)
{
    const Matrix4x4f m = Skarrow_ScreenshotCapture_PerspectiveOffCenter(-1.0f, 3.0f, -2.0f, 0.0f, 1.0f, 11.0f, nullptr);
    EXPECT_FLOAT_EQ(m.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(0, 2), 0.5f);
    EXPECT_FLOAT_EQ(m.Get(1, 1), 1.0f);
    EXPECT_FLOAT_EQ(m.Get(1, 2), -1.0f);
    EXPECT_FLOAT_EQ(m.Get(2, 2), -1.2f);
    EXPECT_FLOAT_EQ(m.Get(2, 3), -2.2f);
    EXPECT_FLOAT_EQ(m.Get(3, 2), -1.0f);
    for (const auto& [row, column] : {std::pair{0, 1}, {0, 3}, {1, 0}, {1, 3}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 3}})
        EXPECT_FLOAT_EQ(m.Get(row, column), 0.0f) << row << "," << column;
}

// Tile count 2: four tiles, one a frame, in the order (0,0), (1,0), (0,1), (1,1), each a quarter of
// the near plane and each written at twice the screen size, with the time paused; then the
// camera's own projection and the time scale come back.
TEST_F(ScreenshotTool, ATiledCaptureWritesFourQuartersAndRestoresTimeAndCamera)
{
    const Matrix4x4f normal = Projection();
    const float n = 0.5f;
    const float width = 2.0f * n / normal.Get(0, 0), height = 2.0f * n / normal.Get(1, 1);
    m_Tool->captureRequested = true;
    const struct
    {
        int32_t column, row;
    } tiles[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& tile : tiles)
    {
        RunFrames(1);
        const std::string name =
            "Tiled1_" + std::to_string(tile.column) + "_" + std::to_string(tile.row) + ".png x2";
        EXPECT_EQ(Pending(), name);
        EXPECT_TRUE(m_Tool->busy);
        EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.0f);
        const float left = tile.column * width / 2 - width / 2, bottom = tile.row * height / 2 - height / 2;
        EXPECT_NEAR(m_Tool->lastLeft, left, 1e-5f) << name;
        EXPECT_NEAR(m_Tool->lastRight, left + width / 2, 1e-5f) << name;
        EXPECT_NEAR(m_Tool->lastBottom, bottom, 1e-5f) << name;
        EXPECT_NEAR(m_Tool->lastTop, bottom + height / 2, 1e-5f) << name;
        const Matrix4x4f expected = Skarrow_ScreenshotCapture_PerspectiveOffCenter(
            left, left + width / 2, bottom, bottom + height / 2, n, 200.0f, nullptr);
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_NEAR(Projection()[i], expected[i], 1e-4f) << name << " element " << i;
        ReleaseScreenshotState();
    }
    RunFrames(1);
    EXPECT_EQ(Pending(), "");
    EXPECT_FALSE(m_Tool->busy);
    EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.75f);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(Projection()[i], normal[i], 1e-5f) << "element " << i;
    RunFrames(2);
    EXPECT_EQ(Pending(), "");
}

// A request while busy only raises the number; tile count 0 only restores.
TEST_F(ScreenshotTool, ABusyRequestOnlyCountsAndNoTilesOnlyRestore)
{
    m_Tool->busy = true;
    m_Tool->captureRequested = true;
    RunFrames(2);
    EXPECT_EQ(m_Tool->captureNumber, 1);
    EXPECT_FALSE(m_Tool->captureRequested);
    EXPECT_EQ(Pending(), "");

    m_Tool->busy = false;
    m_Tool->tileCount = 0;
    m_Tool->captureRequested = true;
    RunFrames(1);
    EXPECT_EQ(Pending(), "");
    EXPECT_FALSE(m_Tool->busy);
    EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.75f);
    EXPECT_EQ(m_Tool->captureNumber, 2);

    Skarrow_ScreenshotCapture_TakeScreenshot(m_Tool, nullptr);
    EXPECT_EQ(Pending(), "Screenshot2 x0");
}

// A tiled capture ended between its tiles leaves neither the time paused nor the camera on a tile.
TEST_F(ScreenshotTool, ARoutineEndedBetweenTilesRestoresTimeAndCamera)
{
    const Matrix4x4f normal = Projection();
    auto* routine = reinterpret_cast<Skarrow_TiledCaptureRoutine_t*>(Skarrow_ScreenshotCapture_TiledCapture(m_Tool, nullptr));
    EXPECT_TRUE(Skarrow_TiledCaptureRoutine_MoveNext(routine, nullptr));
    EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.0f);
    EXPECT_TRUE(m_Tool->busy);
    Skarrow_TiledCaptureRoutine_Dispose(routine, nullptr);
    EXPECT_FALSE(Skarrow_TiledCaptureRoutine_MoveNext(routine, nullptr));
    EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.75f);
    EXPECT_FALSE(m_Tool->busy);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_NEAR(Projection()[i], normal[i], 1e-5f) << "element " << i;
    EXPECT_EQ(RaisedBy([&] { Skarrow_TiledCaptureRoutine_Reset(routine, nullptr); }).rfind("System.NotSupportedException", 0),
              0u);
}

// A tile whose file exists already takes the next free capture number, so every tile is written.
TEST_F(ScreenshotTool, ATileNameThatExistsTakesTheNextNumber)
{
    const std::string documents = GetDocumentsDirectory().c_str();
    for (const char* taken : {"Tiled4_1_0.png", "Tiled5_1_0.png"})
        std::ofstream(documents + "/" + taken) << "taken";
    m_Tool->captureNumber = 4;
    EXPECT_EQ(Utf8(Skarrow_ScreenshotCapture_TileFileName(m_Tool, 0, 0, nullptr)), "Tiled4_0_0.png");
    EXPECT_EQ(Utf8(Skarrow_ScreenshotCapture_TileFileName(m_Tool, 1, 0, nullptr)), "Tiled6_1_0.png");
    EXPECT_EQ(m_Tool->captureNumber, 6);
    for (const char* taken : {"Tiled4_1_0.png", "Tiled5_1_0.png"})
        std::remove((documents + "/" + taken).c_str());
}

// Outside the editor a request stays unanswered and nothing is captured.
TEST_F(ScreenshotTool, OutsideTheEditorNothingHappens)
{
    SetRuntimeEditorForTests(false);
    m_Tool->captureRequested = true;
    RunFrames(3);
    EXPECT_TRUE(m_Tool->captureRequested);
    EXPECT_EQ(m_Tool->captureNumber, 0);
    EXPECT_EQ(Pending(), "");
    EXPECT_FLOAT_EQ(VexelEngine_Time_get_timeScale_Wrapper(nullptr), 0.75f);
}

// Through the OpenGL ES device: the four tiles' projections, each drawn at the screen's size and
// joined, give the picture of the whole view drawn at twice the size, within 1 per channel.
TEST_F(ScreenshotTool, TheJoinedTilesEqualTheViewAtTwiceTheSize)
{
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
        GTEST_SKIP() << "no OpenGL ES device";
    LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
    MakeTool();
    Shader* shader = GetScriptMapper()->FindShader("Unlit/Texture");
    ASSERT_NE(shader, nullptr);
    Mesh* cube = MakeCubeMesh();
    ASSERT_NE(cube, nullptr);
    const struct
    {
        Vector3f position;
        ColorRGBAf colour;
    } cubes[] = {{Vector3f(-1.5f, -1.0f, 6), ColorRGBAf(0.85f, 0.2f, 0.15f, 1)},
                 {Vector3f(0.3f, 0.2f, 8), ColorRGBAf(0.2f, 0.7f, 0.3f, 1)},
                 {Vector3f(2.0f, 1.2f, 7), ColorRGBAf(0.9f, 0.8f, 0.2f, 1)}};
    for (const auto& c : cubes)
    {
        GameObject* object = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        object->QueryComponent<MeshFilter>()->SetSharedMesh(cube);
        SetPosition(*object->GetTransform(), c.position);
        SkarrowUIFrames::PaintRenderer(*object, SkarrowUIFrames::ColouredMaterial(shader, c.colour));
    }
    Camera& camera = *static_cast<Camera*>(Native(&m_Camera->object));
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f));
    // The tiles have the screen's shape (1024 x 768), whose aspect the camera's projection has.
    constexpr int32_t kTileWidth = 64, kTileHeight = 48;
    Image whole(2 * kTileWidth, 2 * kTileHeight, kTexFormatRGBA32);
    SkarrowUIFrames::RenderCameraFrame(camera, whole, 2 * kTileWidth, 2 * kTileHeight);

    Image joined(2 * kTileWidth, 2 * kTileHeight, kTexFormatRGBA32);
    m_Tool->captureRequested = true;
    for (int32_t tile = 0; tile < 4; ++tile)
    {
        RunFrames(1);
        ReleaseScreenshotState();
        const int32_t column = tile % 2, row = tile / 2;
        Image part(kTileWidth, kTileHeight, kTexFormatRGBA32);
        SkarrowUIFrames::RenderCameraFrame(camera, part, kTileWidth, kTileHeight);
        // The frames' rows run from the bottom of the picture, as the tiles' rows do.
        for (int32_t y = 0; y < kTileHeight; ++y)
            std::memcpy(joined.GetImageData() + (row * kTileHeight + y) * joined.GetRowBytes() +
                            column * kTileWidth * 4,
                        part.GetImageData() + y * part.GetRowBytes(), size_t(kTileWidth) * 4);
    }
    int32_t differing = 0;
    for (int32_t y = 0; y < 2 * kTileHeight; ++y)
        for (int32_t x = 0; x < 2 * kTileWidth * 4; ++x)
            if (std::abs(int32_t(joined.GetImageData()[y * joined.GetRowBytes() + x]) -
                         int32_t(whole.GetImageData()[y * whole.GetRowBytes() + x])) > 1)
                ++differing;
    EXPECT_EQ(differing, 0);
    // The view holds all three cubes: the comparison is not of two empty pictures.
    int32_t background = 0;
    const int32_t pixels = 4 * kTileWidth * kTileHeight;
    for (int32_t i = 0; i < pixels; ++i)
        if (whole.GetImageData()[i * 4 + 2] > 60 && whole.GetImageData()[i * 4] < 40)
            ++background;
    EXPECT_LT(background, pixels - 200);
    RunFrames(1);
    EXPECT_FALSE(m_Tool->busy);
}
} // namespace screenshotcapture_tests
