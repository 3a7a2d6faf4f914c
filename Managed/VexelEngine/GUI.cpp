// VexelEngine.GUI, GUIUtility, GUIContent and GUIClip (GUI.decl), GUILayoutUtility's window calls
// (GUILayout.decl), and GUITargetAttribute, GUIControlStateCache and GUIExitException
// (IMGUI.decl): the GUI pass that the engine opens and closes around a behaviour's GUI callback
// with its automatic layout, the basic controls, windows, the current skin and the temporary
// contents.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/GUIText.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "mscorlib/Exception.h"
#include "mscorlib/Hashtable.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/EventType.h"
#include "VexelEngine/FocusType.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GUI.usages.h"
#include "VexelEngine/GUIClip.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUIControlStateCache.h"
#include "VexelEngine/GUIExitException.h"
#include "VexelEngine/GUIAutoLayout.h"
#include "VexelEngine/GUILayoutParam.h"
#include "VexelEngine/GUILayoutState.h"
#include "VexelEngine/GUILayoutUtility.h"
#include "VexelEngine/GUISkin.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUITargetAttribute.h"
#include "VexelEngine/GUIUtility.h"

using qorv::codegen::CallMethod;

namespace
{
// The left and top edges belong to the rectangle, the right and bottom ones do not. With x = 10
// and width = 100, x = 10 is inside and x = 110 is outside, so two rectangles sharing an edge do
// not both claim a point on it. A zero or negative size contains no point.
bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.GetXMax() && p.y >= r.y && p.y < r.GetYMax();
}

// Passes null through, so each caller decides what a missing type means: GetStateObject throws
// before it gets here, while GetGUITargetAttrValue answers -1.
QorvClass* ClassOf(System_Type_t* type)
{
    return type != nullptr ? qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(type))
                           : nullptr;
}
} // namespace

// --- GUIUtility ---------------------------------------------------------------------------------

extern "C" void VexelEngine_GUIUtility_CheckOnGUI(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_CheckOnGUI);
    // The depth counts as inside a GUI pass from 1 upward: 0 throws, while 1 and a nested 2 go
    // through. The controls call this first, so that a call from elsewhere ends in this message
    // and not in a null skin or a null event further on.
    if (VexelEngine_GUIUtility_Internal_GetGUIDepth_Wrapper(
            QORV_METHOD("VexelEngine.GUIUtility::Internal_GetGUIDepth")) <= 0)
        qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(
            nullptr, "You can only call GUI functions from inside OnGUI."));
}

extern "C" int32_t VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_VexelEngine_Rect(
    int32_t hint, int32_t focus, Rectf position, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_VexelEngine_Rect);
    // The rectangle goes by address, and the address is that of this function's own copy, so it is
    // valid only during the call.
    return VexelEngine_GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2_Wrapper(
        hint, focus, &position,
        QORV_METHOD("VexelEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2"));
}

// The hot control is the one that has captured the mouse. DoRepeatButton compares the answer with
// its own ID to tell whether the press began on it.
extern "C" int32_t VexelEngine_GUIUtility_get_hotControl(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_get_hotControl);
    return VexelEngine_GUIUtility_Internal_GetHotControl_Wrapper(
        QORV_METHOD("VexelEngine.GUIUtility::Internal_GetHotControl"));
}

// Storing an ID captures the mouse for that control, and storing 0 gives it up, as DoRepeatButton
// does on mouse up. No check is made that another control is not hot already; the last value
// stored wins.
extern "C" void VexelEngine_GUIUtility_set_hotControl(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_set_hotControl);
    VexelEngine_GUIUtility_Internal_SetHotControl_Wrapper(
        value, QORV_METHOD("VexelEngine.GUIUtility::Internal_SetHotControl"));
}

extern "C" float VexelEngine_GUIUtility_get_pixelsPerPoint(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_get_pixelsPerPoint);
    return VexelEngine_GUIUtility_Internal_GetPixelsPerPoint_Wrapper(
        QORV_METHOD("VexelEngine.GUIUtility::Internal_GetPixelsPerPoint"));
}

extern "C" VexelEngine_GUISkin_t* VexelEngine_GUIUtility_GetDefaultSkin(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_GetDefaultSkin);
    // The mode is the one BeginGUI stored for the running pass, so the same call can give another
    // skin in another pass.
    const int32_t mode = VexelEngine_GUIUtility_Statics(QORV_CLASS("VexelEngine.GUIUtility"))->s_SkinMode;
    return reinterpret_cast<VexelEngine_GUISkin_t*>(VexelEngine_GUIUtility_Internal_GetDefaultSkin_Wrapper(
        mode, QORV_METHOD("VexelEngine.GUIUtility::Internal_GetDefaultSkin")));
}

extern "C" QorvObject* VexelEngine_GUIUtility_GetStateObject(System_Type_t* t, int32_t controlID,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_GetStateObject);
    return VexelEngine_GUIControlStateCache_GetStateObject(
        t, controlID, QORV_METHOD("VexelEngine.GUIControlStateCache::GetStateObject"));
}

// Opens a pass. It goes through GUI::set_skin, which calls CheckOnGUI, so the engine's GUI depth
// must already be above 0 when this runs, or it throws after the two statics have been written.
extern "C" void VexelEngine_GUIUtility_BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_BeginGUI);
    VexelEngine_GUIUtility_StaticFields* statics =
        VexelEngine_GUIUtility_Statics(QORV_CLASS("VexelEngine.GUIUtility"));
    // The mode has to be stored before the skin is reset: set_skin(nullptr) ends in
    // GetDefaultSkin, which reads s_SkinMode. In the other order the pass would start with the
    // default skin of the previous mode.
    statics->s_SkinMode = skinMode;
    // EndGUI reads this ID back to select the owner's layout cache again, since windows drawn
    // during the pass select their own.
    statics->s_OriginalID = instanceID;
    // Null stands for the default skin, so a skin that an earlier script left set does not carry
    // over into this pass.
    VexelEngine_GUI_set_skin(nullptr, QORV_METHOD("VexelEngine.GUI::set_skin"));
    if (useGUILayout != 0)
    {
        // The cache is selected before Begin so that Begin works on this owner's layout. The
        // second argument is false for a behaviour and true for a window, which keeps the two
        // kinds of ID apart.
        VexelEngine_GUILayoutUtility_SelectCache(instanceID, false,
                                                 QORV_METHOD("VexelEngine.GUILayoutUtility::SelectCache"));
        VexelEngine_GUILayoutUtility_Begin(instanceID, QORV_METHOD("VexelEngine.GUILayoutUtility::Begin"));
    }
    // The flag starts each pass cleared, so a change reported by an earlier owner is not taken for
    // one made in this pass.
    VexelEngine_GUI_set_changed_Wrapper(false, QORV_METHOD("VexelEngine.GUI::set_changed"));
}

