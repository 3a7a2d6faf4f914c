// Skarrow.MessageBubble, NoticeStack and NoticeBubble (NoticeBubbles.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Clock.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/FirstCountryGroup.h"
#include "Skarrow/MessageBubble.h"
#include "Skarrow/NoticeBubble.h"
#include "Skarrow/NoticeEntry.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeStack.h"
#include "Skarrow/NoticeTable.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/NoticeBubbles.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowNoticeBubbles
{
using BubbleSelf = Skarrow_MessageBubble_t;
// Extra height for both frames and the background, given when the variant is not 0 or the bubble
// is compact.
constexpr int32_t kGrowth = 12;
// Moves the arrow up, and the header up or down, by this distance.
constexpr float kLift = 6.0f;
// Distance between stacked bubbles; the first one sits one step below the container's origin, not
// on it.
constexpr float kStackStep = 75.0f;
// Square sides used in compact mode in place of the captured icon sizes.
constexpr int32_t kLargeIcon = 30;
constexpr int32_t kSmallIcon = 22;
// One day in 100-nanosecond ticks: 24 * 60 * 60 * 10,000,000.
constexpr int64_t kTicksPerDay = 864000000000LL;
// The order matters: the constructor puts entries 0 to 3 in colour slots 0 to 3 and entries 4 to 7
// in slots 8 to 11, each pair being a text colour and its effect colour.
constexpr ColorRGBA32 kNoticePalette[8] = {
    ColorRGBA32(255, 255, 255, 255), ColorRGBA32(150, 60, 0, 255),   ColorRGBA32(255, 236, 120, 255),
    ColorRGBA32(120, 40, 0, 255),    ColorRGBA32(255, 255, 255, 255), ColorRGBA32(20, 70, 120, 255),
    ColorRGBA32(255, 210, 60, 255),  ColorRGBA32(110, 50, 0, 255)};

Skarrow_UIWidget_t* W(void* widget)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(widget);
}

ColorRGBAf ToColor(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Clamps before scaling, because a value outside 0 to 1 would wrap round in the byte: 1.2 gives
// 255, not 50. Rounding to the nearest makes a byte that went through ToColor come back unchanged.
ColorRGBA32 ToColor32(const ColorRGBAf& c)
{
    auto channel = [](float v) { return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    return ColorRGBA32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// Opaque white stands in for a missing array or one too short for the slot. There is no lower
// bound test; the callers pass constants from 0 to 11.
ColorRGBA32 Slot(BubbleSelf* self, int32_t slot)
{
    if (self->colors == nullptr || slot >= qorv::codegen::ArrayLength(self->colors))
        return ColorRGBA32(255, 255, 255, 255);
    return qorv::codegen::ArrayElement<ColorRGBA32>(self->colors, slot);
}

QorvString* BubbleText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

QorvString* Empty()
{
    return BubbleText(std::u16string());
}

bool IsEmpty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// The text of the id with the number in place of its "{0}".
QorvString* WithNumber(int32_t textId, int64_t number)
{
    // Copied into a string of its own, so the replacement does not touch the stored text.
    std::u16string out(qorv::codegen::StringView(Skarrow_Strings_Get(textId, nullptr)));
    const std::string digits = std::to_string(number);
    const std::u16string value(digits.begin(), digits.end());
    // Only the first "{0}" is replaced, and 3 is its length: "{0} left" with 5 becomes "5 left". A
    // text without the mark is returned as it is.
    if (const size_t at = out.find(u"{0}"); at != std::u16string::npos)
        out.replace(at, 3, value);
    return BubbleText(out);
}

void SetLabelText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// Sets the text colour and the effect colour as a pair, which is how the slots are laid out.
void SetColors(Skarrow_UILabel_t* label, const ColorRGBA32& colour, const ColorRGBA32& effect)
{
    if (!Alive(label))
        return;
    Skarrow_UIWidget_set_color(W(label), ToColor(colour), nullptr);
    Skarrow_UILabel_set_effectColor(label, ToColor(effect), nullptr);
}

void SetColor(void* widget, const ColorRGBA32& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(W(widget), ToColor(colour), nullptr);
}

void SetActive(void* component, bool active)
{
    if (Alive(component))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(component), active, nullptr);
}

void SetEnabled(void* behaviour, bool enabled)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), enabled,
                                                  nullptr);
}

