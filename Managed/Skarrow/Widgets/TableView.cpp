// Skarrow.TableView, TableViewDataSource, TableViewCellPool, TableViewSwap and TableScrollView
// (TableView.decl). Every call into the data source, a cell's callbacks and the refresh callbacks
// is script code: the view is checked again after each, and a step that finds it gone stops.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/TableScrollView.h"
#include "Skarrow/TableView.h"
#include "Skarrow/TableViewCellPool.h"
#include "Skarrow/TableViewDataSource.h"
#include "Skarrow/TableViewSwap.h"
#include "Skarrow/UICenterOnChild.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/TableView.usages.h"

namespace SkarrowTableViewBodies
{
using qorv::codegen::CallVirtual;
using qorv::codegen::NullCheck;
using SkarrowTools::Alive;
using TvTable = Skarrow_TableView_t;
using TvPool = Skarrow_TableViewCellPool_t;
using TvCell = Skarrow_ListCell_t;
using TvSource = Skarrow_TableViewDataSource_t;
using TvCellList = System_Collections_Generic_List_1_Skarrow_ListCell_t;
using TvCellListOps = qorv::corlib::ListOps<TvCellList, TvCell*>;

// Shows a long list of rows through a few reused cells. The source supplies counts, kinds, sizes
// and cells; the pool keeps cells in a visible and a free list. SetDataSource and Reload reach
// Rebuild through ScrollToIndex, which lays cells around one row until the viewport is covered.
// From then on OnClipMoved records the scrolling, and UpdatePasses retires cells that left and
// brings in the next rows. prevIndex and nextIndex name the rows due at either end and must move
// together with the visible list. TableScrollView reports the table's contentBounds as its own.
constexpr float kPi = 3.14159265358979f;
// TableView.IndicatorKind.
constexpr int32_t kIndicatorKind = -100;

// A null list counts as empty, so loops and range tests over it need no null test of their own.
int32_t CellCountOf(TvCellList* list)
{
    return list != nullptr ? list->_size : 0;
}

// An index out of range gives null, which callers rely on when they ask for count - 1 of an empty
// list, that is -1.
TvCell* CellAt(TvCellList* list, int32_t index)
{
    return index >= 0 && index < CellCountOf(list) ? qorv::codegen::ArrayElement<TvCell*>(list->_items, index) : nullptr;
}

// Takes the element at the index out of the list; null outside it.
TvCell* TakeAt(TvCellList* list, int32_t index)
{
    TvCell* cell = CellAt(list, index);
    // A null element within the range passes this test and is still removed; just an index outside
    // the list ends here.
    if (cell == nullptr && (index < 0 || index >= CellCountOf(list)))
        return nullptr;
    TvCell** items = &qorv::codegen::ArrayElement<TvCell*>(list->_items, 0);
    // Closes the gap: taking index 1 out of 4 moves 4 - 1 - 1 = 2 pointers down. The vacated last
    // slot is nulled so that the array no longer holds on to a cell, and the version goes up so
    // that an enumerator over the list can notice the change.
    std::memmove(items + index, items + index + 1, sizeof(TvCell*) * size_t(list->_size - index - 1));
    items[--list->_size] = nullptr;
    ++list->_version;
    return cell;
}

// Add comes first because it makes room when the array is full. The items pointer is taken after
// it, as growing may replace the array; then the older elements move up by one and the cell goes
// into slot 0.
void InsertFront(TvCellList* list, TvCell* cell)
{
    TvCellListOps::Add(list, cell);
    TvCell** items = &qorv::codegen::ArrayElement<TvCell*>(list->_items, 0);
    std::memmove(items + 1, items, sizeof(TvCell*) * size_t(list->_size - 1));
    items[0] = cell;
}

TvCellList* NewCellList(QorvClass* klass)
{
    return TvCellListOps::New(klass);
}

// The class passed in has to be the class of D, since the casts here check nothing.
template <class D> D* MakeDelegate(QorvClass* klass, void* target, const QorvMethod* method)
{
    auto* made = qorv::codegen::New<D>(klass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), static_cast<QorvObject*>(target), method);
    return made;
}

// A null action means that no callback was set, and is passed over.
void Invoke(System_Action_t* action)
{
    if (action != nullptr)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(action));
}

template <class D> void InvokeWithInt(D* action, int32_t value)
{
    if (action != nullptr)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(action), value);
}

VexelEngine_GameObject_t* ObjectOf(void* component)
{
    return SkarrowUI::GameObjectOf(static_cast<VexelEngine_Component_t*>(component));
}

// The viewport along the list: where its leading edge lies in the content's space at scroll 0,
// its length, the centre across the list and the size across it.
struct Viewport
{
    float lead = 0.0f;
    float length = 0.0f;
    float crossCentre = 0.0f;
    float crossSize = 0.0f;
    // The clip region holds its centre in x and y and its full width and height in z and w.
    Vector4f clip;
};

// A vertical list leads from the top edge, a horizontal one from the left edge. A region centred
// on 0, 300 wide and 600 high, gives lead 300 and length 600 when vertical, lead -150 and length
// 300 when horizontal. Without a live panel the region is zero and so is the length.
Viewport ViewportOf(TvTable* self)
{
    Viewport v;
    Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(self, nullptr);
    v.clip = Alive(panel) ? Skarrow_UIPanel_get_baseClipRegion(panel, nullptr) : Vector4f(0, 0, 0, 0);
    if (self->horizontal)
    {
        v.lead = v.clip.x - v.clip.z * 0.5f;
        v.length = v.clip.z;
        v.crossCentre = v.clip.y;
        v.crossSize = v.clip.w;
    }
    else
    {
        v.lead = v.clip.y + v.clip.w * 0.5f;
        v.length = v.clip.w;
        v.crossCentre = v.clip.x;
        v.crossSize = v.clip.z;
    }
    return v;
}

float Spacing(TvTable* self)
{
    return self->horizontal ? self->spacingX : self->spacingY;
}

// The cell's length along the list: the row's size from the source, else its measured size.
float LengthOf(TvTable* self, TvCell* cell)
{
    // A size of 0 or less means that the source gave none, as the base GetCellSize does, and then
    // the measured width or height counts.
    const float given = self->horizontal ? cell->size.x : cell->size.y;
    return given > 0.0f ? given : (self->horizontal ? cell->width : cell->height);
}

// Grows as the view moves on through the list, on the same scale as the cells' mainStart. A
// horizontal list reads the panel's clip offset, a vertical one the content's y, which rises as
// the content moves up. With no live panel or content the position is 0.
float CurrentScrollPosition(TvTable* self)
{
    if (self->horizontal)
    {
        Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(self, nullptr);
        return Alive(panel) ? Skarrow_UIPanel_get_clipOffset(panel, nullptr).x : 0.0f;
    }
    VexelEngine_Transform_t* content = Skarrow_TableView_GetContentTransform(self, nullptr);
    return Alive(content) ? VexelEngine_Transform_get_localPosition(content, nullptr).y : 0.0f;
}

// The cell with its leading edge `b` from the viewport's leading edge, centred across the list.
void Place(TvTable* self, TvCell* cell, float b, const Viewport& v)
{
    // The position is that of the cell's origin, so the centre of its measured bounds is taken
    // off. In a vertical list y falls as b grows: lead 300, b 100, length 80 and a centre of 0
    // give y = 300 - 100 - 40 = 160.
    const float length = LengthOf(self, cell);
    const Vector3f pivot = cell->bounds.m_Center;
    if (self->horizontal)
        cell->position = Vector2f(v.lead + b + length * 0.5f - pivot.x, v.crossCentre - pivot.y);
    else
        cell->position = Vector2f(v.crossCentre - pivot.x, v.lead - b - length * 0.5f - pivot.y);
    cell->mainStart = b;
    // Includes the spacing, so the next cell starts exactly at this value, and the cell's own edge
    // lies at mainEnd minus the spacing.
    cell->mainEnd = b + length + Spacing(self);
    cell->crossStart = 0.0f;
    cell->crossEnd = self->horizontal ? cell->height : cell->width;
}

