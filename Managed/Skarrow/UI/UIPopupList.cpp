// Skarrow.UIPopupList (UIPopupList.decl): items and value, the change callbacks with the legacy
// receiver, opening (the list object with its background, labels and highlight, placed below or
// above the widget and animated in), choosing by touch and keys, and closing with its fade.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Localization.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/TimeUtil.h"
#include "Skarrow/TweenColor.h"
#include "Skarrow/TweenPosition.h"
#include "Skarrow/TweenScale.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIDragObject.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UIFont.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPlaySound.h"
#include "Skarrow/SoundTrigger.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/BoxCollider.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/UIPopupList.usages.h"

namespace SkarrowPopupList
{
using Popup = Skarrow_UIPopupList_t;
using Statics = Skarrow_UIPopupList_StaticFields;
using GO = VexelEngine_GameObject_t;
using StringList = System_Collections_Generic_List_1_String_t;
using ObjectList = System_Collections_Generic_List_1_Object_t;
using LabelList = System_Collections_Generic_List_1_Skarrow_UILabel_t;
using StringOps = qorv::corlib::ListOps<StringList, QorvString*>;
using ObjectOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;
using LabelOps = qorv::corlib::ListOps<LabelList, Skarrow_UILabel_t*>;
using SkarrowUI::Alive;

// kAnimation is the length in seconds of the opening tweens, the closing fade and the delayed
// destroy in CloseSelf, so the list object goes when its fade ends. kInstantFade is how long
// get_isOpen still reports true after an unanimated close. kHighlightMove times the highlight's
// slide between labels.
constexpr float kAnimation = 0.15f, kInstantFade = 0.1f, kHighlightMove = 0.1f;
// kEaseInOut is the value Ease writes into a tween's method_, while kUp and kDown are the key
// codes OnNavigate compares against.
constexpr int32_t kEaseInOut = 2, kUp = 273, kDown = 274;

// A null string gives an empty view, so callers that test empty() treat null and a zero-length
// string alike.
std::u16string_view View(QorvString* s)
{
    return s == nullptr ? std::u16string_view() : qorv::codegen::StringView(s);
}
// Compares by content, but null matches nothing, not even another null. That is why IndexOf
// returns -1 for a popup whose mValue is null, and get_data then returns null.
bool SameText(QorvString* a, QorvString* b)
{
    return a != nullptr && b != nullptr && View(a) == View(b);
}
// An unchecked cast, for passing sprites and labels to the UIWidget calls. The caller must hand in
// an object whose type derives from UIWidget.
Skarrow_UIWidget_t* W(void* w)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(w);
}
// Also an unchecked cast: the argument must be a Behaviour. A 3D Collider is not one, which is why
// get_isColliderEnabled reads that type through its own getter.
bool Enabled(void* b)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(b), nullptr);
}
// Linear search by content that returns the first match, so with duplicate texts the lower index
// wins. A null list or a text that isn't found gives -1.
int32_t IndexOf(StringList* list, QorvString* text)
{
    for (int32_t i = 0; list != nullptr && i < StringOps::Count(list); ++i)
        if (SameText(StringOps::Get(list, i), text))
            return i;
    return -1;
}
// Removes one element in place by shifting the tail down. The index must lie in 0 to _size - 1,
// which is not checked here; the callers compare with Count first. With {a, b, c} and index 1, c
// moves into slot 1, slot 2 is cleared and _size becomes 2.
template <class Ops, class List> void RemoveAt(List* list, int32_t index)
{
    using Item = decltype(Ops::Get(list, 0));
    for (int32_t k = index; k + 1 < list->_size; ++k)
        qorv::codegen::ArrayElement<Item>(list->_items, k) =
            qorv::codegen::ArrayElement<Item>(list->_items, k + 1);
    // The freed slot is emptied so that the backing array does not keep the removed object
    // reachable for the garbage collector.
    qorv::codegen::ArrayElement<Item>(list->_items, --list->_size) = Item{};
    // Managed enumerators compare the version to notice that the list changed under them, so a
    // removal has to bump it just as the managed method would.
    ++list->_version;
}
Vector3f LocalPosition(void* component)
{
    return VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(component), nullptr);
}
void SetLocalPosition(void* component, Vector3f p)
{
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(component), p, nullptr);
}
// Gives a tween its easing curve right after it was begun. Null is accepted, so the result of a
// Begin call can be passed straight in.
void Ease(void* tween)
{
    if (tween != nullptr)
        reinterpret_cast<Skarrow_UITweener_t*>(tween)->method_ = kEaseInOut;
}
// Fades a widget from transparent to the colour it has at the time of the call. That colour is
// read as the end of the tween, so the final colour must be set before calling this.
void FadeIn(Skarrow_UIWidget_t* w)
{
    const ColorRGBAf c = Skarrow_UIWidget_get_color(w, nullptr);
    ColorRGBAf clear = c;
    clear.a = 0.0f;
    Skarrow_UIWidget_set_color(w, clear, nullptr);
    Ease(Skarrow_TweenColor_Begin(SkarrowUI::GameObjectOf(w), kAnimation, c, nullptr));
}
} // namespace SkarrowPopupList

// Sets up the state shared by all popups: current is the popup that owns the open list or is
// running its callbacks, sOpenList is the list object, and sFadeEnd is the unscaled time until
// which a closed list still counts as open. One set of statics means one open list at a time.
extern "C" void Skarrow_UIPopupList_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_cctor);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    s->current = nullptr;
    s->sOpenList = nullptr;
    s->sFadeEnd = 0.0f;
}

// Fills in the defaults and creates the four lists, so the item methods and Show have lists to
// work on. items and itemData are parallel: the data of item i sits at index i.
extern "C" void Skarrow_UIPopupList_ctor(Skarrow_UIPopupList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_ctor);
    qorv::codegen::NullCheck(self);
    self->fontSize = 16;
    self->position = Skarrow_UIPopupList_Position_Auto;
    self->alignment = Skarrow_PLIXText_TextAlign_Left;
    self->items =
        SkarrowPopupList::StringOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    self->itemData =
        SkarrowPopupList::ObjectOps::New(QORV_CLASS("System.Collections.Generic.List<System.Object>"));
    self->padding = Vector2f(4, 4);
    self->textColor = ColorRGBAf(1, 1, 1, 1);
    self->backgroundColor = ColorRGBAf(1, 1, 1, 1);
    self->highlightColor = ColorRGBAf(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    self->isAnimated = true;
    self->onChange = qorv::corlib::
        ListOps<System_Collections_Generic_List_1_Skarrow_EventDelegate_t, Skarrow_EventDelegate_t*>::New(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    self->mLabels =
        SkarrowPopupList::LabelOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UILabel>"));
    // The message name for the legacy receiver. TriggerCallbacks sends it when onChange has
    // nothing valid to run, and OnEnable clears it once onChange does.
    self->functionName = QORV_STRING("OnSelectionChange");
}

// Takes no popup, as it answers for whichever list is open. After a close at time 10.0 with
// animation, sFadeEnd is 10.15 and this keeps returning true until then.
extern "C" bool Skarrow_UIPopupList_get_isOpen(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_get_isOpen);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    // Closing clears current, so the fade alone keeps a closing list open for its last moments.
    return (s->current != nullptr && SkarrowPopupList::Alive(s->sOpenList)) ||
           s->sFadeEnd > Skarrow_TimeUtil_get_UnscaledTime(nullptr);
}

extern "C" QorvString* Skarrow_UIPopupList_get_value(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mValue;
}