// The object and the behaviour together.
void Switch(void* behaviour, bool on)
{
    SetActive(behaviour, on);
    SetEnabled(behaviour, on);
}

// The position is relative to the parent. A missing part gives the origin, which does no harm
// later since Place skips missing parts as well.
Vector3f PositionOf(void* component)
{
    return Alive(component) ? VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(component), nullptr)
                            : Vector3f(0, 0, 0);
}

void Place(void* component, const Vector3f& at)
{
    if (Alive(component))
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(component), at, nullptr);
}

// Width and height go in x and y; z is a constant 1 and no size.
Vector3f SizeOf(void* widget)
{
    if (!Alive(widget))
        return Vector3f(0, 0, 1);
    return Vector3f(float(Skarrow_UIWidget_get_width(W(widget), nullptr)),
                    float(Skarrow_UIWidget_get_height(W(widget), nullptr)), 1.0f);
}

void Resize(void* widget, float width, float height)
{
    if (Alive(widget))
        Skarrow_UIWidget_SetDimensions(W(widget), int32_t(std::floor(width + 0.5f)), int32_t(std::floor(height + 0.5f)),
                                       nullptr);
}

void SetSprite(Skarrow_UISprite_t* sprite, QorvString* name)
{
    if (Alive(sprite))
        Skarrow_UISprite_set_spriteName(sprite, name, nullptr);
}

// Asked afresh in each layout step and not stored, so all steps of one show rely on the answer
// staying the same.
bool Compact(BubbleSelf* self)
{
    return Skarrow_MessageBubble_IsCompact(self, nullptr);
}

// The layout is read once, before the first change. A second reading would take the enlarged sizes
// as the originals, and the bubble would grow by 12 with each show. CaptureLayout sets the flag,
// so an override of it has to do so too.
void EnsureCaptured(BubbleSelf* self)
{
    if (!self->captured)
        qorv::codegen::CallVirtual<void>(self, Skarrow_MessageBubble_CaptureLayout_Slot);
}

// The layout steps of a variant up to the colours.
void Lay(BubbleSelf* self, int32_t variant, QorvString* key)
{
    // Has to come first: the resize and arrow steps below work from the captured values.
    EnsureCaptured(self);
    Skarrow_MessageBubble_ResizeBackgrounds(self, variant, nullptr);
    Skarrow_MessageBubble_PlaceArrow(self, variant, nullptr);
    Skarrow_MessageBubble_ShowIcons(self, variant, nullptr);
    Skarrow_MessageBubble_SetCaption(self, variant, key, nullptr);
}
} // namespace SkarrowNoticeBubbles

using namespace SkarrowNoticeBubbles;

// --- MessageBubble -------------------------------------------------------------------------------

extern "C" ColorRGBA32 Skarrow_MessageBubble_NoticeColor(int32_t index, const QorvMethod*)
{
    // An index outside 0 to 7 gives opaque white instead of reading past the table.
    return index >= 0 && index < 8 ? kNoticePalette[index] : ColorRGBA32(255, 255, 255, 255);
}