TvPool* PoolOf(TvTable* self)
{
    return self->pool;
}

// The cell a row needs: a free one of its kind filled by the source, or a new one; activated,
// under the content transform, measured, with its row, kind and size. Null (logged) when the
// source gives none, and null when the view went away meanwhile.
TvCell* Fetch(TvTable* self, int32_t row, bool measuring)
{
    // Held in a local so that kind, cell and size come from the same source even when one of the
    // calls gives the table another.
    TvSource* source = self->dataSource;
    const int32_t kind = CallVirtual<int32_t>(source, Skarrow_TableViewDataSource_GetCellKind_Slot, row);
    if (!Alive(self))
        return nullptr;
    // The free cell leaves the pool here. While the view lives, the code below must either use it
    // or hand it back, or it would belong to neither list. A null tells the source to make a cell
    // of its own.
    TvCell* free = self->pool != nullptr ? Skarrow_TableViewCellPool_Dequeue(self->pool, kind, nullptr) : nullptr;
    TvCell* cell = CallVirtual<TvCell*>(source, Skarrow_TableViewDataSource_GetCell_Slot, free, row, measuring);
    if (!Alive(self))
        return nullptr;
    if (cell == nullptr || !Alive(cell->instance))
    {
        GAME_LOG_ERROR(qorv::codegen::NewString(("TableView: the data source gave no cell for row " +
                                                  std::to_string(row)).c_str()),
                       self);
        if (free != nullptr && self->pool != nullptr)
            Skarrow_TableViewCellPool_Recycle(self->pool, free, nullptr);
        return nullptr;
    }
    // A source that made a new cell instead of filling the free one leaves that one free.
    if (free != nullptr && cell != free && self->pool != nullptr)
        Skarrow_TableViewCellPool_Recycle(self->pool, free, nullptr);
    // Asked for after the cell was obtained. A size of zero is allowed, since LengthOf then falls
    // back to what Measure finds below.
    const Vector2f size = CallVirtual<Vector2f>(source, Skarrow_TableViewDataSource_GetCellSize_Slot, row);
    if (!Alive(self))
        return nullptr;
    cell->index = row;
    cell->kind = kind;
    cell->size = size;
    VexelEngine_GameObject_SetActive_Wrapper(cell->instance, true, nullptr);
    if (!Alive(self))
        return nullptr;
    VexelEngine_Transform_t* content = Skarrow_TableView_GetContentTransform(self, nullptr);
    if (Alive(content))
        Skarrow_ListCell_AttachTo(cell, content, nullptr);
    Skarrow_ListCell_SetScaleOnce(cell, Vector3f(1, 1, 1), nullptr);
    CallVirtual<void>(cell, Skarrow_ListCell_Measure_Slot, false);
    return Alive(self) ? cell : nullptr;
}

// Moves the cell's transform to its position; its positioned callback runs. False when the view
// went away.
bool Apply(TvTable* self, TvCell* cell)
{
    if (Alive(cell->transform))
        Skarrow_ListCell_ApplyPosition(cell, nullptr);
    return Alive(self);
}

// Parks a cell without running its recycled callback; Retire is the path that runs it.
void Recycle(TvTable* self, TvCell* cell)
{
    if (self->pool != nullptr)
        Skarrow_TableViewCellPool_Recycle(self->pool, cell, nullptr);
}

// Appends the row's cell after the last visible one (or places it at 0 in an empty list).
TvCell* Append(TvTable* self, int32_t row, const Viewport& v)
{
    // Needs a pool. The neighbour's end is read before Fetch, whose calls run script code.
    TvCell* last = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
    const float start = last != nullptr ? last->mainEnd : 0.0f;
    TvCell* cell = Fetch(self, row, false);
    if (cell == nullptr)
        return nullptr;
    Place(self, cell, start, v);
    // The cell joins the visible list before Apply runs its positioned callback, so that callback
    // already finds it there.
    Skarrow_TableViewCellPool_Add(self->pool, cell, true, nullptr);
    return Apply(self, cell) ? cell : nullptr;
}

// Mirrors Append: the new cell has to end where the first one begins. With the first at 100, a
// length of 80 and a spacing of 10, it starts at 100 - 80 - 10 = 10 and its mainEnd comes out at
// 100 again. In an empty list it ends at 0.
TvCell* Prepend(TvTable* self, int32_t row, const Viewport& v)
{
    TvCell* first = CellAt(self->pool->visible, 0);
    const float end = first != nullptr ? first->mainStart : 0.0f;
    TvCell* cell = Fetch(self, row, false);
    if (cell == nullptr)
        return nullptr;
    Place(self, cell, end - LengthOf(self, cell) - Spacing(self), v);
    Skarrow_TableViewCellPool_Add(self->pool, cell, false, nullptr);
    return Apply(self, cell) ? cell : nullptr;
}

// Layout mode 1 wraps from the last row to the first; other values lay a plain list.
bool Looping(TvTable* self)
{
    return self->layoutMode == 1;
}

// No source counts as no rows.
int32_t RowCount(TvTable* self)
{
    return self->dataSource != nullptr ? CallVirtual<int32_t>(self->dataSource, Skarrow_TableViewDataSource_GetCount_Slot)
                                       : 0;
}

// The row's length plus the spacing, from the source's size or a measured pooled cell.
float RowSpan(TvTable* self, int32_t row)
{
    // A result of 0 can also mean that the view went away or that no cell was given, so callers
    // test the view rather than the number.
    const Vector2f size = CallVirtual<Vector2f>(self->dataSource, Skarrow_TableViewDataSource_GetCellSize_Slot, row);
    if (!Alive(self))
        return 0.0f;
    float length = self->horizontal ? size.x : size.y;
    if (length <= 0.0f)
    {
        // Without a size from the source a cell has to be filled just to be measured. It goes
        // straight back to the pool, which also moves it out of sight.
        TvCell* cell = Fetch(self, row, true);
        if (cell == nullptr)
            return 0.0f;
        length = LengthOf(self, cell);
        Recycle(self, cell);
    }
    return length + Spacing(self);
}

// CurrentScrollPosition reads the content's position for a vertical list and the clip offset for a
// horizontal one, so both have to be zeroed for scroll 0 in either direction.
void SetContentAtOrigin(TvTable* self)
{
    VexelEngine_Transform_t* content = Skarrow_TableView_GetContentTransform(self, nullptr);
    if (Alive(content))
        VexelEngine_Transform_set_localPosition(content, Vector3f(0, 0, 0), nullptr);
    Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(self, nullptr);
    if (Alive(panel))
        Skarrow_UIPanel_set_clipOffset(panel, Vector2f(0, 0), nullptr);
}

// A running spring or leftover momentum would go on moving the content after the cells were laid
// out for scroll 0.
void StopScrollView(TvTable* self)
{
    Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr);
    if (!Alive(view))
        return;
    Skarrow_UIScrollView_StopSpring(view, nullptr);
    view->momentum = Vector3f(0, 0, 0);
}

// Goes with a change of contentBounds: marking the bounds dirty tells the scroll view that what it
// worked out from the old ones no longer holds.
void BoundsChanged(TvTable* self)
{
    Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr);
    if (Alive(view))
        Skarrow_UIScrollView_MarkBoundsDirty(view, nullptr);
}

// The viewport's clip region as bounds in the content's space.
AABB ClipBounds(const Viewport& v)
{
    AABB bounds;
    bounds.m_Center = Vector3f(v.clip.x, v.clip.y, 0.0f);
    bounds.m_Extent = Vector3f(v.clip.z * 0.5f, v.clip.w * 0.5f, 0.0f);
    return bounds;
}

