// Skarrow.ShowcaseScreen (ShowcaseScreen.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ShowcasePose.h"
#include "Skarrow/ShowcaseScreen.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ShowcaseScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
// The pose table's order: C, A, B.
constexpr int32_t kPoseIndexOfModel[3] = {1, 2, 0};

void SetShowcaseText(Skarrow_UILabel_t* label, int32_t textId)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(textId, nullptr), nullptr);
}

// One factor serves all three axes, so a model keeps its proportions. The rotation stays in Euler
// degrees here and becomes a quaternion only when the pose is applied.
Skarrow_ShowcasePose_t Pose(const Vector3f& position, const Vector3f& rotation, float scale)
{
    Skarrow_ShowcasePose_t pose;
    pose.position = position;
    pose.rotation = rotation;
    pose.scale = Vector3f(scale, scale, scale);
    return pose;
}

// The model made under the container at its first show, else shown again; on the container's
// layer and at the pose. Null without the model, its prefab or a container.
VexelEngine_GameObject_t* ShowModel(VexelEngine_GameObject_t* model, VexelEngine_GameObject_t* prefab,
                                    VexelEngine_GameObject_t* container, const Skarrow_ShowcasePose_t& pose)
{
    // A model from an earlier show is reused, so neither the prefab nor a copy is needed again.
    if (Alive(model))
        VexelEngine_GameObject_SetActive_Wrapper(model, true, nullptr);
    else
    {
        if (!Alive(prefab) || !Alive(container))
            return nullptr;
        model = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(container, prefab, nullptr);
        if (!Alive(model))
            return nullptr;
        // A prefab kept inactive in the scene makes an inactive copy: the shown model is active.
        VexelEngine_GameObject_SetActive_Wrapper(model, true, nullptr);
    }
    // Applied to new and reused models alike, so a model follows a change of the container's
    // layer.
    VexelEngine_GameObject_set_layer_Wrapper(model, VexelEngine_GameObject_get_layer_Wrapper(container, nullptr),
                                             nullptr);
    // The pose is written in local space, relative to the model's parent, and on every show, so
    // any movement since the last one is undone.
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(model, nullptr);
    VexelEngine_Transform_set_localPosition(transform, pose.position, nullptr);
    VexelEngine_Transform_set_localRotation(transform, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(pose.rotation, nullptr),
                                            nullptr);
    VexelEngine_Transform_set_localScale(transform, pose.scale, nullptr);
    return model;
}

// Deactivates without destroying, which lets ShowModel reuse the same object next time.
void HideModel(VexelEngine_GameObject_t* model)
{
    if (Alive(model))
        VexelEngine_GameObject_SetActive_Wrapper(model, false, nullptr);
}
} // namespace

// Builds the pose table that GetPose reads. Its order is from left to right by x: C at -126, A at
// -92, B at -57. A stands in the middle, at z -30 and scale 63 against 60 for the others. The
// outer two are tilted in opposite directions, as 350 degrees equals -10 and the other is 10.
extern "C" void Skarrow_ShowcaseScreen_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShowcaseScreen_cctor);
    auto* statics = Skarrow_ShowcaseScreen_Statics(QORV_CLASS("Skarrow.ShowcaseScreen"));
    QorvArray* poses = qorv::codegen::NewArray(QORV_CLASS("Skarrow.ShowcasePose"), 3);
    qorv::codegen::ArrayElement<Skarrow_ShowcasePose_t>(poses, 0) =
        Pose(Vector3f(-126.0f, 7.0f, 0.0f), Vector3f(9.0f, 180.0f, 350.0f), 60.0f);
    qorv::codegen::ArrayElement<Skarrow_ShowcasePose_t>(poses, 1) =
        Pose(Vector3f(-92.0f, 3.5f, -30.0f), Vector3f(10.0f, 180.0f, 0.0f), 63.0f);
    qorv::codegen::ArrayElement<Skarrow_ShowcasePose_t>(poses, 2) =
        Pose(Vector3f(-57.0f, 6.0f, 0.0f), Vector3f(9.0f, 180.0f, 10.0f), 60.0f);
    // Published only after all three entries are filled.
    statics->poses = poses;
}