extern "C" void Skarrow_MessageBubble_ctor(BubbleSelf* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageBubble_ctor);
    NullCheck(self)->colors = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Color32"), 12);
    // Even slots hold text colours and odd ones the effect colour beside them; ApplyColors picks
    // them by number, so the order is fixed. Slots 0 and 1 are for the tag, 2 and 3 for the title
    // in variant 2, 4 and 5 for the title in variant 1, 6 and 7 for the body, 8 and 9 for the
    // header, 10 and 11 for slotB. Palette colours are copied here, so each bubble keeps the
    // values it was built with.
    const ColorRGBA32 slots[12] = {kNoticePalette[0],
                                   kNoticePalette[1],
                                   kNoticePalette[2],
                                   kNoticePalette[3],
                                   Skarrow_ColorPalette_Get(5, nullptr),
                                   Skarrow_ColorPalette_Get(6, nullptr),
                                   Skarrow_ColorPalette_Get(3, nullptr),
                                   Skarrow_ColorPalette_Get(4, nullptr),
                                   kNoticePalette[4],
                                   kNoticePalette[5],
                                   kNoticePalette[6],
                                   kNoticePalette[7]};
    for (int32_t i = 0; i < 12; ++i)
        qorv::codegen::ArrayElement<ColorRGBA32>(self->colors, i) = slots[i];
}

// The default answer for plain message bubbles; NoticeBubble answers true through the same virtual
// slot.
extern "C" bool Skarrow_MessageBubble_WantsCompact(BubbleSelf*, const QorvMethod*)
{
    return false;
}

// Compact needs both the bubble's own wish and the first country group. The wish is asked through
// the virtual slot, and a bubble that does not want it never reaches the country test.
extern "C" bool Skarrow_MessageBubble_IsCompact(BubbleSelf* self, const QorvMethod*)
{
    return qorv::codegen::CallVirtual<bool>(NullCheck(self), Skarrow_MessageBubble_WantsCompact_Slot) &&
           Skarrow_FirstCountryGroup_IsFirstGroup(nullptr);
}

// Remembers positions, sizes, sprite names and colours as they are before any variant changes
// them. Later steps compute from these values, which is what lets a bubble switch between variants
// and return to its first look.
extern "C" void Skarrow_MessageBubble_CaptureLayout(BubbleSelf* self, const QorvMethod*)
{
    NullCheck(self)->captured = true;
    self->iconRootStart = PositionOf(self->iconRoot);
    self->titleStart = PositionOf(self->titleLabel);
    self->headerStart = PositionOf(self->headerLabel);
    self->arrowStart = PositionOf(self->arrow);
    self->frameASize = SizeOf(self->frameA);
    self->frameBSize = SizeOf(self->frameB);
    self->backgroundSize = SizeOf(self->background);
    // Needed to bring back the bubble's own frames when it returns to variant 0.
    self->frameAName = Alive(self->frameA) ? Skarrow_UISprite_get_spriteName(self->frameA, nullptr) : nullptr;
    self->frameBName = Alive(self->frameB) ? Skarrow_UISprite_get_spriteName(self->frameB, nullptr) : nullptr;
    // These colours are what ShowPlain puts back after another variant has painted over them.
    // Without the label the colour fields stay as they were.
    if (Alive(self->tagLabel))
    {
        self->tagColor = ToColor32(Skarrow_UIWidget_get_color(W(self->tagLabel), nullptr));
        self->tagEffectColor = ToColor32(Skarrow_UILabel_get_effectColor(self->tagLabel, nullptr));
    }
    if (Alive(self->titleLabel))
    {
        self->titleColor = ToColor32(Skarrow_UIWidget_get_color(W(self->titleLabel), nullptr));
        self->titleEffectColor = ToColor32(Skarrow_UILabel_get_effectColor(self->titleLabel, nullptr));
    }
    auto size2 = [](void* widget)
    {
        const Vector3f s = SizeOf(widget);
        return Vector2f(s.x, s.y);
    };
    self->typeSpriteSize = size2(self->typeSprite);
    self->iconSize = size2(self->icon);
    self->iconSlotASize = size2(self->iconSlotA);
    self->iconSlotBSize = size2(self->iconSlotB);
}

