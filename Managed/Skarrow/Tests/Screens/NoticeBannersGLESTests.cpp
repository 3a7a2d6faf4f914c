// The letter-progress banner as it draws through the OpenGL ES device: the word "SKATE" with two
// letters collected (the first three letters in the first colours), main and shadow labels of a
// dynamic font over a background of the data builder's synthetic atlas fitted to the label,
// compared with a golden image within 1 per channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image
// instead.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/LetterProgressNotice.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"

namespace NoticeBannersGLESTesting
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 80;

class NoticeBannersGLES : public SkarrowScreenGLESTest
{
protected:
    NoticeBannersGLES() : SkarrowScreenGLESTest(700.0) {}
};

TEST_F(NoticeBannersGLES, LetterProgressBannerWithTwoLetters)
{
    TextRendering::Font* font = MakeDynamicFont();
    GameObject* root = MakeWithPanel("UI");
    GameObject* go = Make("LetterNotice", root);
    auto* notice = AddScript<Skarrow_LetterProgressNotice_t>(go, GameClass("LetterProgressNotice"));
    notice->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(go, "Back", "PowerupRowBack", 0, 0, 100, 36, 1));
    notice->shadowLabel = AddLabel(go, "Shadow", font, 1, -2, 100, 2);
    notice->label = AddLabel(go, "Label", font, 0, 0, 100, 3);
    for (Skarrow_UILabel_t* label : {notice->shadowLabel, notice->label})
    {
        Skarrow_UILabel_set_overflowMethod(label, 2, nullptr);
        Skarrow_UILabel_set_fontSize(label, 18, nullptr);
    }
    notice->firstColor = ColorRGBAf(1.0f, 0.8f, 0.1f, 1.0f);
    notice->secondColor = ColorRGBAf(0.55f, 0.55f, 0.6f, 1.0f);
    notice->firstShadowColor = ColorRGBAf(0.4f, 0.2f, 0.0f, 1.0f);
    notice->secondShadowColor = ColorRGBAf(0.1f, 0.1f, 0.15f, 1.0f);
    Skarrow_LetterProgressNotice_EncodeColors(notice, nullptr);
    Skarrow_LetterProgressNotice_SetLetters(notice, 2, qorv::codegen::NewString("SKATE"), nullptr);
    Step(0.05);
    Skarrow_LetterProgressNotice_FitWidth(notice, nullptr);
    Step(0.05, 2);
    const int32_t labelWidth = Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(notice->label), nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_width(notice->background, nullptr), labelWidth + 22 > 155 ? labelWidth + 22 : 155);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("LetterProgressNoticeGLES.png")), 0);
}
} // namespace NoticeBannersGLESTesting