// Stores the value and notifies without comparing it to the old one, so setting the same text
// again runs the callbacks again. Null clears the selection silently. The field is written first
// because the callbacks read mValue.
extern "C" void Skarrow_UIPopupList_set_value(Skarrow_UIPopupList_t* self, QorvString* value,
                                              const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mValue = value;
    if (value != nullptr)
        Skarrow_UIPopupList_TriggerCallbacks(self, nullptr);
}

// Finds the data through the position of the current value in items, so with duplicate texts the
// first one's data is returned. A value that is not among the items, or an itemData list shorter
// than items, gives null.
extern "C" QorvObject* Skarrow_UIPopupList_get_data(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    const int32_t i = SkarrowPopupList::IndexOf(qorv::codegen::NullCheck(self)->items, self->mValue);
    if (i < 0 || self->itemData == nullptr || i >= SkarrowPopupList::ObjectOps::Count(self->itemData))
        return nullptr;
    return SkarrowPopupList::ObjectOps::Get(self->itemData, i);
}

// A 3D collider decides the answer whenever one exists, even a disabled one; the 2D collider is
// consulted only without it. An object with neither reports false.
extern "C" bool Skarrow_UIPopupList_get_isColliderEnabled(Skarrow_UIPopupList_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_get_isColliderEnabled);
    auto* c = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, QORV_CLASS("VexelEngine.Collider"));
    if (SkarrowPopupList::Alive(c))
        return VexelEngine_Collider_get_enabled_Wrapper(c, nullptr);
    auto* c2 = SkarrowUI::ComponentOf<VexelEngine_Collider2D_t>(self, QORV_CLASS("VexelEngine.Collider2D"));
    return SkarrowPopupList::Alive(c2) && SkarrowPopupList::Enabled(c2);
}

// One live font of either kind is enough. Show refuses to open without it, since the labels would
// have nothing to draw with.
extern "C" bool Skarrow_UIPopupList_get_isValid(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    return SkarrowPopupList::Alive(qorv::codegen::NullCheck(self)->bitmapFont) ||
           SkarrowPopupList::Alive(self->trueTypeFont);
}

// The size the font is rendered at: fontSize for a TrueType font or with no font at all, otherwise
// the bitmap font's own default size. It is meant to be multiplied by get_activeFontScale to get
// the line height.
extern "C" int32_t Skarrow_UIPopupList_get_activeFontSize(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    if (SkarrowPopupList::Alive(qorv::codegen::NullCheck(self)->trueTypeFont) ||
        !SkarrowPopupList::Alive(self->bitmapFont))
        return self->fontSize;
    return Skarrow_UIFont_get_defaultSize(self->bitmapFont, nullptr);
}

// Scales a bitmap font from its default size to fontSize. With a default size of 32 and fontSize
// 16 the scale is 0.5, and 32 * 0.5 gives back a 16 unit line. A TrueType font is rendered at
// fontSize already, so it uses 1.
extern "C" float Skarrow_UIPopupList_get_activeFontScale(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    if (SkarrowPopupList::Alive(qorv::codegen::NullCheck(self)->trueTypeFont) ||
        !SkarrowPopupList::Alive(self->bitmapFont))
        return 1.0f;
    const int32_t d = Skarrow_UIFont_get_defaultSize(self->bitmapFont, nullptr);
    // A default size of zero or less would break the division, so it falls back to no scaling.
    return d > 0 ? float(self->fontSize) / float(d) : 1.0f;
}

// Empties both lists from the end, so that no removal has to shift other elements. mValue is left
// as it is; the next Show resets it once it is not found among the items.
extern "C" void Skarrow_UIPopupList_Clear(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    while (SkarrowPopupList::StringOps::Count(self->items) > 0)
        SkarrowPopupList::RemoveAt<SkarrowPopupList::StringOps>(
            self->items, SkarrowPopupList::StringOps::Count(self->items) - 1);
    while (SkarrowPopupList::ObjectOps::Count(self->itemData) > 0)
        SkarrowPopupList::RemoveAt<SkarrowPopupList::ObjectOps>(
            self->itemData, SkarrowPopupList::ObjectOps::Count(self->itemData) - 1);
}

// Adds a null placeholder to itemData so that the two lists keep matching indices.
extern "C" void Skarrow_UIPopupList_AddItem_String(Skarrow_UIPopupList_t* self, QorvString* text,
                                                   const QorvMethod*)
{
    SkarrowPopupList::StringOps::Add(qorv::codegen::NullCheck(self)->items, text);
    SkarrowPopupList::ObjectOps::Add(self->itemData, nullptr);
}

extern "C" void Skarrow_UIPopupList_AddItem_String_Object(Skarrow_UIPopupList_t* self, QorvString* text,
                                                          QorvObject* data, const QorvMethod*)
{
    SkarrowPopupList::StringOps::Add(qorv::codegen::NullCheck(self)->items, text);
    SkarrowPopupList::ObjectOps::Add(self->itemData, data);
}

// Removes the first item with this text along with its data at the same index. An unknown or null
// text changes nothing. The data list is checked separately because it may be shorter than items.
extern "C" void Skarrow_UIPopupList_RemoveItem(Skarrow_UIPopupList_t* self, QorvString* text,
                                               const QorvMethod*)
{
    const int32_t i = SkarrowPopupList::IndexOf(qorv::codegen::NullCheck(self)->items, text);
    if (i < 0)
        return;
    SkarrowPopupList::RemoveAt<SkarrowPopupList::StringOps>(self->items, i);
    if (i < SkarrowPopupList::ObjectOps::Count(self->itemData))
        SkarrowPopupList::RemoveAt<SkarrowPopupList::ObjectOps>(self->itemData, i);
}

// Matches by reference, not by content, and stops after the first hit. Passing null therefore
// removes the first item that was added without data.
extern "C" void Skarrow_UIPopupList_RemoveItemByData(Skarrow_UIPopupList_t* self, QorvObject* data,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    for (int32_t i = 0; i < SkarrowPopupList::ObjectOps::Count(self->itemData); ++i)
        if (SkarrowPopupList::ObjectOps::Get(self->itemData, i) == data)
        {
            SkarrowPopupList::RemoveAt<SkarrowPopupList::ObjectOps>(self->itemData, i);
            if (i < SkarrowPopupList::StringOps::Count(self->items))
                SkarrowPopupList::RemoveAt<SkarrowPopupList::StringOps>(self->items, i);
            return;
        }
}

// Tells the listeners about mValue: first the legacy event, then either the onChange list or, when
// that has nothing valid, a message to eventReceiver. While they run, current points to this popup
// so that a callback can ask who is calling.
extern "C" void Skarrow_UIPopupList_TriggerCallbacks(Skarrow_UIPopupList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_TriggerCallbacks);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    // A callback that sets the value again lands here. Its new value is stored by set_value, but
    // the nested notification is dropped, which keeps the callbacks from recursing without end.
    if (qorv::codegen::NullCheck(self)->mExecuting)
        return;
    self->mExecuting = true;
    // Kept and restored afterwards because current also marks the owner of an open list. Without
    // the restore, CloseSelf would no longer recognise that owner.
    SkarrowPopupList::Popup* previous = s->current;
    s->current = self;
    // Script callbacks below may destroy this popup; its fields are read only while it lives.
    if (self->mLegacyEvent != nullptr)
        Skarrow_UIPopupList_LegacyEvent_Invoke(self->mLegacyEvent, self->mValue, nullptr);
    if (SkarrowPopupList::Alive(self))
    {
        if (Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(
                self->onChange, nullptr))
            Skarrow_EventDelegate_Execute_System_Collections_Generic_List_1_Skarrow_EventDelegate(
                self->onChange, nullptr);
        else if (SkarrowPopupList::Alive(self->eventReceiver) &&
                 !SkarrowPopupList::View(self->functionName).empty())
            VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
                self->eventReceiver, self->functionName, reinterpret_cast<QorvObject*>(self->mValue),
                VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
    s->current = previous;
    self->mExecuting = false;
}