extern "C" void Skarrow_ShowcaseScreen_ctor(Skarrow_ShowcaseScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// Translates the model number, 0 for A, 1 for B and 2 for C, into a table position. Model 0 gives
// index 1, the pose at x -92; model 2 gives index 0, the pose at x -126. Reordering the table
// requires changing the index map with it.
extern "C" Skarrow_ShowcasePose_t Skarrow_ShowcaseScreen_GetPose(int32_t model, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShowcaseScreen_GetPose);
    QorvArray* poses = Skarrow_ShowcaseScreen_Statics(QORV_CLASS("Skarrow.ShowcaseScreen"))->poses;
    // Another model number raises the index error of the table.
    const int32_t index = model >= 0 && model <= 2 ? kPoseIndexOfModel[model] : -1;
    return qorv::codegen::ArrayElement<Skarrow_ShowcasePose_t>(poses, index);
}

extern "C" void Skarrow_ShowcaseScreen_Show(Skarrow_ShowcaseScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShowcaseScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Must precede ShowModels, which takes the model container from this field.
    self->uiManager = Skarrow_UIManager_get_Instance(nullptr);
    // Each label field carries the id of its text in its name, so the two should be changed
    // together.
    SetShowcaseText(self->label1011, 1011);
    SetShowcaseText(self->label11, 11);
    SetShowcaseText(self->label1012, 1012);
    SetShowcaseText(self->label1013, 1013);
    SetShowcaseText(self->label1014, 1014);
    SetShowcaseText(self->label1015, 1015);
    SetShowcaseText(self->label1016, 1016);
    SetShowcaseText(self->label1017, 1017);
    // Set before the models are made, so the showcase counts as seen even when no container is
    // there to hold them.
    Skarrow_PlayerProfile_set_ShowcaseSeen(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
    Skarrow_ShowcaseScreen_ShowModels(self, nullptr);
}

// The models hang under the UI manager's container, not under this screen, so hiding the screen
// alone is not relied on: each one is switched off here.
extern "C" void Skarrow_ShowcaseScreen_Hide(Skarrow_ShowcaseScreen_t* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    HideModel(self->modelA);
    HideModel(self->modelB);
    HideModel(self->modelC);
}

// Shows A, B and C in turn in one container. A model that could not be made leaves null in its
// field, so the next show tries to make it again.
extern "C" void Skarrow_ShowcaseScreen_ShowModels(Skarrow_ShowcaseScreen_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_UIManager_t* manager = self->uiManager;
    VexelEngine_GameObject_t* container = Alive(manager) ? manager->modelContainer : nullptr;
    // Without a live manager or container the method ends before touching the model fields, so
    // models made earlier remain referenced.
    if (!Alive(container))
        return;
    // Each step may wake a model's scripts, which may hide or destroy this screen: the fields are
    // read again after every model.
    self->modelA = ShowModel(self->modelA, self->modelPrefabA, container, Skarrow_ShowcaseScreen_GetPose(0, nullptr));
    if (!Alive(self))
        return;
    self->modelB = ShowModel(self->modelB, self->modelPrefabB, container, Skarrow_ShowcaseScreen_GetPose(1, nullptr));
    if (!Alive(self))
        return;
    self->modelC = ShowModel(self->modelC, self->modelPrefabC, container, Skarrow_ShowcaseScreen_GetPose(2, nullptr));
}

// Opens the main screen first and then closes the popups down to this one by name. The screen's
// own fields are not used once the switch has begun.
extern "C" void Skarrow_ShowcaseScreen_OnClose(Skarrow_ShowcaseScreen_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShowcaseScreen_OnClose);
    NullCheck(self);
    // Taken before the switch, because this screen may no longer be alive when the name is needed.
    QorvString* ownName = self->ScreenName;
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
    {
        Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
        // Set ahead of both the switch and the closing, so it is already in place when either of
        // them runs.
        if (Alive(controller))
            controller->suppressAllPopupsClosedOnce = true;
    }
    Skarrow_ScreenController_ShowScreen(QORV_STRING("MainScreen"), nullptr);
    // The controller is looked up afresh, since showing another screen may have removed the
    // instance found above.
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    // Without a name there is no popup to stop at, so the closing is skipped.
    if (Alive(controller) && ownName != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, ownName, nullptr);
}