// Works from the captured sizes, not the current ones, so calling it again changes nothing: a
// frame 60 high becomes 72 and stays 72, and goes back to 60 in a plain bubble that is not
// compact.
extern "C" void Skarrow_MessageBubble_ResizeBackgrounds(BubbleSelf* self, int32_t variant, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageBubble_ResizeBackgrounds);
    const bool compact = Compact(NullCheck(self));
    if (Alive(self->compactMarker))
        VexelEngine_GameObject_SetActive_Wrapper(self->compactMarker, compact, nullptr);
    // The two reasons to grow do not add up; a compact bubble of variant 1 still gets 12, not 24.
    const float growth = variant != 0 || compact ? float(kGrowth) : 0.0f;
    Resize(self->frameA, self->frameASize.x, self->frameASize.y + growth);
    Resize(self->frameB, self->frameBSize.x, self->frameBSize.y + growth);
    Resize(self->background, self->backgroundSize.x, self->backgroundSize.y + growth);
    // The wide frames depend on the variant alone: a compact bubble of variant 0 grows but keeps
    // its own sprites.
    SetSprite(self->frameB, variant != 0 ? QORV_STRING("BubbleFrameWideEdge") : self->frameBName);
    SetSprite(self->frameA, variant != 0 ? QORV_STRING("BubbleFrameWide") : self->frameAName);
    if (compact)
    {
        Resize(self->icon, kLargeIcon, kLargeIcon);
        Resize(self->iconSlotB, kLargeIcon, kLargeIcon);
        Resize(self->typeSprite, kSmallIcon, kSmallIcon);
        Resize(self->iconSlotA, kSmallIcon, kSmallIcon);
        // A fixed place for compact mode, not an offset from the captured one.
        Place(self->iconRoot, Vector3f(13.0f, 0.0f, 0.0f));
    }
    else
    {
        // Sizes and position are written back even if nothing changed, in case an earlier show was
        // compact.
        Resize(self->icon, self->iconSize.x, self->iconSize.y);
        Resize(self->iconSlotB, self->iconSlotBSize.x, self->iconSlotBSize.y);
        Resize(self->typeSprite, self->typeSpriteSize.x, self->typeSpriteSize.y);
        Resize(self->iconSlotA, self->iconSlotASize.x, self->iconSlotASize.y);
        Place(self->iconRoot, self->iconRootStart);
    }
}

// Placed from the captured start, so repeated calls do not push the arrow higher. It goes up by 6
// in the same cases in which the backgrounds grow.
extern "C" void Skarrow_MessageBubble_PlaceArrow(BubbleSelf* self, int32_t variant, const QorvMethod*)
{
    const bool lifted = variant != 0 || Compact(NullCheck(self));
    Place(self->arrow, self->arrowStart + Vector3f(0.0f, lifted ? kLift : 0.0f, 0.0f));
}

// Both slots are shown for variants 1 and 2 and switched off for variant 0, object and behaviour
// alike, so neither can be left half on.
extern "C" void Skarrow_MessageBubble_ShowIcons(BubbleSelf* self, int32_t variant, const QorvMethod*)
{
    Switch(NullCheck(self)->slotA, variant != 0);
    Switch(self->slotB, variant != 0);
}

// The three anchors are switched on or off together; the variant then decides which of them gets a
// new text: anchorB the days left in variant 1, anchorC a fixed text in variant 2. Variant 0
// writes no text, as the anchors are off.
extern "C" void Skarrow_MessageBubble_SetCaption(BubbleSelf* self, int32_t variant, QorvString* key, const QorvMethod*)
{
    NullCheck(self);
    for (Skarrow_UILabel_t* anchor : {self->anchorA, self->anchorB, self->anchorC})
        Switch(anchor, variant != 0);
    if (variant == 1)
    {
        Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(key, nullptr);
        int64_t days = 0;
        if (record != nullptr)
        {
            // Whole days, rounded down: 36 hours left give 1 and 20 hours give 0. A date already
            // past also gives 0, never a negative number, and so does a missing record.
            const int64_t left = record->offerDate.ticks - Skarrow_Clock_get_Now(nullptr).ticks;
            days = left > 0 ? left / kTicksPerDay : 0;
        }
        std::u16string text;
        const std::string digits = std::to_string(days);
        text.assign(digits.begin(), digits.end());
        // The text is joined straight onto the number, so any space between them has to be part of
        // text 704.
        text += qorv::codegen::StringView(Skarrow_Strings_Get(704, nullptr));
        SetLabelText(self->anchorB, BubbleText(text));
    }
    else if (variant == 2)
        SetLabelText(self->anchorC, Skarrow_Strings_Get(705, nullptr));
}

