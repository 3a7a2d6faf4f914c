// VexelEngine.Font, CharacterInfo, RectOffset and Gizmos (Font.decl): the texture-rebuilt
// notification, a glyph's derived metrics, the offsets' ownership of their native record, and the
// gizmo calls, which pass their values to internal calls that draw nothing.
#include <atomic>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ParticleAndGlyphNativeForms.h"
#include "Managed/VexelEngine/ValueText.h"
#include "VexelEngine/CharacterInfo.h"
#include "VexelEngine/Font.h"
#include "VexelEngine/Font.usages.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Gizmos.h"
#include "VexelEngine/RectOffset.h"
#include "mscorlib/Delegate.h"

using qorv::codegen::CallMethod;

// --- Font --------------------------------------------------------------------------------------

namespace
{
using FontAction = VexelEngine_Events_EventAction_1_VexelEngine_Font_t;
using DelegateChange = System_Delegate_t* (*)(System_Delegate_t*, System_Delegate_t*, const QorvMethod*);

// Combines or removes in a compare-and-swap loop over the static field, so a change another thread
// made in between is not lost; the stored value is checked to be the event's action type.
void ChangeTextureRebuilt(QorvClass* font, QorvClass* actionClass, FontAction* value, DelegateChange change)
{
    // The static field is an ordinary pointer, so atomic_ref gives this code atomic access to it.
    // It works only if other concurrent accesses are atomic too, as the load in
    // InvokeTextureRebuilt_Internal is.
    std::atomic_ref<FontAction*> field(VexelEngine_Font_Statics(font)->s_TextureRebuilt);
    FontAction* seen = field.load(std::memory_order_acquire);
    for (;;)
    {
        // The new list is computed from the value last seen, without touching the field. If the
        // cast throws, the exchange below has not run and the event keeps its old handlers.
        // Removing the last handler gives null, which passes the cast and is stored as an empty
        // event.
        auto* next =
            qorv::codegen::CastClass<FontAction>(change(reinterpret_cast<System_Delegate_t*>(seen),
                                                        reinterpret_cast<System_Delegate_t*>(value), nullptr),
                                                 actionClass);
        // On failure the exchange reloads `seen`, so the next round starts from the current list.
        // If threads add A and B to an empty event and A is stored first, B's exchange fails,
        // `seen` becomes A, and the retry stores A combined with B. The weak form may also fail
        // for no reason, which costs one more round.
        if (field.compare_exchange_weak(seen, next, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}
} // namespace

// Adding the same handler twice keeps both entries, so it then runs twice per notification. A null
// value leaves the list as it was, as Delegate.Combine defines.
extern "C" void VexelEngine_Font_add_textureRebuilt(FontAction* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Font_add_textureRebuilt);
    ChangeTextureRebuilt(QORV_CLASS("VexelEngine.Font"),
                         QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.Font>"), value,
                         &System_Delegate_Combine);
}

// Takes out one matching entry per call, as Delegate.Remove does. A handler that was not added
// leaves the event unchanged.
extern "C" void VexelEngine_Font_remove_textureRebuilt(FontAction* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Font_remove_textureRebuilt);
    ChangeTextureRebuilt(QORV_CLASS("VexelEngine.Font"),
                         QORV_CLASS("VexelEngine.Events.EventAction<VexelEngine.Font>"), value,
                         &System_Delegate_Remove);
}

// Runs the static event's handlers first and the font's own callback second. An exception from a
// handler therefore keeps the callback from running.
extern "C" void VexelEngine_Font_InvokeTextureRebuilt_Internal(VexelEngine_Font_t* font,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Font_InvokeTextureRebuilt_Internal);
    // One load into a local serves both the test and the call, so a handler removed by another
    // thread in between cannot turn the pointer null after the test. That handler may still run
    // this one time.
    FontAction* handlers = std::atomic_ref<FontAction*>(
                               VexelEngine_Font_Statics(QORV_CLASS("VexelEngine.Font"))->s_TextureRebuilt)
                               .load(std::memory_order_acquire);
    if (handlers != nullptr)
        VexelEngine_Events_EventAction_1_Invoke_VexelEngine_Font(handlers, font, nullptr);
    // The font is checked here and not earlier, so a null font still reaches the static handlers
    // before this line throws.
    VexelEngine_Font_TextureRebuiltCallback_t* callback =
        qorv::codegen::NullCheck(font)->m_TextureRebuildCallback;
    if (callback != nullptr)
        VexelEngine_Font_TextureRebuiltCallback_Invoke(callback, nullptr);
}

// --- CharacterInfo -----------------------------------------------------------------------------

extern "C" int32_t VexelEngine_CharacterInfo_get_advance(VexelEngine_CharacterInfo_t* self, const QorvMethod*)
{
    // The conversion drops the fraction and does not round: a width of 7.9 gives 7.
    return int32_t(self->width);
}

