// VexelEngine.GUILayoutParam, GUILayoutItem, GUILayoutContainer, GUILayoutScrollContainer and
// GUIWrapTextItem (GUILayout.decl): the automatic layout's tree. Widths are measured first
// (CalcWidth, children before their container), then placed (SetHorizontal, containers before
// their children); heights the same way after. A container sums its children's sizes along its run
// (collapsing neighbouring margins to the larger one) and takes their maxima across it; what is
// left over along the run goes first to moving every child from its minimum towards its maximum by
// one common fraction, then to the stretching children by weight. Positions and sizes along the
// run are rounded half to even.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/GUILayoutCalls.h"
#include "Managed/VexelEngine/GUIShared.h"
#include "Managed/VexelEngine/GUIText.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUILayout.usages.h"
#include "VexelEngine/GUILayoutContainer.h"
#include "VexelEngine/GUILayoutItem.h"
#include "VexelEngine/GUILayoutParam.h"
#include "VexelEngine/GUILayoutParamKind.h"
#include "VexelEngine/GUILayoutScrollContainer.h"
#include "VexelEngine/GUILayoutUtility.h"
#include "VexelEngine/GUIStyle.h"
#include "VexelEngine/GUIWrapTextItem.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/RectOffset.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "mscorlib/Object.h"

using qorv::codegen::CallMethod;
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using vexel::gui::EdgesOf;
using vexel::gui::RoundHalfEven;
using vexel::gui::layout::ApplyOptions;
using vexel::gui::layout::ApplyStyleSettings;
using vexel::gui::layout::CalcHeight;
using vexel::gui::layout::CalcWidth;
using vexel::gui::layout::SetHorizontal;
using vexel::gui::layout::SetVertical;