// Content-size mode 0 of a plain list: every row from row 0's leading edge, across the list the
// viewport; a vertical list with pull-to-refresh at least as long as the viewport.
bool MeasureAllRows(TvTable* self, const Viewport& v, int32_t count)
{
    // Asks the source about each row, and fetches a cell for each one without a size, so the cost
    // grows with the row count. The total also includes the spacing that follows the last row.
    TvCell* first = CellAt(self->pool->visible, 0);
    float total = 0.0f, before = 0.0f;
    for (int32_t row = 0; row < count; ++row)
    {
        const float span = RowSpan(self, row);
        if (!Alive(self))
            return false;
        total += span;
        if (first != nullptr && row < first->index)
            before += span;
    }
    // Where row 0 lies, counted back from the first visible cell. If that cell is row 2 at 0 and
    // the two rows before it span 50 each, the list starts at -100.
    const float start = first != nullptr ? first->mainStart - before : 0.0f;
    float length = total;
    if (!self->horizontal && self->pullToRefresh)
        length = std::max(length, v.length);
    AABB bounds;
    if (self->horizontal)
    {
        bounds.m_Center = Vector3f(v.lead + start + length * 0.5f, v.crossCentre, 0.0f);
        bounds.m_Extent = Vector3f(length * 0.5f, v.crossSize * 0.5f, 0.0f);
    }
    else
    {
        bounds.m_Center = Vector3f(v.crossCentre, v.lead - start - length * 0.5f, 0.0f);
        bounds.m_Extent = Vector3f(v.crossSize * 0.5f, length * 0.5f, 0.0f);
    }
    self->contentBounds = bounds;
    return true;
}

// Grows the bounds of content-size mode 1 by a row reached for the first time, at its end.
void GrowBounds(TvTable* self, float span, bool atEnd)
{
    // The extent is a half size, so adding half the span to it and moving the centre by the same
    // half keeps the opposite edge still. A span of 60 at the end of a vertical list adds 30 to
    // the extent and takes 30 off the centre: the top stays and the bottom drops by 60.
    AABB& b = self->contentBounds;
    const float half = span * 0.5f;
    if (self->horizontal)
    {
        b.m_Extent.x += half;
        b.m_Center.x += atEnd ? half : -half;
    }
    else
    {
        b.m_Extent.y += half;
        b.m_Center.y += atEnd ? -half : half;
    }
}

// The indicator belongs to neither list of the pool, so it is destroyed instead of recycled. The
// field is cleared first, so the table no longer refers to an object that is going away.
void DestroyIndicator(TvTable* self)
{
    TvCell* indicator = self->indicatorCell;
    self->indicatorCell = nullptr;
    if (indicator != nullptr && Alive(indicator->instance))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(indicator->instance),
                                                      nullptr);
}

// Direction 4 means no movement, as in OnClipMoved. Clearing indicatorPlaced and refreshState lets
// the next pull start a refresh from the beginning.
void ResetScrollState(TvTable* self)
{
    self->boundsExpanded = false;
    self->indicatorPlaced = false;
    self->refreshState = 0;
    self->scrollPosition = 0.0f;
    self->previousScrollPosition = 0.0f;
    self->lastDelta = 0.0f;
    self->scrollDirection = 4;
}

// Recycles every visible cell and lays the rows again from one end of a plain vertical list: the
// last row on the bottom edge (fromBottom) or row 0 on the top edge.
bool LayAgainFromEnd(TvTable* self, const Viewport& v, int32_t count, bool fromBottom)
{
    // Relies on the content being at scroll 0, since positions are counted from the viewport's
    // edge. The visible cells go to the free list first, so the fetches below can use them again.
    Skarrow_TableViewCellPool_RecycleAllVisible(self->pool, nullptr);
    const int32_t row = fromBottom ? count - 1 : 0;
    TvCell* cell = Fetch(self, row, false);
    if (cell == nullptr)
        return false;
    const float length = LengthOf(self, cell);
    Place(self, cell, fromBottom ? v.length - length : 0.0f, v);
    // Place added the spacing, but nothing follows the last row, so its end is put on the
    // viewport's edge. With a viewport of 600 and a row of 100 the cell runs from 500 to 600.
    if (fromBottom)
        cell->mainEnd = v.length;
    Skarrow_TableViewCellPool_Add(self->pool, cell, true, nullptr);
    if (!Apply(self, cell))
        return false;
    self->prevIndex = row - 1;
    self->nextIndex = row + 1;
    if (fromBottom)
    {
        while (self->prevIndex >= 0 && CellAt(self->pool->visible, 0)->mainStart > 0.0f)
        {
            if (Prepend(self, self->prevIndex, v) == nullptr)
                return false;
            --self->prevIndex;
        }
    }
    else
    {
        while (self->nextIndex < count &&
               CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1)->mainEnd < v.length)
        {
            if (Append(self, self->nextIndex, v) == nullptr)
                return false;
            ++self->nextIndex;
        }
    }
    return true;
}

void Rebuild(TvTable* self, int32_t row, int32_t alignment, float offset)
{
    DestroyIndicator(self);
    ResetScrollState(self);
    // Later code tells just two modes apart: 0 measures every row up front, 1 lets the bounds grow
    // as rows are reached. Another value is refused before the source is asked or a cell is moved.
    if (self->contentSizeMode != 0 && self->contentSizeMode != 1)
    {
        const std::string message = "TableView: content size mode " + std::to_string(self->contentSizeMode) +
                                    " is not 0 or 1";
        qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException(message.c_str()));
    }
    const int32_t count = RowCount(self);
    if (!Alive(self))
        return;
    if (count <= 0 && self->pool != nullptr)
    {
        // No rows: the bounds are the viewport, so the scroll view has nothing to move.
        self->contentBounds = ClipBounds(ViewportOf(self));
        BoundsChanged(self);
    }
    // A row outside the list leaves the visible cells as they are; ScrollToIndex clamps its row
    // before it comes here.
    if (count <= 0 || row < 0 || row >= count || self->pool == nullptr)
        return;
    // Keeps UpdatePasses away from a half-built visible list while script callbacks run. The exits
    // below that leave a live view have to clear it again, or the list would stop following the
    // scrolling.
    self->rebuilding = true;
    StopScrollView(self);
    Skarrow_TableViewCellPool_RecycleAllVisible(self->pool, nullptr);
    SetContentAtOrigin(self);
    self->nextIndex = self->prevIndex = row;
    const Viewport v = ViewportOf(self);
    const float spacing = Spacing(self);
    const bool looping = Looping(self);

    TvCell* cell = Fetch(self, row, false);
    if (cell == nullptr)
    {
        if (Alive(self))
            self->rebuilding = false;
        return;
    }
    const float length = LengthOf(self, cell);
    // Alignment 0 puts the row on the leading edge, 1 in the middle and 2 on the trailing edge;
    // other values use the offset as the distance from the leading edge. A row of 100 in a
    // viewport of 600 starts at 0, 250 or 500.
    float b = offset;
    if (alignment == 0)
        b = 0.0f;
    else if (alignment == 1)
        b = (v.length - length) * 0.5f;
    else if (alignment == 2)
        b = v.length - length;
    Place(self, cell, b, v);
    Skarrow_TableViewCellPool_Add(self->pool, cell, true, nullptr);
    if (!Apply(self, cell))
        return;
    self->prevIndex = row - 1;
    self->nextIndex = row + 1;
    // In a looping list of 5 rows built around row 0, the row before it is 4 and the row after it
    // is 1.
    if (looping && self->prevIndex < 0)
        self->prevIndex = count - 1;
    if (looping && self->nextIndex >= count)
        self->nextIndex = 0;

    // Forward, then backward, until the viewport is covered; a row of no length ends the filling.
    bool ok = true;
    // In a looping list the index wraps before it can reach the count, so the breaks end the loop
    // and a short list repeats itself: from row 0 on the leading edge, 3 rows of 100 without
    // spacing fill 600 as 0, 1, 2, 0, 1, 2.
    while (ok && self->nextIndex < count)
    {
        TvCell* last = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
        if (last->mainEnd >= v.length || last->mainEnd <= last->mainStart)
            break;
        ok = Append(self, self->nextIndex, v) != nullptr;
        if (ok && ++self->nextIndex >= count && looping)
            self->nextIndex = 0;
    }
    // Fills the room before the chosen row, which exists when it starts beyond the leading edge,
    // as with a centred or trailing alignment.
    while (ok && self->prevIndex >= 0)
    {
        TvCell* first = CellAt(self->pool->visible, 0);
        if (first->mainStart <= 0.0f || first->mainEnd <= first->mainStart)
            break;
        ok = Prepend(self, self->prevIndex, v) != nullptr;
        if (ok && --self->prevIndex < 0 && looping)
            self->prevIndex = count - 1;
    }
    if (!ok)
    {
        if (Alive(self))
            self->rebuilding = false;
        return;
    }
    if (!looping && !self->horizontal)
    {
        TvCell* last = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
        // The last row is in but ends short of the viewport, so the list is laid again from the
        // bottom edge. mainEnd carries the spacing, which is taken off to get the row's own edge.
        if (self->nextIndex == count && last->mainEnd - spacing < v.length)
            ok = LayAgainFromEnd(self, v, count, true);
        TvCell* first = CellAt(self->pool->visible, 0);
        // If row 0 then starts below the top edge, the list is shorter than the viewport and
        // belongs at the top. Without spacing, 3 rows of 100 in 600 first end up at 300 to 600 and
        // are then laid from 0 to 300. The order of the two steps matters, as the second one
        // corrects the first.
        if (ok && self->prevIndex < 0 && first != nullptr && first->mainStart > 0.0f)
            ok = LayAgainFromEnd(self, v, count, false);
        if (!ok)
        {
            if (Alive(self))
                self->rebuilding = false;
            return;
        }
    }
    // Both start with the viewport alone: UpdatePasses later moves the bounds of a looping list
    // along and widens those of mode 1.
    if (looping || self->contentSizeMode == 1)
        self->contentBounds = ClipBounds(v);
    else if (!MeasureAllRows(self, v, count))
        return;
    // The marks for mode 1: UpdatePasses widens the bounds just for rows beyond these two, so
    // scrolling back over a row does not count it twice.
    self->highestRow = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1)->index;
    self->lowestRow = CellAt(self->pool->visible, 0)->index;
    self->firstCell = CellAt(self->pool->visible, 0);
    self->lastCell = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
    BoundsChanged(self);
    ResetScrollState(self);
    self->rebuilding = false;
}