// The glyph's top edge is vert.y, and its height runs downward as a negative number. With y = 10
// and height = -12.5 the sum is -2.5, which truncates toward zero to -2, while get_maxY gives 10.
extern "C" int32_t VexelEngine_CharacterInfo_get_minY(VexelEngine_CharacterInfo_t* self, const QorvMethod*)
{
    return int32_t(self->vert.y + self->vert.height);
}

extern "C" int32_t VexelEngine_CharacterInfo_get_maxY(VexelEngine_CharacterInfo_t* self, const QorvMethod*)
{
    return int32_t(self->vert.y);
}

extern "C" int32_t VexelEngine_CharacterInfo_get_minX(VexelEngine_CharacterInfo_t* self, const QorvMethod*)
{
    return int32_t(self->vert.x);
}

extern "C" int32_t VexelEngine_CharacterInfo_get_maxX(VexelEngine_CharacterInfo_t* self, const QorvMethod*)
{
    // The sum is taken in floating point before truncation: x = 0.6 and width = 5.6 give 6,
    // whereas truncating each part first would give 5.
    return int32_t(self->vert.x + self->vert.width);
}

// The four UnFlipped getters give the corners of the uv rectangle as stored. For uv x = 0.25, y =
// 0.5, width = 0.125, height = 0.25 they are (0.25, 0.5), (0.375, 0.5), (0.375, 0.75) and (0.25,
// 0.75), counter-clockwise from bottom left.
extern "C" Vector2f VexelEngine_CharacterInfo_get_uvBottomLeftUnFlipped(VexelEngine_CharacterInfo_t* self,
                                                                        const QorvMethod*)
{
    return Vector2f(self->uv.x, self->uv.y);
}

extern "C" Vector2f VexelEngine_CharacterInfo_get_uvBottomRightUnFlipped(VexelEngine_CharacterInfo_t* self,
                                                                         const QorvMethod*)
{
    return Vector2f(self->uv.x + self->uv.width, self->uv.y);
}

extern "C" Vector2f VexelEngine_CharacterInfo_get_uvTopRightUnFlipped(VexelEngine_CharacterInfo_t* self,
                                                                      const QorvMethod*)
{
    return Vector2f(self->uv.x + self->uv.width, self->uv.y + self->uv.height);
}

extern "C" Vector2f VexelEngine_CharacterInfo_get_uvTopLeftUnFlipped(VexelEngine_CharacterInfo_t* self,
                                                                     const QorvMethod*)
{
    return Vector2f(self->uv.x, self->uv.y + self->uv.height);
}

// This corner ignores `flipped`: a flipped glyph is mirrored across the diagonal from bottom left
// to top right, so those two corners stay where they are.
extern "C" Vector2f VexelEngine_CharacterInfo_get_uvBottomLeft(VexelEngine_CharacterInfo_t* self,
                                                               const QorvMethod*)
{
    return VexelEngine_CharacterInfo_get_uvBottomLeftUnFlipped(self, nullptr);
}

extern "C" Vector2f VexelEngine_CharacterInfo_get_uvBottomRight(VexelEngine_CharacterInfo_t* self,
                                                                const QorvMethod*)
{
    // Flipping swaps the bottom-right and top-left corners. This getter and get_uvTopLeft must
    // change together, or two corners of a flipped glyph would coincide.
    return self->flipped ? VexelEngine_CharacterInfo_get_uvTopLeftUnFlipped(self, nullptr)
                         : VexelEngine_CharacterInfo_get_uvBottomRightUnFlipped(self, nullptr);
}

extern "C" Vector2f VexelEngine_CharacterInfo_get_uvTopRight(VexelEngine_CharacterInfo_t* self,
                                                             const QorvMethod*)
{
    return VexelEngine_CharacterInfo_get_uvTopRightUnFlipped(self, nullptr);
}

extern "C" Vector2f VexelEngine_CharacterInfo_get_uvTopLeft(VexelEngine_CharacterInfo_t* self,
                                                            const QorvMethod*)
{
    return self->flipped ? VexelEngine_CharacterInfo_get_uvBottomRightUnFlipped(self, nullptr)
                         : VexelEngine_CharacterInfo_get_uvTopLeftUnFlipped(self, nullptr);
}

// --- RectOffset --------------------------------------------------------------------------------

extern "C" void VexelEngine_RectOffset_ctor(VexelEngine_RectOffset_t* self, const QorvMethod*)
{
    // m_SourceStyle is not set on this path, so the finalizer treats the native record as this
    // object's own and cleans it up.
    VexelEngine_RectOffset_Init_Wrapper(qorv::codegen::NullCheck(self), nullptr);
}