namespace
{
using Item = VexelEngine_GUILayoutItem_t;
using Container = VexelEngine_GUILayoutContainer_t;
using Scroll = VexelEngine_GUILayoutScrollContainer_t;
using Style = VexelEngine_GUIStyle_t;
using Entries = System_Collections_Generic_List_1_VexelEngine_GUILayoutItem_t;
using EntryOps = qorv::corlib::ListOps<Entries, Item*>;

// Unchecked downcast: the caller must know that the object starts with the fields of a
// GUILayoutItem, as containers, scroll containers and wrapped text do. It also lets a derived
// struct be used with the Item member pointers in Axis.
Item* AsItem(void* object)
{
    return static_cast<Item*>(object);
}

// --- Styles and items, read through their managed members -----------------------------------

Style* None()
{
    // The shared "none" style stands for "no style given". Code below compares against it by
    // pointer, so an equal-looking copy of it would count as a real style.
    return VexelEngine_GUIStyle_get_none(nullptr);
}

const RectOffset& MarginOf(Style* style)
{
    return EdgesOf(VexelEngine_GUIStyle_get_margin(NullCheck(style), nullptr));
}

const RectOffset& PaddingOf(Style* style)
{
    return EdgesOf(VexelEngine_GUIStyle_get_padding(NullCheck(style), nullptr));
}

float FixedWidth(Style* style)
{
    return VexelEngine_GUIStyle_get_fixedWidth_Wrapper(NullCheck(style), nullptr);
}

float FixedHeight(Style* style)
{
    return VexelEngine_GUIStyle_get_fixedHeight_Wrapper(NullCheck(style), nullptr);
}

bool StretchesWidth(Style* style)
{
    return VexelEngine_GUIStyle_get_stretchWidth_Wrapper(NullCheck(style), nullptr);
}

bool StretchesHeight(Style* style)
{
    return VexelEngine_GUIStyle_get_stretchHeight_Wrapper(NullCheck(style), nullptr);
}

Style* SpaceStyle()
{
    return VexelEngine_GUILayoutUtility_get_spaceStyle(nullptr);
}

// The item's margin (virtual: a container answers its own).
RectOffset Margin(Item* item)
{
    // Returned by value, so the caller's copy stays as it was even if a container rewrites its own
    // margin later in the pass.
    return EdgesOf(NullCheck(vexel::gui::layout::Margin(item)));
}

int32_t Count(Container* c)
{
    return EntryOps::Count(NullCheck(c)->entries);
}

// Unlike Count, this does not check c for null, so it relies on the caller having called Count or
// NullCheck on the container first.
Item* Entry(Container* c, int32_t i)
{
    return EntryOps::Get(c->entries, i);
}

// The boxed value of a parameter, with the runtime's cast error for a wrong type.
template <class T> T ValueOf(VexelEngine_GUILayoutParam_t* option, QorvClass* expected)
{
    // A parameter without a value fails here, when it is read, and not when it is constructed.
    QorvObject* value = NullCheck(option->value);
    // The class must match exactly and no number is converted: a width given as a boxed Int32
    // raises the cast exception rather than becoming a Single.
    if (value->klass != expected)
        qorv::codegen::Throw(qorv::vm::Exception::GetInvalidCastException(
            qorv::vm::Class::GetInvalidCastMessage(value->klass, expected).c_str()));
    return qorv::codegen::Unbox<T>(value, expected);
}

VexelEngine_GUILayoutParam_t* OptionAt(QorvArray* options, int32_t i)
{
    // A null element in the options array raises the null exception; it is not skipped.
    return NullCheck(qorv::codegen::ArrayElement<VexelEngine_GUILayoutParam_t*>(options, i));
}

float Lerp(float a, float b, float t)
{
    // t is clamped, so the result stays between a and b even when the caller's fraction lies
    // outside 0 to 1.
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float ClampTo(float v, float lo, float hi)
{
    // Written out because std::clamp requires lo <= hi, while this has a defined result for any
    // pair: with lo 10 and hi 8, a value of 5 gives 10 and a value of 12 gives 8.
    return v < lo ? lo : (v > hi ? hi : v);
}

// The measuring of one axis of a container: `along` is true when the axis runs with the children
// (a horizontal container's widths, a vertical container's heights).
struct Axis
{
    // Pointers to members let the same measuring and placing code serve both axes. An entry must
    // name fields of one axis throughout, since a mix would measure one axis and store into the
    // other.
    float Item::*min;
    float Item::*max;
    // A weight and not a flag: 0 means the item does not stretch, and an item with 3 gets three
    // times the surplus of an item with 1.
    int32_t Item::*stretch;
    // The sum of the children's stretch weights, not the number of children that stretch.
    int32_t Container::*stretchableCount;
    float Container::*childMin;
    float Container::*childMax;
    // Makes a container without a style keep its children's outer margins inside itself while
    // measuring, instead of handing them to its own margin.
    bool Container::*keepPadding;
    int32_t RectOffset::*lead;  // left or top
    int32_t RectOffset::*trail; // right or bottom
    float (*fixedSize)(Style*);
    bool (*stretches)(Style*);
    bool marginsAcross; // the width pass adds margins across the run; the height pass does not
};

// Reads the left and right edges. A child 50 wide with margins 4 and 6 counts as 60 across the run
// in this pass.
const Axis kWidth{&Item::minWidth,
                  &Item::maxWidth,
                  &Item::stretchWidth,
                  &Container::stretchableCountX,
                  &Container::childMinWidth,
                  &Container::childMaxWidth,
                  &Container::keepWidthPadding,
                  &RectOffset::m_Left,
                  &RectOffset::m_Right,
                  FixedWidth,
                  StretchesWidth,
                  true};
// Reads the top and bottom edges. A child 50 high with margins 4 and 6 counts as 50 across the run
// in this pass, because marginsAcross is false.
const Axis kHeight{&Item::minHeight,
                   &Item::maxHeight,
                   &Item::stretchHeight,
                   &Container::stretchableCountY,
                   &Container::childMinHeight,
                   &Container::childMaxHeight,
                   &Container::keepHeightPadding,
                   &RectOffset::m_Top,
                   &RectOffset::m_Bottom,
                   FixedHeight,
                   StretchesHeight,
                   false};

// Measures every child, gathers childMin, childMax and the stretch weights, then combines these
// with padding, limits already set by parameters, and the style's fixed size. The steps at the end
// go from weakest to strongest, so their order decides which limit wins.
void MeasureContainer(Container* c, const Axis& a, bool along, void (*measure)(void*))
{
    Item* self = AsItem(c);
    Style* style = c->m_Style;
    if (Count(c) == 0)
    {
        // An empty container asks for just its padding, with minimum equal to maximum. Returning
        // here leaves childMin, childMax and the stretch total at their former values.
        const RectOffset& pad = PaddingOf(style);
        self->*a.min = self->*a.max = float(pad.*a.lead + pad.*a.trail);
        return;
    }
    // The totals are accumulated below, so they must start from zero for a repeated measure not to
    // add to the last one.
    c->*a.childMin = c->*a.childMax = 0.0f;
    c->*a.stretchableCount = 0;
    int32_t leadMarginMin = 0;
    int32_t trailMarginMin = 0;
    Style* space = SpaceStyle();
    const int32_t count = Count(c);
    if (!along)
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            Item* child = Entry(c, i);
            // The child must be measured before its margin is read: a child container without a
            // style rewrites its own margin while it is being measured.
            measure(child);
            const RectOffset m = Margin(child);
            // Spaces are recognised by the identity of their style object. Across the run a space
            // adds no size and no margin, but its stretch weight still counts.
            if (child->m_Style == space)
            {
                c->*a.stretchableCount += child->*a.stretch;
                continue;
            }
            if (first)
            {
                // The first ordinary child seeds the minimum. Starting from the initial 0 would
                // keep the result at 0 for any positive margins.
                leadMarginMin = m.*a.lead;
                trailMarginMin = m.*a.trail;
                first = false;
            }
            else
            {
                leadMarginMin = std::min(leadMarginMin, m.*a.lead);
                trailMarginMin = std::min(trailMarginMin, m.*a.trail);
            }
            // Each child is taken with its own margins, so that the widest combination of child
            // and margins decides the size.
            const float across = a.marginsAcross ? float(m.*a.lead + m.*a.trail) : 0.0f;
            c->*a.childMin = std::max(child->*a.min + across, c->*a.childMin);
            c->*a.childMax = std::max(child->*a.max + across, c->*a.childMax);
            c->*a.stretchableCount += child->*a.stretch;
        }
        if (a.marginsAcross)
        {
            // The smallest margins are taken off again because they are counted outside the
            // children, as padding or as the container's margin. Children of width 100 with
            // margins 4 and 4, and width 90 with 10 and 4, give max(108, 104) = 108, less 8, so
            // 100.
            c->*a.childMin -= float(leadMarginMin + trailMarginMin);
            c->*a.childMax -= float(leadMarginMin + trailMarginMin);
        }
    }
    else
    {
        int32_t lastMargin = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            Item* child = Entry(c, i);
            // Measured before Margin, as in the other branch, because measuring can change a
            // nested container's margin.
            measure(child);
            const RectOffset m = Margin(child);
            if (child->m_Style == space)
            {
                // Along the run a space adds its size but leaves lastMargin alone, so the margins
                // on its two sides still collapse: trailing 4, a space of 20 and leading 6 take 20
                // + 6.
                c->*a.childMin += child->*a.min;
                c->*a.childMax += child->*a.max;
                c->*a.stretchableCount += child->*a.stretch;
                continue;
            }
            // The first ordinary child adds no gap, since its leading margin belongs to the
            // container's edge and is handled after the loop. Later ones use the larger
            // neighbouring margin: trailing 4 followed by leading 6 gives 6, not 10.
            const float gap = first ? 0.0f : float(std::max(lastMargin, m.*a.lead));
            first = false;
            c->*a.childMin += child->*a.min + c->spacing + gap;
            c->*a.childMax += child->*a.max + c->spacing + gap;
            lastMargin = m.*a.trail;
            c->*a.stretchableCount += child->*a.stretch;
        }
        // The loop added spacing after every ordinary child, one time too many. Three children of
        // minimum 10 with spacing 4 sum to 42, and 38 is left.
        c->*a.childMin -= c->spacing;
        c->*a.childMax -= c->spacing;
        // The outer margins along the run are those of the two ends: the leading margin of the
        // first entry and the trailing margin of the last ordinary child.
        leadMarginMin = Margin(Entry(c, 0)).*a.lead;
        trailMarginMin = lastMargin;
    }
    float leadPad = 0.0f;
    float trailPad = 0.0f;
    // Padding and the children's outer margins collapse too: padding 5 beside a margin of 8
    // reserves 8, not 13.
    if (style != None() || c->*a.keepPadding)
    {
        const RectOffset& pad = PaddingOf(style);
        leadPad = float(std::max(pad.*a.lead, leadMarginMin));
        trailPad = float(std::max(pad.*a.trail, trailMarginMin));
    }
    else
    {
        // Without a style the children's outer margins move out to the container.
        RectOffset& own = *reinterpret_cast<RectOffset*>(NullCheck(c->m_Margin)->m_Ptr);
        // This writes the container's own RectOffset, which its margin getter returns, so the
        // parent sees the moved margin when it reads it after measuring this container.
        own.*a.lead = leadMarginMin;
        own.*a.trail = trailMarginMin;
    }
    // A minimum already set by a parameter is a floor: 200 stays 200 when the children and padding
    // need 160, and becomes 240 when they need 240.
    self->*a.min = std::max(self->*a.min, c->*a.childMin + leadPad + trailPad);
    // A maximum of zero means that none was set. Only then does the container take its maximum
    // from the children and inherit their stretch weights; with a given maximum it does not
    // stretch at all.
    if (self->*a.max == 0.0f)
    {
        self->*a.stretch += c->*a.stretchableCount + (a.stretches(style) ? 1 : 0);
        self->*a.max = c->*a.childMax + leadPad + trailPad;
    }
    else
        self->*a.stretch = 0;
    // Needed because the minimum may just have grown past a given maximum; the minimum wins.
    self->*a.max = std::max(self->*a.max, self->*a.min);
    // The style's fixed size comes last and overrides both the children and the parameters. Zero
    // means the style fixes nothing.
    const float fixed = a.fixedSize(style);
    if (fixed != 0.0f)
    {
        self->*a.min = self->*a.max = fixed;
        self->*a.stretch = 0;
    }
}