// layoutType 1 lays the owner's tree out within the screen, 2 to the screen's size (0: no layout).
// Internal_ExitGUI runs last whatever happens; an exception then goes on.
extern "C" void VexelEngine_GUIUtility_EndGUI(int32_t layoutType, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_EndGUI);
    try
    {
        // The current event may be null here, and then only the layout step is skipped. The
        // controls use CurrentEvent instead, which throws.
        VexelEngine_Event_t* current =
            VexelEngine_Event_get_current(QORV_METHOD("VexelEngine.Event::get_current"));
        if (current != nullptr &&
            VexelEngine_Event_get_type_Wrapper(current, QORV_METHOD("VexelEngine.Event::get_type")) ==
                VexelEngine_EventType_Layout)
        {
            // Layout is computed in the Layout event alone, once the callback has added its
            // entries. In the other events, and for a layoutType other than 1 or 2, this step does
            // nothing.
            if (layoutType == 1)
                VexelEngine_GUILayoutUtility_Layout(QORV_METHOD("VexelEngine.GUILayoutUtility::Layout"));
            else if (layoutType == 2)
                VexelEngine_GUILayoutUtility_LayoutToScreen(
                    QORV_METHOD("VexelEngine.GUILayoutUtility::LayoutToScreen"));
        }
        // A window run during the pass may have left its own cache selected, so the owner's is
        // selected again under the ID that BeginGUI stored. This happens whether or not the pass
        // used automatic layout.
        VexelEngine_GUILayoutUtility_SelectCache(
            VexelEngine_GUIUtility_Statics(QORV_CLASS("VexelEngine.GUIUtility"))->s_OriginalID, false,
            QORV_METHOD("VexelEngine.GUILayoutUtility::SelectCache"));
        // The shared temporary contents would otherwise keep the last text and texture reachable
        // after the pass has ended.
        VexelEngine_GUIContent_ClearStaticCache(QORV_METHOD("VexelEngine.GUIContent::ClearStaticCache"));
    }
    catch (...)
    {
        // This call and the one after the catch block act as a finally. The normal one stands
        // outside the try, so an exception from Internal_ExitGUI itself does not lead to a second
        // call.
        VexelEngine_GUIUtility_Internal_ExitGUI_Wrapper(
            QORV_METHOD("VexelEngine.GUIUtility::Internal_ExitGUI"));
        throw;
    }
    VexelEngine_GUIUtility_Internal_ExitGUI_Wrapper(QORV_METHOD("VexelEngine.GUIUtility::Internal_ExitGUI"));
}

// Looks through reflection wrappers for the exception that ends a GUI pass early. For a
// TargetInvocationException holding another one that holds a GUIExitException, the loop takes two
// steps and the answer is true. A null exception, or a wrapper with nothing inside, gives false.
extern "C" bool VexelEngine_GUIUtility_IsExitGUIException(System_Exception_t* exception,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_IsExitGUIException);
    QorvClass* wrapper = QORV_CLASS("System.Reflection.TargetInvocationException");
    // Classes are compared by identity, so an exception derived from TargetInvocationException is
    // not unwrapped, and one derived from GUIExitException does not count as an exit.
    while (exception != nullptr && exception->object.klass == wrapper)
        exception = exception->innerException;
    return exception != nullptr && exception->object.klass == QORV_CLASS("VexelEngine.GUIExitException");
}

// Closes the pass only when the exception was a GUI exit. False means nothing was done and the
// caller still has the exception to deal with.
extern "C" bool VexelEngine_GUIUtility_EndGUIFromException(System_Exception_t* exception,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIUtility_EndGUIFromException);
    if (!VexelEngine_GUIUtility_IsExitGUIException(exception,
                                                   QORV_METHOD("VexelEngine.GUIUtility::IsExitGUIException")))
        return false;
    // This is only the last step of EndGUI: no layout is computed, no cache is selected and the
    // temporary contents are not cleared.
    VexelEngine_GUIUtility_Internal_ExitGUI_Wrapper(QORV_METHOD("VexelEngine.GUIUtility::Internal_ExitGUI"));
    return true;
}

// --- GUIControlStateCache -----------------------------------------------------------------------