// Moves older settings into the fields that the rest of the class uses: font becomes trueTypeFont
// or bitmapFont, and textScale becomes fontSize. The old fields are cleared as they are converted,
// so enabling again does not convert them twice.
extern "C" void Skarrow_UIPopupList_OnEnable(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (Skarrow_EventDelegate_IsValid_System_Collections_Generic_List_1_Skarrow_EventDelegate(self->onChange,
                                                                                              nullptr))
    {
        // Listeners in onChange take over from the legacy receiver, so it is dropped here.
        self->eventReceiver = nullptr;
        self->functionName = nullptr;
    }
    if (SkarrowPopupList::Alive(self->font))
    {
        if (Skarrow_UIFont_get_isDynamic(self->font, nullptr))
        {
            self->trueTypeFont = Skarrow_UIFont_get_dynamicFont(self->font, nullptr);
            self->fontStyle = Skarrow_UIFont_get_dynamicFontStyle(self->font, nullptr);
        }
        else if (!SkarrowPopupList::Alive(self->bitmapFont))
            self->bitmapFont = self->font;
        self->font = nullptr;
    }
    // A relative scale becomes an absolute size: 0.5 with a default size of 32 gives 16. This has
    // to come before the last step, which may clear the bitmapFont whose default size is needed
    // here.
    if (self->textScale != 0.0f)
    {
        self->fontSize =
            SkarrowPopupList::Alive(self->bitmapFont)
                ? int32_t(std::lround(self->textScale *
                                      float(Skarrow_UIFont_get_defaultSize(self->bitmapFont, nullptr))))
                : 16;
        self->textScale = 0.0f;
    }
    // A bitmap font that merely wraps a dynamic font is replaced by the font inside it, so the
    // size and scale getters take their TrueType path.
    if (SkarrowPopupList::Alive(self->bitmapFont) && Skarrow_UIFont_get_isDynamic(self->bitmapFont, nullptr))
    {
        self->trueTypeFont = Skarrow_UIFont_get_dynamicFont(self->bitmapFont, nullptr);
        self->bitmapFont = nullptr;
    }
}

// Brings listeners in line with the starting value. A saved value is sent again through set_value;
// an empty one is replaced by the first item, and with no items nothing is sent.
extern "C" void Skarrow_UIPopupList_Start(Skarrow_UIPopupList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_Start);
    qorv::codegen::NullCheck(self);
    // The label is turned into an ordinary onChange listener before the value is set below, so it
    // already receives the first notification. Clearing textLabel keeps it from being added a
    // second time.
    if (SkarrowPopupList::Alive(self->textLabel))
    {
        auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(
            QORV_CLASS("Skarrow.EventDelegate/Callback"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback),
                                         reinterpret_cast<QorvObject*>(self->textLabel),
                                         QORV_METHOD("Skarrow.UILabel::SetCurrentSelection"));
        Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
            self->onChange, callback, nullptr);
        self->textLabel = nullptr;
    }
    if (SkarrowPopupList::View(self->mValue).empty())
    {
        if (SkarrowPopupList::StringOps::Count(self->items) > 0)
            Skarrow_UIPopupList_set_value(self, SkarrowPopupList::StringOps::Get(self->items, 0), nullptr);
    }
    else
    {
        QorvString* v = self->mValue;
        self->mValue = nullptr;
        Skarrow_UIPopupList_set_value(self, v, nullptr);
    }
}

// The value stays the untranslated item text, so a language change does not alter it. Notifying
// again lets listeners refresh the translated text they show.
extern "C" void Skarrow_UIPopupList_OnLocalize(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->isLocalized)
        Skarrow_UIPopupList_TriggerCallbacks(self, nullptr);
}

namespace SkarrowPopupList
{
// Where the highlight stands over the label: its corner moved out by the sprite's left and top
// borders, in front of it. False without the highlight's sprite data or the label.
bool HighlightTarget(Popup* self, Skarrow_UILabel_t* lbl, Vector3f& target)
{
    // The atlas is checked first because both the sprite lookup and the pixel size below come from
    // it.
    Skarrow_UISpriteData_t* sp =
        Alive(self->atlas) ? Skarrow_UIAtlas_GetSprite(self->atlas, self->highlightSprite, nullptr) : nullptr;
    if (sp == nullptr || !Alive(lbl))
        return false;
    const float px = Skarrow_UIAtlas_get_pixelSize(self->atlas, nullptr);
    const Vector3f lp = LocalPosition(lbl);
    // With a label at (10, -4), a pixel size of 1, a left border of 3 and a top border of 2, the
    // highlight's corner goes to (7, -2). Show adds twice these borders to its size, so it sticks
    // out equally on opposite sides.
    target = Vector3f(lp.x - px * float(sp->borderLeft), lp.y + px * float(sp->borderTop), lp.z + 1.0f);
    return true;
}
} // namespace SkarrowPopupList

// Moves the highlight to a label, at once or by a short tween. It does nothing without a live
// highlight sprite, which is the case while no list is shown.
extern "C" void Skarrow_UIPopupList_Highlight(Skarrow_UIPopupList_t* self, Skarrow_UILabel_t* lbl,
                                              bool instant, const QorvMethod*)
{
    if (!SkarrowPopupList::Alive(qorv::codegen::NullCheck(self)->mHighlight))
        return;
    // Recorded before the target is worked out, because key navigation and OnClick go by this
    // label even when the sprite cannot be placed. A null label is recorded too.
    self->mHighlightedLabel = lbl;
    Vector3f target;
    if (!SkarrowPopupList::HighlightTarget(self, lbl, target))
        return;
    if (instant || !self->isAnimated)
        SkarrowPopupList::SetLocalPosition(self->mHighlight, target);
    else
    {
        // Update keeps the running move aimed at the highlighted label while the tween lasts.
        SkarrowPopupList::Ease(Skarrow_TweenPosition_Begin_VexelEngine_GameObject_Single_VexelEngine_Vector3(
            SkarrowUI::GameObjectOf(self->mHighlight), SkarrowPopupList::kHighlightMove, target, nullptr));
        self->mTweening = true;
    }
}

namespace SkarrowPopupList
{
// Turns a game object from an event into its label. A dead object or one without a live label
// gives null, so callers have a single case to check.
Skarrow_UILabel_t* LabelOf(GO* go, QorvClass* labelClass)
{
    if (!Alive(go))
        return nullptr;
    auto* l = reinterpret_cast<Skarrow_UILabel_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(go, SkarrowUI::TypeOf(labelClass), nullptr));
    return Alive(l) ? l : nullptr;
}
} // namespace SkarrowPopupList

// Reacts to the pointer entering a label only. When it leaves, the highlight stays on the last
// label, which remains the starting point for key navigation.
extern "C" void Skarrow_UIPopupList_OnItemHover(Skarrow_UIPopupList_t* self, VexelEngine_GameObject_t* go,
                                                bool isOver, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_OnItemHover);
    if (isOver)
        Skarrow_UIPopupList_Highlight(self, SkarrowPopupList::LabelOf(go, QORV_CLASS("Skarrow.UILabel")),
                                      false, nullptr);
}