// The placing of one axis: x and width (or y and height) of the container, already stored.
void PlaceContainer(Container* c, const Axis& a, bool along, float pos, float size,
                    void (*place)(void*, float, float))
{
    Style* style = c->m_Style;
    const bool styled = style != None();
    const int32_t count = Count(c);
    if (!along)
    {
        if (styled)
        {
            const RectOffset& pad = PaddingOf(style);
            for (int32_t i = 0; i < count; ++i)
            {
                Item* child = Entry(c, i);
                const RectOffset m = Margin(child);
                // The child's margin and the container's padding share the same strip, so the
                // larger counts. With size 100, padding 5 and 5, and margins 3 and 8, the child
                // starts at 5 and gets 100 - 8 - 5 = 87.
                const float leadMar = float(std::max(m.*a.lead, pad.*a.lead));
                const float childSize = size - float(std::max(m.*a.trail, pad.*a.trail)) - leadMar;
                // A stretching child takes the whole room, whatever its limits; any other is held
                // between its minimum and maximum.
                place(child, pos + leadMar,
                      child->*a.stretch != 0 ? childSize : ClampTo(childSize, child->*a.min, child->*a.max));
            }
            return;
        }
        const RectOffset own = EdgesOf(NullCheck(c->m_Margin));
        // While measuring, the smallest child margins moved out to the container's margin, so the
        // area is widened by them before each child's full margins are taken off. With own margins
        // 4 and 4, a child with 4 and 4 gets exactly pos and size, and one with 10 and 4 starts 6
        // later and is 6 smaller.
        const float basePos = pos - float(own.*a.lead);
        const float baseSize = size + float(own.*a.lead + own.*a.trail);
        for (int32_t i = 0; i < count; ++i)
        {
            Item* child = Entry(c, i);
            const RectOffset m = Margin(child);
            const float childSize = baseSize - float(m.*a.lead + m.*a.trail);
            place(child, basePos + float(m.*a.lead),
                  child->*a.stretch != 0 ? childSize : ClampTo(childSize, child->*a.min, child->*a.max));
        }
        return;
    }
    if (styled)
    {
        const RectOffset& pad = PaddingOf(style);
        int32_t leadMar = pad.*a.lead;
        int32_t trailMar = pad.*a.trail;
        // An empty container has no first or last entry to ask for a margin, so only the padding
        // counts.
        if (count > 0)
        {
            leadMar = std::max(leadMar, Margin(Entry(c, 0)).*a.lead);
            trailMar = std::max(trailMar, Margin(Entry(c, count - 1)).*a.trail);
        }
        pos += float(leadMar);
        size -= float(leadMar + trailMar);
    }
    const float toDistribute = size - c->spacing * float(count - 1);
    float scale = 0.0f;
    // Equal totals would divide by zero, and with them there is nothing to interpolate. Without
    // spacing or margins, totals of 100 and 200 with room for 150 give 0.5, so a child ranging
    // from 50 to 100 gets 75. Below the minimum the fraction stays 0 and the children run past the
    // end.
    if (c->*a.childMin != c->*a.childMax)
        scale = std::clamp((toDistribute - c->*a.childMin) / (c->*a.childMax - c->*a.childMin), 0.0f, 1.0f);
    float perStretch = 0.0f;
    // Surplus exists only beyond the summed maxima, and needs at least one weight to divide by.
    // With room for 300, two children of maximum 100 and weights 1 and 3, the 100 left over gives
    // 25 per weight, so sizes of 125 and 175.
    if (toDistribute > c->*a.childMax && c->*a.stretchableCount >= 1)
        perStretch = (toDistribute - c->*a.childMax) / float(c->*a.stretchableCount);
    Style* space = SpaceStyle();
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        Item* child = Entry(c, i);
        const float childSize =
            Lerp(child->*a.min, child->*a.max, scale) + perStretch * float(child->*a.stretch);
        if (child->m_Style != space)
        {
            const RectOffset m = Margin(child);
            // The first ordinary child's leading margin is already accounted for, either in the
            // inset above or in the container's own margin, so adding it here would count it
            // twice.
            const int32_t leadMargin = first ? 0 : m.*a.lead;
            pos += float(std::max(lastMargin, leadMargin));
            lastMargin = m.*a.trail;
            first = false;
        }
        // Only the values handed out are rounded; pos keeps its fraction so that errors do not
        // pile up. Three children of 33.5 from 0 start at 0, 34 and 67, where adding up rounded
        // sizes would put the third at 68.
        place(child, RoundHalfEven(pos), RoundHalfEven(childSize));
        pos += childSize + c->spacing;
    }
}