extern "C" QorvObject* VexelEngine_GUIControlStateCache_GetStateObject(System_Type_t* t, int32_t controlID,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIControlStateCache_GetStateObject);
    // A null type throws here, before the table is created or read.
    QorvClass* klass = ClassOf(qorv::codegen::NullCheck(t));
    VexelEngine_GUIControlStateCache_StaticFields* statics =
        VexelEngine_GUIControlStateCache_Statics(QORV_CLASS("VexelEngine.GUIControlStateCache"));
    if (statics->s_StateCache == nullptr)
    {
        auto* table =
            qorv::codegen::New<System_Collections_Hashtable_t>(QORV_CLASS("System.Collections.Hashtable"));
        CallMethod<void>(QORV_METHOD("System.Collections.Hashtable::.ctor()"), table);
        // The table is stored after its constructor has run, so if the constructor throws, the
        // static stays null and the next call tries again.
        statics->s_StateCache = table;
    }
    // The ID is boxed because Hashtable keys are objects. Boxed Int32 values are equal by number,
    // so a fresh box finds an entry stored under an earlier one.
    QorvObject* key = qorv::codegen::Box(QORV_CLASS("System.Int32"), controlID);
    QorvObject* found = CallMethod<QorvObject*>(QORV_METHOD("System.Collections.Hashtable::get_Item"),
                                                statics->s_StateCache, key);
    // The match is on the exact class: a cached object of a derived class is not returned for its
    // base type but replaced. For example, if ID 7 holds an A and a B is requested, a new B is
    // made and stored under 7.
    if (found != nullptr && found->klass == klass)
        return found;
    // The class is initialized before the allocation, since it comes from a run-time type and may
    // not have been used before.
    qorv::vm::Class::Init(klass);
    QorvObject* made = qorv::codegen::New<QorvObject>(klass);
    // Without a parameterless constructor the object is returned as allocated, with no constructor
    // run.
    if (const QorvMethod* constructor = qorv::vm::Class::GetMethodFromName(klass, ".ctor", 0))
        CallMethod<void>(constructor, made);
    // The entry is written after construction, so a constructor that throws leaves the old entry,
    // if there was one, in place.
    CallMethod<void>(QORV_METHOD("System.Collections.Hashtable::set_Item"), statics->s_StateCache, key, made);
    return made;
}

// --- GUITargetAttribute and GUIExitException ----------------------------------------------------

extern "C" void VexelEngine_GUITargetAttribute_ctor(VexelEngine_GUITargetAttribute_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUITargetAttribute_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    // With all 32 bits set, the mask covers every display. GetGUITargetAttrValue gives the same -1
    // when there is no attribute, so both cases look alike to the caller.
    self->displayMask = -1;
}

extern "C" void VexelEngine_GUITargetAttribute_ctor_Int32(VexelEngine_GUITargetAttribute_t* self,
                                                          int32_t displayIndex, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUITargetAttribute_ctor_Int32);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    // One bit is set for the display. The index is reduced to its low five bits, as C# shifts do,
    // which keeps the C++ shift defined: 3 gives 8, 33 gives the same 2 as 1 does, and -1 becomes
    // 31 and sets the sign bit. The shift is done unsigned for that last case.
    self->displayMask = int32_t(1u << (uint32_t(displayIndex) & 31u));
}

// The instance method of that name (public or not, declared or inherited), then the first of its
// attributes whose class is exactly GUITargetAttribute.
extern "C" int32_t VexelEngine_GUITargetAttribute_GetGUITargetAttrValue(System_Type_t* klass,
                                                                        QorvString* methodName,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUITargetAttribute_GetGUITargetAttrValue);
    QorvClass* owner = ClassOf(klass);
    // A missing type or name is not an error here: it gives -1, as do the later cases where no
    // method or attribute is found.
    if (owner == nullptr || methodName == nullptr)
        return -1;
    // The string must stay in a local, because the lookup below reads its characters through
    // c_str().
    const std::string name = vexel::gui::Utf8Of(methodName);
    // The search goes by name and does not tell overloads apart, so the attribute has to be on the
    // overload that the lookup finds.
    const QorvMethod* found = qorv::vm::Class::GetMethodFromName(owner, name.c_str(), -1);
    // A static method under that name ends the search with -1; no further method is tried.
    if (found == nullptr || !qorv::vm::Method::IsInstance(found))
        return -1;
    QorvObject* methodObject =
        reinterpret_cast<QorvObject*>(qorv::vm::Reflection::GetMethodObject(found, owner));
    // The attributes belong to the reflection object, so the runtime method has to be turned into
    // one first.
    const QorvCustomAttributesCache* cache = qorv::vm::Reflection::GetCustomAttributes(methodObject);
    if (cache == nullptr)
        return -1;
    QorvClass* attributeClass = QORV_CLASS("VexelEngine.GUITargetAttribute");
    // The first match wins. The class comparison is exact, so an attribute class derived from
    // GUITargetAttribute is passed over.
    for (int32_t i = 0; i < cache->count; ++i)
        if (cache->attributes[i] != nullptr && cache->attributes[i]->klass == attributeClass)
            return reinterpret_cast<VexelEngine_GUITargetAttribute_t*>(cache->attributes[i])->displayMask;
    return -1;
}

extern "C" void VexelEngine_GUIExitException_ctor(VexelEngine_GUIExitException_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIExitException_ctor);
    CallMethod<void>(QORV_METHOD("System.Exception::.ctor()"), self);
}

// --- GUIContent ---------------------------------------------------------------------------------

namespace
{
// Writes all three fields at once, so the constructors leave no field unset. Strings and texture
// are stored as references; a null text stays null and is not turned into an empty string.
void SetContent(VexelEngine_GUIContent_t* content, QorvString* text, VexelEngine_Texture_t* image,
                QorvString* tooltip)
{
    content->m_Text = text;
    content->m_Image = image;
    content->m_Tooltip = tooltip;
}

// Fills the new object directly and runs no managed constructor, so it is usable from the static
// constructor without calling back into the class.
VexelEngine_GUIContent_t* NewContent(QorvClass* klass, QorvString* text)
{
    auto* content = qorv::codegen::New<VexelEngine_GUIContent_t>(klass);
    SetContent(content, text, nullptr, qorv::codegen::NewString(""));
    return content;
}
} // namespace

extern "C" void VexelEngine_GUIContent_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_cctor);
    QorvClass* klass = QORV_CLASS("VexelEngine.GUIContent");
    // The statics are taken straight from the class that owns this method, not through
    // VexelEngine_GUIContent_Statics as the other methods do, since this is the constructor that
    // fills them.
    auto* statics = static_cast<VexelEngine_GUIContent_StaticFields*>(method->declaringClass->staticFields);
    QorvString* empty = qorv::codegen::NewString("");
    // Each static needs an object of its own: Temp rewrites s_Text and s_Image in place, and a
    // shared one would carry text over into image contents and into `none`. The empty string can
    // be shared, because strings do not change.
    statics->s_Text = NewContent(klass, empty);
    statics->s_Image = NewContent(klass, empty);
    statics->s_TextImage = NewContent(klass, empty);
    statics->none = NewContent(klass, empty);
}

