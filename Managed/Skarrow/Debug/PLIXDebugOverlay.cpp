// Skarrow.PLIXDebugOverlay (PLIXDebugOverlay.decl): the logged lines, the overlay object and its GUI
// pass. Making the overlay runs no game code but its own (it has no awake or enable step); the GUI
// pass draws labels only, which run no game code either.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PLIXDebugOverlay.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UICamera.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GUI.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "mscorlib/Object.h"
#include "Skarrow/PLIXDebugOverlay.usages.h"

namespace PLIXDebugOverlayBodies
{
using Overlay = Skarrow_PLIXDebugOverlay_t;
using LineList = System_Collections_Generic_List_1_String_t;
using LineListOps = qorv::corlib::ListOps<LineList, QorvString*>;

// PLIXDebugOverlay.MaxLines.
constexpr int32_t kMaxLines = 21;

// Hidden in the hierarchy (the object's hide flag 1).
constexpr int32_t kOverlayHideFlags = 1;

// A null string reads as an empty view, so PathOf, LogValues and the GUI pass can append or draw
// the result without a check. The view owns nothing and stays valid only as long as the string it
// was taken from.
std::u16string_view View(QorvString* text)
{
    return text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text);
}

QorvString* NewText(std::u16string_view text)
{
    // The length goes along with the pointer, because a view need not end in a terminating zero.
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// The object's hierarchy path without the "(Clone)" marks of instantiated prefabs.
std::u16string PathOf(VexelEngine_GameObject_t* go)
{
    // The path is copied into a string of its own, since the marks are cut out in place below.
    std::u16string path(View(Skarrow_PLIXTools_GetHierarchyPath(go, nullptr)));
    constexpr std::u16string_view kClone = u"(Clone)";
    // The search resumes at the place of the cut, not behind it, so marks in a row all go:
    // "Box(Clone)(Clone)" is cut at 3, found again at 3, and ends as "Box".
    for (size_t at = path.find(kClone); at != std::u16string::npos; at = path.find(kClone, at))
        path.erase(at, kClone.size());
    return path;
}

const char16_t* SchemeName(int32_t scheme)
{
    // The name is a static literal, so the caller has nothing to free; a scheme outside 0 to 2
    // still gives a printable word.
    switch (scheme)
    {
    case 0: return u"Mouse";
    case 1: return u"Touch";
    case 2: return u"Controller";
    default: return u"Unknown";
    }
}

// A label with its black shadow one pixel below and right of the white text; the rectangle ends
// 17 pixels lower than it started.
void ShadowedLabel(Rectf& rect, std::u16string_view text)
{
    QorvString* managed = NewText(text);
    // Black must be drawn first, as the white text is meant to lie over its shadow. The GUI colour
    // is left white afterwards.
    VexelEngine_GUI_set_color(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    VexelEngine_GUI_Label_VexelEngine_Rect_String(rect, managed, nullptr);
    rect.y -= 1.0f;
    rect.x -= 1.0f;
    VexelEngine_GUI_set_color(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), nullptr);
    VexelEngine_GUI_Label_VexelEngine_Rect_String(rect, managed, nullptr);
    // With a rectangle at (5, 5) the shadow is drawn at (5, 5) and the text at (4, 4); adding 18
    // and 1 then leaves (5, 22) for the next label. The rectangle is passed by reference so that
    // successive calls stack their lines.
    rect.y += 18.0f;
    rect.x += 1.0f;
}
} // namespace PLIXDebugOverlayBodies

extern "C" void Skarrow_PLIXDebugOverlay_cctor(const QorvMethod* method)
{
    // AddLine, ClearLines and OnGUI read this list without a null check, so it has to exist before
    // any of them runs. It belongs to the class, not to an overlay object, and therefore outlasts
    // each overlay.
    QORV_METHOD_PROLOGUE(Skarrow_PLIXDebugOverlay_cctor);
    Skarrow_PLIXDebugOverlay_Statics(QORV_CLASS("Skarrow.PLIXDebugOverlay"))->mLines =
        PLIXDebugOverlayBodies::LineListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
}

extern "C" void Skarrow_PLIXDebugOverlay_ctor(PLIXDebugOverlayBodies::Overlay* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" bool Skarrow_PLIXDebugOverlay_get_raycastDebug(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXDebugOverlay_get_raycastDebug);
    return Skarrow_PLIXDebugOverlay_Statics(QORV_CLASS("Skarrow.PLIXDebugOverlay"))->mRayDebug;
}