// One cell has to stay, because Append and Prepend place new cells next to it; the count is also
// tested before the cell is read. The first test takes the spacing into account: a row from 0 to
// 100 with spacing 10 has mainEnd 110 and is gone once s passes 100. The second covers a jump back
// that leaves the cell beyond the trailing edge.
bool FirstGone(TvTable* self, float s, const Viewport& v)
{
    TvCell* first = CellAt(self->pool->visible, 0);
    return CellCountOf(self->pool->visible) >= 2 &&
           (first->mainEnd < s + Spacing(self) || first->mainStart > s + v.length);
}

// The same rule for the other end: beyond the trailing edge, or behind the leading one after a
// jump forward. It too needs two cells.
bool LastGone(TvTable* self, float s, const Viewport& v)
{
    TvCell* last = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
    return CellCountOf(self->pool->visible) >= 2 && (last->mainStart > s + v.length || last->mainEnd < s);
}

// Takes the visible cell at the index out, runs its recycled callback and parks it.
bool Retire(TvTable* self, int32_t index)
{
    // The callback runs while the cell is in neither list, so it cannot be handed out for another
    // row in the meantime. Nothing to remove counts as success; false means that the callback took
    // the view away.
    TvCell* cell = Skarrow_TableViewCellPool_RemoveVisibleAt(self->pool, index, nullptr);
    if (cell == nullptr)
        return true;
    if (System_Action_t* recycled = cell->recycled)
    {
        Invoke(recycled);
        if (!Alive(self))
            return false;
    }
    Recycle(self, cell);
    return true;
}

} // namespace SkarrowTableViewBodies

using namespace SkarrowTableViewBodies;

// ---- TableViewDataSource

extern "C" void Skarrow_TableViewDataSource_NotifyChanged(TvSource* self, int32_t row, const QorvMethod*)
{
    // SetDataSource binds this delegate to the table's Reload, so the number passed is the row to
    // start from, not merely the one that changed. Nothing happens before a table is bound.
    InvokeWithInt(NullCheck(self)->changed, row);
}

extern "C" int32_t Skarrow_TableViewDataSource_GetCount(TvSource* self, const QorvMethod*)
{
    NullCheck(self);
    return 0;
}

// Has to be overridden by a source that reports rows. With the base GetCount of 0 the table does
// not get as far as asking for a cell.
extern "C" TvCell* Skarrow_TableViewDataSource_GetCell(TvSource* self, TvCell*, int32_t, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableViewDataSource_GetCell);
    NullCheck(self);
    QorvObject* error = qorv::codegen::New(QORV_CLASS("System.NotImplementedException"));
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.NotImplementedException::.ctor(System.String)"), error,
                                    qorv::codegen::NewString("TableViewDataSource.GetCell"));
    qorv::codegen::Throw(error);
}

// One kind for all rows, which lets a free cell of that kind serve whichever row comes next.
extern "C" int32_t Skarrow_TableViewDataSource_GetCellKind(TvSource* self, int32_t, const QorvMethod*)
{
    NullCheck(self);
    return 0;
}

// Zero stands for no size given: LengthOf then uses the measured cell, and RowSpan fetches one to
// measure.
extern "C" Vector2f Skarrow_TableViewDataSource_GetCellSize(TvSource* self, int32_t, const QorvMethod*)
{
    NullCheck(self);
    return Vector2f(0, 0);
}

// ---- TableViewCellPool

extern "C" void Skarrow_TableViewCellPool_ctor(TvPool* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableViewCellPool_ctor);
    // A cell belongs to one list at a time, visible while it shows a row and free while parked.
    // Between Dequeue and Add it is in neither.
    NullCheck(self)->visible = NewCellList(QORV_CLASS("System.Collections.Generic.List<Skarrow.ListCell>"));
    self->free = NewCellList(QORV_CLASS("System.Collections.Generic.List<Skarrow.ListCell>"));
}

// Gives the first free cell of exactly this kind, or null. It leaves the list at once, so a
// further request made from script code cannot get the same cell.
extern "C" TvCell* Skarrow_TableViewCellPool_Dequeue(TvPool* self, int32_t kind, const QorvMethod*)
{
    TvCellList* free = NullCheck(self)->free;
    for (int32_t i = 0; i < CellCountOf(free); ++i)
        if (CellAt(free, i)->kind == kind)
            return TakeAt(free, i);
    return nullptr;
}

// Expects a cell that is in neither list; one added twice could be handed out for two rows.
extern "C" void Skarrow_TableViewCellPool_Recycle(TvPool* self, TvCell* cell, const QorvMethod*)
{
    NullCheck(self);
    if (cell == nullptr)
        return;
    TvCellListOps::Add(self->free, cell);
    if (Alive(cell->transform))
    {
        const float w = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
        const float h = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
        // The cell is not deactivated but moved by twice the screen's size: a screen of 1000 by
        // 800 parks it at 2000, 1600.
        VexelEngine_Transform_set_localPosition(cell->transform, Vector3f(2.0f * w, 2.0f * h, 0.0f), nullptr);
    }
}

extern "C" TvCell* Skarrow_TableViewCellPool_RemoveVisibleAt(TvPool* self, int32_t index, const QorvMethod*)
{
    return TakeAt(NullCheck(self)->visible, index);
}

extern "C" void Skarrow_TableViewCellPool_RecycleAllVisible(TvPool* self, const QorvMethod*)
{
    // Taking from the front keeps the cells' order in the free list. Recycled callbacks do not run
    // here, unlike in Retire.
    TvCellList* visible = NullCheck(self)->visible;
    while (CellCountOf(visible) > 0)
        Skarrow_TableViewCellPool_Recycle(self, TakeAt(visible, 0), nullptr);
}