extern "C" void VexelEngine_GUIContent_ctor(VexelEngine_GUIContent_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    SetContent(self, QORV_STRING(""), nullptr, QORV_STRING(""));
}

extern "C" void VexelEngine_GUIContent_ctor_String(VexelEngine_GUIContent_t* self, QorvString* text,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_ctor_String);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // The text is kept as given, null included; only the tooltip defaults to an empty string.
    SetContent(self, text, nullptr, QORV_STRING(""));
}

extern "C" void VexelEngine_GUIContent_ctor_String_String(VexelEngine_GUIContent_t* self, QorvString* text,
                                                          QorvString* tooltip, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_ctor_String_String);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    SetContent(self, text, nullptr, tooltip);
}

extern "C" void VexelEngine_GUIContent_ctor_String_VexelEngine_Texture_String(VexelEngine_GUIContent_t* self,
                                                                              QorvString* text,
                                                                              VexelEngine_Texture_t* image,
                                                                              QorvString* tooltip,
                                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_ctor_String_VexelEngine_Texture_String);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    SetContent(self, text, image, tooltip);
}

// A shallow copy: the new content refers to the same strings and texture, but later changes to one
// content's fields do not show in the other. This makes it the way to keep a content that came
// from Temp.
extern "C" void VexelEngine_GUIContent_ctor_VexelEngine_GUIContent(VexelEngine_GUIContent_t* self,
                                                                   VexelEngine_GUIContent_t* src,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_ctor_VexelEngine_GUIContent);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    // The source is checked before its fields are read, so a null source gives a managed null
    // reference exception.
    qorv::codegen::NullCheck(src);
    SetContent(self, src->m_Text, src->m_Image, src->m_Tooltip);
}

extern "C" QorvString* VexelEngine_GUIContent_get_text(VexelEngine_GUIContent_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Text;
}

extern "C" void VexelEngine_GUIContent_set_text(VexelEngine_GUIContent_t* self, QorvString* value,
                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->m_Text = value;
}

extern "C" VexelEngine_Texture_t* VexelEngine_GUIContent_get_image(VexelEngine_GUIContent_t* self,
                                                                   const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Image;
}

extern "C" void VexelEngine_GUIContent_set_image(VexelEngine_GUIContent_t* self, VexelEngine_Texture_t* value,
                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->m_Image = value;
}

extern "C" QorvString* VexelEngine_GUIContent_get_tooltip(VexelEngine_GUIContent_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_Tooltip;
}

extern "C" void VexelEngine_GUIContent_set_tooltip(VexelEngine_GUIContent_t* self, QorvString* value,
                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->m_Tooltip = value;
}

// Returns one shared object that the next call rewrites. After Temp("A") and Temp("B") both
// results are the same content and read "B", so it has to be used up before another control asks
// for one and must not be stored.
extern "C" VexelEngine_GUIContent_t* VexelEngine_GUIContent_Temp_String(QorvString* t,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_Temp_String);
    VexelEngine_GUIContent_t* content =
        VexelEngine_GUIContent_Statics(QORV_CLASS("VexelEngine.GUIContent"))->s_Text;
    content->m_Text = t;
    // The tooltip is reset because the object is reused; one set on it by an earlier user would
    // otherwise show up on this text.
    content->m_Tooltip = QORV_STRING("");
    return content;
}

// The image counterpart uses its own object, s_Image, so a text content and an image content can
// be in use together. Two image contents cannot, since the second call overwrites the first.
extern "C" VexelEngine_GUIContent_t* VexelEngine_GUIContent_Temp_VexelEngine_Texture(VexelEngine_Texture_t* i,
                                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_Temp_VexelEngine_Texture);
    VexelEngine_GUIContent_t* content =
        VexelEngine_GUIContent_Statics(QORV_CLASS("VexelEngine.GUIContent"))->s_Image;
    content->m_Image = i;
    content->m_Tooltip = QORV_STRING("");
    return content;
}

// Drops the text and texture references but keeps the objects, which Temp goes on reusing without
// a null check. A content from Temp that was kept past the end of the pass therefore loses its
// text or image here.
extern "C" void VexelEngine_GUIContent_ClearStaticCache(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIContent_ClearStaticCache);
    VexelEngine_GUIContent_StaticFields* statics =
        VexelEngine_GUIContent_Statics(QORV_CLASS("VexelEngine.GUIContent"));
    statics->s_Text->m_Text = nullptr;
    statics->s_Text->m_Tooltip = QORV_STRING("");
    statics->s_Image->m_Image = nullptr;
    statics->s_Image->m_Tooltip = QORV_STRING("");
    statics->s_TextImage->m_Text = nullptr;
    statics->s_TextImage->m_Image = nullptr;
}

// --- GUIClip and GUILayoutUtility ---------------------------------------------------------------

extern "C" void VexelEngine_GUIClip_Push(Rectf screenRect, Vector2f scrollOffset, Vector2f renderOffset,
                                         bool resetOffset, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIClip_Push);
    // The rectangle and the two offsets go by address of the local copies, while the flag goes by
    // value.
    VexelEngine_GUIClip_INTERNAL_CALL_Push_Wrapper(&screenRect, &scrollOffset, &renderOffset, resetOffset,
                                                   QORV_METHOD("VexelEngine.GUIClip::INTERNAL_CALL_Push"));
}

extern "C" void VexelEngine_GUIClip_SetMatrix(Matrix4x4f m, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIClip_SetMatrix);
    VexelEngine_GUIClip_INTERNAL_CALL_SetMatrix_Wrapper(
        &m, QORV_METHOD("VexelEngine.GUIClip::INTERNAL_CALL_SetMatrix"));
}