void ContainerSetHorizontal(Container* c, float x, float width)
{
    Item* self = AsItem(c);
    // The rect is stored before the reset below, so it stays in the parent's coordinates while the
    // children of a resetCoords container are placed from 0.
    self->rect.x = x;
    self->rect.width = width;
    if (c->resetCoords)
        x = 0.0f;
    PlaceContainer(c, kWidth, !c->isVertical, x, width, SetHorizontal);
}

void ContainerSetVertical(Container* c, float y, float height)
{
    Item* self = AsItem(c);
    self->rect.y = y;
    self->rect.height = height;
    // The rect is already stored, and without children there is nothing more to place.
    if (Count(c) == 0)
        return;
    if (c->resetCoords)
        y = 0.0f;
    PlaceContainer(c, kHeight, c->isVertical, y, height, SetVertical);
}

void ItemConstruct(Item* self, float minWidth, float maxWidth, float minHeight, float maxHeight, Style* style,
                   const QorvMethod* objectCtor)
{
    // The base constructor runs before the fields are stored. No style setting is applied here, so
    // the calling constructor must follow with ApplyStyleSettings.
    CallMethod<void>(objectCtor, self);
    self->minWidth = minWidth;
    self->maxWidth = maxWidth;
    self->minHeight = minHeight;
    self->maxHeight = maxHeight;
    self->m_Style = style;
}

std::string SizeText(float v)
{
    std::string text = std::to_string(v);
    // std::to_string writes six decimals, so 12.5 arrives as "12.500000" and becomes "12.5".
    // Trimming stops at the decimal point, which keeps the zeros of 100: "100.000000" becomes
    // "100." and then "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The debug line of an item: indent, style name, x..xMax y..yMax, the size limits and whether it
// stretches.
std::string DebugLine(Item* self, int32_t indent)
{
    // A negative indent would turn into a huge size_t, hence the clamp to zero.
    std::string line(size_t(std::max(indent, 0)), ' ');
    if (self->m_Style != nullptr)
    {
        QorvString* name = VexelEngine_GUIStyle_get_name_Wrapper(self->m_Style, nullptr);
        line += name != nullptr && name->length > 0 ? vexel::gui::Utf8Of(name) : std::string("(unnamed)");
    }
    else
        line += "NULL";
    // The rect is printed as start and end, not start and size, and a "+" after a pair of limits
    // marks an axis that stretches.
    const Rectf& r = self->rect;
    line += " [" + SizeText(r.x) + "-" + SizeText(r.x + r.width) + ", " + SizeText(r.y) + "-" +
            SizeText(r.y + r.height) + "] w " + SizeText(self->minWidth) + "-" + SizeText(self->maxWidth) +
            (self->stretchWidth != 0 ? "+" : "") + ", h " + SizeText(self->minHeight) + "-" +
            SizeText(self->maxHeight) + (self->stretchHeight != 0 ? "+" : "");
    return line;
}

// A scroll container's measuring along one axis: the content's own sizes go to the calc fields;
// `bar` (a horizontal scrollbar's height) is added to both sizes; while scrolling is allowed the
// container asks for at most 32 points, or for what its parameters set.
void MeasureScroll(Scroll* self, const Axis& a, bool allowScroll, float Scroll::*calcMin,
                   float Scroll::*calcMax, void (*measureContent)(Container*, const QorvMethod*), float bar)
{
    Item* item = AsItem(self);
    // Limits set by parameters are put aside, because the container's measure treats a minimum as
    // a floor and a nonzero maximum as given. Clearing them lets it report what the content itself
    // needs.
    const float givenMin = item->*a.min;
    const float givenMax = item->*a.max;
    if (allowScroll)
        item->*a.min = item->*a.max = 0.0f;
    // The container's own pass is called by name, on the same object, so that it does not come
    // back to the scroll container's version. The cast relies on the scroll struct beginning with
    // the container's fields.
    measureContent(reinterpret_cast<Container*>(self), nullptr);
    // Stored before the bar is added, since placing compares these with the room that remains
    // after the bar has been taken off.
    self->*calcMin = item->*a.min;
    self->*calcMax = item->*a.max;
    item->*a.min += bar;
    item->*a.max += bar;
    if (!allowScroll)
        return;
    // Content of minimum and maximum 500 with a bar of 16 becomes 516 and 516, then asks for a
    // minimum of 32 and a maximum of 516.
    if (item->*a.min > 32.0f)
        item->*a.min = 32.0f;
    // Comes after the cap of 32, so a minimum set by a parameter holds even when it is larger.
    if (givenMin != 0.0f)
        item->*a.min = givenMin;
    if (givenMax != 0.0f)
    {
        item->*a.max = givenMax;
        item->*a.stretch = 0;
    }
}

enum class SizeOption
{
    kFixed,
    kMin,
    kMax
};

// A size parameter on one axis: a fixed or maximal size stops the item stretching; the other limit
// follows so that min <= max.
void ApplySize(Item* self, const Axis& a, SizeOption option, float v)
{
    // The parameter applied last wins a conflict: a maximum of 50 followed by a minimum of 80
    // leaves both at 80, and the reverse order leaves both at 50.
    switch (option)
    {
    case SizeOption::kFixed:
        self->*a.min = self->*a.max = v;
        self->*a.stretch = 0;
        break;
    case SizeOption::kMin:
        self->*a.min = v;
        // An unset maximum is 0, so a minimum of 100 on its own also sets the maximum to 100. The
        // stretch weight is left as it was.
        if (self->*a.max < self->*a.min)
            self->*a.max = self->*a.min;
        break;
    case SizeOption::kMax:
        self->*a.max = v;
        if (self->*a.min > self->*a.max)
            self->*a.min = self->*a.max;
        self->*a.stretch = 0;
        break;
    }
}
} // namespace