// Chooses an item on the press, not on the release: it highlights the label, sets the value, plays
// the click sounds and closes the list. OnClick calls it too, with the highlighted label, to
// confirm a choice made by keys. The list closes even when stayOpen is set.
extern "C" void Skarrow_UIPopupList_OnItemPress(Skarrow_UIPopupList_t* self, VexelEngine_GameObject_t* go,
                                                bool isPressed, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_OnItemPress);
    if (!isPressed)
        return;
    Skarrow_UIPopupList_Highlight(self, SkarrowPopupList::LabelOf(go, QORV_CLASS("Skarrow.UILabel")), true,
                                  nullptr);
    QorvObject* parameter = nullptr;
    if (SkarrowPopupList::Alive(go))
    {
        auto* listener = Skarrow_UIEventListener_Get(go, nullptr);
        if (listener != nullptr)
            parameter = listener->parameter;
    }
    // The listener's parameter is a plain object, so its type is checked before the cast. Anything
    // but a string becomes null, and set_value then clears the value without running callbacks.
    QorvString* text = parameter != nullptr && qorv::codegen::IsInst<QorvObject>(
                                                   parameter, QORV_CLASS("System.String")) != nullptr
                           ? reinterpret_cast<QorvString*>(parameter)
                           : nullptr;
    Skarrow_UIPopupList_set_value(self, text, nullptr);
    // The callbacks run by set_value are script code and may have destroyed this popup, in which
    // case its components must not be queried.
    if (!SkarrowPopupList::Alive(self))
        return;
    // The press lands on a list label, but the sounds are components of the popup's own object, so
    // those with the click trigger are played from here.
    QorvArray* sounds = VexelEngine_Component_GetComponents_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self),
        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIPlaySound")), nullptr);
    for (int32_t i = 0; sounds != nullptr && i < qorv::codegen::ArrayLength(sounds); ++i)
    {
        auto* sound = qorv::codegen::ArrayElement<Skarrow_UIPlaySound_t*>(sounds, i);
        if (SkarrowPopupList::Alive(sound) && sound->trigger == Skarrow_SoundTrigger_Click)
            Skarrow_PLIXTools_PlaySound_VexelEngine_AudioClip_Single_Single(sound->audioClip, sound->volume,
                                                                            1.0f, nullptr);
    }
    if (SkarrowPopupList::Alive(self))
        Skarrow_UIPopupList_CloseSelf(self, nullptr);
}

// Moves the highlight one label up or down and stops at the ends without wrapping. The popup must
// be enabled and be the current one.
extern "C" void Skarrow_UIPopupList_OnNavigate(Skarrow_UIPopupList_t* self, int32_t key,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_OnNavigate);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    if (!SkarrowPopupList::Enabled(qorv::codegen::NullCheck(self)) || s->current != self)
        return;
    const int32_t count = SkarrowPopupList::LabelOps::Count(self->mLabels);
    // Without a highlighted label the search leaves index 0, so Up does nothing and Down goes to
    // the second label.
    int32_t index = 0;
    for (int32_t i = 0; i < count; ++i)
        if (SkarrowPopupList::LabelOps::Get(self->mLabels, i) == self->mHighlightedLabel)
            index = i;
    if (key == SkarrowPopupList::kUp && index > 0)
        Skarrow_UIPopupList_Highlight(self, SkarrowPopupList::LabelOps::Get(self->mLabels, index - 1), false,
                                      nullptr);
    else if (key == SkarrowPopupList::kDown && index + 1 < count)
        Skarrow_UIPopupList_Highlight(self, SkarrowPopupList::LabelOps::Get(self->mLabels, index + 1), false,
                                      nullptr);
}

// Closes the list when either cancel key of the current UICamera is pressed. A list with stayOpen
// ignores them, and so does a popup that is not the current one.
extern "C" void Skarrow_UIPopupList_OnKey(Skarrow_UIPopupList_t* self, int32_t key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_OnKey);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    Skarrow_UICamera_t* cam = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->current;
    if (!SkarrowPopupList::Enabled(qorv::codegen::NullCheck(self)) || s->current != self ||
        !SkarrowPopupList::Alive(cam))
        return;
    if ((key == cam->cancelKey0 || key == cam->cancelKey1) && !self->stayOpen)
        Skarrow_UIPopupList_CloseSelf(self, nullptr);
}

// The list object hangs under the panel and not under this popup, so disabling the popup would not
// hide it; it has to be closed explicitly. stayOpen makes no difference here.
extern "C" void Skarrow_UIPopupList_OnDisable(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    Skarrow_UIPopupList_CloseSelf(self, nullptr);
}

// Losing the selection closes the list unless stayOpen is set. If this popup has no open list,
// CloseSelf returns without doing anything.
extern "C" void Skarrow_UIPopupList_OnSelect(Skarrow_UIPopupList_t* self, bool isSelected, const QorvMethod*)
{
    if (!isSelected && !qorv::codegen::NullCheck(self)->stayOpen)
        Skarrow_UIPopupList_CloseSelf(self, nullptr);
}

// Closes whichever popup is current, regardless of stayOpen.
extern "C" void Skarrow_UIPopupList_Close(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_Close);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    if (s->current != nullptr)
    {
        SkarrowPopupList::Popup* open = s->current;
        if (SkarrowPopupList::Alive(open))
            Skarrow_UIPopupList_CloseSelf(open, nullptr);
        // CloseSelf clears this itself when it closes a list. The assignment covers the cases
        // where it was not called because the popup is destroyed, or returned early because the
        // list object is gone.
        s->current = nullptr;
    }
}

// Takes the list down if this popup owns it. The shared state is cleared at once while the list
// object may still be fading, so another popup can open during the fade.
extern "C" void Skarrow_UIPopupList_CloseSelf(Skarrow_UIPopupList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_CloseSelf);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    // Both tests are needed: a popup that is disabled or deselected while another one's list is
    // open must not close that list.
    if (!SkarrowPopupList::Alive(s->sOpenList) || s->current != qorv::codegen::NullCheck(self))
        return;
    self->mWatchSelection = false;
    self->mSelection = nullptr;
    while (SkarrowPopupList::LabelOps::Count(self->mLabels) > 0)
        SkarrowPopupList::RemoveAt<SkarrowPopupList::LabelOps>(
            self->mLabels, SkarrowPopupList::LabelOps::Count(self->mLabels) - 1);
    SkarrowPopupList::GO* list = s->sOpenList;
    const float now = Skarrow_TimeUtil_get_UnscaledTime(nullptr);
    if (self->isAnimated)
    {
        QorvArray* widgets = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
            list, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIWidget")), true, nullptr);
        for (int32_t i = 0; widgets != nullptr && i < qorv::codegen::ArrayLength(widgets); ++i)
        {
            auto* w = qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(widgets, i);
            if (!SkarrowPopupList::Alive(w))
                continue;
            // Keeps the red, green and blue of the widget and tweens alpha alone to zero, so the
            // list fades without shifting in colour.
            ColorRGBAf c = Skarrow_UIWidget_get_color(w, nullptr);
            c.a = 0.0f;
            SkarrowPopupList::Ease(Skarrow_TweenColor_Begin(SkarrowUI::GameObjectOf(w),
                                                            SkarrowPopupList::kAnimation, c, nullptr));
        }
        // The list lives on for the length of the fade. Its colliders are switched off so that a
        // label on its way out cannot take another press.
        QorvArray* colliders = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
            list, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Collider")), true, nullptr);
        for (int32_t i = 0; colliders != nullptr && i < qorv::codegen::ArrayLength(colliders); ++i)
        {
            auto* c = qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(colliders, i);
            if (SkarrowPopupList::Alive(c))
                VexelEngine_Collider_set_enabled_Wrapper(c, false, nullptr);
        }
        VexelEngine_Object_Destroy_VexelEngine_Object_Single_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(list), SkarrowPopupList::kAnimation, nullptr);
        // Measured in unscaled time, the same clock get_isOpen reads, so that a changed game time
        // scale does not stretch it.
        s->sFadeEnd = now + SkarrowPopupList::kAnimation;
    }
    else
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(list), nullptr);
        s->sFadeEnd = now + SkarrowPopupList::kInstantFade;
    }
    // These sprites belong to the list being destroyed. Clearing them makes Highlight return early
    // and lets Update end a running highlight move.
    self->mBackground = nullptr;
    self->mHighlight = nullptr;
    s->sOpenList = nullptr;
    s->current = nullptr;
}