extern "C" Rectf VexelEngine_GUILayoutUtility_GetWindowRect(int32_t windowID, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_GetWindowRect);
    // The internal call reports through this rectangle, so it starts as zeros and holds defined
    // values even if the call does not write it.
    Rectf value(0.0f, 0.0f, 0.0f, 0.0f);
    VexelEngine_GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect_Wrapper(
        windowID, &value, QORV_METHOD("VexelEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect"));
    return value;
}

// Takes the new rectangle by value and hands the call the address of that copy, so the caller's
// rectangle is not changed.
extern "C" void VexelEngine_GUILayoutUtility_MoveWindow(int32_t windowID, Rectf r, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutUtility_MoveWindow);
    VexelEngine_GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow_Wrapper(
        windowID, &r, QORV_METHOD("VexelEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow"));
}

// --- GUI: state ---------------------------------------------------------------------------------

namespace
{
// Turns a control's word into the number used as the hint for its control IDs. Equal words give
// equal hints within a run, which lets the controls reuse them from one event to the next.
int32_t HintOf(QorvString* word, const QorvMethod* hash)
{
    return CallMethod<int32_t>(hash, word);
}
} // namespace

extern "C" void VexelEngine_GUI_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_cctor);
    // As in GUIContent's static constructor, the storage comes from the method's own class and not
    // through the Statics call.
    auto* statics = static_cast<VexelEngine_GUI_StaticFields*>(method->declaringClass->staticFields);
    const QorvMethod* hash = QORV_METHOD("System.String::GetHashCode");
    statics->s_ScrollStepSize = 10.0f;
    statics->s_NextScrollStepTime = CallMethod<System_DateTime_t>(QORV_METHOD("System.DateTime::get_Now"));
    // The words are hashed once here, so drawing a control costs a field read and not a hash. The
    // spelling and case matter: "Box" and "box" would be different hints. s_Skin is not set here
    // and stays null until DoSetSkin stores one.
    statics->s_BoxHint = HintOf(QORV_STRING("Box"), hash);
    statics->s_RepeatButtonHint = HintOf(QORV_STRING("repeatButton"), hash);
    statics->s_ToggleHint = HintOf(QORV_STRING("Toggle"), hash);
    statics->s_ButtonGridHint = HintOf(QORV_STRING("ButtonGrid"), hash);
    statics->s_SliderHint = HintOf(QORV_STRING("Slider"), hash);
    statics->s_BeginGroupHint = HintOf(QORV_STRING("BeginGroup"), hash);
    statics->s_ScrollViewHint = HintOf(QORV_STRING("scrollView"), hash);
}

extern "C" float VexelEngine_GUI_get_scrollStepSize(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_get_scrollStepSize);
    return VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_ScrollStepSize;
}

extern "C" void VexelEngine_GUI_set_scrollStepSize(float value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_set_scrollStepSize);
    VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_ScrollStepSize = value;
}

extern "C" System_DateTime_t VexelEngine_GUI_get_nextScrollStepTime(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_get_nextScrollStepTime);
    return VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_NextScrollStepTime;
}

extern "C" void VexelEngine_GUI_set_nextScrollStepTime(System_DateTime_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_set_nextScrollStepTime);
    VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_NextScrollStepTime = value;
}

extern "C" int32_t VexelEngine_GUI_get_scrollTroughSide(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_get_scrollTroughSide);
    return VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_ScrollTroughSide;
}

extern "C" void VexelEngine_GUI_set_scrollTroughSide(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_set_scrollTroughSide);
    VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_ScrollTroughSide = value;
}

extern "C" VexelEngine_GUISkin_t* VexelEngine_GUI_get_skin(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_get_skin);
    // The check comes before the read, because outside a pass the field may be null or still hold
    // the skin of the last pass.
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    return VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_Skin;
}

// Setting null is the way back to the default skin. The check for a running pass is made here and
// not in DoSetSkin, so code calling that one directly does without it.
extern "C" void VexelEngine_GUI_set_skin(VexelEngine_GUISkin_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_set_skin);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    VexelEngine_GUI_DoSetSkin(value, QORV_METHOD("VexelEngine.GUI::DoSetSkin"));
}

extern "C" void VexelEngine_GUI_DoSetSkin(VexelEngine_GUISkin_t* newSkin, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_DoSetSkin);
    // The engine's own conversion to bool decides whether there is a skin, not a plain pointer
    // comparison. When it says no, the default skin for the current mode takes its place.
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.Object::op_Implicit"), newSkin))
        newSkin =
            VexelEngine_GUIUtility_GetDefaultSkin(QORV_METHOD("VexelEngine.GUIUtility::GetDefaultSkin"));
    // The field is stored first, so MakeCurrent already sees the new skin if it reads GUI's state.
    // If MakeCurrent throws, the new skin stays stored.
    VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_Skin = newSkin;
    // The skin is tested again because the default lookup may itself give null. The field is then
    // null, and the next control that needs the skin throws in CurrentSkin.
    if (newSkin != nullptr)
        VexelEngine_GUISkin_MakeCurrent(newSkin, QORV_METHOD("VexelEngine.GUISkin::MakeCurrent"));
}

extern "C" void VexelEngine_GUI_set_color(ColorRGBAf value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_set_color);
    VexelEngine_GUI_INTERNAL_set_color_Wrapper(&value, QORV_METHOD("VexelEngine.GUI::INTERNAL_set_color"));
}

extern "C" void VexelEngine_GUI_set_contentColor(ColorRGBAf value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_set_contentColor);
    VexelEngine_GUI_INTERNAL_set_contentColor_Wrapper(
        &value, QORV_METHOD("VexelEngine.GUI::INTERNAL_set_contentColor"));
}

extern "C" void VexelEngine_GUI_set_matrix(Matrix4x4f value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_set_matrix);
    // The GUI matrix is not held in this class but by GUIClip, so setting it here and calling
    // GUIClip::SetMatrix have the same effect.
    VexelEngine_GUIClip_SetMatrix(value, QORV_METHOD("VexelEngine.GUIClip::SetMatrix"));
}