// --- GUILayoutParam ------------------------------------------------------------------------------

extern "C" void VexelEngine_GUILayoutParam_ctor(VexelEngine_GUILayoutParam_t* self, int32_t kind,
                                                QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutParam_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    self->kind = kind;
    // The value stays boxed and its type is not checked here; a wrong type shows up when the
    // parameter is applied to an item.
    self->value = value;
}

// --- GUILayoutItem -------------------------------------------------------------------------------

extern "C" void VexelEngine_GUILayoutItem_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutItem_cctor);
    auto* statics =
        static_cast<VexelEngine_GUILayoutItem_StaticFields*>(method->declaringClass->staticFields);
    statics->kDummyRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    // Shared by all items: the current nesting depth of a ToString call, in spaces.
    statics->indent = 0;
}

extern "C" void VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle(
    Item* self, float minWidth, float maxWidth, float minHeight, float maxHeight, Style* style,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle);
    // A null style is replaced by the none style, both in the field and in the settings derived
    // from it.
    ItemConstruct(self, minWidth, maxWidth, minHeight, maxHeight, style != nullptr ? style : None(),
                  QORV_METHOD("System.Object::.ctor"));
    ApplyStyleSettings(self, style != nullptr ? style : None());
}

extern "C" void
VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
    Item* self, float minWidth, float maxWidth, float minHeight, float maxHeight, Style* style,
    QorvArray* options, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray);
    ItemConstruct(self, minWidth, maxWidth, minHeight, maxHeight, style, QORV_METHOD("System.Object::.ctor"));
    // The style comes before the options, because it assigns both stretch weights and would
    // otherwise wipe out the ones the options set. The style is passed on as given, without a
    // substitute for null.
    ApplyStyleSettings(self, style);
    ApplyOptions(self, options);
}

extern "C" Style* VexelEngine_GUILayoutItem_get_style(Item* self, const QorvMethod*)
{
    return NullCheck(self)->m_Style;
}

extern "C" void VexelEngine_GUILayoutItem_set_style(Item* self, Style* value, const QorvMethod*)
{
    NullCheck(self)->m_Style = value;
    // Assigns the stretch weights anew from the style, so weights set earlier by options do not
    // survive a change of style.
    ApplyStyleSettings(self, value);
}

extern "C" VexelEngine_RectOffset_t* VexelEngine_GUILayoutItem_get_margin(Item* self, const QorvMethod*)
{
    // A plain item has no margin of its own and answers its style's; a container answers the
    // RectOffset it owns.
    return VexelEngine_GUIStyle_get_margin(NullCheck(NullCheck(self)->m_Style), nullptr);
}

// Does nothing, since a plain item's limits are already final after its constructor and options.
// Types whose size depends on content or children supply their own pass.
extern "C" void VexelEngine_GUILayoutItem_CalcWidth(Item*, const QorvMethod*) {}

extern "C" void VexelEngine_GUILayoutItem_CalcHeight(Item*, const QorvMethod*) {}

extern "C" void VexelEngine_GUILayoutItem_SetHorizontal(Item* self, float x, float width, const QorvMethod*)
{
    NullCheck(self)->rect.x = x;
    self->rect.width = width;
}

extern "C" void VexelEngine_GUILayoutItem_SetVertical(Item* self, float y, float height, const QorvMethod*)
{
    NullCheck(self)->rect.y = y;
    self->rect.height = height;
}

extern "C" void VexelEngine_GUILayoutItem_ApplyStyleSettings(Item* self, Style* style, const QorvMethod*)
{
    NullCheck(self);
    // A fixed size in the style rules out stretching on that axis, even if the style also asks to
    // stretch. The fixed size itself is not copied into the limits here.
    self->stretchWidth = FixedWidth(style) == 0.0f && StretchesWidth(style) ? 1 : 0;
    self->stretchHeight = FixedHeight(style) == 0.0f && StretchesHeight(style) ? 1 : 0;
    self->m_Style = style;
}

extern "C" void VexelEngine_GUILayoutItem_ApplyOptions(Item* self, QorvArray* options, const QorvMethod*)
{
    NullCheck(self);
    if (options == nullptr)
        return;
    QorvClass* single = qorv_defaults.singleClass;
    QorvClass* int32 = qorv_defaults.int32Class;
    // Options are applied in array order, so a later one overrides an earlier one for the same
    // field. Sizes must be boxed Single values and stretch weights boxed Int32 values.
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(options); ++i)
    {
        VexelEngine_GUILayoutParam_t* option = OptionAt(options, i);
        switch (option->kind)
        {
        case VexelEngine_GUILayoutParamKind_fixedWidth:
            ApplySize(self, kWidth, SizeOption::kFixed, ValueOf<float>(option, single));
            break;
        case VexelEngine_GUILayoutParamKind_fixedHeight:
            ApplySize(self, kHeight, SizeOption::kFixed, ValueOf<float>(option, single));
            break;
        case VexelEngine_GUILayoutParamKind_minWidth:
            ApplySize(self, kWidth, SizeOption::kMin, ValueOf<float>(option, single));
            break;
        case VexelEngine_GUILayoutParamKind_maxWidth:
            ApplySize(self, kWidth, SizeOption::kMax, ValueOf<float>(option, single));
            break;
        case VexelEngine_GUILayoutParamKind_minHeight:
            ApplySize(self, kHeight, SizeOption::kMin, ValueOf<float>(option, single));
            break;
        case VexelEngine_GUILayoutParamKind_maxHeight:
            ApplySize(self, kHeight, SizeOption::kMax, ValueOf<float>(option, single));
            break;
        case VexelEngine_GUILayoutParamKind_stretchWidth:
            self->stretchWidth = ValueOf<int32_t>(option, int32);
            break;
        case VexelEngine_GUILayoutParamKind_stretchHeight:
            self->stretchHeight = ValueOf<int32_t>(option, int32);
            break;
        // Kinds without a meaning for a single item are passed over, spacing among them, which the
        // container reads in its own loop.
        default:
            break;
        }
    }
    // A zero maximum means "not set" and must stay zero, or a container would take it for a given
    // limit and no longer size itself from its children.
    if (self->maxWidth != 0.0f && self->maxWidth < self->minWidth)
        self->maxWidth = self->minWidth;
    if (self->maxHeight != 0.0f && self->maxHeight < self->minHeight)
        self->maxHeight = self->minHeight;
}