// Does two jobs per frame: it keeps a moving highlight on target, and it watches the selection so
// that the list closes when the user turns to something else.
extern "C" void Skarrow_UIPopupList_Update(Skarrow_UIPopupList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_Update);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    if (qorv::codegen::NullCheck(self)->mTweening)
    {
        auto* move = SkarrowPopupList::Alive(self->mHighlight)
                         ? SkarrowUI::ComponentOf<Skarrow_TweenPosition_t>(
                               self->mHighlight, QORV_CLASS("Skarrow.TweenPosition"))
                         : nullptr;
        Vector3f target;
        // The tween's end point is worked out again while it runs, so a label that moves during
        // opening is still hit. Once the tween is disabled, or the highlight or its target is
        // gone, mTweening goes off and this work stops.
        if (SkarrowPopupList::Alive(move) && SkarrowPopupList::Enabled(move) &&
            SkarrowPopupList::HighlightTarget(self, self->mHighlightedLabel, target))
            move->to = target;
        else
            self->mTweening = false;
    }
    // The list closes once the event system's selection moves away, from the frame after opening.
    if (!qorv::codegen::NullCheck(self)->mWatchSelection || s->current != self ||
        VexelEngine_Time_get_frameCount_Wrapper(nullptr) <= self->mOpenFrame)
        return;
    if (Skarrow_UICamera_get_selectedObject(nullptr) == self->mSelection)
        return;
    // Turned off before the stayOpen test, so a change of selection is handled once and a list
    // that stays open is not checked again on later frames.
    self->mWatchSelection = false;
    if (!self->stayOpen)
        Skarrow_UIPopupList_CloseSelf(self, nullptr);
}

extern "C" void Skarrow_UIPopupList_AnimateColor(Skarrow_UIPopupList_t*, Skarrow_UIWidget_t* widget,
                                                 const QorvMethod*)
{
    SkarrowPopupList::FadeIn(qorv::codegen::NullCheck(widget));
}

// Slides a widget to where it was laid out. It starts at the list's top line, or at the bottom row
// when the list opens upward, so the rows fan out from the side next to the widget. The target
// must be read before the widget is moved to its start.
extern "C" void Skarrow_UIPopupList_AnimatePosition(Skarrow_UIPopupList_t*, Skarrow_UIWidget_t* widget,
                                                    bool placeAbove, float bottom, const QorvMethod*)
{
    const Vector3f target = SkarrowPopupList::LocalPosition(qorv::codegen::NullCheck(widget));
    SkarrowPopupList::SetLocalPosition(widget, Vector3f(target.x, placeAbove ? bottom : 0.0f, target.z));
    SkarrowPopupList::Ease(Skarrow_TweenPosition_Begin_VexelEngine_GameObject_Single_VexelEngine_Vector3(
        SkarrowUI::GameObjectOf(widget), SkarrowPopupList::kAnimation, target, nullptr));
}

// Unfolds the background from the height of one row to its full height. The start height c is one
// text line plus twice the border; with border 6, a 16 unit line and height 76, c is 28 and the
// starting scale 28 / 76, about 0.37.
extern "C" void Skarrow_UIPopupList_AnimateScale(Skarrow_UIPopupList_t* self, Skarrow_UIWidget_t* widget,
                                                 bool placeAbove, float bottom, const QorvMethod*)
{
    qorv::codegen::NullCheck(widget);
    const float c = 2.0f * qorv::codegen::NullCheck(self)->mBackgroundBorder +
                    Skarrow_UIPopupList_get_activeFontScale(self, nullptr) *
                        float(Skarrow_UIPopupList_get_activeFontSize(self, nullptr));
    const float height = float(Skarrow_UIWidget_get_height(widget, nullptr));
    VexelEngine_Transform_t* t = SkarrowUI::TransformOf(widget);
    // A height of zero would make the division meaningless, so the scale stays at 1 in that case.
    VexelEngine_Transform_set_localScale(t, Vector3f(1.0f, height > 0.0f ? c / height : 1.0f, 1.0f), nullptr);
    SkarrowPopupList::Ease(Skarrow_TweenScale_Begin(
        SkarrowUI::GameObjectOf(widget), SkarrowPopupList::kAnimation, Vector3f(1, 1, 1), nullptr));
    // The pivot is at the top, so scaling alone would grow the background downward. Opening
    // upward, it starts lower so that its bottom edge begins where it will end: from y = 6 with
    // height 76 and c = 28 it starts at -42, and -42 - 28 is -70, the same as 6 - 76.
    if (placeAbove)
    {
        const Vector3f p = SkarrowPopupList::LocalPosition(widget);
        SkarrowPopupList::SetLocalPosition(widget, Vector3f(p.x, p.y - height + c, p.z));
        SkarrowPopupList::Ease(Skarrow_TweenPosition_Begin_VexelEngine_GameObject_Single_VexelEngine_Vector3(
            SkarrowUI::GameObjectOf(widget), SkarrowPopupList::kAnimation, p, nullptr));
    }
}

// The shared opening animation of the highlight and the labels: they fade in and slide at the same
// time.
extern "C" void Skarrow_UIPopupList_Animate(Skarrow_UIPopupList_t* self, Skarrow_UIWidget_t* widget,
                                            bool placeAbove, float bottom, const QorvMethod*)
{
    Skarrow_UIPopupList_AnimateColor(self, widget, nullptr);
    Skarrow_UIPopupList_AnimatePosition(self, widget, placeAbove, bottom, nullptr);
}

// Opens the list if openOn allows a single click, or confirms the highlighted label when a list is
// already open.
extern "C" void Skarrow_UIPopupList_OnClick(Skarrow_UIPopupList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_OnClick);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    Skarrow_UICamera_StaticFields* cams = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    // Ignores a click in the frame in which Show opened the list; otherwise the click that opened
    // it could at once choose the highlighted item.
    if (qorv::codegen::NullCheck(self)->mOpenFrame == VexelEngine_Time_get_frameCount_Wrapper(nullptr))
        return;
    if (!SkarrowPopupList::Alive(s->sOpenList))
    {
        // These two modes are opened elsewhere: double clicks by OnDoubleClick, and the manual
        // mode by a direct call to Show.
        if (self->openOn == Skarrow_UIPopupList_OpenOn_DoubleClick ||
            self->openOn == Skarrow_UIPopupList_OpenOn_Manual)
            return;
        // In right-click mode the list opens only for touch ID -2.
        if (self->openOn == Skarrow_UIPopupList_OpenOn_RightClick && cams->currentTouchID != -2)
            return;
        // Called through the virtual slot, as is OnItemPress below, so that an override in a
        // derived class is respected.
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIPopupList_Show_Slot);
    }
    else if (SkarrowPopupList::Alive(self->mHighlightedLabel))
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIPopupList_OnItemPress_Slot,
                                         SkarrowUI::GameObjectOf(self->mHighlightedLabel), true);
}

