// Skarrow.ModelPreviewPopup (ModelPreviewPopup.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/ModelPreviewPopup.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PreviewPlacementRoutine.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ModelPreviewPopup.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

extern "C" void Skarrow_ModelPreviewPopup_ctor(Skarrow_ModelPreviewPopup_t* self, const QorvMethod*)
{
    // Starting values for the pose that PlaceModel hands to its routine: 20 units along y, a
    // slight tilt, and the same factor of 2000 on all three axes.
    NullCheck(self)->modelOffset = Vector3f(0.0f, 20.0f, 0.0f);
    self->modelRotation = Vector3f(-16.0f, -17.0f, 5.0f);
    self->modelScale = Vector3f(2000.0f, 2000.0f, 2000.0f);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

extern "C" void Skarrow_ModelPreviewPopup_Show(Skarrow_ModelPreviewPopup_t* self, const QorvMethod*)
{
    // The base Show runs first and may end with the popup destroyed, hence the test after it.
    // PlaceModel runs on every showing, so a kept model is placed anew each time.
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (Alive(self))
        Skarrow_ModelPreviewPopup_PlaceModel(self, nullptr);
}

extern "C" void Skarrow_ModelPreviewPopup_Hide(Skarrow_ModelPreviewPopup_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The model is switched off and kept, so the next Show reuses it and makes no second copy.
    if (Alive(self) && Alive(self->model))
        VexelEngine_GameObject_SetActive_Wrapper(self->model, false, nullptr);
}

extern "C" void Skarrow_ModelPreviewPopup_PlaceModel(Skarrow_ModelPreviewPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ModelPreviewPopup_PlaceModel);
    NullCheck(self);
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    // May be null. A kept model can do without the container; only making a new copy requires it.
    VexelEngine_GameObject_t* root =
        Alive(manager) && Alive(manager->modelContainer) ? manager->modelContainer : nullptr;
    if (Alive(self->model))
        VexelEngine_GameObject_SetActive_Wrapper(self->model, true, nullptr);
    else
    {
        if (root == nullptr || !Alive(self->modelPrefab))
            return;
        VexelEngine_GameObject_t* made =
            Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(root, self->modelPrefab, nullptr);
        // Making the copy may run its scripts, so both objects are tested before the copy is
        // stored in the popup.
        if (!Alive(self) || !Alive(made))
            return;
        self->model = made;
        // A copy of an inactive prefab is switched on like a kept model.
        VexelEngine_GameObject_SetActive_Wrapper(made, true, nullptr);
    }
    // Either branch has just activated the model, and scripts run by that may have destroyed it or
    // the popup.
    if (!Alive(self) || !Alive(self->model))
        return;
    // The whole model takes the container's layer on each showing, so a kept model follows a
    // container whose layer has changed. Without a container it keeps the layer it has.
    if (root != nullptr && Alive(root))
        Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
            self->model, VexelEngine_GameObject_get_layer_Wrapper(root, nullptr), nullptr);
    // The routine needs the anchor's transform. With no live anchor none is started, and the model
    // stays active in its current pose.
    if (!Alive(self) || !Alive(self->model) || !Alive(self->anchor))
        return;
    auto* placement = qorv::codegen::New<Skarrow_TierEventPlacement_t>(QORV_CLASS("Skarrow.TierEventPlacement"));
    Skarrow_TierEventPlacement_ctor(placement, nullptr);
    // The three vectors are copied into a new placement on each call, so later changes to the
    // popup's fields take effect with the next PlaceModel.
    placement->offset = self->modelOffset;
    placement->eulerAngles = self->modelRotation;
    placement->scale = self->modelScale;
    auto* routine =
        qorv::codegen::New<Skarrow_PreviewPlacementRoutine_t>(QORV_CLASS("Skarrow.PreviewPlacementRoutine"));
    Skarrow_PreviewPlacementRoutine_ctor(routine, VexelEngine_GameObject_get_transform_Wrapper(self->model, nullptr),
                                         SkarrowUI::TransformOf(self->anchor), placement, false, nullptr);
    // The coroutine is started on the popup itself, which is why the popup had to be alive at the
    // test above.
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" void Skarrow_ModelPreviewPopup_OnContinue(Skarrow_ModelPreviewPopup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ModelPreviewPopup_OnContinue);
    NullCheck(self);
    // Existence is asked before the instance is fetched; with no controller the button does
    // nothing and the popup stays open.
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (!Alive(controller))
        return;
    // Read before the controller's calls, which may destroy the popup.
    QorvString* name = reinterpret_cast<Skarrow_UIScreen_t*>(self)->ScreenName;
    if (name == nullptr)
        name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)),
                                                   nullptr);
    // Both flags must be set before ClosePopupsUntil, so that they are in force while it closes
    // the popups.
    controller->stashPopupsOnClose = true;
    controller->suppressAllPopupsClosedOnce = true;
    Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
    // Comes after the close and uses neither the popup nor the controller pointer, since both may
    // be gone by now.
    Skarrow_ScreenController_ShowScreen(QORV_STRING("MainScreen"), nullptr);
}
