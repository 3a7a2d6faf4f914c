#pragma once
// The fixture of the toolkit's picture tests: the toolkit's engine fixture on the OpenGL ES device
// (skipped without one) in the scene that draws nothing, with the toolkit's default and text
// shaders, a dynamic font over Liberation Sans and materials of the text shader on a font's
// texture. A derived SetUp returns when this one skipped or failed. Main thread only.
#include <gtest/gtest.h>
#include "TestSupport/DynamicFonts.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"

class SkarrowUIGLESTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
        m_Shader = GetScriptMapper()->FindShader(SkarrowUIShaders::kDefaultShaderName);
        ASSERT_NE(m_Shader, nullptr) << "the player data has no UI shader";
        m_TextShader = GetScriptMapper()->FindShader(SkarrowUIShaders::kTextShaderName);
        ASSERT_NE(m_TextShader, nullptr) << "the player data has no UI text shader";
    }
    // Whether the derived SetUp stops here.
    bool SetUpStopped() const { return IsSkipped() || HasFatalFailure(); }

    // A dynamic font over Liberation Sans at size 16, with its own glyph texture.
    static TextRendering::Font* MakeDynamicFont()
    {
        return TestFonts::MakeDynamicFont(TestFonts::kLiberationSansFile, "Liberation Sans", 16);
    }
    // A material of the text shader on the font's glyph texture.
    Material* TextMaterial(TextRendering::Font* font) const
    {
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetShader(m_TextShader);
        material->SetTexture(FastPropertyName("_MainTex").index, font->GetTexture());
        return material;
    }

    Shader* m_Shader = nullptr;
    Shader* m_TextShader = nullptr;
};
