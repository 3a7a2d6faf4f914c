// VexelEngine.Input, Touch and TouchScreenKeyboard (Input.decl): the script shapes of the input
// internal calls.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Input.usages.h"
#include "VexelEngine/Touch.h"
#include "VexelEngine/TouchScreenKeyboard.h"
#include "VexelEngine/TouchScreenKeyboard_InternalConstructorHelperArguments.h"

using qorv::codegen::CallMethod;

// Gives scripts the managed signatures for input state, touches and the on-screen keyboard, and
// leaves the work to the engine's internal calls. Key queries forward their argument unchanged,
// while a struct result is written into a local through its address and then returned by value.
// The touch array is built from the single-touch getter, and the touch getters read only the
// record they are given. The shorter keyboard Open calls the longer one, which allocates the
// object and then runs its constructor.
extern "C" bool VexelEngine_Input_GetKey(int32_t key, const QorvMethod*)
{
    return VexelEngine_Input_GetKeyInt_Wrapper(key, nullptr);
}

extern "C" bool VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(int32_t key, const QorvMethod*)
{
    return VexelEngine_Input_GetKeyDownInt_Wrapper(key, nullptr);
}

extern "C" bool VexelEngine_Input_GetKeyUp(int32_t key, const QorvMethod*)
{
    return VexelEngine_Input_GetKeyUpInt_Wrapper(key, nullptr);
}

extern "C" bool VexelEngine_Input_GetKeyDown_String(QorvString* name, const QorvMethod*)
{
    return VexelEngine_Input_GetKeyDownString_Wrapper(name, nullptr);
}

// The internal call delivers the vector through a pointer and not as its result, so a zeroed local
// serves as the buffer.
extern "C" Vector3f VexelEngine_Input_get_mousePosition(const QorvMethod*)
{
    Vector3f value(0.0f, 0.0f, 0.0f);
    VexelEngine_Input_INTERNAL_get_mousePosition_Wrapper(&value, nullptr);
    return value;
}

extern "C" Vector2f VexelEngine_Input_get_mouseScrollDelta(const QorvMethod*)
{
    Vector2f value(0.0f, 0.0f);
    VexelEngine_Input_INTERNAL_get_mouseScrollDelta_Wrapper(&value, nullptr);
    return value;
}

// Starts from a zeroed record, which the internal call fills.
extern "C" TouchRecord VexelEngine_Input_GetTouch(int32_t index, const QorvMethod*)
{
    TouchRecord touch = {};
    VexelEngine_Input_INTERNAL_CALL_GetTouch_Wrapper(index, &touch, nullptr);
    return touch;
}

// The count is read once; element i is GetTouch of i.
extern "C" QorvArray* VexelEngine_Input_get_touches(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Input_get_touches);
    const int32_t count = VexelEngine_Input_get_touchCount_Wrapper(nullptr);
    // With a count of 0 the loop does not run, and the caller gets this zero-length array.
    QorvArray* touches = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Touch"), count);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::ArrayElement<TouchRecord>(touches, i) = VexelEngine_Input_GetTouch(i, nullptr);
    return touches;
}

// The internal call takes an address; it gets that of the by-value parameter, so the caller's own
// vector is out of its reach.
extern "C" void VexelEngine_Input_set_compositionCursorPos(Vector2f value, const QorvMethod*)
{
    VexelEngine_Input_INTERNAL_set_compositionCursorPos_Wrapper(&value, nullptr);
}

// Built from the two floats stored in the record. No engine call is made, so the position is the
// one held when the record was filled.
extern "C" Vector2f VexelEngine_Touch_get_position(TouchRecord* self, const QorvMethod*)
{
    return Vector2f(self->m_Position[0], self->m_Position[1]);
}

extern "C" int32_t VexelEngine_Touch_get_tapCount(TouchRecord* self, const QorvMethod*)
{
    return self->m_TapCount;
}

extern "C" int32_t VexelEngine_Touch_get_phase(TouchRecord* self, const QorvMethod*)
{
    return self->m_Phase;
}

extern "C" void VexelEngine_TouchScreenKeyboard_ctor(VexelEngine_TouchScreenKeyboard_t* self,
                                                     QorvString* text, int32_t keyboardType,
                                                     bool autocorrection, bool multiline, bool secure,
                                                     bool alert, QorvString* textPlaceholder,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TouchScreenKeyboard_ctor);
    // The base constructor runs before the helper is given the object.
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // Value-initialised, so no field reaches the helper with an indeterminate value.
    VexelEngine_TouchScreenKeyboard_InternalConstructorHelperArguments_t arguments{};
    // The type is cast to unsigned and each switch is widened to 1 or 0. The two strings are not
    // part of this record; they travel beside it as separate arguments.
    arguments.keyboardType = uint32_t(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    VexelEngine_TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper_Wrapper(
        self, &arguments, text, textPlaceholder, nullptr);
}

// The root finalizer runs also when Destroy raises.
extern "C" void VexelEngine_TouchScreenKeyboard_Finalize(VexelEngine_TouchScreenKeyboard_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TouchScreenKeyboard_Finalize);
    try
    {
        VexelEngine_TouchScreenKeyboard_Destroy_Wrapper(self, nullptr);
    }
    catch (...)
    {
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    // Reached only when Destroy returned normally. The catch block leaves by rethrowing, so
    // System.Object's finalizer is called once on either path.
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

extern "C" VexelEngine_TouchScreenKeyboard_t*
VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean_Boolean_String(
    QorvString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
    QorvString* textPlaceholder, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean_Boolean_String);
    // Allocation and construction are separate steps here; the object is not ready to hand out
    // until the constructor call below has returned.
    auto* keyboard =
        qorv::codegen::New<VexelEngine_TouchScreenKeyboard_t>(QORV_CLASS("VexelEngine.TouchScreenKeyboard"));
    VexelEngine_TouchScreenKeyboard_ctor(keyboard, text, keyboardType, autocorrection, multiline, secure,
                                         alert, textPlaceholder, nullptr);
    return keyboard;
}

// Fills in the two arguments this form lacks: alert is false, and the placeholder is an empty
// string and not null.
extern "C" VexelEngine_TouchScreenKeyboard_t*
VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean(
    QorvString* text, int32_t keyboardType, bool autocorrection, bool multiline, bool secure,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean);
    return VexelEngine_TouchScreenKeyboard_Open_String_VexelEngine_TouchScreenKeyboardType_Boolean_Boolean_Boolean_Boolean_String(
        text, keyboardType, autocorrection, multiline, secure, false, qorv::codegen::NewString(""), nullptr);
}