extern "C" void Skarrow_UIPopupList_OnDoubleClick(Skarrow_UIPopupList_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->openOn == Skarrow_UIPopupList_OpenOn_DoubleClick)
        qorv::codegen::CallVirtual<void>(self, Skarrow_UIPopupList_Show_Slot);
}

namespace SkarrowPopupList
{
// The bounds of the popup's enabled widgets in the panel's space (a clipping panel below the
// popup stands for what it holds).
void WidgetBounds(Popup* self, VexelEngine_Transform_t* panel, Vector3f& min, Vector3f& max)
{
    // Measured in the panel's space because the list is parented to the panel, so the corners can
    // be used directly as local positions of the list.
    const AABB bounds =
        Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean(
            panel, SkarrowUI::TransformOf(self), false, true, nullptr);
    min = bounds.GetMin();
    max = bounds.GetMax();
}

// The background of a list that stays open takes drags: a box a little larger than it moves the
// whole list up and down (and in depth).
void MakeDraggable(Popup* self, VexelEngine_Transform_t* list, float width, float height, QorvClass* boxClass,
                   QorvClass* dragClass)
{
    GO* go = SkarrowUI::GameObjectOf(self->mBackground);
    auto* box = reinterpret_cast<VexelEngine_BoxCollider_t*>(
        VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(boxClass), nullptr));
    if (Alive(box))
    {
        // The extra 30 units leave a margin of 15 on each side, so the list can be grabbed
        // slightly outside its visible edge.
        VexelEngine_BoxCollider_set_size(box, Vector3f(width + 30.0f, height + 30.0f, 1.0f), nullptr);
        VexelEngine_BoxCollider_set_center(
            box, Skarrow_UIWidget_get_localCenter(W(self->mBackground), nullptr), nullptr);
    }
    // Adding a component can run script code, so both objects are checked again before they are
    // used.
    if (!Alive(self) || !Alive(self->mBackground))
        return;
    auto* drag = reinterpret_cast<Skarrow_UIDragObject_t*>(
        VexelEngine_GameObject_AddComponent_System_Type(go, SkarrowUI::TypeOf(dragClass), nullptr));
    if (!Alive(self) || !Alive(drag))
        return;
    // The drag moves the list object and not just the background, so the labels and the highlight
    // come along. A factor of 0 for x keeps it from moving sideways.
    drag->target = list;
    Skarrow_UIDragObject_set_dragMovement(drag, Vector3f(0.0f, 1.0f, 1.0f), nullptr);
}

// Creates a sprite below the list object, or returns null if that failed. The top left pivot makes
// its local position the upper left corner, so a later change of width or height grows it to the
// right and downward.
Skarrow_UISprite_t* AddSprite(GO* parent, Skarrow_UIAtlas_t* atlas, QorvString* name, QorvClass* spriteClass)
{
    auto* sprite = SkarrowWidgetSteps::AddWidget<Skarrow_UISprite_t>(parent, spriteClass);
    if (!Alive(sprite))
        return nullptr;
    Skarrow_UISprite_set_atlas(sprite, atlas, nullptr);
    Skarrow_UISprite_set_spriteName(sprite, name, nullptr);
    Skarrow_UIWidget_set_pivot(W(sprite), Skarrow_UIWidget_Pivot_TopLeft, nullptr);
    return sprite;
}
} // namespace SkarrowPopupList