extern "C" QorvString* VexelEngine_GUILayoutItem_ToString(Item* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutItem_ToString);
    // The indent comes from the static field, which an enclosing container raises while it prints
    // its children.
    const int32_t indent = VexelEngine_GUILayoutItem_Statics(QORV_CLASS("VexelEngine.GUILayoutItem"))->indent;
    return qorv::codegen::NewString(DebugLine(NullCheck(self), indent).c_str());
}

// --- GUILayoutContainer --------------------------------------------------------------------------

extern "C" void VexelEngine_GUILayoutContainer_ctor(Container* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutContainer_ctor);
    // The fields first, as their initialisers run before the base constructor, which already
    // calls this class's ApplyStyleSettings.
    self->entries = EntryOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.GUILayoutItem>"));
    self->isVertical = true;
    self->resetCoords = false;
    self->spacing = 0.0f;
    self->isWindow = false;
    // -1 is the starting value, before any window id is assigned.
    self->windowID = -1;
    self->cursor = 0;
    // Starting values only: the first measure with at least one child replaces the counts and the
    // four child sizes.
    self->stretchableCountX = self->stretchableCountY = 100;
    self->keepWidthPadding = self->keepHeightPadding = false;
    self->childMinWidth = self->childMaxWidth = self->childMinHeight = self->childMaxHeight = 100.0f;
    // The margin object must exist before the base constructor runs, because ApplyStyleSettings
    // copies the style's margin into its native storage. It belongs to this container alone, so
    // measuring can rewrite it without changing a style.
    auto* margin = qorv::codegen::New<VexelEngine_RectOffset_t>(QORV_CLASS("VexelEngine.RectOffset"));
    CallMethod<void>(QORV_METHOD("VexelEngine.RectOffset::.ctor()"), margin);
    self->m_Margin = margin;
    VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle(
        AsItem(self), 0.0f, 0.0f, 0.0f, 0.0f, None(),
        QORV_METHOD(
            "VexelEngine.GUILayoutItem::.ctor(System.Single,System.Single,System.Single,System.Single,"
            "VexelEngine.GUIStyle)"));
}

extern "C" VexelEngine_RectOffset_t* VexelEngine_GUILayoutContainer_get_margin(Container* self,
                                                                               const QorvMethod*)
{
    return NullCheck(self)->m_Margin;
}

extern "C" void VexelEngine_GUILayoutContainer_ResetCursor(Container* self, const QorvMethod*)
{
    // Puts GetNext back to the first entry; without it, a second walk over the same container
    // would run into the exception there.
    NullCheck(self)->cursor = 0;
}

extern "C" Item* VexelEngine_GUILayoutContainer_GetNext(Container* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutContainer_GetNext);
    NullCheck(self);
    const int32_t count = Count(self);
    // Entries come back in the order they were added, so callers must ask in that same order. The
    // cursor moves only on success; asking once too often throws an argument exception and leaves
    // it in place.
    if (self->cursor < count)
        return Entry(self, self->cursor++);
    VexelEngine_Event_t* current =
        VexelEngine_Event_get_current(QORV_METHOD("VexelEngine.Event::get_current"));
    // Without a current event, -1 is passed to EventTypeName, so the message can still be built.
    const int32_t type =
        current != nullptr
            ? VexelEngine_Event_get_rawType_Wrapper(current, QORV_METHOD("VexelEngine.Event::get_rawType"))
            : -1;
    const std::string message = "Getting control " + std::to_string(self->cursor) +
                                "'s position in a group with only " + std::to_string(count) +
                                " controls when doing " + vexel::gui::EventTypeName(type);
    qorv::codegen::Throw(qorv::vm::Exception::GetArgumentException(nullptr, message.c_str()));
}

extern "C" void VexelEngine_GUILayoutContainer_Add(Container* self, Item* e, const QorvMethod*)
{
    // Only appends: the container's sizes do not take the new entry into account until it is
    // measured again.
    EntryOps::Add(NullCheck(self)->entries, e);
}

extern "C" void VexelEngine_GUILayoutContainer_CalcWidth(Container* self, const QorvMethod*)
{
    // Widths run with the children when the container is horizontal, hence the negation; the
    // height pass uses isVertical as it is.
    MeasureContainer(NullCheck(self), kWidth, !self->isVertical, CalcWidth);
}

extern "C" void VexelEngine_GUILayoutContainer_CalcHeight(Container* self, const QorvMethod*)
{
    // Must follow SetHorizontal, since wrapped text further down works out its height from the
    // width it was placed with.
    MeasureContainer(NullCheck(self), kHeight, self->isVertical, CalcHeight);
}

extern "C" void VexelEngine_GUILayoutContainer_SetHorizontal(Container* self, float x, float width,
                                                             const QorvMethod*)
{
    ContainerSetHorizontal(NullCheck(self), x, width);
}

extern "C" void VexelEngine_GUILayoutContainer_SetVertical(Container* self, float y, float height,
                                                           const QorvMethod*)
{
    ContainerSetVertical(NullCheck(self), y, height);
}