// The recycled callbacks are script code: the free list is read again after each.
extern "C" void Skarrow_TableViewCellPool_Clear(TvPool* self, const QorvMethod*)
{
    // Visible cells pass through the free list, so the one loop below runs the callback and
    // destroys the object for both kinds.
    Skarrow_TableViewCellPool_RecycleAllVisible(NullCheck(self), nullptr);
    while (CellCountOf(self->free) > 0)
    {
        TvCell* cell = TakeAt(self->free, 0);
        if (System_Action_t* recycled = cell->recycled)
            Invoke(recycled);
        if (Alive(cell->instance))
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(cell->instance),
                                                          nullptr);
    }
}

// The end has to match where the row lies, because the first and last elements are taken as the
// edges of what is shown.
extern "C" void Skarrow_TableViewCellPool_Add(TvPool* self, TvCell* cell, bool atEnd, const QorvMethod*)
{
    if (atEnd)
        TvCellListOps::Add(NullCheck(self)->visible, cell);
    else
        InsertFront(NullCheck(self)->visible, cell);
}

extern "C" int32_t Skarrow_TableViewCellPool_get_CellCount(TvPool* self, const QorvMethod*)
{
    return CellCountOf(NullCheck(self)->visible) + CellCountOf(self->free);
}

// ---- TableView

extern "C" void Skarrow_TableView_ctor(TvTable* self, const QorvMethod*)
{
    NullCheck(self)->scrollDirection = 4;
    // Means that no row comes before the visible ones, which the pull-to-refresh test in
    // UpdatePasses also looks for.
    self->prevIndex = -1;
}

extern "C" void Skarrow_TableView_Awake(TvTable* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableView_Awake);
    NullCheck(self);
    if (!Alive(self->centerOnChild))
        self->centerOnChild = SkarrowUI::ComponentOf<Skarrow_UICenterOnChild_t>(self, QORV_CLASS("Skarrow.UICenterOnChild"));
    // Turns a reference that is not alive into a plain null, so the field holds either a live
    // component or nothing.
    if (!Alive(self->centerOnChild))
        self->centerOnChild = nullptr;
}

// Looks the panel up on first use and again when the cached one has died. A dead panel is returned
// as null, so callers can compare the result with nullptr alone.
extern "C" Skarrow_UIPanel_t* Skarrow_TableView_GetPanel(TvTable* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableView_GetPanel);
    if (!Alive(NullCheck(self)->cachedPanel))
        self->cachedPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(self, QORV_CLASS("Skarrow.UIPanel"));
    return Alive(self->cachedPanel) ? self->cachedPanel : nullptr;
}

// Caches and returns null in the same way as GetPanel.
extern "C" Skarrow_UIScrollView_t* Skarrow_TableView_GetScrollView(TvTable* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableView_GetScrollView);
    if (!Alive(NullCheck(self)->cachedScrollView))
        self->cachedScrollView = SkarrowUI::ComponentOf<Skarrow_UIScrollView_t>(self, QORV_CLASS("Skarrow.UIScrollView"));
    return Alive(self->cachedScrollView) ? self->cachedScrollView : nullptr;
}

// An assigned content transform takes precedence; otherwise the panel's own transform is the
// content that moves.
extern "C" VexelEngine_Transform_t* Skarrow_TableView_GetContentTransform(TvTable* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->contentTransform))
        return self->contentTransform;
    Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(self, nullptr);
    return Alive(panel) ? SkarrowUI::TransformOf(panel) : nullptr;
}

extern "C" TvSource* Skarrow_TableView_GetDataSource(TvTable* self, const QorvMethod*)
{
    return NullCheck(self)->dataSource;
}

extern "C" void Skarrow_TableView_SetDataSource(TvTable* self, TvSource* source, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableView_SetDataSource);
    NullCheck(self);
    if (self->pool != nullptr)
    {
        // The old cells came from the old source, so they are destroyed before the new one is
        // stored and cannot be offered to it for refilling.
        Skarrow_TableViewCellPool_Clear(self->pool, nullptr);
        if (!Alive(self))
            return;
    }
    self->dataSource = source;
    self->sourceHooked = false;
    if (source != nullptr)
    {
        // Assigned, not added, so a source reports to one table: setting it on a second table
        // redirects its changes there.
        source->changed = MakeDelegate<std::remove_pointer_t<decltype(source->changed)>>(
            QORV_CLASS("System.Action<System.Int32>"), self, QORV_METHOD("Skarrow.TableView::Reload"));
        Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(self, nullptr);
        if (panel != nullptr)
            panel->onClipMove = MakeDelegate<Skarrow_UIPanel_OnClippingMoved_t>(
                QORV_CLASS("Skarrow.UIPanel/OnClippingMoved"), self, QORV_METHOD("Skarrow.TableView::OnClipMoved"));
        // Has to exist before ScrollToIndex below, since Rebuild returns without laying any cell
        // when there is no pool.
        auto* pool = qorv::codegen::New<TvPool>(QORV_CLASS("Skarrow.TableViewCellPool"));
        Skarrow_TableViewCellPool_ctor(pool, nullptr);
        self->pool = pool;
        if (Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr))
        {
            if (Alive(view->horizontalBar))
                VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(view->horizontalBar),
                                                          false, nullptr);
            if (Alive(view->verticalBar))
                VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(view->verticalBar),
                                                          false, nullptr);
            // With this link the scroll view uses the table's contentBounds; other kinds of scroll
            // view keep their own.
            if (auto* tableScroll = qorv::codegen::IsInst<Skarrow_TableScrollView_t>(
                    view, QORV_CLASS("Skarrow.TableScrollView")))
                tableScroll->tableView = self;
            view->scrollAxes = self->horizontal ? Skarrow_UIScrollView_ScrollAxes_Horizontal
                                                : Skarrow_UIScrollView_ScrollAxes_Vertical;
        }
        self->sourceHooked = true;
    }
    // Without a source there is nothing to show (and nothing to report).
    if (source == nullptr)
        return;
    Skarrow_TableView_ScrollToIndex(self, 0, 0, 0.0f, nullptr);
    if (!Alive(self))
        return;
    if (Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr))
        CallVirtual<void>(view, Skarrow_UIScrollView_SyncBars_Boolean_Slot, false);
}

extern "C" void Skarrow_TableView_ScrollToIndex(TvTable* self, int32_t rowIndex, int32_t alignment, float offset,
                                                const QorvMethod*)
{
    NullCheck(self);
    // A missing source is logged with the object's name and nothing is moved; an object without a
    // name is logged with an empty one.
    if (self->dataSource == nullptr)
    {
        VexelEngine_GameObject_t* go = ObjectOf(self);
        QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr);
        const std::string message =
            (name != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(name)) : std::string()) +
            ": TableView.ScrollToIndex needs a data source";
        GAME_LOG_ERROR(qorv::codegen::NewString(message.c_str()), go);
        return;
    }
    const int32_t count = RowCount(self);
    if (!Alive(self))
        return;
    // The upper limit goes first, so an empty list ends at 0: a count of 0 turns row 3 into -1 and
    // then into 0. Rebuild deals with the missing rows itself.
    if (rowIndex >= count)
        rowIndex = count - 1;
    if (rowIndex < 0)
        rowIndex = 0;
    Rebuild(self, rowIndex, alignment, offset);
    if (!Alive(self))
        return;
    // Rebuild returns before stopping the scroll view when there are no rows, so the momentum is
    // cleared here for that case too.
    if (Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr))
        view->momentum = Vector3f(0, 0, 0);
}

