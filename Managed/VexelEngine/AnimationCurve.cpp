// VexelEngine.AnimationCurve and VexelEngine.Keyframe (AnimationCurve.decl): the handle's life
// (Init on construction, Cleanup in the finalizer) and the members that pass keys by address.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/AnimationCurve.usages.h"
#include "VexelEngine/Keyframe.h"

using qorv::codegen::CallMethod;

// The engine's curve bindings read both fields at these offsets.
static_assert(offsetof(VexelEngine_AnimationCurve_t, m_Ptr) == sizeof(QorvObject));
// Ties a script-side curve object to a native curve and passes its key operations on to engine
// wrappers. Both constructors run the base constructor and then Init, and the finalizer gives the
// handle up through Cleanup before the base finalizer runs. Single keys cross as the address of a
// Keyframe in the current frame, while the full key list crosses as one managed array. The
// Keyframe members work directly on the struct they are pointed at and call no wrapper.
static_assert(offsetof(VexelEngine_AnimationCurve_t, m_Borrowed) == sizeof(QorvObject) + sizeof(void*));

extern "C" void VexelEngine_AnimationCurve_ctor_VexelEngine_KeyframeArray(VexelEngine_AnimationCurve_t* self,
                                                                          QorvArray* keys,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_ctor_VexelEngine_KeyframeArray);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // Init comes after the base constructor. The array is handed on unchecked, so a null argument
    // takes the same path as the constructor without arguments.
    VexelEngine_AnimationCurve_Init_Wrapper(self, keys, QORV_METHOD("VexelEngine.AnimationCurve::Init"));
}

extern "C" void VexelEngine_AnimationCurve_ctor(VexelEngine_AnimationCurve_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // Null stands for "no keys given", which lets both constructors share one Init.
    VexelEngine_AnimationCurve_Init_Wrapper(self, nullptr, QORV_METHOD("VexelEngine.AnimationCurve::Init"));
}

// The base finalizer runs also when Cleanup raises.
extern "C" void VexelEngine_AnimationCurve_Finalize(VexelEngine_AnimationCurve_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_Finalize);
    // The two calls to the base finalizer lie on separate paths, so one run of this method makes
    // just one of them: the catch block serves a failed Cleanup, the line after it a normal one.
    try
    {
        VexelEngine_AnimationCurve_Cleanup_Wrapper(self, QORV_METHOD("VexelEngine.AnimationCurve::Cleanup"));
    }
    catch (...)
    {
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        // Rethrows the exception Cleanup raised, so the caller still sees that failure after the
        // base finalizer has run.
        throw;
    }
    // Kept outside the try block: if it were inside, an exception from the base finalizer would
    // enter the catch block and run that finalizer a second time.
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

extern "C" QorvArray* VexelEngine_AnimationCurve_get_keys(VexelEngine_AnimationCurve_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_get_keys);
    // Nothing is cached here, so a script loop that reads the property on each pass makes this
    // call each time.
    return VexelEngine_AnimationCurve_GetKeys_Wrapper(self,
                                                      QORV_METHOD("VexelEngine.AnimationCurve::GetKeys"));
}

extern "C" void VexelEngine_AnimationCurve_set_keys(VexelEngine_AnimationCurve_t* self, QorvArray* value,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_set_keys);
    VexelEngine_AnimationCurve_SetKeys_Wrapper(self, value,
                                               QORV_METHOD("VexelEngine.AnimationCurve::SetKeys"));
}

extern "C" int32_t VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe(VexelEngine_AnimationCurve_t* self,
                                                                          Keyframe key,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_AddKey_VexelEngine_Keyframe);
    // The key arrived by value, so this is the address of the local copy. It is valid only until
    // this method returns, and a write through it would not reach the caller's Keyframe.
    return VexelEngine_AnimationCurve_INTERNAL_CALL_AddKey_Internal_Wrapper(
        self, &key, QORV_METHOD("VexelEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal"));
}

extern "C" int32_t VexelEngine_AnimationCurve_MoveKey(VexelEngine_AnimationCurve_t* self, int32_t index,
                                                      Keyframe key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_MoveKey);
    // The index is not range-checked here. The result is whatever the engine call returns, which
    // callers should use in place of the index they passed.
    return VexelEngine_AnimationCurve_INTERNAL_CALL_MoveKey_Wrapper(
        self, index, &key, QORV_METHOD("VexelEngine.AnimationCurve::INTERNAL_CALL_MoveKey"));
}

extern "C" Keyframe VexelEngine_AnimationCurve_get_Item(VexelEngine_AnimationCurve_t* self, int32_t index,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AnimationCurve_get_Item);
    // This local is the buffer the call fills. Time and value start at 0, so a call that returned
    // without writing them would give zeros and not indeterminate numbers.
    Keyframe key(0.0f, 0.0f);
    VexelEngine_AnimationCurve_INTERNAL_CALL_GetKey_Internal_Wrapper(
        self, index, &key, QORV_METHOD("VexelEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal"));
    return key;
}

// Replaces the whole struct, so both slopes become 0 whatever it held before: time 1 and value 5
// give the key (1, 5, 0, 0).
extern "C" void VexelEngine_Keyframe_ctor_Single_Single(Keyframe* self, float time, float value,
                                                        const QorvMethod*)
{
    *self = Keyframe(time, value, 0.0f, 0.0f);
}

extern "C" void VexelEngine_Keyframe_ctor_Single_Single_Single_Single(Keyframe* self, float time, float value,
                                                                      float inTangent, float outTangent,
                                                                      const QorvMethod*)
{
    *self = Keyframe(time, value, inTangent, outTangent);
}

extern "C" float VexelEngine_Keyframe_get_time(Keyframe* self, const QorvMethod*)
{
    return self->time;
}

// Changes only the Keyframe that self points at. A key read through get_Item is a returned copy,
// so an edited one reaches the curve only when it is passed back, for example to MoveKey.
extern "C" void VexelEngine_Keyframe_set_time(Keyframe* self, float value, const QorvMethod*)
{
    self->time = value;
}

extern "C" float VexelEngine_Keyframe_get_value(Keyframe* self, const QorvMethod*)
{
    return self->value;
}

extern "C" void VexelEngine_Keyframe_set_value(Keyframe* self, float value, const QorvMethod*)
{
    self->value = value;
}

extern "C" float VexelEngine_Keyframe_get_inTangent(Keyframe* self, const QorvMethod*)
{
    // The script property says tangent and the field says slope, but the number is the same; no
    // angle conversion takes place.
    return self->inSlope;
}

extern "C" void VexelEngine_Keyframe_set_inTangent(Keyframe* self, float value, const QorvMethod*)
{
    self->inSlope = value;
}

extern "C" float VexelEngine_Keyframe_get_outTangent(Keyframe* self, const QorvMethod*)
{
    return self->outSlope;
}

extern "C" void VexelEngine_Keyframe_set_outTangent(Keyframe* self, float value, const QorvMethod*)
{
    self->outSlope = value;
}

// The struct is not consulted: the mode reads as 0 for every key.
extern "C" int32_t VexelEngine_Keyframe_get_tangentMode(Keyframe*, const QorvMethod*)
{
    return 0;
}

// Accepts and drops the value, so setting 5 and reading back gives 0.
extern "C" void VexelEngine_Keyframe_set_tangentMode(Keyframe*, int32_t, const QorvMethod*) {}