extern "C" void VexelEngine_GUILayoutContainer_ApplyStyleSettings(Container* self, Style* style,
                                                                  const QorvMethod*)
{
    VexelEngine_GUILayoutItem_ApplyStyleSettings(AsItem(NullCheck(self)), style, nullptr);
    RectOffset& own = *reinterpret_cast<RectOffset*>(NullCheck(self->m_Margin)->m_Ptr);
    // Copies the edges by value into the container's own RectOffset. The style's margin stays
    // untouched when an unstyled container later overwrites its own.
    own = MarginOf(style);
}

extern "C" void VexelEngine_GUILayoutContainer_ApplyOptions(Container* self, QorvArray* options,
                                                            const QorvMethod*)
{
    NullCheck(self);
    if (options == nullptr)
        return;
    // The item's options go first, for sizes and stretch weights; the loop below walks the same
    // array again for what only a container keeps.
    VexelEngine_GUILayoutItem_ApplyOptions(AsItem(self), options, nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(options); ++i)
    {
        VexelEngine_GUILayoutParam_t* option = OptionAt(options, i);
        switch (option->kind)
        {
        // Width kinds set the flag the height pass reads, and the other way round.
        case VexelEngine_GUILayoutParamKind_fixedWidth:
        case VexelEngine_GUILayoutParamKind_minWidth:
        case VexelEngine_GUILayoutParamKind_maxWidth:
            self->keepHeightPadding = true;
            break;
        case VexelEngine_GUILayoutParamKind_fixedHeight:
        case VexelEngine_GUILayoutParamKind_minHeight:
        case VexelEngine_GUILayoutParamKind_maxHeight:
            self->keepWidthPadding = true;
            break;
        case VexelEngine_GUILayoutParamKind_spacing:
            // Spacing must be a boxed Int32, although the field is a float.
            self->spacing = float(ValueOf<int32_t>(option, qorv_defaults.int32Class));
            break;
        default:
            break;
        }
    }
}

extern "C" QorvString* VexelEngine_GUILayoutContainer_ToString(Container* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutContainer_ToString);
    NullCheck(self);
    VexelEngine_GUILayoutItem_StaticFields* statics =
        VexelEngine_GUILayoutItem_Statics(QORV_CLASS("VexelEngine.GUILayoutItem"));
    std::string text = DebugLine(AsItem(self), statics->indent) + " " + SizeText(self->childMinHeight);
    // ToString takes no argument, so the shared indent carries the depth to the children, which
    // may be containers that add 4 more. The matching subtraction after the loop brings siblings
    // back to this level.
    statics->indent += 4;
    const int32_t count = Count(self);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* line = CallVirtual<QorvString*>(Entry(self, i), System_Object_ToString_Slot);
        text += "\n" + vexel::gui::Utf8Of(line);
    }
    statics->indent -= 4;
    return qorv::codegen::NewString(text.c_str());
}

// --- GUILayoutScrollContainer --------------------------------------------------------------------

extern "C" void VexelEngine_GUILayoutScrollContainer_ctor(Scroll* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUILayoutScrollContainer_ctor);
    // Set before the base constructor, as the container does with its own fields, because that
    // constructor chain already calls ApplyStyleSettings on this object.
    self->allowHorizontalScroll = true;
    self->allowVerticalScroll = true;
    VexelEngine_GUILayoutContainer_ctor(reinterpret_cast<Container*>(self),
                                        QORV_METHOD("VexelEngine.GUILayoutContainer::.ctor"));
}

extern "C" void VexelEngine_GUILayoutScrollContainer_CalcWidth(Scroll* self, const QorvMethod*)
{
    // No bar is added to the width here; SetHorizontal takes the vertical scrollbar off the
    // available room instead.
    MeasureScroll(NullCheck(self), kWidth, self->allowHorizontalScroll, &Scroll::calcMinWidth,
                  &Scroll::calcMaxWidth, VexelEngine_GUILayoutContainer_CalcWidth, 0.0f);
}

extern "C" void VexelEngine_GUILayoutScrollContainer_SetHorizontal(Scroll* self, float x, float width,
                                                                   const QorvMethod*)
{
    NullCheck(self);
    Container* container = reinterpret_cast<Container*>(self);
    float avail = width;
    // The bar costs its fixed width and its left margin: with 15 and 1, a width of 200 leaves 184
    // for the content.
    if (self->needsVerticalScrollbar)
        avail -= FixedWidth(self->verticalScrollbar) + float(MarginOf(self->verticalScrollbar).m_Left);
    // Scrolls only if the content's minimum does not fit; an exact fit needs no bar. The flag set
    // here is read by CalcHeight and SetVertical, which therefore have to come later.
    if (self->allowHorizontalScroll && avail < self->calcMinWidth)
    {
        self->needsHorizontalScrollbar = true;
        self->minWidth = self->calcMinWidth;
        self->maxWidth = self->calcMaxWidth;
        // The children are spread over the full content width, not the visible one. For a width of
        // 200 and a content minimum of 300, they get 300 and clientWidth records it.
        ContainerSetHorizontal(container, x, self->calcMinWidth);
        // ContainerSetHorizontal has just stored the content width in the rect, so the visible
        // width is put back.
        self->rect.width = width;
        self->clientWidth = self->calcMinWidth;
        return;
    }
    self->needsHorizontalScrollbar = false;
    if (self->allowHorizontalScroll)
    {
        self->minWidth = self->calcMinWidth;
        self->maxWidth = self->calcMaxWidth;
    }
    // The content fits, so it is placed in the room beside any vertical bar, and clientWidth
    // equals that room.
    ContainerSetHorizontal(container, x, avail);
    self->rect.width = width;
    self->clientWidth = avail;
}

