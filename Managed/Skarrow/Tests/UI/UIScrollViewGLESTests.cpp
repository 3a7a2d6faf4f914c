// A scroll view drawn on Mesa through an orthographic camera of one unit per pixel into a render
// texture and compared with a golden image within 1 per channel: 20 coloured rows of quad widgets
// under a soft-clip panel (100 x 80, softness 4) scrolled both ways to the fraction 0.5, with a
// horizontal and a vertical scroll bar whose handles show that fraction and the visible share.
// SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIGLESTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScrollBar.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ProbeWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"

namespace UIScrollViewGLESTests
{
constexpr int32_t kScrollFrameWidth = 160;
constexpr int32_t kScrollFrameHeight = 120;

class UIToolkitScrollViewGLES : public SkarrowUIGLESTest
{
protected:
    void SetUp() override
    {
        SkarrowUIGLESTest::SetUp();
        if (SetUpStopped())
            return;
        constexpr int kSize = 4;
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(kSize, kSize, kTexFormatRGBA32, 0);
        std::vector<ColorRGBAf> pixels(kSize * kSize, ColorRGBAf(1, 1, 1, 1));
        texture->SetPixels(0, 0, kSize, kSize, int32_t(pixels.size()), pixels.data());
        texture->Apply(false, false);
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(m_Shader);
        m_Material = Managed<VexelEngine_Material_t>(material);
        VexelEngine_Material_set_mainTexture(m_Material, Managed<VexelEngine_Texture_t>(texture), nullptr);
    }
    // A quad widget of that size, colour and depth centred at (x, y) of its parent.
    Skarrow_UIWidget_t* AddQuad(GameObject* parent, const char* name, int32_t depth, float x, float y, int32_t w,
                                int32_t h, ColorRGBAf colour)
    {
        auto* probe = AddScript<SkarrowTests_ProbeWidget_t>(Make(name, parent), TestClass("ProbeWidget"));
        probe->probeMaterial = m_Material;
        probe->probeShader = Managed<VexelEngine_Shader_t>(m_Shader);
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(probe);
        Skarrow_UIWidget_SetDimensions(widget, w, h, nullptr);
        Skarrow_UIWidget_set_depth(widget, depth, nullptr);
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(probe))->GetTransform(), Vector3f(x, y, 0));
        return widget;
    }
    // A scroll bar at (x, y) of the root: a dark track and a light handle of w x h.
    Skarrow_UIProgressBar_t* AddBar(GameObject* root, const char* name, float x, float y, int32_t w, int32_t h,
                                    int32_t direction)
    {
        GameObject* go = Make(name, root);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, y, 0));
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(go, GameClass("UIScrollBar"));
        Skarrow_UIProgressBar_set_backgroundWidget(bar, AddQuad(go, "Track", 10, 0, 0, w, h, ColorRGBAf(0.3f, 0.3f, 0.35f, 1)),
                                                   nullptr);
        Skarrow_UIProgressBar_set_foregroundWidget(bar, AddQuad(go, "Handle", 11, 0, 0, w, h, ColorRGBAf(0.9f, 0.9f, 0.9f, 1)),
                                                   nullptr);
        bar->mFill = direction;
        return bar;
    }

    VexelEngine_Material_t* m_Material = nullptr;
};

TEST_F(UIToolkitScrollViewGLES, TwentyClippedRowsWithBothBarsAtTheMiddle)
{
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));
    GameObject* viewObject = Make("View", root);
    SetLocalPosition(*viewObject->GetTransform(), Vector3f(-10, 8, 0));
    auto* panel = AddScript<Skarrow_UIPanel_t>(viewObject, GameClass("UIPanel"));
    Skarrow_UIPanel_set_depth(panel, 1, nullptr);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 100, 80), nullptr);
    Skarrow_UIPanel_set_clipSoftness(panel, Vector2f(4, 4), nullptr);
    auto* view = AddScript<Skarrow_UIScrollView_t>(viewObject, GameClass("UIScrollView"));
    view->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Both;
    view->barVisibility = Skarrow_UIScrollView_BarVisibility_Always;
    // 20 rows of 160 x 10, 12 apart, from the top of the clip region down.
    GameObject* content = Make("Content", viewObject);
    for (int32_t i = 0; i < 20; ++i)
    {
        const float t = float(i) / 19.0f;
        AddQuad(content, "Row", 1, 0, 35.0f - 12.0f * float(i), 160, 10, ColorRGBAf(1.0f - t, 0.3f + 0.5f * t, t, 1));
        // A marker at each row's left end, outside the clip region while scrolled to the middle.
        AddQuad(content, "Mark", 2, -75, 35.0f - 12.0f * float(i), 10, 10, ColorRGBAf(1, 1, 0, 1));
    }
    view->horizontalBar = AddBar(root, "Horizontal", -10, -40, 100, 6, Skarrow_UIProgressBar_FillDirection_LeftToRight);
    view->verticalBar = AddBar(root, "Vertical", 50, 8, 6, 80, Skarrow_UIProgressBar_FillDirection_TopToBottom);
    RunFrames(1);
    Skarrow_UIScrollView_SetScrollFraction(view, 0.5f, 0.5f, false, nullptr);
    Skarrow_UIScrollView_SetScrollFraction(view, 0.5f, 0.5f, true, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(view->horizontalBar, nullptr), 0.5f);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(view->verticalBar, nullptr), 0.5f);
    RunFrames(2);
    Image frame(kScrollFrameWidth, kScrollFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kScrollFrameWidth, kScrollFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("UIScrollViewGLES.png")), 0);
}
} // namespace UIScrollViewGLESTests