// Paints the labels of variants 1 and 2 from the slots and the palette. Tag, body, header, slotB
// and two anchors look the same in both; only the title pair differs, and anchorC is painted in
// variant 2 alone. ShowPlain does not call this and uses the captured colours instead.
extern "C" void Skarrow_MessageBubble_ApplyColors(BubbleSelf* self, int32_t variant, const QorvMethod*)
{
    NullCheck(self);
    SetColors(self->tagLabel, Slot(self, 0), Slot(self, 1));
    SetColors(self->bodyLabel, Slot(self, 6), Slot(self, 7));
    SetColors(self->headerLabel, Slot(self, 8), Slot(self, 9));
    SetColors(self->slotB, Slot(self, 10), Slot(self, 11));
    SetColor(self->anchorA, Skarrow_ColorPalette_Get(8, nullptr));
    SetColor(self->anchorB, Skarrow_ColorPalette_Get(9, nullptr));
    if (variant == 2)
    {
        SetColors(self->titleLabel, Slot(self, 2), Slot(self, 3));
        SetColor(self->anchorC, Skarrow_ColorPalette_Get(9, nullptr));
    }
    else if (variant == 1)
        SetColors(self->titleLabel, Slot(self, 4), Slot(self, 5));
}

// Copies the text colour only, so the body keeps its own effect colour. If either label is missing
// nothing changes.
extern "C" void Skarrow_MessageBubble_CopyTitleColorToBody(BubbleSelf* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->titleLabel) && Alive(self->bodyLabel))
        Skarrow_UIWidget_set_color(W(self->bodyLabel), Skarrow_UIWidget_get_color(W(self->titleLabel), nullptr),
                                   nullptr);
}