extern "C" void Skarrow_TableView_Reload(TvTable* self, int32_t rowIndex, const QorvMethod*)
{
    // Set before the source is asked, so UpdatePasses does not work on the old cells while the
    // count is being fetched.
    NullCheck(self)->rebuilding = true;
    self->indicatorPlaced = false;
    const int32_t count = RowCount(self);
    if (!Alive(self))
        return;
    if (count > 0)
    {
        Skarrow_TableView_ScrollToIndex(self, rowIndex, 0, 0.0f, nullptr);
        if (!Alive(self))
            return;
    }
    else
    {
        StopScrollView(self);
        DestroyIndicator(self);
        self->nextIndex = self->prevIndex = 0;
        // GetFirstCell and GetLastCell return these fields when nothing is visible, so they must
        // not go on naming cells that are destroyed below.
        self->firstCell = self->lastCell = nullptr;
        SetContentAtOrigin(self);
        if (self->pool != nullptr)
        {
            Skarrow_TableViewCellPool_Clear(self->pool, nullptr);
            if (!Alive(self))
                return;
        }
        self->contentBounds = ClipBounds(ViewportOf(self));
        BoundsChanged(self);
    }
    if (Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr))
    {
        CallVirtual<void>(view, Skarrow_UIScrollView_SyncBars_Boolean_Slot, false);
        if (!Alive(self))
            return;
    }
    // The cells were laid out for scroll 0, so the content is put back there after the virtual
    // call to the scroll view, and the recorded scroll state with it.
    SetContentAtOrigin(self);
    ResetScrollState(self);
    self->rebuilding = false;
}

// Refreshes the stored cell from the visible list. When that is empty the stored one is returned,
// which may be null.
extern "C" TvCell* Skarrow_TableView_GetFirstCell(TvTable* self, const QorvMethod*)
{
    if (NullCheck(self)->pool != nullptr && CellCountOf(self->pool->visible) > 0)
        self->firstCell = CellAt(self->pool->visible, 0);
    return self->firstCell;
}

extern "C" TvCell* Skarrow_TableView_GetLastCell(TvTable* self, const QorvMethod*)
{
    if (NullCheck(self)->pool != nullptr && CellCountOf(self->pool->visible) > 0)
        self->lastCell = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
    return self->lastCell;
}

extern "C" void Skarrow_TableView_OnClipMoved(TvTable* self, Skarrow_UIPanel_t*, const QorvMethod*)
{
    NullCheck(self);
    if (Skarrow_TableView_GetPanel(self, nullptr) == nullptr ||
        Skarrow_TableView_GetContentTransform(self, nullptr) == nullptr)
        return;
    // Records movement and leaves the cells to UpdatePasses. A vertical list gets direction 0
    // further down and 1 back up, a horizontal one 2 onwards and 3 back, and 4 means unmoved:
    // going from 40 to 25 gives a delta of -15 and direction 1. The drag distance is signed, so
    // moving back and forth cancels out.
    const float s = CurrentScrollPosition(self);
    const float delta = s - self->scrollPosition;
    self->previousScrollPosition = self->scrollPosition;
    self->scrollPosition = s;
    self->lastDelta = delta;
    if (delta < 0.0f)
        self->scrollDirection = self->horizontal ? 3 : 1;
    else if (delta > 0.0f)
        self->scrollDirection = self->horizontal ? 2 : 0;
    else
        self->scrollDirection = 4;
    if (self->isDragging)
        self->dragDistance += delta;
}

extern "C" void Skarrow_TableView_LateUpdate(TvTable* self, const QorvMethod*)
{
    Skarrow_TableView_UpdatePasses(NullCheck(self), nullptr);
}

extern "C" void Skarrow_TableView_UpdatePasses(TvTable* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableView_UpdatePasses);
    NullCheck(self);
    // The passes read the first and last visible cell without a null test, so an empty list must
    // not get past here.
    if (self->rebuilding || self->dataSource == nullptr || self->pool == nullptr ||
        CellCountOf(self->pool->visible) == 0)
        return;
    // The drag state is brought up to date before the pull-to-refresh steps below depend on it.
    if (Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr))
        Skarrow_TableView_SetDragging(self, Skarrow_UIScrollView_get_isDragging(view, nullptr), nullptr);
    const int32_t count = RowCount(self);
    if (!Alive(self) || count <= 0)
        return;
    const Viewport v = ViewportOf(self);
    const float s = CurrentScrollPosition(self);
    const float spacing = Spacing(self);
    const bool looping = Looping(self);
    // A looping list has no end to grow towards, and mode 0 measured its rows when the list was
    // built.
    const bool growing = self->contentSizeMode == 1 && !looping;

    // Forward: rows gone past the leading edge leave, rows come in at the trailing end.
    for (bool moved = true; moved;)
    {
        // Rounds repeat until nothing changes. After a long jump a new cell may itself lie before
        // the leading edge and be retired in the next round, so the list walks row by row to the
        // new place.
        moved = false;
        while (FirstGone(self, s, v))
        {
            // The row about to leave at the front becomes the next one to return there, so the
            // index is taken before the cell is retired.
            self->prevIndex = CellAt(self->pool->visible, 0)->index;
            if (!Retire(self, 0))
                return;
            moved = true;
        }
        TvCell* last = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
        // A row of no length ends the adding, as more of them would never bring the end any
        // closer.
        if (self->nextIndex < count && last->mainEnd < s + v.length - spacing && last->mainEnd > last->mainStart)
        {
            const int32_t row = self->nextIndex;
            TvCell* cell = Append(self, row, v);
            if (cell == nullptr)
                return;
            if (growing && row > self->highestRow)
            {
                GrowBounds(self, cell->mainEnd - cell->mainStart, true);
                self->highestRow = row;
                BoundsChanged(self);
            }
            if (++self->nextIndex >= count && looping)
                self->nextIndex = 0;
            moved = true;
        }
    }
    // Backward: the mirror image.
    for (bool moved = true; moved;)
    {
        moved = false;
        while (LastGone(self, s, v))
        {
            // The row leaving at the back is the next one due there when the view moves on again.
            self->nextIndex = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1)->index;
            if (!Retire(self, CellCountOf(self->pool->visible) - 1))
                return;
            moved = true;
        }
        TvCell* first = CellAt(self->pool->visible, 0);
        if (self->prevIndex >= 0 && first->mainStart > s + spacing && first->mainEnd > first->mainStart)
        {
            const int32_t row = self->prevIndex;
            TvCell* cell = Prepend(self, row, v);
            if (cell == nullptr)
                return;
            if (growing && row < self->lowestRow)
            {
                GrowBounds(self, cell->mainEnd - cell->mainStart, false);
                self->lowestRow = row;
                BoundsChanged(self);
            }
            if (--self->prevIndex < 0 && looping)
                self->prevIndex = count - 1;
            moved = true;
        }
    }
    self->firstCell = CellAt(self->pool->visible, 0);
    self->lastCell = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);

    // Pull-to-refresh at the top of a vertical list.
    if (!self->horizontal && self->pullToRefresh)
    {
        // prevIndex -1 says that row 0 is laid, and direction 1 that the scroll position is
        // falling while dragged. State 0 is idle, 1 is being pulled and 2 is a refresh that has
        // started.
        if (self->prevIndex == -1 && !self->indicatorPlaced && self->scrollDirection == 1 && self->isDragging &&
            self->refreshState == 0)
            self->refreshState = 1;
        if (self->refreshState == 1)
        {
            Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr);
            if (view != nullptr)
                view->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_MomentumAndSpring;
            if (!self->indicatorPlaced && Alive(self->refreshIndicatorPrefab))
            {
                auto* indicator = qorv::codegen::New<TvCell>(QORV_CLASS("Skarrow.ListCell"));
                Skarrow_ListCell_ctor(indicator, self->refreshIndicatorPrefab, nullptr);
                if (!Alive(self))
                    return;
                if (Alive(indicator->instance))
                {
                    // Stored before the activation, whose scripts may rebuild the list:
                    // DestroyIndicator can then find the object.
                    self->indicatorCell = indicator;
                    VexelEngine_GameObject_SetActive_Wrapper(indicator->instance, true, nullptr);
                    if (!Alive(self))
                        return;
                    if (VexelEngine_Transform_t* content = Skarrow_TableView_GetContentTransform(self, nullptr))
                        Skarrow_ListCell_AttachTo(indicator, content, nullptr);
                    Skarrow_ListCell_SetScaleOnce(indicator, Vector3f(1, 1, 1), nullptr);
                    CallVirtual<void>(indicator, Skarrow_ListCell_Measure_Slot, false);
                    if (!Alive(self))
                        return;
                    indicator->kind = kIndicatorKind;
                    indicator->index = -1;
                    Place(self, indicator, -indicator->height, v);
                    // The indicator covers the stretch from minus its height to 0. Place added the
                    // spacing to this end, so it is set again.
                    indicator->mainEnd = 0.0f;
                    if (!Apply(self, indicator))
                        return;
                }
                // Set even when the prefab gave no live object, so creation is not tried again
                // until ResetScrollState clears it.
                self->indicatorPlaced = true;
            }
            if (self->indicatorCell != nullptr)
            {
                // What is still missing before the whole indicator is in view, as s is negative
                // while the list is pulled past its top. With a height of 80, s = -30 gives 50,
                // and s = -81 gives -1, which starts the refresh.
                const int32_t distance = int32_t(std::nearbyint(s + self->indicatorCell->height));
                InvokeWithInt(self->pullDistance, distance);
                if (!Alive(self))
                    return;
                if (distance < 0 && !self->boundsExpanded)
                {
                    // Half the height goes to the extent and half to the centre, so the top edge
                    // rises by the full height and the bottom stays. The scroll view can then rest
                    // with the indicator showing; boundsExpanded keeps this from happening twice.
                    const float h = self->indicatorCell->height;
                    self->contentBounds.m_Extent.y += h * 0.5f;
                    self->contentBounds.m_Center.y += h * 0.5f;
                    self->boundsExpanded = true;
                    BoundsChanged(self);
                    // Set before the callback: if that reloads the list, ResetScrollState puts the
                    // state back to 0 and nothing here overwrites it.
                    self->refreshState = 2;
                    Invoke(self->refreshStarted);
                    if (!Alive(self))
                        return;
                }
            }
        }
        else if (self->refreshState == 2 && self->indicatorCell != nullptr && !self->isDragging)
        {
            // At rest where the scroll view's constraint leaves it, which a soft clip region
            // insets by its softness: the indicator is in view and the content stopped.
            const int32_t distance = int32_t(std::nearbyint(s + self->indicatorCell->height));
            if (distance <= 0 && s == self->passPosition)
            {
                self->refreshState = 0;
                Invoke(self->refreshFinished);
                if (!Alive(self))
                    return;
            }
        }
    }
    // Kept for the next pass, where an equal s means that the content stood still in between.
    self->passPosition = s;
    // A looping list's bounds follow the viewport, so the scroll view never meets an end.
    if (looping)
    {
        Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(self, nullptr);
        const Vector2f clipOffset = Alive(panel) ? Skarrow_UIPanel_get_clipOffset(panel, nullptr) : Vector2f(0, 0);
        AABB bounds = ClipBounds(v);
        if (self->horizontal)
            bounds.m_Center.x += clipOffset.x;
        else
            bounds.m_Center.y += clipOffset.y;
        self->contentBounds = bounds;
        BoundsChanged(self);
    }
}

