// Skarrow.TallScreenLayout (TallScreenLayout.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TallScreenLayout.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/TallScreenLayout.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Adjusts a screen once at start, by one of two paths that depend on whether a screen controller
// exists. With one, and on a tall screen, two widgets get heights derived from the UI root's
// content height. Without one, two objects are moved to a fixed local depth instead. The small
// helpers skip missing or destroyed objects, so any of the four fields may be left unset.
void TallLayoutHeight(Skarrow_UIWidget_t* widget, int32_t height)
{
    if (SkarrowUI::Alive(widget))
        Skarrow_UIWidget_set_height(widget, height, nullptr);
}

// Only the depth is replaced: an object at (12, -40, 0) ends at (12, -40, 240).
void TallLayoutFront(VexelEngine_Component_t* component)
{
    if (!SkarrowUI::Alive(component))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(component);
    if (!SkarrowUI::Alive(transform))
        return;
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    position.z = 240.0f;
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
}
} // namespace

extern "C" void Skarrow_TallScreenLayout_ctor(Skarrow_TallScreenLayout_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_TallScreenLayout_Start(Skarrow_TallScreenLayout_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TallScreenLayout_Start);
    NullCheck(self);
    QorvClass* rootClass = QORV_CLASS("Skarrow.UIRoot");
    Skarrow_UIRoot_t* root = nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (SkarrowUI::Alive(controller))
        root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(controller), rootClass);
    else
        self->noScreenController = true;
    // With no controller, or one that stands outside any UI root, the root is searched for among
    // this object's own parents.
    if (!SkarrowUI::Alive(root))
        root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(self), rootClass);
    if (!self->noScreenController && SkarrowUI::Alive(root) && Skarrow_UIScreen_IsTallScreen(nullptr))
    {
        // Setting a height runs the widget's change handlers, script code: the fields are read again.
        const int32_t designed = root->contentHeight;
        // Both heights are taken from the content height: 1000 gives 916 for the upper widget and
        // 870 for the lower.
        TallLayoutHeight(self->upperWidget, designed - 84);
        TallLayoutHeight(self->lowerWidget, designed - 130);
    }
    if (self->noScreenController)
    {
        TallLayoutFront(self->frontObjectA);
        TallLayoutFront(self->frontObjectB);
    }
}