extern "C" void Skarrow_PLIXDebugOverlay_set_raycastDebug(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXDebugOverlay_set_raycastDebug);
    Skarrow_PLIXDebugOverlay_Statics(QORV_CLASS("Skarrow.PLIXDebugOverlay"))->mRayDebug = value;
    // Switching the flag on while the game plays makes the overlay at once; outside play only the
    // flag is stored. Switching it off destroys nothing: OnGUI merely leaves out the input lines
    // and goes on drawing the logged ones.
    if (value && VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        Skarrow_PLIXDebugOverlay_EnsureInstance(nullptr);
}

// Keeps one overlay at a time: a living one ends the call early, otherwise a new object with the
// component is built and stored in the shared field. Callers may therefore call this as often as
// they like.
extern "C" void Skarrow_PLIXDebugOverlay_EnsureInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXDebugOverlay_EnsureInstance);
    QorvClass* overlayClass = QORV_CLASS("Skarrow.PLIXDebugOverlay");
    if (SkarrowUI::Alive(Skarrow_PLIXDebugOverlay_Statics(overlayClass)->mInstance))
        return;
    auto* go = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(go, QORV_STRING("_PLIX Debug"), nullptr);
    auto* overlay = reinterpret_cast<PLIXDebugOverlayBodies::Overlay*>(
        VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(overlayClass), nullptr));
    Skarrow_PLIXDebugOverlay_Statics(overlayClass)->mInstance = overlay;
    VexelEngine_Object_set_hideFlags_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go),
                                             PLIXDebugOverlayBodies::kOverlayHideFlags, nullptr);
    VexelEngine_Object_DontDestroyOnLoad_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr);
}

extern "C" void Skarrow_PLIXDebugOverlay_AddLine(QorvString* text, const QorvMethod* method)
{
    // Lines logged outside play are dropped, not kept for later.
    QORV_METHOD_PROLOGUE(Skarrow_PLIXDebugOverlay_AddLine);
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return;
    PLIXDebugOverlayBodies::LineList* lines =
        Skarrow_PLIXDebugOverlay_Statics(QORV_CLASS("Skarrow.PLIXDebugOverlay"))->mLines;
    // The oldest lines go so that at most MaxLines remain with the new one.
    int32_t drop = lines->_size - (PLIXDebugOverlayBodies::kMaxLines - 1);
    // With 21 lines stored, drop is 1: entries 1 to 20 move to 0 to 19, slot 20 is cleared, and
    // the new line makes 21 again. With 20 or fewer, drop is not positive and nothing moves.
    if (drop > 0)
    {
        for (int32_t i = 0; i + drop < lines->_size; ++i)
            qorv::codegen::ArrayElement<QorvString*>(lines->_items, i) =
                qorv::codegen::ArrayElement<QorvString*>(lines->_items, i + drop);
        // The slots past the kept lines still refer to strings that were moved down, so they are
        // cleared. This loop needs the old size, which is why the size shrinks only after it.
        for (int32_t i = lines->_size - drop; i < lines->_size; ++i)
            qorv::codegen::ArrayElement<QorvString*>(lines->_items, i) = nullptr;
        lines->_size -= drop;
        // List enumerators compare this version to notice a change, so editing the fields by hand
        // has to raise it as the list's own methods do.
        ++lines->_version;
    }
    // A null text is replaced here, so the stored lines hold no null entry.
    PLIXDebugOverlayBodies::LineListOps::Add(lines, text != nullptr ? text : QORV_STRING(""));
    Skarrow_PLIXDebugOverlay_EnsureInstance(nullptr);
}

extern "C" void Skarrow_PLIXDebugOverlay_LogValues(QorvArray* objs, const QorvMethod*)
{
    // Joins the values with commas: the number 5 followed by a null gives "5, null". A null array
    // skips the loop but still logs a line, and a ToString that returns null adds nothing.
    // ToString is a virtual call, so it can run code of the logged type.
    std::u16string text;
    for (int32_t i = 0; objs != nullptr && i < qorv::codegen::ArrayLength(objs); ++i)
    {
        if (i > 0)
            text += u", ";
        QorvObject* value = qorv::codegen::ArrayElement<QorvObject*>(objs, i);
        if (value == nullptr)
            text += u"null";
        else
            text += PLIXDebugOverlayBodies::View(
                qorv::codegen::CallVirtual<QorvString*>(value, System_Object_ToString_Slot));
    }
    Skarrow_PLIXDebugOverlay_AddLine(PLIXDebugOverlayBodies::NewText(text), nullptr);
}