// --- GUI: controls ------------------------------------------------------------------------------

namespace
{
// For use inside a pass, where BeginGUI has set a skin. It reads the field directly, without the
// check that get_skin makes, so callers run CheckOnGUI first.
VexelEngine_GUISkin_t* CurrentSkin(QorvClass* guiClass)
{
    return qorv::codegen::NullCheck(VexelEngine_GUI_Statics(guiClass)->s_Skin);
}

// Throws when there is no current event, so the controls can use the result without a test of
// their own.
VexelEngine_Event_t* CurrentEvent(const QorvMethod* getCurrent)
{
    return qorv::codegen::NullCheck(VexelEngine_Event_get_current(getCurrent));
}
} // namespace

extern "C" void VexelEngine_GUI_Label_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
    Rectf position, VexelEngine_GUIContent_t* content, VexelEngine_GUIStyle_t* style,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Label_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    // The content is passed as the managed object, the style as its native pointer. That pointer
    // has to be read out here, so a null style throws before the internal call is made.
    VexelEngine_GUI_INTERNAL_CALL_DoLabel_Wrapper(&position, content, qorv::codegen::NullCheck(style)->m_Ptr,
                                                  QORV_METHOD("VexelEngine.GUI::INTERNAL_CALL_DoLabel"));
}

// No check of its own is needed: the overload it calls makes it. The temporary content is filled
// before that check, however, so a call outside a pass still changes the shared object before it
// throws.
extern "C" void VexelEngine_GUI_Label_VexelEngine_Rect_String_VexelEngine_GUIStyle(
    Rectf position, QorvString* text, VexelEngine_GUIStyle_t* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Label_VexelEngine_Rect_String_VexelEngine_GUIStyle);
    VexelEngine_GUI_Label_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
        position,
        VexelEngine_GUIContent_Temp_String(text, QORV_METHOD("VexelEngine.GUIContent::Temp(System.String)")),
        style, nullptr);
}

extern "C" void VexelEngine_GUI_Label_VexelEngine_Rect_String(Rectf position, QorvString* text,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Label_VexelEngine_Rect_String);
    // The check has to come before the skin is read. Without it, a call outside a pass would fail
    // on a null skin or quietly use the last one. The overload called below checks again, which
    // does no harm.
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    VexelEngine_GUIStyle_t* style = VexelEngine_GUISkin_get_label(
        CurrentSkin(QORV_CLASS("VexelEngine.GUI")), QORV_METHOD("VexelEngine.GUISkin::get_label"));
    VexelEngine_GUI_Label_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
        position,
        VexelEngine_GUIContent_Temp_String(text, QORV_METHOD("VexelEngine.GUIContent::Temp(System.String)")),
        style, nullptr);
}

extern "C" void VexelEngine_GUI_Box(Rectf position, VexelEngine_GUIContent_t* content,
                                    VexelEngine_GUIStyle_t* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Box);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    const int32_t hint = VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_BoxHint;
    // The ID is requested in every event, although only Repaint draws with it. Controls are
    // numbered in the order of their calls, so skipping it in some events would shift the IDs of
    // the controls that follow. Passive means the box does not take keyboard focus.
    const int32_t id = VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_Wrapper(
        hint, VexelEngine_FocusType_Passive,
        QORV_METHOD("VexelEngine.GUIUtility::GetControlID(System.Int32,VexelEngine.FocusType)"));
    VexelEngine_Event_t* current = CurrentEvent(QORV_METHOD("VexelEngine.Event::get_current"));
    // Outside Repaint nothing further happens, so a null style goes unnoticed there and throws
    // only when the box is drawn.
    if (VexelEngine_Event_get_type_Wrapper(current, QORV_METHOD("VexelEngine.Event::get_type")) ==
        VexelEngine_EventType_Repaint)
        VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32(
            qorv::codegen::NullCheck(style), position, content, id,
            QORV_METHOD("VexelEngine.GUIStyle::Draw(VexelEngine.Rect,VexelEngine.GUIContent,System.Int32)"));
}

extern "C" bool VexelEngine_GUI_Button_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
    Rectf position, VexelEngine_GUIContent_t* content, VexelEngine_GUIStyle_t* style,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Button_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    // The press is tracked entirely by the internal call, and its answer is returned as it is;
    // compare DoRepeatButton, which follows the mouse itself.
    return VexelEngine_GUI_INTERNAL_CALL_DoButton_Wrapper(
        &position, content, qorv::codegen::NullCheck(style)->m_Ptr,
        QORV_METHOD("VexelEngine.GUI::INTERNAL_CALL_DoButton"));
}

extern "C" bool VexelEngine_GUI_Button_VexelEngine_Rect_String(Rectf position, QorvString* text,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Button_VexelEngine_Rect_String);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    VexelEngine_GUIStyle_t* style = VexelEngine_GUISkin_get_button(
        CurrentSkin(QORV_CLASS("VexelEngine.GUI")), QORV_METHOD("VexelEngine.GUISkin::get_button"));
    // The shared temporary content is enough here, since the button has finished with it by the
    // time this returns.
    return VexelEngine_GUI_Button_VexelEngine_Rect_VexelEngine_GUIContent_VexelEngine_GUIStyle(
        position,
        VexelEngine_GUIContent_Temp_String(text, QORV_METHOD("VexelEngine.GUIContent::Temp(System.String)")),
        style, nullptr);
}

extern "C" bool VexelEngine_GUI_Toggle(Rectf position, bool value, VexelEngine_GUIContent_t* content,
                                       VexelEngine_GUIStyle_t* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Toggle);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    const int32_t hint = VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_ToggleHint;
    // The ID is made from hint, focus type and rectangle, and is passed on so that the internal
    // call can track this toggle.
    const int32_t id = VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_VexelEngine_Rect(
        hint, VexelEngine_FocusType_Passive, position,
        QORV_METHOD(
            "VexelEngine.GUIUtility::GetControlID(System.Int32,VexelEngine.FocusType,VexelEngine.Rect)"));
    // `value` is the state before this event and the return is the state after it. Nothing is
    // stored here, so the caller must keep the result and pass it in next time.
    return VexelEngine_GUI_INTERNAL_CALL_DoToggle_Wrapper(
        &position, id, value, content, qorv::codegen::NullCheck(style)->m_Ptr,
        QORV_METHOD("VexelEngine.GUI::INTERNAL_CALL_DoToggle"));
}