// Builds and places the list in a fixed order: select, create the list object, add background and
// highlight, lay out the labels, size everything to the widest one, animate, and finally move the
// list if it opens upward. Script code may run along the way, so the popup is checked again after
// several steps.
extern "C" void Skarrow_UIPopupList_Show(Skarrow_UIPopupList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPopupList_Show);
    SkarrowPopupList::Statics* s = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"));
    SkarrowPopupList::GO* own = SkarrowUI::GameObjectOf(qorv::codegen::NullCheck(self));
    if (!SkarrowPopupList::Enabled(self) ||
        !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(own, nullptr) ||
        SkarrowPopupList::Alive(s->sOpenList) || !SkarrowPopupList::Alive(self->atlas) ||
        !Skarrow_UIPopupList_get_isValid(self, nullptr) ||
        SkarrowPopupList::StringOps::Count(self->items) == 0)
    {
        // Reached among other cases when a list is already open. If it is this popup's own,
        // calling Show again closes it; another popup's list is left alone because CloseSelf
        // checks the owner.
        if (!self->stayOpen)
            Skarrow_UIPopupList_CloseSelf(self, nullptr);
        return;
    }
    while (SkarrowPopupList::LabelOps::Count(self->mLabels) > 0)
        SkarrowPopupList::RemoveAt<SkarrowPopupList::LabelOps>(
            self->mLabels, SkarrowPopupList::LabelOps::Count(self->mLabels) - 1);
    // Off while the selection is changed below, so that Update does not take this change for the
    // user moving away.
    self->mWatchSelection = false;
    SkarrowPopupList::GO* hovered = Skarrow_UICamera_get_hoveredObject(nullptr);
    // Done before the list object exists: if the change makes this popup lose the selection,
    // CloseSelf finds no open list and does nothing.
    Skarrow_UICamera_set_selectedObject(SkarrowPopupList::Alive(hovered) ? hovered : own, nullptr);
    if (!SkarrowPopupList::Alive(self))
        return;
    // Read back instead of assumed, since Update later compares against exactly what the camera
    // reports as selected.
    self->mSelection = Skarrow_UICamera_get_selectedObject(nullptr);
    self->mShownSelection = self->mSelection;
    if (!SkarrowPopupList::Alive(self->mSelection))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(QORV_STRING("UIPopupList: nothing is selected to open from")),
            reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    // OnClick ignores clicks in this frame, and Update starts watching the selection in the next
    // one.
    self->mOpenFrame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    if (!SkarrowPopupList::Alive(self->mPanel))
        self->mPanel = Skarrow_UIPanel_Find_VexelEngine_Transform(SkarrowUI::TransformOf(self), nullptr);
    if (!SkarrowPopupList::Alive(self->mPanel))
        return;
    VexelEngine_Transform_t* panelT = SkarrowUI::TransformOf(self->mPanel);

    SkarrowPopupList::GO* list =
        qorv::codegen::New<SkarrowPopupList::GO>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(list, QORV_STRING("Drop-down List"), nullptr);
    // Stored, together with current below, before the list is filled. CloseSelf can then remove
    // the list even if one of the following steps returns early.
    s->sOpenList = list;
    VexelEngine_GameObject_set_layer_Wrapper(list, VexelEngine_GameObject_get_layer_Wrapper(own, nullptr),
                                             nullptr);
    s->current = self;
    VexelEngine_Transform_t* listT = VexelEngine_GameObject_get_transform_Wrapper(list, nullptr);
    VexelEngine_Transform_set_parent(listT, panelT, nullptr);

    Vector3f min, max;
    // A manual popup opened while something else is selected appears at the last pointer position
    // instead of at its own widget. Without a camera for its layer it falls back to the widget.
    const bool manual = self->openOn == Skarrow_UIPopupList_OpenOn_Manual && self->mSelection != own;
    VexelEngine_Camera_t* anchorCamera =
        manual ? SkarrowUI::CameraForLayer(VexelEngine_GameObject_get_layer_Wrapper(own, nullptr)) : nullptr;
    if (manual && SkarrowPopupList::Alive(anchorCamera))
    {
        const Vector2f e = Skarrow_UICamera_get_lastEventPosition(nullptr);
        const Vector3f world =
            VexelEngine_Camera_ScreenToWorldPoint(anchorCamera, Vector3f(e.x, e.y, 0), nullptr);
        // Both corners become the same point, so the widget width used for sizing is zero and the
        // list is as wide as its text needs.
        min = max = VexelEngine_Transform_InverseTransformPoint(panelT, world, nullptr);
        VexelEngine_Transform_set_localPosition(listT, min, nullptr);
    }
    else
    {
        SkarrowPopupList::WidgetBounds(self, panelT, min, max);
        // The lower left corner of the widget: the list hangs down from there unless it is moved
        // above at the end.
        VexelEngine_Transform_set_localPosition(listT, min, nullptr);
    }
    self->mWatchSelection = true;
    // With no rotation and unit scale, the offsets used below are plain panel units.
    VexelEngine_Transform_set_localRotation(listT, Quaternionf(0, 0, 0, 1), nullptr);
    VexelEngine_Transform_set_localScale(listT, Vector3f(1, 1, 1), nullptr);

    self->mBackground = SkarrowPopupList::AddSprite(list, self->atlas, self->backgroundSprite,
                                                    QORV_CLASS("Skarrow.UISprite"));
    if (!SkarrowPopupList::Alive(self) || !SkarrowPopupList::Alive(self->mBackground))
        return;
    Skarrow_UIWidget_set_depth(SkarrowPopupList::W(self->mBackground),
                               Skarrow_PLIXTools_CalculateNextDepth_VexelEngine_GameObject(
                                   SkarrowUI::GameObjectOf(self->mPanel), nullptr),
                               nullptr);
    const Vector4f border =
        qorv::codegen::CallVirtual<Vector4f>(self->mBackground, Skarrow_UIWidget_get_border_Slot);
    // Kept for AnimateScale, which needs the border to work out the height of one row.
    self->mBackgroundBorder = border.y;
    // The background is raised by its border, so the list's origin lies at the inner edge of the
    // frame and the labels can be laid out from y = 0 downward.
    SkarrowPopupList::SetLocalPosition(self->mBackground, Vector3f(0, border.y, 0));

    self->mHighlight =
        SkarrowPopupList::AddSprite(list, self->atlas, self->highlightSprite, QORV_CLASS("Skarrow.UISprite"));
    if (!SkarrowPopupList::Alive(self) || !SkarrowPopupList::Alive(self->mHighlight))
        return;
    Skarrow_UIWidget_set_color(SkarrowPopupList::W(self->mHighlight), self->highlightColor, nullptr);
    Skarrow_UISpriteData_t* hlData = Skarrow_UIAtlas_GetSprite(self->atlas, self->highlightSprite, nullptr);
    if (hlData == nullptr)
        return;

    // The line height. Size times scale gives fontSize for TrueType and, through the scale, for
    // bitmap fonts as well.
    const float h = float(Skarrow_UIPopupList_get_activeFontSize(self, nullptr)) *
                    Skarrow_UIPopupList_get_activeFontScale(self, nullptr);
    // x collects the widest text, and y is the top of the next label, starting one padding below
    // the inner edge.
    float x = 0.0f, y = -self->padding.y;
    // A value that is no longer among the items is dropped by writing the field directly, so no
    // callbacks run just because the list opens. The first item is then highlighted instead.
    if (SkarrowPopupList::IndexOf(self->items, self->mValue) < 0)
        self->mValue = nullptr;
    // A separate list for the layout passes below. CloseSelf empties mLabels, but it does not
    // touch this one.
    SkarrowPopupList::LabelList* labels =
        SkarrowPopupList::LabelOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UILabel>"));
    const int32_t count = SkarrowPopupList::StringOps::Count(self->items);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* item = SkarrowPopupList::StringOps::Get(self->items, i);
        auto* lbl = SkarrowWidgetSteps::AddWidget<Skarrow_UILabel_t>(list, QORV_CLASS("Skarrow.UILabel"));
        if (!SkarrowPopupList::Alive(self) || !SkarrowPopupList::Alive(lbl))
            return;
        VexelEngine_Object_set_name_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(lbl)),
            qorv::codegen::NewString(std::to_string(i).c_str()), nullptr);
        Skarrow_UIWidget_set_pivot(SkarrowPopupList::W(lbl), Skarrow_UIWidget_Pivot_TopLeft, nullptr);
        Skarrow_UILabel_set_bitmapFont(lbl, self->bitmapFont, nullptr);
        Skarrow_UILabel_set_trueTypeFont(lbl, self->trueTypeFont, nullptr);
        Skarrow_UILabel_set_fontSize(lbl, self->fontSize, nullptr);
        Skarrow_UILabel_set_fontStyle(lbl, self->fontStyle, nullptr);
        // The label shows the translation, while the listener's parameter below carries the
        // original item, so the chosen value does not depend on the language.
        Skarrow_UILabel_set_text(lbl, self->isLocalized ? Skarrow_Localization_Get(item, nullptr) : item,
                                 nullptr);
        Skarrow_UIWidget_set_color(SkarrowPopupList::W(lbl), self->textColor, nullptr);
        const Vector2f po = Skarrow_UIWidget_get_pivotOffset(SkarrowPopupList::W(lbl), nullptr);
        SkarrowPopupList::SetLocalPosition(lbl, Vector3f(border.x + self->padding.x - po.x, y, -1.0f));
        // Lets the label grow to its full text, so that the printed size measured below is the
        // real width. A later loop fixes the width and switches to shrinking.
        Skarrow_UILabel_set_overflowMethod(lbl, Skarrow_UILabel_Overflow_ResizeFreely, nullptr);
        Skarrow_UILabel_set_alignment(lbl, self->alignment, nullptr);
        SkarrowPopupList::LabelOps::Add(labels, lbl);
        y -= h;
        x = std::max(x, Skarrow_UILabel_get_printedSize(lbl, nullptr).x);
        Skarrow_UIEventListener_t* listener =
            Skarrow_UIEventListener_Get(SkarrowUI::GameObjectOf(lbl), nullptr);
        auto* hover = qorv::codegen::New<Skarrow_UIEventListener_BoolDelegate_t>(
            QORV_CLASS("Skarrow.UIEventListener/BoolDelegate"));
        // Both delegates are bound to this popup, so events on a list label arrive in OnItemHover
        // and OnItemPress with that label's game object.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(hover),
                                         reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.UIPopupList::OnItemHover"));
        auto* press = qorv::codegen::New<Skarrow_UIEventListener_BoolDelegate_t>(
            QORV_CLASS("Skarrow.UIEventListener/BoolDelegate"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(press),
                                         reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.UIPopupList::OnItemPress"));
        listener->onHover = hover;
        listener->onPress = press;
        listener->parameter = reinterpret_cast<QorvObject*>(item);
        // Puts the highlight on the current value, or on the first label when there is none. It is
        // placed instantly, as there is no earlier position to slide from.
        if (SkarrowPopupList::SameText(item, self->mValue) ||
            (i == 0 && SkarrowPopupList::View(self->mValue).empty()))
            Skarrow_UIPopupList_Highlight(self, lbl, true, nullptr);
        SkarrowPopupList::LabelOps::Add(self->mLabels, lbl);
        // One row takes h plus the padding. With h = 16 and padding 4, three rows take y from -4
        // to -24, -44 and -64.
        y -= self->padding.y;
    }
    // Makes the list at least as wide as the widget. For a widget 200 wide with border 6 and
    // padding 4, x becomes at least 200 - 20 = 180, and the background is 200 wide again.
    x = std::max(x, (max.x - min.x) - 2.0f * (border.x + self->padding.x));
    // The labels hang from their top left corner, so the middle of a row is half the width to the
    // right and half a line down.
    const Vector3f centre(x * 0.5f, -h * 0.5f, 0.0f);
    // The box is taller than the text by one padding, which equals the distance between rows (16 +
    // 4 = 20), so neighbouring boxes meet and leave no dead strip between items.
    const Vector3f size(x, h + self->padding.y, 1.0f);
    for (int32_t i = 0; i < SkarrowPopupList::LabelOps::Count(labels); ++i)
    {
        Skarrow_UILabel_t* lbl = SkarrowPopupList::LabelOps::Get(labels, i);
        SkarrowPopupList::GO* go = SkarrowUI::GameObjectOf(lbl);
        Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(go, nullptr);
        if (!SkarrowPopupList::Alive(self) || !SkarrowPopupList::Alive(lbl))
            return;
        // Turned off before the box gets its own size, because the labels are still resized
        // further down.
        SkarrowPopupList::W(lbl)->autoResizeBoxCollider = false;
        auto* box = reinterpret_cast<VexelEngine_BoxCollider_t*>(
            VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                go, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.BoxCollider")), nullptr));
        if (SkarrowPopupList::Alive(box))
        {
            // The depth of the existing centre is kept; only x and y are replaced.
            const Vector3f c = VexelEngine_BoxCollider_get_center(box, nullptr);
            VexelEngine_BoxCollider_set_center(box, Vector3f(centre.x, centre.y, c.z), nullptr);
            VexelEngine_BoxCollider_set_size(box, size, nullptr);
        }
    }
    const float bgWidth = float(std::lround(x + 2.0f * (border.x + self->padding.x)));
    // Adds the lower border. In the example with border 6, y goes from -64 to -70, and the
    // background height is 6 + 70 = 76.
    y -= border.y;
    Skarrow_UIWidget_set_width(SkarrowPopupList::W(self->mBackground), int32_t(bgWidth), nullptr);
    Skarrow_UIWidget_set_height(SkarrowPopupList::W(self->mBackground), int32_t(std::lround(border.y - y)),
                                nullptr);
    // Read back from the widget, so the drag box and the placement above use the height it really
    // has.
    const float bgHeight =
        float(Skarrow_UIWidget_get_height(SkarrowPopupList::W(self->mBackground), nullptr));
    if (self->stayOpen)
    {
        SkarrowPopupList::MakeDraggable(self, listT, bgWidth, bgHeight, QORV_CLASS("VexelEngine.BoxCollider"),
                                        QORV_CLASS("Skarrow.UIDragObject"));
        if (!SkarrowPopupList::Alive(self) || !SkarrowPopupList::Alive(self->mBackground))
            return;
        // Set before the fade-in further down, which takes the current colour as its end value.
        ColorRGBAf c = self->backgroundColor;
        c.a = 0.9f;
        Skarrow_UIWidget_set_color(SkarrowPopupList::W(self->mBackground), c, nullptr);
    }
    for (int32_t i = 0; i < SkarrowPopupList::LabelOps::Count(labels); ++i)
    {
        Skarrow_UILabel_t* lbl = SkarrowPopupList::LabelOps::Get(labels, i);
        // With the common width known, the labels get a fixed width of x. No text was measured
        // wider than that, so they line up as equal rows.
        Skarrow_UILabel_set_overflowMethod(lbl, Skarrow_UILabel_Overflow_ShrinkContent, nullptr);
        Skarrow_UIWidget_set_width(SkarrowPopupList::W(lbl), int32_t(std::lround(x)), nullptr);
    }
    // Twice the pixel size, because the border is added on both sides. With x = 180 and a left
    // border of 3 the highlight is 186 wide, and HighlightTarget moves it 3 to the left, so 3
    // units stick out on either side.
    const float ps = 2.0f * Skarrow_UIAtlas_get_pixelSize(self->atlas, nullptr);
    Skarrow_UIWidget_set_width(SkarrowPopupList::W(self->mHighlight),
                               int32_t(std::lround(x + ps * float(hlData->borderLeft))), nullptr);
    Skarrow_UIWidget_set_height(SkarrowPopupList::W(self->mHighlight),
                                int32_t(std::lround(h + ps * float(hlData->borderTop))), nullptr);

    // A fixed position setting decides directly. In automatic mode the list opens upward when its
    // starting point lies in the lower half of the view: 0.3 opens above, 0.5 still below. Without
    // a camera it opens below.
    bool placeAbove = self->position == Skarrow_UIPopupList_Position_Above;
    if (self->position == Skarrow_UIPopupList_Position_Auto)
    {
        VexelEngine_Camera_t* cam =
            SkarrowUI::CameraForLayer(VexelEngine_GameObject_get_layer_Wrapper(self->mSelection, nullptr));
        if (SkarrowPopupList::Alive(cam))
        {
            const Vector3f vp = VexelEngine_Camera_WorldToViewportPoint(
                cam, VexelEngine_Transform_get_position(listT, nullptr), nullptr);
            placeAbove = vp.y < 0.5f;
        }
    }
    if (self->isAnimated)
    {
        SkarrowPopupList::FadeIn(SkarrowPopupList::W(self->mBackground));
        const float scale = VexelEngine_Time_get_timeScale_Wrapper(nullptr);
        // The slide is skipped for time scales between 0 and 0.1. In that case the background
        // alone fades in, and the labels and highlight stand in place at once.
        if (scale == 0.0f || scale >= 0.1f)
        {
            // The top of the last row at the lower edge, where the pieces start when the list
            // opens upward. In the example this is -70 + 16 = -54.
            const float bottom = y + h;
            Skarrow_UIPopupList_Animate(self, SkarrowPopupList::W(self->mHighlight), placeAbove, bottom,
                                        nullptr);
            for (int32_t i = 0; i < SkarrowPopupList::LabelOps::Count(labels); ++i)
                Skarrow_UIPopupList_Animate(self,
                                            SkarrowPopupList::W(SkarrowPopupList::LabelOps::Get(labels, i)),
                                            placeAbove, bottom, nullptr);
            Skarrow_UIPopupList_AnimateScale(self, SkarrowPopupList::W(self->mBackground), placeAbove, bottom,
                                             nullptr);
        }
    }
    // Moves the whole list above the widget. The tweens work on the children's local positions, so
    // they are not disturbed. With the widget's top at 20, height 76 and border 6 the origin goes
    // to 84, and the background's lower edge to 84 + 6 - 76 = 14. It thus overlaps the widget by
    // one border, as it does when opening below.
    if (placeAbove)
        VexelEngine_Transform_set_localPosition(
            listT, Vector3f(min.x, max.y + bgHeight - 2.0f * border.y, min.z), nullptr);
}