// Puts the texts and sprites in place for a variant. Variant 1 shows the record's title with its
// text as the body, variant 2 shows the title and body passed in, and variant 0 moves the record's
// title to the tag and shows its text as the title. Without a record the passed title or an empty
// text fills the gaps. Callers run the layout steps first, because those capture the positions
// used here.
extern "C" void Skarrow_MessageBubble_FillTexts(BubbleSelf* self, int32_t variant, QorvString* key, QorvString* title,
                                                QorvString* body, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MessageBubble_FillTexts);
    const bool compact = Compact(NullCheck(self));
    Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(key, nullptr);
    SetLabelText(self->headerLabel, Skarrow_NoticeTable_GetTitle(key, nullptr));
    // The variant counts before compact: up 6 for variants 1 and 2, down 6 for a compact plain
    // bubble, otherwise no move.
    const float lift = variant != 0 ? kLift : compact ? -kLift : 0.0f;
    Place(self->headerLabel, self->headerStart + Vector3f(0.0f, lift, 0.0f));
    // Without a record the icon keeps the sprite it had.
    if (record != nullptr)
        SetSprite(self->icon, record->icon);
    if (variant != 0)
    {
        // The online setting's tag text, text 706 without one (null and empty included).
        QorvString* tag = nullptr;
        if (!Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr), QORV_STRING("noticeTag"),
                                                &tag, nullptr) ||
            tag == nullptr || tag->length == 0)
            tag = Skarrow_Strings_Get(706, nullptr);
        SetLabelText(self->tagLabel, tag);
        SetSprite(self->typeSprite, QORV_STRING("NoticeOffer"));
    }
    else
    {
        SetLabelText(self->tagLabel, record != nullptr ? record->title : Empty());
        // Types 5 and 8 show coins; other types, and a missing record, show keys.
        const bool coins = record != nullptr && (record->type == 5 || record->type == 8);
        SetSprite(self->typeSprite, coins ? QORV_STRING("NoticeCoins") : QORV_STRING("NoticeKeys"));
    }
    Place(self->titleLabel, self->titleStart);
    // A plain bubble that is not compact has no body text, so its label is switched off.
    SetEnabled(self->bodyLabel, compact || variant != 0);
    SetEnabled(self->markerA, variant == 2);
    SetEnabled(self->markerB, variant == 2);
    // An empty record text is treated like a missing one, so that the passed title is used and not
    // a blank line.
    QorvString* second = record != nullptr && !IsEmpty(record->text) ? record->text : nullptr;
    if (variant == 1)
    {
        SetLabelText(self->titleLabel, record != nullptr ? record->title : Empty());
        SetLabelText(self->bodyLabel, second != nullptr ? second : title);
    }
    else if (variant == 2)
    {
        SetLabelText(self->titleLabel, title);
        SetLabelText(self->bodyLabel, body);
        SetColor(self->markerA, Skarrow_ColorPalette_Get(7, nullptr));
        SetColor(self->markerB, Skarrow_ColorPalette_Get(8, nullptr));
        // Read after the title has been set above, so the markers are sized for the new text and
        // not the previous one: a title 80 wide gives markers 86 wide. A missing title leaves just
        // the 6.
        const int32_t width = Alive(self->titleLabel) ? Skarrow_UIWidget_get_width(W(self->titleLabel), nullptr) + 6 : 6;
        Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
        // With no device information the normal sprite is used.
        const bool high = device != nullptr && Skarrow_DeviceInfo_get_IsHighResolution(device, nullptr);
        for (Skarrow_UISprite_t* marker : {self->markerA, self->markerB})
            if (Alive(marker))
            {
                Skarrow_UIWidget_set_width(W(marker), width, nullptr);
                SetSprite(marker, high ? QORV_STRING("BubbleMarkerHD") : QORV_STRING("BubbleMarker"));
            }
    }
    else
    {
        SetLabelText(self->titleLabel, second != nullptr ? second : title);
        // A passing value when called from ShowPlain, which puts the captured title colours back
        // afterwards.
        SetColor(self->titleLabel, ColorRGBA32(255, 255, 255, 255));
        SetLabelText(self->bodyLabel, compact ? Skarrow_Strings_Get(1536, nullptr) : Empty());
    }
    // In compact mode the body label is taken by text 1536, so its text moves to the tag label and
    // replaces the tag set above. The tag has to be filled first, because the next line overwrites
    // the body it is read from. Variant 0 has already set text 1536 itself.
    if ((variant == 1 || variant == 2) && compact && Alive(self->bodyLabel))
    {
        SetLabelText(self->tagLabel, Skarrow_UILabel_get_text(self->bodyLabel, nullptr));
        SetLabelText(self->bodyLabel, Skarrow_Strings_Get(1536, nullptr));
    }
}

// Variant 2. The order of layout, colours and texts is shared with ShowOneText; the layout goes
// first since it captures the original colours that ApplyColors then paints over.
extern "C" void Skarrow_MessageBubble_ShowTwoTexts(BubbleSelf* self, QorvString* key, QorvString* title, QorvString* body,
                                                   const QorvMethod*)
{
    Lay(NullCheck(self), 2, key);
    Skarrow_MessageBubble_ApplyColors(self, 2, nullptr);
    Skarrow_MessageBubble_FillTexts(self, 2, key, title, body, nullptr);
}

// Variant 1. The body is passed as null because this variant takes it from the record, or from the
// title if the record has no text.
extern "C" void Skarrow_MessageBubble_ShowOneText(BubbleSelf* self, QorvString* key, QorvString* title, const QorvMethod*)
{
    Lay(NullCheck(self), 1, key);
    Skarrow_MessageBubble_ApplyColors(self, 1, nullptr);
    Skarrow_MessageBubble_FillTexts(self, 1, key, title, nullptr, nullptr);
}