// Gives true again and again while the mouse button is held over the control. A press makes it hot
// and gives false, each Repaint while it is hot and under the mouse gives true, and the release
// gives a final true if the mouse is still inside. Sliding off pauses the repeats without giving
// up the capture, so sliding back resumes them.
extern "C" bool VexelEngine_GUI_DoRepeatButton(Rectf position, VexelEngine_GUIContent_t* content,
                                               VexelEngine_GUIStyle_t* style, int32_t focusType,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_DoRepeatButton);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    const int32_t hint = VexelEngine_GUI_Statics(QORV_CLASS("VexelEngine.GUI"))->s_RepeatButtonHint;
    // The ID is taken before the event is looked at, so this control uses up one ID in every event
    // and later controls keep theirs.
    const int32_t id = VexelEngine_GUIUtility_GetControlID_Int32_VexelEngine_FocusType_VexelEngine_Rect(
        hint, focusType, position,
        QORV_METHOD(
            "VexelEngine.GUIUtility::GetControlID(System.Int32,VexelEngine.FocusType,VexelEngine.Rect)"));
    VexelEngine_Event_t* current = CurrentEvent(QORV_METHOD("VexelEngine.Event::get_current"));
    const QorvMethod* getHot = QORV_METHOD("VexelEngine.GUIUtility::get_hotControl");
    const QorvMethod* setHot = QORV_METHOD("VexelEngine.GUIUtility::set_hotControl");
    const QorvMethod* use = QORV_METHOD("VexelEngine.Event::Use");
    // The position is read once, before the switch, so every case tests the same point, also after
    // Use has been called on the event.
    const Vector2f mouse =
        VexelEngine_Event_get_mousePosition(current, QORV_METHOD("VexelEngine.Event::get_mousePosition"));
    // The type is asked for this control and not read from the event directly, so the answer can
    // depend on which control is hot.
    switch (VexelEngine_Event_GetTypeForControl_Wrapper(current, id,
                                                        QORV_METHOD("VexelEngine.Event::GetTypeForControl")))
    {
    case VexelEngine_EventType_MouseDown:
        if (Contains(position, mouse))
        {
            // Becoming hot ties the following mouse events to this control, and using the event
            // keeps controls under or after it from reacting to the same press.
            VexelEngine_GUIUtility_set_hotControl(id, setHot);
            VexelEngine_Event_Use(current, use);
        }
        // The press itself does not count as a repeat; the first true comes with the next Repaint.
        // A press outside the rectangle ends here too, with nothing changed.
        return false;
    case VexelEngine_EventType_MouseUp:
        // A release that began on another control is left alone: neither the hot control nor the
        // event is touched, so the owner can still handle it.
        if (VexelEngine_GUIUtility_get_hotControl(getHot) != id)
            return false;
        // The capture is given up even when the mouse has left the rectangle. Otherwise the
        // control would stay hot after the release and go on repeating whenever the mouse passed
        // over it.
        VexelEngine_GUIUtility_set_hotControl(0, setHot);
        VexelEngine_Event_Use(current, use);
        return Contains(position, mouse);
    case VexelEngine_EventType_Repaint:
        VexelEngine_GUIStyle_Draw_VexelEngine_Rect_VexelEngine_GUIContent_Int32(
            qorv::codegen::NullCheck(style), position, content, id,
            QORV_METHOD("VexelEngine.GUIStyle::Draw(VexelEngine.Rect,VexelEngine.GUIContent,System.Int32)"));
        // Both conditions are needed: hot without the mouse inside is a press that has slid off,
        // and the mouse inside without hot is mere hovering. For a rectangle at (10, 10) of 100 by
        // 20, a held press at (15, 15) gives true, and at (115, 15) false.
        return id == VexelEngine_GUIUtility_get_hotControl(getHot) && Contains(position, mouse);
    default:
        return false;
    }
}

extern "C" bool VexelEngine_GUI_RepeatButton(Rectf position, VexelEngine_GUIContent_t* content,
                                             VexelEngine_GUIStyle_t* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_RepeatButton);
    // The focus type is the only thing fixed here; the check for a running pass is left to
    // DoRepeatButton.
    return VexelEngine_GUI_DoRepeatButton(position, content, style, VexelEngine_FocusType_Native,
                                          QORV_METHOD("VexelEngine.GUI::DoRepeatButton"));
}

// --- GUI: windows -------------------------------------------------------------------------------

extern "C" Rectf VexelEngine_GUI_DoWindow(int32_t id, Rectf clientRect,
                                          VexelEngine_GUI_WindowFunction_t* func,
                                          VexelEngine_GUIContent_t* title, VexelEngine_GUIStyle_t* style,
                                          VexelEngine_GUISkin_t* skin, bool forceRectOnLayout,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_DoWindow);
    // The internal call writes the window's rectangle here, so callers must use the returned
    // value, which may differ from clientRect, for example after the window was dragged.
    Rectf result(0.0f, 0.0f, 0.0f, 0.0f);
    VexelEngine_GUI_INTERNAL_CALL_DoWindow_Wrapper(id, &clientRect, func, title, style, skin,
                                                   forceRectOnLayout, &result,
                                                   QORV_METHOD("VexelEngine.GUI::INTERNAL_CALL_DoWindow"));
    return result;
}

