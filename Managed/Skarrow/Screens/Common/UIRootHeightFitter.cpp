// Skarrow.UIRootHeightFitter (UIRootHeightFitter.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIRootHeightFitter.h"
#include "VexelEngine/Screen.h"
#include "Skarrow/UIRootHeightFitter.usages.h"

namespace SkarrowUIRootHeightFitter
{
// UIRootHeightFitter.ShortScreenHeight, VirtualWidth and TallRatio.
constexpr int32_t kShortScreenHeight = 480;
// Width in root units that a tall screen is fitted to: HeightFor picks the height at which the
// full screen width spans 320 units.
constexpr float kVirtualWidth = 320.0f;
// Equals 480 / 320, so both branches of HeightFor meet here: at exactly 1.5 the tall formula would
// also give 480. Change the three constants together, or the height jumps at the threshold.
constexpr float kTallRatio = 1.5f;
} // namespace SkarrowUIRootHeightFitter

extern "C" void Skarrow_UIRootHeightFitter_ctor(Skarrow_UIRootHeightFitter_t*, const QorvMethod*) {}

extern "C" int32_t Skarrow_UIRootHeightFitter_HeightFor(int32_t width, int32_t height, int32_t current,
                                                        const QorvMethod*)
{
    using namespace SkarrowUIRootHeightFitter;
    const float w = float(width);
    const float h = float(height);
    // A screen without width has no shape: it keeps the root's height.
    if (width <= 0)
        return current;
    // 1080x1920 has ratio 1.78 and scale 1080 / 320 = 3.375, giving 568.9, cut to 568. A tall but
    // small screen such as 240x400 keeps the current height.
    if (h / w > kTallRatio)
        return height > kShortScreenHeight ? int32_t(h / (w / kVirtualWidth)) : current;
    return kShortScreenHeight;
}

extern "C" void Skarrow_UIRootHeightFitter_Start(Skarrow_UIRootHeightFitter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRootHeightFitter_Start);
    qorv::codegen::NullCheck(self);
    self->root = SkarrowUI::ComponentOf<Skarrow_UIRoot_t>(self, QORV_CLASS("Skarrow.UIRoot"));
    if (!SkarrowUI::Alive(self->root))
        return;
    // The present height goes in as the fallback, so the "keep" cases write back the same value.
    self->root->contentHeight = Skarrow_UIRootHeightFitter_HeightFor(VexelEngine_Screen_get_width_Wrapper(nullptr),
                                                                     VexelEngine_Screen_get_height_Wrapper(nullptr),
                                                                     self->root->contentHeight, nullptr);
}
