// VexelEngine.Display and VexelEngine.SendMouseEvents (Display.decl).
#include <cmath>
#include <limits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Display.h"
#include "VexelEngine/Display.usages.h"
#include "VexelEngine/GUIElement.h"
#include "VexelEngine/GUILayer.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Ray.h"
#include "VexelEngine/SendMouseEvents.h"

using qorv::codegen::CallMethod;

// --- Display -----------------------------------------------------------------------------------

extern "C" void VexelEngine_Display_ctor(VexelEngine_Display_t* self, const QorvMethod*)
{
    self->m_Ptr = 0;
}

extern "C" void VexelEngine_Display_ctor_IntPtr(VexelEngine_Display_t* self, intptr_t nativeDisplay,
                                                const QorvMethod*)
{
    self->m_Ptr = nativeDisplay;
}

namespace
{
VexelEngine_Display_t* NewDisplay(QorvClass* displayClass, intptr_t handle)
{
    auto* display = qorv::codegen::New<VexelEngine_Display_t>(displayClass);
    VexelEngine_Display_ctor_IntPtr(display, handle, nullptr);
    return display;
}
} // namespace

// One display, handle 0, which is the main display; no handler.
extern "C" void VexelEngine_Display_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Display_cctor);
    QorvClass* displayClass = QORV_CLASS("VexelEngine.Display");
    auto* statics = static_cast<VexelEngine_Display_StaticFields*>(displayClass->staticFields);
    statics->displays = qorv::codegen::NewArray(displayClass, 1);
    statics->s_MainDisplay = NewDisplay(displayClass, 0);
    qorv::codegen::ArrayElement<VexelEngine_Display_t*>(statics->displays, 0) = statics->s_MainDisplay;
    statics->onDisplaysUpdated = nullptr;
}

extern "C" VexelEngine_Display_t* VexelEngine_Display_get_main(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Display_get_main);
    return VexelEngine_Display_Statics(QORV_CLASS("VexelEngine.Display"))->s_MainDisplay;
}

// Display i gets handle i; an empty list has no main display and raises IndexOutOfRangeException.
extern "C" void VexelEngine_Display_RecreateDisplayList(QorvArray* nativeDisplay, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Display_RecreateDisplayList);
    QorvClass* displayClass = QORV_CLASS("VexelEngine.Display");
    VexelEngine_Display_StaticFields* statics = VexelEngine_Display_Statics(displayClass);
    const int32_t count = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(nativeDisplay));
    QorvArray* displays = qorv::codegen::NewArray(displayClass, count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Display_t*>(displays, i) = NewDisplay(displayClass, i);
    statics->displays = displays;
    statics->s_MainDisplay = qorv::codegen::ArrayElement<VexelEngine_Display_t*>(displays, 0);
}

extern "C" void VexelEngine_Display_FireDisplaysUpdated(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Display_FireDisplaysUpdated);
    if (auto* handler = VexelEngine_Display_Statics(QORV_CLASS("VexelEngine.Display"))->onDisplaysUpdated)
        VexelEngine_Display_DisplaysUpdatedDelegate_Invoke(handler, nullptr);
}

// --- SendMouseEvents ---------------------------------------------------------------------------

namespace
{
using HitInfo = VexelEngine_SendMouseEvents_HitInfo_t;

constexpr int32_t kHitSlots = 3;
constexpr int32_t kGUILayerSlot = 0;
constexpr int32_t kPhysicsSlot = 1;
constexpr int32_t kPhysics2DSlot = 2;
// SendMessageOptions.DontRequireReceiver.
constexpr int32_t kDontRequireReceiver = 1;
// Camera clear flags under which a camera's miss clears the physics slots.
constexpr int32_t kClearSkybox = 1;
constexpr int32_t kClearSolidColor = 2;

bool Alive(void* object)
{
    return VexelEngine_Object_op_Implicit(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

HitInfo& Slot(QorvArray* hits, int32_t i)
{
    return qorv::codegen::ArrayElement<HitInfo>(hits, i);
}
} // namespace

extern "C" void VexelEngine_SendMouseEvents_HitInfo_SendMessage(HitInfo* self, QorvString* name,
                                                                const QorvMethod*)
{
    VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
        qorv::codegen::NullCheck(self->target), name, nullptr, kDontRequireReceiver, nullptr);
}

extern "C" bool VexelEngine_SendMouseEvents_HitInfo_op_Implicit(HitInfo exists, const QorvMethod*)
{
    return Alive(exists.target) && Alive(exists.camera);
}

extern "C" bool VexelEngine_SendMouseEvents_HitInfo_Compare(HitInfo lhs, HitInfo rhs, const QorvMethod*)
{
    return VexelEngine_Object_op_Equality(reinterpret_cast<VexelEngine_Object_t*>(lhs.target),
                                          reinterpret_cast<VexelEngine_Object_t*>(rhs.target), nullptr) &&
           VexelEngine_Object_op_Equality(reinterpret_cast<VexelEngine_Object_t*>(lhs.camera),
                                          reinterpret_cast<VexelEngine_Object_t*>(rhs.camera), nullptr);
}

extern "C" void VexelEngine_SendMouseEvents_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SendMouseEvents_cctor);
    QorvClass* klass = QORV_CLASS("VexelEngine.SendMouseEvents");
    auto* statics = static_cast<VexelEngine_SendMouseEvents_StaticFields*>(klass->staticFields);
    QorvClass* hitClass = QORV_CLASS("VexelEngine.SendMouseEvents/HitInfo");
    statics->m_LastHit = qorv::codegen::NewArray(hitClass, kHitSlots);
    statics->m_MouseDownHit = qorv::codegen::NewArray(hitClass, kHitSlots);
    statics->m_CurrentHit = qorv::codegen::NewArray(hitClass, kHitSlots);
}

