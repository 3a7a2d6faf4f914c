// Skarrow.PLIXTools (ComponentQueries.decl): a UI root with its own event camera and panel, for a
// UI built in code.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/AudioListener.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/LayerMask.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/PLIXToolsCreateUI.usages.h"

namespace
{
using GO = VexelEngine_GameObject_t;
using TransformRef = VexelEngine_Transform_t;

// The cast is unchecked, so R and klass have to name the same component type; a mismatch would
// compile and then read the wrong fields.
template <class R> R* Add(GO* go, QorvClass* klass)
{
    return reinterpret_cast<R*>(VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(klass), nullptr));
}

// A component that is found but no longer alive is turned into null here, so callers can use a
// plain null test on the result.
template <class R> R* InChildren(GO* go, QorvClass* klass)
{
    auto* found = reinterpret_cast<R*>(
        VexelEngine_GameObject_GetComponentInChildren_System_Type(go, SkarrowUI::TypeOf(klass), nullptr));
    return SkarrowTools::Alive(found) ? found : nullptr;
}

// Takes void* so that roots and panels can be passed without a cast. The pointer must be a live
// component, because the layer belongs to its game object and is read through it.
int32_t LayerOf(void* component)
{
    return VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(static_cast<VexelEngine_Component_t*>(component)),
                                                     nullptr);
}
} // namespace

// Passes no transform and a layer of -1, the value that makes a newly built root look its layer up
// by name.
extern "C" Skarrow_UIPanel_t* Skarrow_PLIXTools_CreateUI_Boolean(bool advanced3D, const QorvMethod*)
{
    return Skarrow_PLIXTools_CreateUI_VexelEngine_Transform_Boolean_Int32(nullptr, advanced3D, -1, nullptr);
}

// Same path as the full overload without a transform to attach; the given layer then picks which
// existing root or panel is reused.
extern "C" Skarrow_UIPanel_t* Skarrow_PLIXTools_CreateUI_Boolean_Int32(bool advanced3D, int32_t layer, const QorvMethod*)
{
    return Skarrow_PLIXTools_CreateUI_VexelEngine_Transform_Boolean_Int32(nullptr, advanced3D, layer, nullptr);
}

