// A popup list and an input field drawn on Mesa through an orthographic camera of one unit per
// pixel into a render texture and compared with a golden image within 1 per channel: the list open
// below its button with the second item highlighted, and a field showing a selection and the caret
// over its label. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIBitmapFontTest.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/BitmapFontData.h"
#include "Skarrow/BitmapGlyph.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIInput.h"
#include "Skarrow/UIPopupList.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"

namespace SkarrowChoosingGLES
{
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 160;

using StringListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;

// A clock that stands still, so the caret does not blink between frames.
double StillClock()
{
    return 1000.0;
}

class UIToolkitChoosingGLES : public SkarrowUIBitmapFontTest
{
protected:
    Skarrow_UILabel_t* AddLabel(GameObject* parent, Skarrow_UIFont_t* font, const char* text, float x,
                                float y, int32_t w, int32_t h)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make("Label", parent), GameClass("UILabel"));
        Skarrow_UILabel_set_bitmapFont(label, font, nullptr);
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), w, h, nullptr);
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text), nullptr);
        SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(label))->GetTransform(),
                         Vector3f(x, y, 0));
        return label;
    }
    // Runs the panels' pass, then draws the UI and reads the frame back.
    void Draw(Image& frame)
    {
        RunFrames(2);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    }
    static std::string GoldenFile(const char* name) { return SkarrowUIFrames::GoldenFile(name); }
};

TEST_F(UIToolkitChoosingGLES, AnOpenPopupListAndAFieldWithASelection)
{
    TimeManager::SetClock(&StillClock);
    SetRuntimePlatformForTests(13);
    Skarrow_UIFont_t* font = MakeFont();
    GameObject* root = Make("UI");
    AddScript<Skarrow_UIPanel_t>(root, GameClass("UIPanel"));

    // The button: a background sprite with its caption; the list opens below it.
    GameObject* button = CreateGameObject("Button", "Transform", "BoxCollider", nullptr);
    SetParent(*button->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
    SetLocalPosition(*button->GetTransform(), Vector3f(-80, 55, 0));
    auto* back = AddScript<Skarrow_UISprite_t>(button, GameClass("UISprite"));
    Skarrow_UISprite_set_atlas(back, m_Atlas, nullptr);
    Skarrow_UISprite_set_spriteName(back, qorv::codegen::NewString("Back"), nullptr);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(back), 100, 20, nullptr);
    AddLabel(button, font, "Pick", 0, 0, 90, 14);
    auto* popup = AddScript<Skarrow_UIPopupList_t>(button, GameClass("UIPopupList"));
    popup->atlas = m_Atlas;
    popup->bitmapFont = font;
    popup->fontSize = kCellH;
    popup->backgroundSprite = qorv::codegen::NewString("Back");
    popup->highlightSprite = qorv::codegen::NewString("Mark");
    popup->position = Skarrow_UIPopupList_Position_Below;
    popup->isAnimated = false;
    for (const char* item : {"Alpha", "Beta", "Gamma"})
        StringListOps::Add(popup->items, qorv::codegen::NewString(item));
    RunFrames(1);
    Skarrow_UIPopupList_set_value(popup, qorv::codegen::NewString("Beta"), nullptr);
    Skarrow_UIPopupList_Show(popup, nullptr);
    ASSERT_TRUE(Skarrow_UIPopupList_get_isOpen(nullptr));

    // The field: "Hello" with "ell" selected and the caret after it; it is the field being edited
    // without taking the event system's selection from the open list.
    GameObject* fieldObject = CreateGameObject("Field", "Transform", "BoxCollider", nullptr);
    SetParent(*fieldObject->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
    SetLocalPosition(*fieldObject->GetTransform(), Vector3f(80, 30, 0));
    auto* label = AddScript<Skarrow_UILabel_t>(fieldObject, GameClass("UILabel"));
    Skarrow_UILabel_set_bitmapFont(label, font, nullptr);
    Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), 120, 14, nullptr);
    Skarrow_UILabel_set_text(label, qorv::codegen::NewString("Name"), nullptr);
    auto* input = AddScript<Skarrow_UIInput_t>(fieldObject, GameClass("UIInput"));
    input->label = label;
    Skarrow_UIInput_set_value(input, qorv::codegen::NewString("Hello"), nullptr);
    Skarrow_UIInput_Statics(GameClass("UIInput"))->selection = input;
    input->mSelectionStart = 1;
    input->mSelectionEnd = 4;
    Skarrow_UIInput_UpdateLabel(input, nullptr);

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("UIPopupAndInputGLES.png")), 0);

    Skarrow_UIPopupList_CloseSelf(popup, nullptr);
    Skarrow_UIInput_Statics(GameClass("UIInput"))->selection = nullptr;
    Skarrow_UIPopupList_Statics(GameClass("UIPopupList"))->sFadeEnd = 0.0f;
    SetRuntimePlatformForTests(-1);
    TimeManager::SetClock(nullptr);
}
} // namespace SkarrowChoosingGLES