extern "C" void Skarrow_TableView_SetDragging(TvTable* self, bool dragging, const QorvMethod*)
{
    NullCheck(self)->isDragging = dragging;
    // The distance belongs to a single drag, so it starts from zero once the dragging ends.
    if (!dragging)
        self->dragDistance = 0.0f;
}

extern "C" void Skarrow_TableView_SpringToOrigin(TvTable* self, const QorvMethod*)
{
    Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(NullCheck(self), nullptr);
    if (panel == nullptr)
        return;
    Skarrow_SpringPanel_Begin(ObjectOf(panel), Vector3f(0, 0, 0), 8.0f, nullptr);
}

extern "C" void Skarrow_TableView_Recenter(TvTable* self, const QorvMethod*)
{
    if (Alive(NullCheck(self)->centerOnChild))
        Skarrow_UICenterOnChild_Recenter(self->centerOnChild, nullptr);
}

extern "C" void Skarrow_TableView_OnSpringFinished(TvTable* self, const QorvMethod*)
{
    NullCheck(self)->isAnimating = false;
    System_Action_t* done = self->animationDone;
    // Cleared before the call, so the callback runs once and may start another animated scroll
    // without its own callback being wiped out afterwards.
    self->animationDone = nullptr;
    Invoke(done);
}

extern "C" void Skarrow_TableView_ScrollToRowAnimated(TvTable* self, int32_t rowIndex, int32_t alignment,
                                                      System_Action_t* onDone, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableView_ScrollToRowAnimated);
    NullCheck(self);
    Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(self, nullptr);
    if (panel == nullptr || self->pool == nullptr || self->dataSource == nullptr ||
        CellCountOf(self->pool->visible) == 0)
    {
        // With nothing to scroll the callback runs at once, so a caller waiting for it is not left
        // hanging.
        Invoke(onDone);
        return;
    }
    TvCell* target = nullptr;
    // The search runs to the end, so when a looping list shows a row more than once the last cell
    // with that index is taken.
    for (int32_t i = 0; i < CellCountOf(self->pool->visible); ++i)
        if (CellAt(self->pool->visible, i)->index == rowIndex)
            target = CellAt(self->pool->visible, i);
    self->isAnimating = true;
    self->animationDone = onDone;
    auto* finished = MakeDelegate<Skarrow_SpringPanel_OnFinished_t>(
        QORV_CLASS("Skarrow.SpringPanel/OnFinished"), self, QORV_METHOD("Skarrow.TableView::OnSpringFinished"));
    // The centring component puts the row in the middle, so the alignment has no effect on this
    // path.
    if (target != nullptr && Alive(self->centerOnChild))
    {
        self->centerOnChild->onFinished = finished;
        Skarrow_UICenterOnChild_CenterOn_VexelEngine_Transform(self->centerOnChild, target->transform, nullptr);
        return;
    }
    const Viewport v = ViewportOf(self);
    const Vector2f clipOffset = Skarrow_UIPanel_get_clipOffset(panel, nullptr);
    Vector3f d(0, 0, 0);
    if (target != nullptr)
    {
        // d is the way from the viewport's edge or centre to the row's. In a vertical list with
        // the view centred on 0 and 600 high, a row of 100 centred at -250 and alignment 0 give
        // (-250 + 50) - (0 + 300) = -500, so the content has to rise by 500.
        const float length = LengthOf(self, target);
        const Vector2f centre(target->position.x + target->bounds.m_Center.x,
                              target->position.y + target->bounds.m_Center.y);
        const float viewCentreX = v.clip.x + clipOffset.x, viewCentreY = v.clip.y + clipOffset.y;
        if (self->horizontal)
        {
            if (alignment == 0)
                d.x = (centre.x - length * 0.5f) - (viewCentreX - v.clip.z * 0.5f);
            else if (alignment == 2)
                d.x = (centre.x + length * 0.5f) - (viewCentreX + v.clip.z * 0.5f);
            else
                d.x = centre.x - viewCentreX;
        }
        else
        {
            if (alignment == 0)
                d.y = (centre.y + length * 0.5f) - (viewCentreY + v.clip.w * 0.5f);
            else if (alignment == 2)
                d.y = (centre.y - length * 0.5f) - (viewCentreY - v.clip.w * 0.5f);
            else
                d.y = centre.y - viewCentreY;
        }
    }
    else
    {
        const int32_t count = RowCount(self);
        if (!Alive(self))
            return;
        // The inner max keeps the upper limit from falling below the lower one when there are no
        // rows, as clamp requires.
        rowIndex = std::clamp(rowIndex, 0, std::max(0, count - 1));
        TvCell* first = CellAt(self->pool->visible, 0);
        TvCell* last = CellAt(self->pool->visible, CellCountOf(self->pool->visible) - 1);
        float distance = 0.0f;
        // The row has no cell to measure from, so the spans on the way are added up: with row 7
        // last and row 10 wanted, those of 8, 9 and 10. Going back, the spans from the wanted row
        // up to the first visible one are taken off. The alignment is not used here.
        if (rowIndex > last->index)
            for (int32_t row = last->index + 1; row <= rowIndex; ++row)
                distance += RowSpan(self, row);
        else
            for (int32_t row = rowIndex; row < first->index; ++row)
                distance -= RowSpan(self, row);
        if (!Alive(self))
            return;
        // Further down the list lies lower in a vertical list and further right in a horizontal one.
        if (self->horizontal)
            d.x = distance;
        else
            d.y = -distance;
    }
    Skarrow_UIScrollView_t* view = Skarrow_TableView_GetScrollView(self, nullptr);
    if (view != nullptr)
    {
        if (!Skarrow_UIScrollView_get_movesHorizontally(view, nullptr))
            d.x = 0.0f;
        if (!Skarrow_UIScrollView_get_movesVertically(view, nullptr))
            d.y = 0.0f;
    }
    d.z = 0.0f;
    const Vector3f from = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(panel), nullptr);
    // The content moves against the direction in which the view travels, hence minus d.
    Skarrow_SpringPanel_t* spring = Skarrow_SpringPanel_Begin(ObjectOf(panel), from - d, 8.0f, nullptr);
    if (Alive(self) && Alive(spring))
        spring->onFinished = finished;
}