extern "C" Rectf
VexelEngine_GUI_Window_Int32_VexelEngine_Rect_VexelEngine_GUI_WindowFunction_VexelEngine_GUIContent_VexelEngine_GUIStyle(
    int32_t id, Rectf clientRect, VexelEngine_GUI_WindowFunction_t* func, VexelEngine_GUIContent_t* content,
    VexelEngine_GUIStyle_t* style, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUI_Window_Int32_VexelEngine_Rect_VexelEngine_GUI_WindowFunction_VexelEngine_GUIContent_VexelEngine_GUIStyle);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    // The skin goes along with the window because its function runs later, through
    // CallWindowDelegate, when another skin may be current. The `true` asks for the given
    // rectangle to be forced on the window's layout.
    return VexelEngine_GUI_DoWindow(id, clientRect, func, content, style,
                                    CurrentSkin(QORV_CLASS("VexelEngine.GUI")), true,
                                    QORV_METHOD("VexelEngine.GUI::DoWindow"));
}

extern "C" Rectf VexelEngine_GUI_Window_Int32_VexelEngine_Rect_VexelEngine_GUI_WindowFunction_String(
    int32_t id, Rectf clientRect, VexelEngine_GUI_WindowFunction_t* func, QorvString* text,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_Window_Int32_VexelEngine_Rect_VexelEngine_GUI_WindowFunction_String);
    VexelEngine_GUIUtility_CheckOnGUI(QORV_METHOD("VexelEngine.GUIUtility::CheckOnGUI"));
    // The skin is read once and serves twice: for the window style and as the skin that the
    // window's contents are drawn with.
    VexelEngine_GUISkin_t* skin = CurrentSkin(QORV_CLASS("VexelEngine.GUI"));
    return VexelEngine_GUI_DoWindow(
        id, clientRect, func,
        VexelEngine_GUIContent_Temp_String(text, QORV_METHOD("VexelEngine.GUIContent::Temp(System.String)")),
        VexelEngine_GUISkin_get_window(skin, QORV_METHOD("VexelEngine.GUISkin::get_window")), skin, true,
        QORV_METHOD("VexelEngine.GUI::DoWindow"));
}

// Runs the function under the window's skin with the window's own layout cache; in the Layout event
// a forced rectangle fixes the window's layout size. An exception of the function goes on, and the
// skin is then not restored.
extern "C" void VexelEngine_GUI_CallWindowDelegate(VexelEngine_GUI_WindowFunction_t* func, int32_t id,
                                                   VexelEngine_GUISkin_t* _skin, int32_t forceRect,
                                                   float width, float height, VexelEngine_GUIStyle_t* style,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_CallWindowDelegate);
    // Selecting with `true` picks a window's cache and not a behaviour's. It stays selected when
    // this method returns; EndGUI goes back to the owner's.
    VexelEngine_GUILayoutUtility_SelectCache(id, true,
                                             QORV_METHOD("VexelEngine.GUILayoutUtility::SelectCache"));
    // The skin is saved before anything below can change it, for the restore at the end. get_skin
    // also makes the check for a running pass.
    VexelEngine_GUISkin_t* remembered = VexelEngine_GUI_get_skin(QORV_METHOD("VexelEngine.GUI::get_skin"));
    // The answer is kept in a flag because the window function may use the event and so change its
    // type. BeginWindow and the Layout call below must agree on whether this was a Layout event.
    const bool layout = VexelEngine_Event_get_type_Wrapper(
                            CurrentEvent(QORV_METHOD("VexelEngine.Event::get_current")),
                            QORV_METHOD("VexelEngine.Event::get_type")) == VexelEngine_EventType_Layout;
    const QorvMethod* beginWindow = QORV_METHOD("VexelEngine.GUILayoutUtility::BeginWindow");
    if (layout)
    {
        // Without a forced rectangle the options stay null, `width` and `height` are ignored, and
        // the contents decide the size.
        QorvArray* options = nullptr;
        if (forceRect != 0)
        {
            // The two options pin both dimensions: a forced 200 by 100 window gets a width of 200
            // and a height of 100 whatever its contents ask for.
            options = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GUILayoutParam"), 2);
            qorv::codegen::ArrayElement<VexelEngine_GUILayoutParam_t*>(options, 0) =
                VexelEngine_GUIAutoLayout_Width(width, QORV_METHOD("VexelEngine.GUIAutoLayout::Width"));
            qorv::codegen::ArrayElement<VexelEngine_GUILayoutParam_t*>(options, 1) =
                VexelEngine_GUIAutoLayout_Height(height, QORV_METHOD("VexelEngine.GUIAutoLayout::Height"));
        }
        VexelEngine_GUILayoutUtility_BeginWindow(id, style, options, beginWindow);
    }
    else
        VexelEngine_GUILayoutUtility_BeginWindow(
            id, VexelEngine_GUIStyle_get_none(QORV_METHOD("VexelEngine.GUIStyle::get_none")), nullptr,
            beginWindow);
    // Set after BeginWindow and before the function, so that controls in the window find this skin
    // through CurrentSkin. A null skin gives the default one.
    VexelEngine_GUI_set_skin(_skin, QORV_METHOD("VexelEngine.GUI::set_skin"));
    // A null function throws only at this point, when the cache and the skin have already been
    // switched.
    VexelEngine_GUI_WindowFunction_Invoke(qorv::codegen::NullCheck(func), id,
                                          QORV_METHOD("VexelEngine.GUI/WindowFunction::Invoke"));
    // This has to follow the function, whose controls add the entries that are laid out. Run
    // earlier, it would work on an empty window.
    if (layout)
        VexelEngine_GUILayoutUtility_Layout(QORV_METHOD("VexelEngine.GUILayoutUtility::Layout"));
    VexelEngine_GUI_set_skin(remembered, QORV_METHOD("VexelEngine.GUI::set_skin"));
}

extern "C" void VexelEngine_GUI_DragWindow(Rectf position, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUI_DragWindow);
    // `position` is the part of the window that can be grabbed, passed by address of the local
    // copy. No check for a running pass is made here.
    VexelEngine_GUI_INTERNAL_CALL_DragWindow_Wrapper(
        &position, QORV_METHOD("VexelEngine.GUI::INTERNAL_CALL_DragWindow"));
}
