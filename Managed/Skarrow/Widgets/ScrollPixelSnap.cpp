// Skarrow.ScrollPixelSnap (ScrollPixelSnap.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ScrollPixelSnap.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ScrollPixelSnap.usages.h"

// Nudges a scroll view so that its content comes to rest on a rounded position. Awake gathers what
// Update needs: the transform, the scroll view, and the ratio of the first UIRoot's active height
// to the screen height. Update derives a vertical correction from the transform's local y and
// hands it to the scroll view's virtual MoveBy. Awake has to run first, because Update returns
// while the scroll view or the transform is not alive.
extern "C" void Skarrow_ScrollPixelSnap_ctor(Skarrow_ScrollPixelSnap_t* self, const QorvMethod*)
{
    // Stays in force when Awake finds no live root or no positive screen height.
    qorv::codegen::NullCheck(self)->ratio = 1.0f;
}

extern "C" void Skarrow_ScrollPixelSnap_Awake(Skarrow_ScrollPixelSnap_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScrollPixelSnap_Awake);
    qorv::codegen::NullCheck(self);
    self->cachedTransform = SkarrowUI::TransformOf(self);
    QorvClass* rootClass = QORV_CLASS("Skarrow.UIRoot");
    qorv::vm::Class::Init(rootClass);
    auto* roots = Skarrow_UIRoot_Statics(rootClass)->list;
    const int32_t screenHeight = VexelEngine_Screen_get_height_Wrapper(nullptr);
    // The size test keeps element 0 in range and the height test keeps the division from meeting
    // zero. An active height of 720 on a screen 1440 high gives a ratio of 0.5.
    if (roots != nullptr && roots->_size > 0 && screenHeight > 0)
    {
        auto* root = qorv::codegen::ArrayElement<Skarrow_UIRoot_t*>(roots->_items, 0);
        if (SkarrowUI::Alive(root))
            self->ratio = float(Skarrow_UIRoot_get_activeHeight(root, nullptr)) / float(screenHeight);
    }
    self->scrollView = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(self, QORV_CLASS("Skarrow.UIScrollView"));
}

// Moves the view onto the nearest whole pixel (halves to the even one): by the rounded offset
// minus the offset, nothing when the offset lies on a pixel already.
extern "C" void Skarrow_ScrollPixelSnap_Update(Skarrow_ScrollPixelSnap_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A zero ratio, which an active height of 0 would give, is refused because the correction
    // divides by it.
    if (!SkarrowUI::Alive(self->scrollView) || !SkarrowUI::Alive(self->cachedTransform) || self->ratio == 0.0f)
        return;
    const float y = VexelEngine_Transform_get_localPosition(self->cachedTransform, nullptr).y;
    const float rounded = std::nearbyint(y * self->ratio);
    qorv::codegen::CallVirtual<void>(self->scrollView, Skarrow_UIScrollView_MoveBy_Slot,
                                     Vector3f(0.0f, rounded / self->ratio - y, 0.0f));
}

extern "C" float Skarrow_ScrollPixelSnap_get_Ratio(Skarrow_ScrollPixelSnap_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->ratio;
}