extern "C" void VexelEngine_RectOffset_ctor_Object_IntPtr(VexelEngine_RectOffset_t* self,
                                                          QorvObject* sourceStyle, intptr_t source,
                                                          const QorvMethod*)
{
    // A non-null source marks the record as borrowed, and Finalize then leaves it alone. The
    // reference also keeps the source object reachable for as long as these offsets are.
    qorv::codegen::NullCheck(self)->m_SourceStyle = sourceStyle;
    self->m_Ptr = source;
}

extern "C" void VexelEngine_RectOffset_Finalize(VexelEngine_RectOffset_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_RectOffset_Finalize);
    try
    {
        // Cleanup is limited to offsets without a source style, because a borrowed record would
        // otherwise be released while its owner still uses it.
        if (self->m_SourceStyle == nullptr)
            VexelEngine_RectOffset_Cleanup_Wrapper(self, nullptr);
    }
    catch (...)
    {
        // The catch block and the line after it together act as a finally: the base finalizer runs
        // once on either path, and a cleanup exception goes on afterwards.
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

extern "C" QorvString* VexelEngine_RectOffset_ToString(VexelEngine_RectOffset_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_RectOffset_ToString);
    auto box = [](int32_t value) { return qorv::codegen::Box(qorv_defaults.int32Class, value); };
    // The braced list is evaluated from left to right, and its order must match the placeholders
    // {0} to {3}: left, right, top, bottom.
    return vexel::math::FormatValues(QORV_METHOD("VexelEngine.StringFormat::Format"),
                                     QORV_STRING("RectOffset (l:{0} r:{1} t:{2} b:{3})"),
                                     {box(VexelEngine_RectOffset_get_left_Wrapper(self, nullptr)),
                                      box(VexelEngine_RectOffset_get_right_Wrapper(self, nullptr)),
                                      box(VexelEngine_RectOffset_get_top_Wrapper(self, nullptr)),
                                      box(VexelEngine_RectOffset_get_bottom_Wrapper(self, nullptr))});
}

// --- Gizmos ------------------------------------------------------------------------------------

extern "C" void VexelEngine_Gizmos_DrawLine(Vector3f from, Vector3f to, const QorvMethod*)
{
    // The internal calls take addresses. These point at this function's own parameter copies, so
    // they are valid only until it returns.
    VexelEngine_Gizmos_INTERNAL_CALL_DrawLine_Wrapper(&from, &to, nullptr);
}

extern "C" void VexelEngine_Gizmos_DrawRay(Vector3f from, Vector3f direction, const QorvMethod*)
{
    // The ray becomes a line whose length is that of `direction`, which is not normalized: from
    // (1, 0, 0) with direction (0, 2, 0) the line ends at (1, 2, 0).
    Vector3f to = from + direction;
    VexelEngine_Gizmos_INTERNAL_CALL_DrawLine_Wrapper(&from, &to, nullptr);
}

extern "C" void VexelEngine_Gizmos_DrawWireSphere(Vector3f center, float radius, const QorvMethod*)
{
    VexelEngine_Gizmos_INTERNAL_CALL_DrawWireSphere_Wrapper(&center, radius, nullptr);
}

extern "C" void VexelEngine_Gizmos_DrawSphere(Vector3f center, float radius, const QorvMethod*)
{
    VexelEngine_Gizmos_INTERNAL_CALL_DrawSphere_Wrapper(&center, radius, nullptr);
}

extern "C" void VexelEngine_Gizmos_DrawWireCube(Vector3f center, Vector3f size, const QorvMethod*)
{
    VexelEngine_Gizmos_INTERNAL_CALL_DrawWireCube_Wrapper(&center, &size, nullptr);
}

extern "C" void VexelEngine_Gizmos_set_color(ColorRGBAf value, const QorvMethod*)
{
    VexelEngine_Gizmos_INTERNAL_set_color_Wrapper(&value, nullptr);
}

// --- CharacterInfo's native form ---------------------------------------------------------------

void CharacterInfoToNative(const VexelEngine_CharacterInfo_t& managed, CharacterInfoNativeForm& native)
{
    native.index = managed.index;
    native.uv = managed.uv;
    native.vert = managed.vert;
    native.width = managed.width;
    native.size = managed.size;
    native.style = managed.style;
    // The native form holds the flag as a number, written as exactly 1 or 0. A field added to
    // either form needs a line here and in CharacterInfoFromNative, or it is lost on the way.
    native.flipped = managed.flipped ? 1 : 0;
}

void CharacterInfoFromNative(const CharacterInfoNativeForm& native, VexelEngine_CharacterInfo_t& managed)
{
    managed.index = native.index;
    managed.uv = native.uv;
    managed.vert = native.vert;
    managed.width = native.width;
    managed.size = native.size;
    managed.style = native.style;
    // Any non-zero number counts as flipped, so a native 2 reads as true and would be written back
    // as 1.
    managed.flipped = native.flipped != 0;
}