extern "C" void Skarrow_TableView_SwapRowsAnimated(TvTable* self, int32_t rowA, int32_t rowB, float duration,
                                                   System_Action_t* onDone, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TableView_SwapRowsAnimated);
    NullCheck(self);
    TvCell* a = nullptr;
    TvCell* b = nullptr;
    for (int32_t i = 0; self->pool != nullptr && i < CellCountOf(self->pool->visible); ++i)
    {
        TvCell* cell = CellAt(self->pool->visible, i);
        if (cell->index == rowA && a == nullptr)
            a = cell;
        else if (cell->index == rowB && b == nullptr)
            b = cell;
    }
    // Both rows have to be visible. Otherwise nothing moves and the callback runs at once, as it
    // does for two equal row numbers in a plain list, where b finds no cell.
    if (a == nullptr || b == nullptr)
    {
        self->isAnimating = false;
        Invoke(onDone);
        return;
    }
    auto* routine = qorv::codegen::New<Skarrow_TableViewSwap_t>(QORV_CLASS("Skarrow.TableViewSwap"));
    routine->owner = self;
    routine->cellA = a;
    routine->cellB = b;
    // The start positions are stored because MoveNext overwrites the cells' positions on each step
    // and has to work from fixed ends.
    routine->fromA = a->position;
    routine->fromB = b->position;
    routine->duration = duration;
    routine->onDone = onDone;
    self->isAnimating = true;
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

extern "C" int32_t Skarrow_TableView_get_ScrollDirection(TvTable* self, const QorvMethod*)
{
    return NullCheck(self)->scrollDirection;
}

extern "C" bool Skarrow_TableView_get_IsAnimating(TvTable* self, const QorvMethod*)
{
    return NullCheck(self)->isAnimating;
}

extern "C" void Skarrow_TableView_set_IsAnimating(TvTable* self, bool value, const QorvMethod*)
{
    NullCheck(self)->isAnimating = value;
}

extern "C" AABB Skarrow_TableView_get_ContentBounds(TvTable* self, const QorvMethod*)
{
    return NullCheck(self)->contentBounds;
}

extern "C" bool Skarrow_TableView_get_IsLooping(TvTable* self, const QorvMethod*)
{
    return Looping(NullCheck(self));
}

// Hands out the pool's own list, not a copy, so it changes as rows come and go, and changing it
// would disturb the table.
extern "C" TvCellList* Skarrow_TableView_GetVisibleCells(TvTable* self, const QorvMethod*)
{
    return NullCheck(self)->pool != nullptr ? self->pool->visible : nullptr;
}

extern "C" int32_t Skarrow_TableView_get_CellCount(TvTable* self, const QorvMethod*)
{
    return NullCheck(self)->pool != nullptr ? Skarrow_TableViewCellPool_get_CellCount(self->pool, nullptr) : 0;
}

extern "C" int32_t Skarrow_TableView_get_RefreshState(TvTable* self, const QorvMethod*)
{
    return NullCheck(self)->refreshState;
}

// ---- TableViewSwap

extern "C" QorvObject* Skarrow_TableViewSwap_get_Current(Skarrow_TableViewSwap_t*, const QorvMethod*)
{
    return nullptr;
}

// The cells' positioned callbacks and the done callback are script code: the owner is checked
// after each.
extern "C" bool Skarrow_TableViewSwap_MoveNext(Skarrow_TableViewSwap_t* self, const QorvMethod*)
{
    // When the owner is gone the swap ends here without running its done callback.
    if (NullCheck(self)->done || !Alive(self->owner))
        return false;
    TvTable* owner = self->owner;
    self->elapsed += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // A duration of 0 or less finishes on the first step, and the min caps a frame that overshoots
    // the end.
    const float t = self->duration > 0.0f ? std::min(1.0f, self->elapsed / self->duration) : 1.0f;
    TvCell* a = self->cellA;
    TvCell* b = self->cellB;
    if (t < 1.0f)
    {
        // A quarter sine wave, quick at first and slowing towards the end: halfway through the
        // time, at t = 0.5, the cells have covered about 0.71 of the way.
        const float ease = std::sin(t * kPi * 0.5f);
        a->position = self->fromA + (self->fromB - self->fromA) * ease;
        b->position = self->fromB + (self->fromA - self->fromB) * ease;
        if (!Apply(owner, a) || !Apply(owner, b))
            return false;
        return true;
    }
    // Set before the callbacks below, so a further step does not swap the rows back.
    self->done = true;
    a->position = self->fromB;
    b->position = self->fromA;
    // The cells trade places in the list, so the row numbers and the stretches along the list go
    // over with them.
    std::swap(a->index, b->index);
    std::swap(a->mainStart, b->mainStart);
    std::swap(a->mainEnd, b->mainEnd);
    if (owner->pool != nullptr)
    {
        // The passes take the first and last elements as the edges of what is shown, so the cells
        // have to trade slots as well. One of them may have been recycled during the motion, and
        // then the order is left alone.
        TvCellList* visible = owner->pool->visible;
        int32_t ia = -1, ib = -1;
        for (int32_t i = 0; i < CellCountOf(visible); ++i)
        {
            if (CellAt(visible, i) == a)
                ia = i;
            if (CellAt(visible, i) == b)
                ib = i;
        }
        if (ia >= 0 && ib >= 0)
            std::swap(qorv::codegen::ArrayElement<TvCell*>(visible->_items, ia),
                      qorv::codegen::ArrayElement<TvCell*>(visible->_items, ib));
    }
    if (!Apply(owner, a) || !Apply(owner, b))
        return false;
    // Cleared before the done callback, so that one can start a new animation without having its
    // flag reset.
    owner->isAnimating = false;
    Invoke(self->onDone);
    return false;
}

// A swap cannot start over; SwapRowsAnimated makes a new object for each one.
extern "C" void Skarrow_TableViewSwap_Reset(Skarrow_TableViewSwap_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_TableViewSwap_Dispose(Skarrow_TableViewSwap_t* self, const QorvMethod*)
{
    // A later MoveNext then ends without moving the cells or running the done callback.
    NullCheck(self)->done = true;
}

// ---- TableScrollView

extern "C" void Skarrow_TableScrollView_ctor(Skarrow_TableScrollView_t* self, const QorvMethod*)
{
    Skarrow_UIScrollView_ctor(reinterpret_cast<Skarrow_UIScrollView_t*>(NullCheck(self)), nullptr);
}

extern "C" AABB Skarrow_TableScrollView_get_contentBounds(Skarrow_TableScrollView_t* self, const QorvMethod*)
{
    // Just the visible rows exist as cells, so the table's own record speaks for the whole list.
    // The pool test keeps to the inherited bounds until SetDataSource has given the table a
    // source.
    if (Alive(NullCheck(self)->tableView) && self->tableView->pool != nullptr)
        return self->tableView->contentBounds;
    return Skarrow_UIScrollView_get_contentBounds(reinterpret_cast<Skarrow_UIScrollView_t*>(self), nullptr);
}