// Works in stages, each skipped if an earlier one gave an answer: find a root above trans, then
// one by layer, then accept a bare panel, then build a root. After that the root gets a camera, a
// listener and a panel if it has no panel yet, and trans is hung below the panel. The stages hand
// over through root, trans and layer, which are changed on the way, so their order matters.
extern "C" Skarrow_UIPanel_t* Skarrow_PLIXTools_CreateUI_VexelEngine_Transform_Boolean_Int32(TransformRef* trans,
                                                                                            bool advanced3D, int32_t layer,
                                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_CreateUI_VexelEngine_Transform_Boolean_Int32);
    QorvClass* rootClass = QORV_CLASS("Skarrow.UIRoot");
    QorvClass* panelClass = QORV_CLASS("Skarrow.UIPanel");
    QorvClass* cameraClass = QORV_CLASS("VexelEngine.Camera");
    // A destroyed transform is treated as none given, which lets the later tests be plain
    // comparisons with null.
    if (!SkarrowTools::Alive(trans))
        trans = nullptr;
    // A root found through trans wins whatever its layer is; the layer is compared just in the two
    // searches that follow.
    Skarrow_UIRoot_t* root = trans != nullptr ? SkarrowUI::InParents<Skarrow_UIRoot_t>(trans, rootClass) : nullptr;
    if (root == nullptr)
    {
        // The list is a static field of the root class and may be null, which the loop condition
        // covers.
        auto* roots = Skarrow_UIRoot_Statics(rootClass)->list;
        using RootOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_UIRoot_t, Skarrow_UIRoot_t*>;
        for (int32_t i = 0; roots != nullptr && i < RootOps::Count(roots); ++i)
        {
            Skarrow_UIRoot_t* candidate = RootOps::Get(roots, i);
            // The first live root on the requested layer is taken, so with two such roots the list
            // order decides.
            if (SkarrowTools::Alive(candidate) && LayerOf(candidate) == layer)
            {
                root = candidate;
                break;
            }
        }
    }
    if (root == nullptr)
    {
        // Without a root, a panel that stands alone on the layer can still serve as the parent.
        // This path returns at once and makes no camera or listener.
        auto* panels = Skarrow_UIPanel_get_list(nullptr);
        for (int32_t i = 0; panels != nullptr && i < panels->count; ++i)
        {
            auto* panel = qorv::codegen::ArrayElement<Skarrow_UIPanel_t*>(panels->items, i);
            if (!SkarrowTools::Alive(panel))
                continue;
            GO* go = SkarrowUI::GameObjectOf(panel);
            // Objects with any hide flag set are passed over, so a panel on a hidden object is not
            // picked as a parent.
            if (VexelEngine_Object_get_hideFlags_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr) != 0 ||
                LayerOf(panel) != layer)
                continue;
            if (trans != nullptr)
            {
                // The scale is set after the parent because it is relative to it. Position and
                // layers of trans are left as they are on this path, unlike the attach step at the
                // end of the method.
                VexelEngine_Transform_set_parent(trans, SkarrowUI::TransformOf(panel), nullptr);
                VexelEngine_Transform_set_localScale(trans, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
            }
            return panel;
        }
    }
    if (root != nullptr)
    {
        // A root of the other kind is not used: a new one is made and trans stays where it is.
        auto* system = InChildren<Skarrow_UICamera_t>(SkarrowUI::GameObjectOf(root), QORV_CLASS("Skarrow.UICamera"));
        // A root without an event camera below it gives null here and is kept, since there is
        // nothing to compare its kind with.
        auto* camera = system != nullptr ? Skarrow_UICamera_get_cachedCamera(system, nullptr) : nullptr;
        // Equality means a mismatch: orthographic true with advanced3D true is a flat root where a
        // 3D one is wanted, and false with false is the reverse. Clearing trans as well makes the
        // attach step at the end do nothing.
        if (camera != nullptr && VexelEngine_Camera_get_orthographic_Wrapper(camera, nullptr) == advanced3D)
        {
            root = nullptr;
            trans = nullptr;
        }
    }
    if (root == nullptr)
    {
        // The null parent puts the new root at the top of the hierarchy.
        GO* go = Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject(nullptr, nullptr);
        root = Add<Skarrow_UIRoot_t>(go, rootClass);
        // Names are tried in order, "UI" before "2D UI". An explicit layer skips the lookup.
        if (layer == -1)
        {
            layer = VexelEngine_LayerMask_NameToLayer_Wrapper(qorv::vm::String::New("UI"), nullptr);
            if (layer == -1)
                layer = VexelEngine_LayerMask_NameToLayer_Wrapper(qorv::vm::String::New("2D UI"), nullptr);
        }
        // If neither name is known the layer is still -1 and the object keeps the layer it was
        // created with.
        if (layer >= 0)
            VexelEngine_GameObject_set_layer_Wrapper(go, layer, nullptr);
        VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go),
                                            qorv::vm::String::New(advanced3D ? "UI Root (3D)" : "UI Root"), nullptr);
        if (root == nullptr)
            return nullptr;
        // Set just on a root made here; a reused root keeps the style it already has.
        root->scalingStyle = advanced3D ? 1 : 0;
    }
    GO* rootObject = SkarrowUI::GameObjectOf(root);
    // Read back from the object instead of using the parameter, because a root found through trans
    // may be on another layer and a new one may have kept its default.
    const int32_t rootLayer = VexelEngine_GameObject_get_layer_Wrapper(rootObject, nullptr);
    // An existing panel ends the setup: no camera is added and the other cameras keep their masks.
    auto* panel = InChildren<Skarrow_UIPanel_t>(rootObject, panelClass);
    if (panel == nullptr)
    {
        bool clearsColour = false;
        // Starting at -1 gives the new camera depth 0 when there are no others. With cameras at 0
        // and 2 it gets 3; with a single one at -5 it still gets 0.
        float depth = -1.0f;
        // Layer 5 gives the mask 32. The shift is done unsigned and the count is held to 0 to 31,
        // so layer 31 is well defined too.
        const int32_t rootBit = int32_t(1u << (uint32_t(rootLayer) & 31u));
        QorvArray* cameras = VexelEngine_Camera_get_allCameras_Wrapper(nullptr);
        for (int32_t i = 0; cameras != nullptr && i < qorv::codegen::ArrayLength(cameras); ++i)
        {
            auto* other = qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, i);
            if (!SkarrowTools::Alive(other))
                continue;
            const int32_t flags = VexelEngine_Camera_get_clearFlags_Wrapper(other, nullptr);
            clearsColour = clearsColour || flags == 1 || flags == 2;
            const float d = VexelEngine_Camera_get_depth_Wrapper(other, nullptr);
            depth = d > depth ? d : depth;
            // Takes the UI layer out of the other cameras so they do not draw the UI a second
            // time. This runs before the new camera exists, otherwise it would lose its own bit as
            // well.
            VexelEngine_Camera_set_cullingMask_Wrapper(
                other, VexelEngine_Camera_get_cullingMask_Wrapper(other, nullptr) & ~rootBit, nullptr);
        }
        GO* cameraObject = Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject(rootObject, nullptr);
        VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(cameraObject),
                                            qorv::vm::String::New("Camera"), nullptr);
        // The camera keeps a world scale of one under a root that is already scaled (the root
        // keeps it so when it rescales).
        const Vector3f rootScale = VexelEngine_Transform_get_localScale(SkarrowUI::TransformOf(root), nullptr);
        // One axis of zero skips the whole step and so avoids a division by zero. A root scale of
        // 0.002 gives the camera a local scale of 500, and the product is one.
        if (rootScale.x != 0.0f && rootScale.y != 0.0f && rootScale.z != 0.0f)
            VexelEngine_Transform_set_localScale(VexelEngine_GameObject_get_transform_Wrapper(cameraObject, nullptr),
                                                 Vector3f(1.0f / rootScale.x, 1.0f / rootScale.y, 1.0f / rootScale.z),
                                                 nullptr);
        auto* camera = Add<VexelEngine_Camera_t>(cameraObject, cameraClass);
        Add<Skarrow_UICamera_t>(cameraObject, QORV_CLASS("Skarrow.UICamera"));
        if (SkarrowTools::Alive(camera))
        {
            // The clear mode depends on the scan above: it is 3 if a live camera already uses
            // flags 1 or 2, otherwise 2.
            VexelEngine_Camera_set_clearFlags_Wrapper(camera, clearsColour ? 3 : 2, nullptr);
            VexelEngine_Camera_set_backgroundColor(camera, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), nullptr);
            // The counterpart of the mask change above: this camera draws the root's layer and
            // nothing else.
            VexelEngine_Camera_set_cullingMask_Wrapper(camera, rootBit, nullptr);
            VexelEngine_Camera_set_depth_Wrapper(camera, depth + 1.0f, nullptr);
            if (advanced3D)
            {
                // The clip planes are world distances while the position is in the root's units.
                // With a root scale of 0.002, -700 becomes 1.4 world units, which lies between 0.1
                // and 4; changing one of these numbers means checking the others.
                VexelEngine_Camera_set_nearClipPlane_Wrapper(camera, 0.1f, nullptr);
                VexelEngine_Camera_set_farClipPlane_Wrapper(camera, 4.0f, nullptr);
                VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(camera), Vector3f(0.0f, 0.0f, -700.0f), nullptr);
            }
            else
            {
                VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
                VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 1.0f, nullptr);
                // The negative near plane lets the camera stay at the root's own position and
                // still show what lies up to ten units on either side of it.
                VexelEngine_Camera_set_nearClipPlane_Wrapper(camera, -10.0f, nullptr);
                VexelEngine_Camera_set_farClipPlane_Wrapper(camera, 10.0f, nullptr);
            }
        }
        QorvClass* listenerClass = QORV_CLASS("VexelEngine.AudioListener");
        bool heard = false;
        // The search covers the whole scene and stops at the first active listener; a new one goes
        // on the camera object just when none is found.
        QorvArray* listeners = VexelEngine_Object_FindObjectsOfType_System_Type_Wrapper(SkarrowUI::TypeOf(listenerClass), nullptr);
        for (int32_t i = 0; listeners != nullptr && i < qorv::codegen::ArrayLength(listeners) && !heard; ++i)
            heard = Skarrow_PLIXTools_GetActive_VexelEngine_Behaviour(
                qorv::codegen::ArrayElement<VexelEngine_Behaviour_t*>(listeners, i), nullptr);
        if (!heard)
            Add<VexelEngine_AudioListener_t>(cameraObject, listenerClass);
        panel = Add<Skarrow_UIPanel_t>(rootObject, panelClass);
    }
    // Reached with a reused root as well as with a new one. trans is null here if none was given
    // or if its root was of the other kind.
    if (trans != nullptr && panel != nullptr)
    {
        // Climbs to the topmost live ancestor, so the whole hierarchy that holds trans is moved
        // and not trans alone.
        TransformRef* top = trans;
        for (TransformRef* up = VexelEngine_Transform_get_parent(top, nullptr); SkarrowTools::Alive(up);
             up = VexelEngine_Transform_get_parent(top, nullptr))
            top = up;
        TransformRef* panelTransform = SkarrowUI::TransformOf(panel);
        // If the panel already lies below top, making top its child would close a loop in the
        // hierarchy. top gets a panel of its own instead, and that one is returned.
        if (Skarrow_PLIXTools_IsChild(top, panelTransform, nullptr))
            panel = Add<Skarrow_UIPanel_t>(SkarrowUI::GameObjectOf(top), panelClass);
        else
        {
            // The parent comes first because scale and position are relative to it. The layer pass
            // comes last so that it reaches the objects that have just moved in.
            VexelEngine_Transform_set_parent(top, panelTransform, nullptr);
            VexelEngine_Transform_set_localScale(top, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
            VexelEngine_Transform_set_localPosition(top, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
            Skarrow_PLIXTools_SetChildLayer(panelTransform, LayerOf(panel), nullptr);
        }
    }
    return panel;
}