extern "C" void Skarrow_PLIXDebugOverlay_ClearLines(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXDebugOverlay_ClearLines);
    PLIXDebugOverlayBodies::LineList* lines =
        Skarrow_PLIXDebugOverlay_Statics(QORV_CLASS("Skarrow.PLIXDebugOverlay"))->mLines;
    // The entries are cleared so that the kept backing array no longer holds on to the strings.
    // The overlay object stays and simply has no logged lines left to draw.
    for (int32_t i = 0; i < lines->_size; ++i)
        qorv::codegen::ArrayElement<QorvString*>(lines->_items, i) = nullptr;
    lines->_size = 0;
    ++lines->_version;
}

extern "C" void Skarrow_PLIXDebugOverlay_DrawBoundsOutline(AABB b, const QorvMethod*)
{
    // Only a flat rectangle at the centre's depth is drawn; the extent along z is not used. A
    // centre of (2, 1, 0) with extents (1, 0.5, 3) gives corners from (1, 0.5, 0) to (3, 1.5, 0).
    const Vector3f c = VexelEngine_Bounds_get_center(&b, nullptr);
    const Vector3f e = VexelEngine_Bounds_get_extents(&b, nullptr);
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    const Vector3f bottomLeft(c.x - e.x, c.y - e.y, c.z);
    const Vector3f bottomRight(c.x + e.x, c.y - e.y, c.z);
    const Vector3f topLeft(c.x - e.x, c.y + e.y, c.z);
    const Vector3f topRight(c.x + e.x, c.y + e.y, c.z);
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color(bottomLeft, bottomRight, red, nullptr);
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color(bottomLeft, topLeft, red, nullptr);
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color(bottomRight, topRight, red, nullptr);
    VexelEngine_Debug_DrawLine_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Color(topLeft, topRight, red, nullptr);
}

extern "C" void Skarrow_PLIXDebugOverlay_OnGUI(PLIXDebugOverlayBodies::Overlay* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXDebugOverlay_OnGUI);
    qorv::codegen::NullCheck(self);
    Skarrow_PLIXDebugOverlay_StaticFields* statics = Skarrow_PLIXDebugOverlay_Statics(QORV_CLASS("Skarrow.PLIXDebugOverlay"));
    // Each label moves this rectangle down by 17. The five input lines start at 5, 22, 39, 56 and
    // 73, so the logged lines begin at 90 with the flag on and at 5 with it off.
    Rectf rect(5.0f, 5.0f, 1000.0f, 18.0f);
    if (statics->mRayDebug)
    {
        std::u16string line(u"Scheme: ");
        line += PLIXDebugOverlayBodies::SchemeName(Skarrow_UICamera_get_currentScheme(nullptr));
        PLIXDebugOverlayBodies::ShadowedLabel(rect, line);
        PLIXDebugOverlayBodies::ShadowedLabel(
            rect, u"Hover: " + PLIXDebugOverlayBodies::PathOf(Skarrow_UICamera_get_hoveredObject(nullptr)));
        PLIXDebugOverlayBodies::ShadowedLabel(
            rect, u"Selection: " + PLIXDebugOverlayBodies::PathOf(Skarrow_UICamera_get_selectedObject(nullptr)));
        PLIXDebugOverlayBodies::ShadowedLabel(
            rect,
            u"Controller: " + PLIXDebugOverlayBodies::PathOf(Skarrow_UICamera_get_controllerNavigationObject(nullptr)));
        std::u16string sources(u"Active events: ");
        // The decimal digits and sign are plain ASCII, so each char widens to UTF-16 unchanged.
        for (char c : std::to_string(Skarrow_UICamera_CountInputSources(nullptr)))
            sources += char16_t(c);
        if (Skarrow_UICamera_get_disableController(nullptr))
            sources += u" (controller off)";
        if (Skarrow_UICamera_get_inputHasFocus(nullptr))
            sources += u" (input focus)";
        PLIXDebugOverlayBodies::ShadowedLabel(rect, sources);
    }
    PLIXDebugOverlayBodies::LineList* lines = statics->mLines;
    // The count is fixed before drawing and the live size is tested as well: lines added meanwhile
    // wait for the next pass, and a list that shrinks ends the loop early instead of being read
    // past its end.
    const int32_t count = lines->_size;
    for (int32_t i = 0; i < count && i < lines->_size; ++i)
        PLIXDebugOverlayBodies::ShadowedLabel(rect, PLIXDebugOverlayBodies::View(PLIXDebugOverlayBodies::LineListOps::Get(lines, i)));
}