// Variant 0, which undoes what the other variants left behind: the layout steps return to the
// captured sizes and sprites, and the captured colours are put back last.
extern "C" void Skarrow_MessageBubble_ShowPlain(BubbleSelf* self, QorvString* key, QorvString* title, const QorvMethod*)
{
    Lay(NullCheck(self), 0, key);
    Skarrow_MessageBubble_CopyTitleColorToBody(self, nullptr);
    Skarrow_MessageBubble_FillTexts(self, 0, key, title, nullptr, nullptr);
    // Comes after FillTexts, which paints the title white; done earlier, the title colour would be
    // lost.
    SetColors(self->tagLabel, self->tagColor, self->tagEffectColor);
    SetColors(self->titleLabel, self->titleColor, self->titleEffectColor);
}

// --- NoticeStack, NoticeBubble -------------------------------------------------------------------


namespace SkarrowNoticeBubbles
{
// Reads the transform without a check, so the component must be alive.
VexelEngine_Transform_t* ParentOf(void* component)
{
    return VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(component), nullptr);
}

// Under the container, one step below the bubbles already there.
void Stack(Skarrow_NoticeBubble_t* self)
{
    // A bubble already in the container returns here. Without this, each refresh would raise the
    // shared count and move the bubble further down.
    if (!Alive(self->container) || ParentOf(self) == self->container)
        return;
    // Without a stack to count in, the bubble takes the first place.
    int32_t count = 1;
    // The count is raised before it is used: the first bubble gets 1 and sits at -75, the third
    // gets 3 and sits at -225.
    if (Alive(self->stack))
        count = ++self->stack->count;
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(SkarrowUI::TransformOf(self), self->container,
                                                                          false, nullptr);
    // The position is relative to the parent, so it is set after the move into the container.
    Place(self, Vector3f(0.0f, -kStackStep * float(count), 0.0f));
}
} // namespace SkarrowNoticeBubbles

// Starts with a refresh pending, so the first Update tries one even if nobody asks. Before Setup
// there is no entry and that refresh does nothing.
extern "C" void Skarrow_NoticeBubble_ctor(Skarrow_NoticeBubble_t* self, const QorvMethod*)
{
    Skarrow_MessageBubble_ctor(reinterpret_cast<BubbleSelf*>(NullCheck(self)), nullptr);
    self->refreshPending = true;
}

// Replaces the false of MessageBubble; whether the bubble really becomes compact still depends on
// the country group.
extern "C" bool Skarrow_NoticeBubble_WantsCompact(Skarrow_NoticeBubble_t*, const QorvMethod*)
{
    return true;
}

// Ties the bubble to an entry and shows it at once. The container and the stack are looked up
// before the refresh, since that may already move the bubble into the container.
extern "C" void Skarrow_NoticeBubble_Setup(Skarrow_NoticeBubble_t* self, Skarrow_NoticeEntry_t* entry,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeBubble_Setup);
    NullCheck(self)->started = true;
    self->entry = entry;
    VexelEngine_Transform_t* parent = ParentOf(self);
    // Searched under the bubble's parent, so the container is expected beside the bubble; without
    // one the bubble is never stacked.
    self->container = Alive(parent) ? VexelEngine_Transform_Find_Wrapper(parent, QORV_STRING("BubbleContainer"), nullptr)
                                    : nullptr;
    self->stack = SkarrowUI::InParents<Skarrow_NoticeStack_t>(SkarrowUI::TransformOf(self),
                                                              QORV_CLASS("Skarrow.NoticeStack"));
    Skarrow_NoticeBubble_Refresh(self, false, nullptr);
    // Follows the refresh, which may have changed the icon's size and sprite, and runs only if
    // bubble and icon are still there.
    if (Alive(self) && Alive(self->icon))
        qorv::codegen::CallVirtual<void>(self->icon, Skarrow_UIWidget_MarkAsChanged_Slot);
}