extern "C" void VexelEngine_GUILayoutScrollContainer_CalcHeight(Scroll* self, const QorvMethod*)
{
    NullCheck(self);
    // Relies on the flag from the width placement. A bar 15 high with a top margin of 1 adds 16 to
    // the height asked for.
    const float bar = self->needsHorizontalScrollbar ? FixedHeight(self->horizontalScrollbar) +
                                                           float(MarginOf(self->horizontalScrollbar).m_Top)
                                                     : 0.0f;
    MeasureScroll(self, kHeight, self->allowVerticalScroll, &Scroll::calcMinHeight, &Scroll::calcMaxHeight,
                  VexelEngine_GUILayoutContainer_CalcHeight, bar);
}

extern "C" void VexelEngine_GUILayoutScrollContainer_SetVertical(Scroll* self, float y, float height,
                                                                 const QorvMethod*)
{
    NullCheck(self);
    Container* container = reinterpret_cast<Container*>(self);
    float avail = height;
    if (self->needsHorizontalScrollbar)
        avail -= FixedHeight(self->horizontalScrollbar) + float(MarginOf(self->horizontalScrollbar).m_Top);
    if (self->allowVerticalScroll && avail < self->calcMinHeight)
    {
        // With either bar flag already set, the widths are kept as they are. The width left beside
        // the bar never goes below the content's minimum width.
        if (!self->needsHorizontalScrollbar && !self->needsVerticalScrollbar)
        {
            // The vertical scrollbar narrows the content: place the widths again without it.
            self->clientWidth = std::max(self->rect.width - FixedWidth(self->verticalScrollbar) -
                                             float(MarginOf(self->verticalScrollbar).m_Left),
                                         self->calcMinWidth);
            // SetHorizontal overwrites rect.width with the narrower client width, so the visible
            // width is saved here and restored after the new measure.
            const float width = self->rect.width;
            SetHorizontal(AsItem(self), self->rect.x, self->clientWidth);
            // Narrower text may wrap onto more lines, so the heights are measured again. This
            // refreshes calcMinHeight, which the placement below uses.
            CalcHeight(AsItem(self));
            self->rect.width = width;
        }
        // Read after the possible new measure, so the latest limits are the ones restored. The
        // content's limits stand in only while the children are placed, and the container goes on
        // asking for its capped or given height.
        const float keptMin = self->minHeight;
        const float keptMax = self->maxHeight;
        self->minHeight = self->calcMinHeight;
        self->maxHeight = self->calcMaxHeight;
        ContainerSetVertical(container, y, self->calcMinHeight);
        self->minHeight = keptMin;
        self->maxHeight = keptMax;
        // ContainerSetVertical stored the content height; the rect must hold the visible height,
        // while clientHeight keeps that of the content.
        self->rect.height = height;
        self->clientHeight = self->calcMinHeight;
        return;
    }
    if (self->allowVerticalScroll)
    {
        self->minHeight = self->calcMinHeight;
        self->maxHeight = self->calcMaxHeight;
    }
    // Without scrolling, the content gets the room above any horizontal bar, while the rect below
    // covers the full height.
    ContainerSetVertical(container, y, avail);
    self->rect.height = height;
    self->clientHeight = avail;
}

// --- GUIWrapTextItem -----------------------------------------------------------------------------

extern "C" void VexelEngine_GUIWrapTextItem_ctor(VexelEngine_GUIWrapTextItem_t* self, Style* style,
                                                 VexelEngine_GUIContent_t* content, QorvArray* options,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GUIWrapTextItem_ctor);
    // The base constructor gets no options; they are applied further down, once the content is in
    // place.
    VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
        AsItem(self), 0.0f, 0.0f, 0.0f, 0.0f, style, nullptr,
        QORV_METHOD(
            "VexelEngine.GUILayoutItem::.ctor(System.Single,System.Single,System.Single,System.Single,"
            "VexelEngine.GUIStyle,VexelEngine.GUILayoutParam[])"));
    auto* copy = qorv::codegen::New<VexelEngine_GUIContent_t>(QORV_CLASS("VexelEngine.GUIContent"));
    VexelEngine_GUIContent_ctor_VexelEngine_GUIContent(
        copy, content, QORV_METHOD("VexelEngine.GUIContent::.ctor(VexelEngine.GUIContent)"));
    // The item holds its own GUIContent built from the caller's, not the caller's object itself.
    self->content = copy;
    ApplyOptions(AsItem(self), options);
    // All limits started at zero, so a nonzero height here came from an option. It is remembered
    // separately because CalcHeight overwrites minHeight and maxHeight with measured values.
    self->forcedMinHeight = self->minHeight;
    self->forcedMaxHeight = self->maxHeight;
}

extern "C" void VexelEngine_GUIWrapTextItem_CalcWidth(VexelEngine_GUIWrapTextItem_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Zero means "not set". With both limits known the text need not be measured, and this also
    // holds for a repeated pass, since the first one filled them in.
    if (self->minWidth != 0.0f && self->maxWidth != 0.0f)
        return;
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    VexelEngine_GUIStyle_CalcMinMaxWidth(NullCheck(self->m_Style), self->content, &minWidth, &maxWidth,
                                         nullptr);
    // Only the missing limit is filled in, so one given by an option survives the measurement.
    if (self->minWidth == 0.0f)
        self->minWidth = minWidth;
    if (self->maxWidth == 0.0f)
        self->maxWidth = maxWidth;
}

extern "C" void VexelEngine_GUIWrapTextItem_CalcHeight(VexelEngine_GUIWrapTextItem_t* self, const QorvMethod*)
{
    NullCheck(self);
    // With a fixed height of 40 both forced values are 40, the limits already hold it, and the
    // text is not measured.
    if (self->forcedMinHeight != 0.0f && self->forcedMaxHeight != 0.0f)
        return;
    // Wraps the text at the width placed by SetHorizontal, which must have run first.
    const float h =
        VexelEngine_GUIStyle_CalcHeight(NullCheck(self->m_Style), self->content, self->rect.width, nullptr);
    // Decided from the forced values and not from the current limits, so a second pass at another
    // width replaces the earlier measured height.
    self->minHeight = self->forcedMinHeight != 0.0f ? self->forcedMinHeight : h;
    self->maxHeight = self->forcedMaxHeight != 0.0f ? self->forcedMaxHeight : h;
}