extern "C" void VexelEngine_SendMouseEvents_SetMouseMoved(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SendMouseEvents_SetMouseMoved);
    VexelEngine_SendMouseEvents_Statics(QORV_CLASS("VexelEngine.SendMouseEvents"))->s_MouseUsed = true;
}

extern "C" void VexelEngine_SendMouseEvents_DoSendMouseEvents(int32_t skipRTCameras, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SendMouseEvents_DoSendMouseEvents);
    VexelEngine_SendMouseEvents_StaticFields* statics =
        VexelEngine_SendMouseEvents_Statics(QORV_CLASS("VexelEngine.SendMouseEvents"));
    Vector3f position{};
    VexelEngine_Input_INTERNAL_get_mousePosition_Wrapper(&position, nullptr);
    const int32_t cameraCount = VexelEngine_Camera_get_allCamerasCount_Wrapper(nullptr);
    if (statics->m_Cameras == nullptr || qorv::codegen::ArrayLength(statics->m_Cameras) != cameraCount)
        statics->m_Cameras = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Camera"), cameraCount);
    VexelEngine_Camera_GetAllCameras_Wrapper(statics->m_Cameras, nullptr);
    for (int32_t i = 0; i < kHitSlots; ++i)
        Slot(statics->m_CurrentHit, i) = HitInfo{};

    if (!statics->s_MouseUsed)
    {
        for (int32_t c = 0; c < qorv::codegen::ArrayLength(statics->m_Cameras); ++c)
        {
            auto* camera = qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(statics->m_Cameras, c);
            if (!Alive(camera) ||
                (skipRTCameras != 0 && Alive(VexelEngine_Camera_get_targetTexture_Wrapper(camera, nullptr))))
                continue;
            Rectf rect{};
            VexelEngine_Camera_INTERNAL_get_pixelRect_Wrapper(camera, &rect, nullptr);
            if (!(position.x >= rect.x && position.x < rect.x + rect.width && position.y >= rect.y &&
                  position.y < rect.y + rect.height))
                continue;

            QorvClass* layerClass = QORV_CLASS("VexelEngine.GUILayer");
            auto* layer = CallMethod<VexelEngine_GUILayer_t*>(
                QORV_METHOD("VexelEngine.Component::GetComponent(System.Type)"), camera,
                reinterpret_cast<QorvObject*>(qorv::vm::Reflection::GetTypeObject(layerClass->byValueType)));
            if (Alive(layer))
            {
                auto* element = VexelEngine_GUILayer_INTERNAL_CALL_HitTest_Wrapper(layer, &position, nullptr);
                if (Alive(element))
                    Slot(statics->m_CurrentHit, kGUILayerSlot) =
                        HitInfo{VexelEngine_Component_get_gameObject_Wrapper(
                                    reinterpret_cast<VexelEngine_Component_t*>(element), nullptr),
                                camera};
                else
                    Slot(statics->m_CurrentHit, kGUILayerSlot) = HitInfo{};
            }

            const int32_t eventMask = VexelEngine_Camera_get_eventMask_Wrapper(camera, nullptr);
            if (eventMask == 0)
                continue;
            VexelEngine_Ray_t ray{};
            VexelEngine_Camera_INTERNAL_CALL_ScreenPointToRay_Wrapper(camera, &position, &ray, nullptr);
            const float z = ray.m_Direction.z;
            const float distance =
                CallMethod<bool>(QORV_METHOD("VexelEngine.Mathf::Approximately"), 0.0f, z)
                    ? std::numeric_limits<float>::infinity()
                    : std::fabs((VexelEngine_Camera_get_farClipPlane_Wrapper(camera, nullptr) -
                                 VexelEngine_Camera_get_nearClipPlane_Wrapper(camera, nullptr)) /
                                z);
            const int32_t mask = VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr) & eventMask;
            const int32_t clearFlags = VexelEngine_Camera_get_clearFlags_Wrapper(camera, nullptr);
            const bool missClears = clearFlags == kClearSkybox || clearFlags == kClearSolidColor;
            auto* hit3D =
                VexelEngine_Camera_INTERNAL_CALL_RaycastTry_Wrapper(camera, &ray, distance, mask, 0, nullptr);
            if (Alive(hit3D))
                Slot(statics->m_CurrentHit, kPhysicsSlot) = HitInfo{hit3D, camera};
            else if (missClears)
                Slot(statics->m_CurrentHit, kPhysicsSlot) = HitInfo{};
            auto* hit2D =
                VexelEngine_Camera_INTERNAL_CALL_RaycastTry2D_Wrapper(camera, &ray, distance, mask, nullptr);
            if (Alive(hit2D))
                Slot(statics->m_CurrentHit, kPhysics2DSlot) = HitInfo{hit2D, camera};
            else if (missClears)
                Slot(statics->m_CurrentHit, kPhysics2DSlot) = HitInfo{};
        }
    }
    for (int32_t i = 0; i < kHitSlots; ++i)
        VexelEngine_SendMouseEvents_SendEvents(i, Slot(statics->m_CurrentHit, i), nullptr);
    statics->s_MouseUsed = false;
}