// Chooses the look from the entry's stage: 1 shows one text, 2 shows two, and any other stage, or
// force, shows the plain form. The first two stack the bubble afterwards and the plain form takes
// it out of the container again. No entry means nothing is changed.
extern "C" void Skarrow_NoticeBubble_Refresh(Skarrow_NoticeBubble_t* self, bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NoticeBubble_Refresh);
    Skarrow_NoticeEntry_t* entry = NullCheck(self)->entry;
    if (entry == nullptr)
        return;
    const int32_t type = entry->type;
    // Only types 5 and 6 have texts here. Any other type is logged and the bubble keeps its
    // current look and place.
    if (type != 5 && type != 6)
    {
        std::u16string message(u"NoticeBubble: a notice of this type has no texts, type ");
        const std::string digits = std::to_string(type);
        message.append(digits.begin(), digits.end());
        GAME_LOG_ERROR(BubbleText(message), self);
        return;
    }
    // Type 5 uses texts 284 and 286, type 6 uses 283 and 285; the second of each pair appears only
    // at stage 2.
    const int32_t captionText = type == 5 ? 284 : 283;
    auto* bubble = reinterpret_cast<BubbleSelf*>(self);
    if (entry->stage == 1 && !force)
    {
        // Called through the virtual slot, so a derived bubble can supply its own way of showing.
        qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowOneText_Slot, entry->key,
                                         WithNumber(captionText, entry->count));
        if (Alive(self))
            Stack(self);
    }
    else if (entry->stage == 2 && !force)
    {
        // The first number comes from the table record found by the entry's id, or is 0 without
        // one; the second comes from the entry itself.
        Skarrow_NoticeEntry_t* record = Skarrow_NoticeTable_Find(entry->id, nullptr);
        qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowTwoTexts_Slot, entry->key,
                                         WithNumber(captionText, record != nullptr ? record->count : 0),
                                         WithNumber(type == 5 ? 286 : 285, entry->count));
        if (Alive(self))
            Stack(self);
    }
    else
    {
        qorv::codegen::CallVirtual<void>(bubble, Skarrow_MessageBubble_ShowPlain_Slot, entry->key,
                                         WithNumber(captionText, entry->count));
        // The reverse of Stack: the bubble moves up to the container's own parent. The count is
        // left alone here; ResetStack is what clears it.
        if (Alive(self) && Alive(self->container) && ParentOf(self) == self->container)
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                SkarrowUI::TransformOf(self), VexelEngine_Transform_get_parent(self->container, nullptr), false,
                nullptr);
    }
}

// A click before an entry is set, or while there is no manager, does nothing.
extern "C" void Skarrow_NoticeBubble_OnClick(Skarrow_NoticeBubble_t* self, const QorvMethod*)
{
    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr);
    if (manager != nullptr && NullCheck(self)->entry != nullptr)
        Skarrow_NoticeManager_OpenEntry(manager, self->entry->key, nullptr);
}

// Only sets a flag, so several requests within a frame lead to a single refresh in the next
// Update. Requests made before Setup are ignored.
extern "C" void Skarrow_NoticeBubble_RequestRefresh(Skarrow_NoticeBubble_t* self, const QorvMethod*)
{
    if (NullCheck(self)->started)
        self->refreshPending = true;
}

// The flag is lowered after any refresh, even one that showed nothing, so an entry with an
// unsupported type logs once for each request and not in every frame.
extern "C" void Skarrow_NoticeBubble_Update(Skarrow_NoticeBubble_t* self, const QorvMethod*)
{
    if (!NullCheck(self)->refreshPending)
        return;
    Skarrow_NoticeBubble_Refresh(self, false, nullptr);
    if (Alive(self))
        self->refreshPending = false;
}

// Forces the plain form, which takes the bubble out of the container, and then clears the count.
// Bubbles under the same NoticeStack share that count, so the next one to be stacked starts again
// at the first place.
extern "C" void Skarrow_NoticeBubble_ResetStack(Skarrow_NoticeBubble_t* self, const QorvMethod*)
{
    Skarrow_NoticeBubble_Refresh(NullCheck(self), true, nullptr);
    if (Alive(self) && Alive(self->stack))
        self->stack->count = 0;
}