extern "C" void VexelEngine_SendMouseEvents_SendEvents(int32_t i, HitInfo hit, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_SendMouseEvents_SendEvents);
    VexelEngine_SendMouseEvents_StaticFields* statics =
        VexelEngine_SendMouseEvents_Statics(QORV_CLASS("VexelEngine.SendMouseEvents"));
    const bool down = VexelEngine_Input_GetMouseButtonDown_Wrapper(0, nullptr);
    const bool held = VexelEngine_Input_GetMouseButton_Wrapper(0, nullptr);
    const bool hitAlive = VexelEngine_SendMouseEvents_HitInfo_op_Implicit(hit, nullptr);
    HitInfo& pressed = Slot(statics->m_MouseDownHit, i);
    if (down)
    {
        if (hitAlive)
        {
            pressed = hit;
            VexelEngine_SendMouseEvents_HitInfo_SendMessage(&pressed, QORV_STRING("OnMouseDown"), nullptr);
        }
    }
    else if (!held)
    {
        if (VexelEngine_SendMouseEvents_HitInfo_op_Implicit(pressed, nullptr))
        {
            if (VexelEngine_SendMouseEvents_HitInfo_Compare(hit, pressed, nullptr))
                VexelEngine_SendMouseEvents_HitInfo_SendMessage(&pressed, QORV_STRING("OnMouseUpAsButton"),
                                                                nullptr);
            VexelEngine_SendMouseEvents_HitInfo_SendMessage(&pressed, QORV_STRING("OnMouseUp"), nullptr);
            pressed = HitInfo{};
        }
    }
    else if (VexelEngine_SendMouseEvents_HitInfo_op_Implicit(pressed, nullptr))
    {
        VexelEngine_SendMouseEvents_HitInfo_SendMessage(&pressed, QORV_STRING("OnMouseDrag"), nullptr);
    }

    HitInfo& last = Slot(statics->m_LastHit, i);
    if (VexelEngine_SendMouseEvents_HitInfo_Compare(hit, last, nullptr))
    {
        if (hitAlive)
            VexelEngine_SendMouseEvents_HitInfo_SendMessage(&hit, QORV_STRING("OnMouseOver"), nullptr);
    }
    else
    {
        if (VexelEngine_SendMouseEvents_HitInfo_op_Implicit(last, nullptr))
            VexelEngine_SendMouseEvents_HitInfo_SendMessage(&last, QORV_STRING("OnMouseExit"), nullptr);
        if (hitAlive)
        {
            VexelEngine_SendMouseEvents_HitInfo_SendMessage(&hit, QORV_STRING("OnMouseEnter"), nullptr);
            VexelEngine_SendMouseEvents_HitInfo_SendMessage(&hit, QORV_STRING("OnMouseOver"), nullptr);
        }
    }
    last = hit;
}
