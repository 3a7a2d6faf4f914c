// Skarrow.UIPanel (UIPanel.decl): the live panel list and its per-frame pass, render queues, alpha,
// layers, clipping and visibility, the widget list, batching into draw calls and their placement,
// and the panel link widgets reach their panel through (UIWidgetPanelLink.h).
#include <algorithm>
#include <cmath>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetChecks.h"
#include "Managed/Skarrow/UI/UIWidgetPanelLink.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIDrawCall.h"
#include "Skarrow/UIGeometry.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIPanelRefresher.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "Skarrow/UICamera.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Rigidbody.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Matrix4x4.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/UIPanel.usages.h"

namespace
{
using Panel = Skarrow_UIPanel_t;
using Widget = Skarrow_UIWidget_t;
using DrawCall = Skarrow_UIDrawCall_t;
using Rect = Skarrow_UIRect_t;
using PanelList = Skarrow_BufferList_1_Skarrow_UIPanel_t;
using WidgetList = Skarrow_BufferList_1_Skarrow_UIWidget_t;
using DrawCallList = Skarrow_BufferList_1_Skarrow_UIDrawCall_t;
using Callback = Skarrow_UIDrawCall_OnRenderCallback_t;

// The four modes fall into three groups below. None gives the panel the size of the screen,
// ConstrainOnly gives it a rectangle of its own but does not count as clipping, and TextureMask
// and SoftClip count as clipping in get_hasClipping and so in clipCount.
constexpr int32_t kNone = Skarrow_UIPanel_Clipping_None;
constexpr int32_t kTextureMask = Skarrow_UIPanel_Clipping_TextureMask;
constexpr int32_t kSoftClip = Skarrow_UIPanel_Clipping_SoftClip;
constexpr int32_t kConstrainOnly = Skarrow_UIPanel_Clipping_ConstrainOnly;

// The void pointer lets panels, widgets and other rects pass without a compiler check, so the
// caller must hand in something that begins with the UIRect fields. The cast adjusts no address.
Rect* AsRect(void* p)
{
    return static_cast<Rect*>(p);
}

// Cached results are stamped with this number (mMatrixFrame, mUpdateFrame, mStepFrame). Writing -1
// into a stamp drops the cached result, because no frame count is negative.
int32_t Frame()
{
    return VexelEngine_Time_get_frameCount_Wrapper(nullptr);
}

VexelEngine_Transform_t* TransOf(Panel* p)
{
    return Skarrow_UIRect_get_cachedTransform(AsRect(p), nullptr);
}

int32_t InstanceId(void* o)
{
    return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(o), nullptr);
}

// The list lives in the class statics and is created by the class constructor, so the class must
// be initialised before this is read.
PanelList* Panels(QorvClass* panelClass)
{
    return Skarrow_UIPanel_Statics(panelClass)->mList;
}

template <class L, class E> E At(L* list, int32_t i)
{
    return SkarrowBufferList::Get<L, E>(list, i);
}

// Setters compare the new value with the stored one, so a change from 100 to 100.0005 is ignored
// while one to 100.002 counts. Small steps that are skipped do not get lost for good: the stored
// value stays put, and the difference grows until it passes the threshold.
bool Moved(float a, float b)
{
    return std::fabs(a - b) > 0.001f;
}

Vector2f ScreenSize()
{
    return Vector2f(float(VexelEngine_Screen_get_width_Wrapper(nullptr)),
                    float(VexelEngine_Screen_get_height_Wrapper(nullptr)));
}

// Stable insertion order of the comparison; the comparison is plain code of the toolkit.
template <class L, class E, class Less> void StableSort(L* list, Less less)
{
    // Zero or one element is already in order, so the copy below is not made.
    if (list->count < 2)
        return;
    // The sort runs on a native copy. The list is written only afterwards, so it still holds every
    // element while the comparison runs.
    std::vector<E> items;
    items.reserve(size_t(list->count));
    for (int32_t i = 0; i < list->count; ++i)
        items.push_back(At<L, E>(list, i));
    std::stable_sort(items.begin(), items.end(), less);
    // Both sizes bound the loop, so a list that became shorter than the copy would not be written
    // past its end.
    for (int32_t i = 0; i < int32_t(items.size()) && i < list->count; ++i)
        SkarrowBufferList::Set<L, E>(list, i, items[size_t(i)]);
}

// Ascending depth, with the instance id deciding between equal depths. LateUpdate walks the list
// in this order to hand out render queues, so a panel of lower depth gets its queue numbers first.
void SortPanels(PanelList* list)
{
    StableSort<PanelList, Panel*>(list, [](Panel* a, Panel* b)
                                  { return Skarrow_UIPanel_CompareFunc(a, b, nullptr) < 0; });
}

void SortWidgetList(WidgetList* list)
{
    StableSort<WidgetList, Widget*>(list, [](Widget* a, Widget* b)
                                    { return Skarrow_UIWidget_PanelCompareFunc(a, b, nullptr) < 0; });
}

// Delegates are immutable, so the combined one is a new result that the caller has to store back.
// The callbacks of a then run before those of b.
Callback* Combine(Callback* a, Callback* b)
{
    return reinterpret_cast<Callback*>(qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(a),
                                                                       reinterpret_cast<QorvDelegate*>(b)));
}

// The getter goes through the virtual slot, so a widget class that overrides the material is asked
// for its own. A direct call to the base getter would bypass the override. The texture and shader
// helpers below work the same way.
VexelEngine_Material_t* MaterialOf(Widget* w)
{
    return qorv::codegen::CallVirtual<VexelEngine_Material_t*>(w, Skarrow_UIWidget_get_material_Slot);
}

VexelEngine_Texture_t* TextureOf(Widget* w)
{
    return qorv::codegen::CallVirtual<VexelEngine_Texture_t*>(w, Skarrow_UIWidget_get_mainTexture_Slot);
}

VexelEngine_Shader_t* ShaderOf(Widget* w)
{
    return qorv::codegen::CallVirtual<VexelEngine_Shader_t*>(w, Skarrow_UIWidget_get_shader_Slot);
}

// Whether the widget's main texture is the toolkit's own, its material's main texture.
bool HasBaseMainTexture(Widget* w)
{
    // The function in the object's virtual table is compared with the base getter. They are equal
    // when no class between UIWidget and the widget's own class overrides mainTexture, which is
    // what makes the reuse in MainTextures possible.
    const QorvObject* object = reinterpret_cast<const QorvObject*>(w);
    return object->klass->VTable()[Skarrow_UIWidget_get_mainTexture_Slot].methodPointer ==
           reinterpret_cast<QorvMethodPointer>(&Skarrow_UIWidget_get_mainTexture);
}

// The main textures of one batching walk: a widget whose main texture is its material's takes the
// one asked for the widget before it when their materials are the same, so that a run of widgets
// on one material asks the material once. The walk runs only the widgets' getters in between.
class MainTextures
{
public:
    // Only the last material is remembered. For widgets on materials M, M, N, M the texture is
    // asked for the first M, reused for the second, then asked again for N and for the last M. A
    // widget with its own texture getter is asked directly and leaves the remembered pair as it
    // is.
    VexelEngine_Texture_t* Of(Widget* w, VexelEngine_Material_t* material)
    {
        if (!HasBaseMainTexture(w))
            return TextureOf(w);
        // Null is a possible material, so the pointer comparison alone is not enough. Without
        // m_Known a first widget without a material would match the initial null and get a null
        // texture that nobody asked for.
        if (!m_Known || material != m_Material)
        {
            m_Texture = TextureOf(w);
            m_Material = material;
            m_Known = true;
        }
        return m_Texture;
    }

private:
    VexelEngine_Material_t* m_Material = nullptr;
    VexelEngine_Texture_t* m_Texture = nullptr;
    bool m_Known = false;
};

// A reference that is null or destroyed reads as none, so dead materials batch as missing ones.
template <class T> T* Live(T* o)
{
    return SkarrowUI::Alive(o) ? o : nullptr;
}

// The widgets of one draw call are written through here one after another into the same lists, so
// the order of the calls is the order of the geometry in the batch. The normal and tangent lists
// are passed when the panel generates normals, else null.
void WriteWidget(Panel* self, Widget* w, DrawCall* dc)
{
    // UIWidget.WriteToBuffers, which hands the lists to the widget's geometry.
    Skarrow_UIGeometry_WriteToBuffers(w->geometry, dc->verts, dc->uvs, dc->cols,
                                      self->generateNormals ? dc->norms : nullptr,
                                      self->generateNormals ? dc->tans : nullptr, nullptr);
}

// Closes the draw call being filled: it joins the panel's list, uploads and takes the callbacks.
void CloseDrawCall(Panel* self, DrawCall* dc, int32_t count)
{
    // The count handed to the upload is the number of widgets written into this draw call, not a
    // number of vertices.
    Skarrow_BufferList_1_Add_Skarrow_UIDrawCall(self->drawCalls, dc, nullptr);
    Skarrow_UIDrawCall_UpdateGeometry(dc, count, nullptr);
    dc->onRender = self->mOnRender;
    // The gathered callbacks now belong to this draw call. If the field were not cleared, the next
    // draw call closed would run them as well.
    self->mOnRender = nullptr;
}

// Gives the shift that brings the rectangle inside the area, each axis on its own. With an area of
// 0 to 100, a rectangle from -20 to 30 gives +20, one from 90 to 120 gives -20, and one already
// inside gives 0.
Vector2f Constrain(Vector2f minRect, Vector2f maxRect, Vector2f minArea, Vector2f maxArea)
{
    Vector2f offset(0.0f, 0.0f);
    const float contentX = maxArea.x - minArea.x, contentY = maxArea.y - minArea.y;
    const float rectX = maxRect.x - minRect.x, rectY = maxRect.y - minRect.y;
    // A rectangle larger than the area cannot fit, so the area grows by the difference on both
    // sides and the rectangle is kept covering it instead. With an area of 0 to 100 and a
    // rectangle from 20 to 170, the difference is 50, the area becomes -50 to 150 and the offset
    // is -20, which leaves the rectangle at 0 to 150.
    if (rectX > contentX)
    {
        const float diff = rectX - contentX;
        minArea.x -= diff;
        maxArea.x += diff;
    }
    if (rectY > contentY)
    {
        const float diff = rectY - contentY;
        minArea.y -= diff;
        maxArea.y += diff;
    }
    // After the growth above the area is at least as wide as the rectangle, so at most one of the
    // two tests of an axis applies and the corrections do not work against each other.
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}

// --- the panel link --------------------------------------------------------------------------------------

Panel* AsPanel(Rect* rect)
{
    return reinterpret_cast<Panel*>(rect);
}

// The panel class, known once a panel was made or the class initialised in this run of the script
// runtime; before that no panel exists for the link to find. A class of an earlier run is gone.
QorvClass* g_PanelClassOfRun = nullptr;
// The runtime's start count at the time the class was stored. The two variables are a pair and are
// written together in RememberPanelClass.
uint64_t g_PanelClassRun = 0;

// Answers null when the runtime has been started again since the class was stored, so an outdated
// class pointer is not followed. Callers treat null as "there are no panels".
QorvClass* PanelClassOfRun()
{
    return g_PanelClassRun == qorv::vm::Runtime::GetStartCount() ? g_PanelClassOfRun : nullptr;
}

void RememberPanelClass(QorvClass* klass)
{
    g_PanelClassOfRun = klass;
    g_PanelClassRun = qorv::vm::Runtime::GetStartCount();
}

// Looks at the object of the transform itself and not at its parents, unlike the find entry of the
// link. A destroyed panel is reported as null.
Rect* LinkPanelOn(VexelEngine_Transform_t* t)
{
    QorvClass* panelClass = PanelClassOfRun();
    if (panelClass == nullptr || !SkarrowUI::Alive(t))
        return nullptr;
    auto* panel = SkarrowUI::ComponentOf<Rect>(t, panelClass);
    return SkarrowUI::Alive(panel) ? panel : nullptr;
}

// The entries are matched to the fields of Calls by position. Several share one signature, such as
// adding and removing a widget, so swapping two of them would still compile and call the wrong
// function.
const SkarrowUIPanelLink::Calls kLink{
    [](VexelEngine_Transform_t* t, bool create, int32_t layer) -> Rect*
    {
        // Without a panel class in this run no panel can be found, so a plain lookup ends here.
        // With create set the call has to go on, because it may make the first panel.
        if (PanelClassOfRun() == nullptr && !create)
            return nullptr;
        return AsRect(Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32(t, create, layer, nullptr));
    },
    [](Rect* p, Widget* w) { Skarrow_UIPanel_AddWidget(AsPanel(p), w, nullptr); },
    [](Rect* p, Widget* w) { Skarrow_UIPanel_RemoveWidget(AsPanel(p), w, nullptr); },
    [](Rect* p) { Skarrow_UIPanel_SortWidgets(AsPanel(p), nullptr); },
    [](Rect* p) { Skarrow_UIPanel_RebuildAllDrawCalls(AsPanel(p), nullptr); },
    [](Rect* p, Widget* w) { return Skarrow_UIPanel_IsVisible_Skarrow_UIWidget(AsPanel(p), w, nullptr); },
    [](Rect* p) { return Skarrow_UIPanel_get_hasCumulativeClipping(AsPanel(p), nullptr); },
    [](Rect* p) { return AsPanel(p)->widgetsAreStatic; },
    [](Rect* p) { return AsPanel(p)->generateNormals; },
    [](Rect* p) { return Skarrow_UIPanel_get_depth(AsPanel(p), nullptr); },
    [](Rect* p)
    {
        // The matrix of the frame's update, taken again when the frame's update has not run.
        Panel* panel = AsPanel(p);
        Skarrow_UIPanel_UpdateTransformMatrix(panel, nullptr);
        return panel->worldToLocal;
    },
    [](Rect* p, Widget* w)
    {
        Panel* panel = AsPanel(p);
        // A widget that already has a draw call has it refilled in the next pass. One without
        // looks for a draw call that fits, and FindDrawCall asks for a full rebuild when there is
        // none.
        if (SkarrowUI::Alive(w->drawCall))
            w->drawCall->isDirty = true;
        else
            Skarrow_UIPanel_FindDrawCall(panel, w, nullptr);
    },
    &LinkPanelOn,
    [](Rect* p, int32_t depth) { Skarrow_UIPanel_set_depth(AsPanel(p), depth, nullptr); },
    [](Rect* p) { return Skarrow_UIPanel_get_clipping(AsPanel(p), nullptr); },
    []()
    {
        // Runs before any panel class is known as well, and then reports zero panels instead of
        // reading statics.
        QorvClass* panelClass = PanelClassOfRun();
        return panelClass == nullptr ? 0 : Panels(panelClass)->count;
    },
    [](int32_t i) -> Rect*
    {
        QorvClass* panelClass = PanelClassOfRun();
        if (panelClass == nullptr)
            return nullptr;
        PanelList* list = Panels(panelClass);
        // An index outside the current list gives null, so a caller that took the count earlier
        // can keep walking after the list has shrunk, as long as it checks each result.
        return i >= 0 && i < list->count ? AsRect(At<PanelList, Panel*>(list, i)) : nullptr;
    },
};
} // namespace

namespace SkarrowUIPanelLink
{
const Calls& PanelCalls()
{
    return kLink;
}
} // namespace SkarrowUIPanelLink

// --- class state, construction ----------------------------------------------------------------------------

extern "C" void Skarrow_UIPanel_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_cctor);
    QorvClass* panelClass = QORV_CLASS("Skarrow.UIPanel");
    // Stored here so that the panel link can find the class even before the first panel object is
    // constructed.
    RememberPanelClass(panelClass);
    auto* statics = Skarrow_UIPanel_Statics(panelClass);
    statics->mList = qorv::codegen::New<PanelList>(QORV_CLASS("Skarrow.BufferList<Skarrow.UIPanel>"));
    // One array for all panels. get_localCorners, get_worldCorners and GetSides of clipped panels
    // fill it and return it, so the next such call on any panel overwrites the result. A caller
    // that needs the corners longer has to copy the values.
    statics->mCorners = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Vector3"), 4);
    statics->mTemp = qorv::codegen::NewArray(QORV_CLASS("System.Single"), 4);
    // No frame has this number, so the first LateUpdate runs the pass.
    statics->mUpdateFrame = -1;
}

extern "C" void Skarrow_UIPanel_ctor(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_ctor);
    qorv::codegen::NullCheck(self);
    RememberPanelClass(QORV_CLASS("Skarrow.UIPanel"));
    self->showInPanelTool = true;
    self->cullWhileDragging = true;
    self->softBorderPadding = true;
    self->renderQueue = Skarrow_UIPanel_RenderQueue_Automatic;
    // The same base from which LateUpdate counts. For an automatic panel it is overwritten in
    // every pass; for the other two modes it is the configured start.
    self->startingRenderQueue = 3000;
    self->widgets = qorv::codegen::New<WidgetList>(QORV_CLASS("Skarrow.BufferList<Skarrow.UIWidget>"));
    self->drawCalls = qorv::codegen::New<DrawCallList>(QORV_CLASS("Skarrow.BufferList<Skarrow.UIDrawCall>"));
    self->worldToLocal = Matrix4x4f::identity;
    self->drawCallClipRange = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    self->mAlpha = 1.0f;
    self->mClipping = kNone;
    // A clip range holds the centre in x and y and the full width and height in z and w. This
    // default is 300 by 200 around the origin, that is x from -150 to 150 and y from -100 to 100.
    self->mClipRange = Vector4f(0.0f, 0.0f, 300.0f, 200.0f);
    self->mClipSoftness = Vector2f(4.0f, 4.0f);
    // Both cached values start out as unknown: the matrix is read at its first use, and the layer
    // differs from any real one until OnStart or UpdateLayers stores it.
    self->mMatrixFrame = -1;
    self->mLayer = -1;
    Skarrow_UIRect_ctor(AsRect(self), nullptr);
}

extern "C" PanelList* Skarrow_UIPanel_get_list(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_get_list);
    return Panels(QORV_CLASS("Skarrow.UIPanel"));
}

// One more than the highest depth among the registered panels. Gaps are not filled: depths 0, 5
// and 3 give 6. An empty list gives 0.
extern "C" int32_t Skarrow_UIPanel_get_nextUnusedDepth(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_get_nextUnusedDepth);
    PanelList* list = Panels(QORV_CLASS("Skarrow.UIPanel"));
    if (list->count == 0)
        return 0;
    // The smallest int serves as "nothing found yet", so negative depths still count as a highest
    // value. It is written as a subtraction because 2147483648 does not fit an int literal. If the
    // list holds nothing but null entries, the mark survives and the answer is 0.
    int32_t highest = -2147483647 - 1;
    for (int32_t i = 0; i < list->count; ++i)
    {
        Panel* p = At<PanelList, Panel*>(list, i);
        if (p != nullptr)
            highest = std::max(highest, p->mDepth);
    }
    return highest == -2147483647 - 1 ? 0 : highest + 1;
}

extern "C" int32_t Skarrow_UIPanel_CompareFunc(Panel* a, Panel* b, const QorvMethod*)
{
    if (a == b || a == nullptr || b == nullptr)
        return 0;
    if (a->mDepth < b->mDepth)
        return -1;
    if (a->mDepth > b->mDepth)
        return 1;
    // The instance id settles equal depths, so two such panels keep the same order from one sort
    // to the next and their render queues do not swap.
    return InstanceId(a) < InstanceId(b) ? -1 : 1;
}

extern "C" Panel* Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32(VexelEngine_Transform_t* trans,
                                                                           bool create, int32_t layer,
                                                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32);
    Panel* found = SkarrowUI::InParents<Panel>(trans, QORV_CLASS("Skarrow.UIPanel"));
    // A panel found above ends the search whatever create says. A dead transform also ends it
    // here, since nothing could be built around it.
    if (found != nullptr || !create || !SkarrowUI::Alive(trans))
        return found;
    VexelEngine_Transform_t* top = trans;
    // Climbs to the root of the hierarchy, because the whole tree and not just the given object is
    // to be placed under the UI. An object without a parent is its own top.
    for (VexelEngine_Transform_t* up = VexelEngine_Transform_get_parent(top, nullptr); SkarrowUI::Alive(up);
         up = VexelEngine_Transform_get_parent(up, nullptr))
        top = up;
    // The topmost object goes under a UI root (made when none fits the layer) and its panel.
    Panel* made = Skarrow_PLIXTools_CreateUI_VexelEngine_Transform_Boolean_Int32(top, false, layer, nullptr);
    return SkarrowUI::Alive(made) ? made : nullptr;
}

extern "C" Panel* Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean(VexelEngine_Transform_t* trans,
                                                                     bool create, const QorvMethod*)
{
    return Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32(trans, create, -1, nullptr);
}

extern "C" Panel* Skarrow_UIPanel_Find_VexelEngine_Transform(VexelEngine_Transform_t* trans,
                                                             const QorvMethod*)
{
    return Skarrow_UIPanel_Find_VexelEngine_Transform_Boolean_Int32(trans, false, -1, nullptr);
}

// --- simple properties
// ----------------------------------------------------------------------------------------

extern "C" bool Skarrow_UIPanel_get_canBeAnchored(Panel* self, const QorvMethod*)
{
    // A panel without clipping takes its size from the screen and has no rectangle that anchors
    // could set. OnAnchor leaves such a panel alone for the same reason.
    return qorv::codegen::NullCheck(self)->mClipping != kNone;
}

extern "C" float Skarrow_UIPanel_get_alpha(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mAlpha;
}

extern "C" void Skarrow_UIPanel_set_alpha(Panel* self, float value, const QorvMethod*)
{
    // Clamping comes before the comparison, so setting 1.5 on a panel that is already at 1 changes
    // nothing and causes no refill.
    const float a = std::clamp(value, 0.0f, 1.0f);
    if (qorv::codegen::NullCheck(self)->mAlpha == a)
        return;
    // The stamp is dropped so that the final alpha is computed again even within this frame.
    // mResized makes the next UpdateWidgets judge the visibility of every widget it updates,
    // including those that did not move, since alpha decides visibility too.
    self->mAlphaFrameID = -1;
    self->mResized = true;
    self->mAlpha = a;
    Skarrow_UIPanel_SetDirty(self, nullptr);
}

extern "C" int32_t Skarrow_UIPanel_get_depth(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mDepth;
}

extern "C" void Skarrow_UIPanel_set_depth(Panel* self, int32_t value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_set_depth);
    if (qorv::codegen::NullCheck(self)->mDepth == value)
        return;
    self->mDepth = value;
    // Render queues follow the list order, so a new depth takes effect on screen once the list is
    // sorted and the next LateUpdate has numbered the draw calls. A panel that is not in the list
    // keeps the value until OnInit adds and sorts it.
    SortPanels(Panels(QORV_CLASS("Skarrow.UIPanel")));
}

extern "C" int32_t Skarrow_UIPanel_get_sortingOrder(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mSortingOrder;
}

extern "C" void Skarrow_UIPanel_set_sortingOrder(Panel* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mSortingOrder == value)
        return;
    self->mSortingOrder = value;
    // The order is pushed to the existing draw calls at once; no geometry has to be rebuilt for
    // it.
    Skarrow_UIPanel_UpdateDrawCalls(self, nullptr);
}

extern "C" bool Skarrow_UIPanel_get_halfPixelOffset(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mHalfPixelOffset;
}

// Marks the draw calls but fills nothing: the refill happens in the next UpdateSelf. The virtual
// Invalidate that follows includes the children, so that alphas cached below this panel are
// dropped as well.
extern "C" void Skarrow_UIPanel_SetDirty(Panel* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    for (int32_t i = 0; i < self->drawCalls->count; ++i)
        if (DrawCall* dc = At<DrawCallList, DrawCall*>(self->drawCalls, i); dc != nullptr)
            dc->isDirty = true;
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_Invalidate_Slot, true);
}

extern "C" void Skarrow_UIPanel_RebuildAllDrawCalls(Panel* self, const QorvMethod*)
{
    // Just a request. However often it is made before the next UpdateSelf, the rebuild runs once
    // there.
    qorv::codegen::NullCheck(self)->mRebuild = true;
}

extern "C" float Skarrow_UIPanel_CalculateFinalAlpha(Panel* self, int32_t frameID, const QorvMethod*)
{
    // The result is kept for one frame id, so the many widgets below the panel share a single walk
    // up the parents. A caller that needs a fresh value within the frame resets the stamp first.
    if (qorv::codegen::NullCheck(self)->mAlphaFrameID == frameID)
        return self->finalAlpha;
    self->mAlphaFrameID = frameID;
    Rect* parent = Skarrow_UIRect_get_parent(AsRect(self), nullptr);
    // Alphas multiply along the parent chain: a parent with a final alpha of 0.5 and an own alpha
    // of 0.5 give 0.25. The parent is asked through its virtual slot because it may be a widget or
    // a panel.
    self->finalAlpha =
        SkarrowUI::Alive(parent)
            ? qorv::codegen::CallVirtual<float>(parent, Skarrow_UIRect_CalculateFinalAlpha_Slot, frameID) *
                  self->mAlpha
            : self->mAlpha;
    return self->finalAlpha;
}

extern "C" void Skarrow_UIPanel_Invalidate(Panel* self, bool includeChildren, const QorvMethod*)
{
    // The panel's own stamp has to go in addition to what the base invalidates, or
    // CalculateFinalAlpha would answer with the value of before.
    qorv::codegen::NullCheck(self)->mAlphaFrameID = -1;
    Skarrow_UIRect_Invalidate(AsRect(self), includeChildren, nullptr);
}

// --- clipping
// -------------------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_UIPanel_get_clipping(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipping;
}

extern "C" void Skarrow_UIPanel_set_clipping(Panel* self, int32_t value, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mClipping == value)
        return;
    self->mResized = true;
    // The cached rectangle in mMin and mMax depends on the mode, because width and height switch
    // between the clip range and the screen. Dropping the stamp makes UpdateTransformMatrix
    // compute it again.
    self->mMatrixFrame = -1;
    self->mClipping = value;
}

extern "C" Panel* Skarrow_UIPanel_get_parentPanel(Panel* self, const QorvMethod*)
{
    Panel* parent = qorv::codegen::NullCheck(self)->mParentPanel;
    // A destroyed parent is turned into null here, which lets the loops that climb the panel chain
    // end on a plain null test.
    return SkarrowUI::Alive(parent) ? parent : nullptr;
}

extern "C" bool Skarrow_UIPanel_get_hasClipping(Panel* self, const QorvMethod*)
{
    const int32_t c = qorv::codegen::NullCheck(self)->mClipping;
    return c == kTextureMask || c == kSoftClip;
}

// Counts this panel and its ancestors: a soft-clipped panel inside a ConstrainOnly panel inside a
// texture-masked one gives 2. The chain is the one stored by the last FindParent, so a panel moved
// in the hierarchy counts correctly after its next update.
extern "C" int32_t Skarrow_UIPanel_get_clipCount(Panel* self, const QorvMethod*)
{
    int32_t count = 0;
    for (Panel* p = qorv::codegen::NullCheck(self); p != nullptr;
         p = Skarrow_UIPanel_get_parentPanel(p, nullptr))
        if (Skarrow_UIPanel_get_hasClipping(p, nullptr))
            ++count;
    return count;
}

extern "C" bool Skarrow_UIPanel_get_hasCumulativeClipping(Panel* self, const QorvMethod*)
{
    return Skarrow_UIPanel_get_clipCount(self, nullptr) != 0;
}

extern "C" Vector2f Skarrow_UIPanel_get_clipOffset(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipOffset;
}

extern "C" void Skarrow_UIPanel_InvalidateClipping(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_InvalidateClipping);
    qorv::codegen::NullCheck(self)->mResized = true;
    self->mMatrixFrame = -1;
    PanelList* list = Panels(QORV_CLASS("Skarrow.UIPanel"));
    for (int32_t i = 0; i < list->count; ++i)
    {
        Panel* p = At<PanelList, Panel*>(list, i);
        // Child panels are found by their parent link in the global list, and each one repeats the
        // step for its own children, so the whole subtree drops its cached rectangles and checks
        // its widgets again.
        if (p != self && SkarrowUI::Alive(p) && Skarrow_UIPanel_get_parentPanel(p, nullptr) == self)
            Skarrow_UIPanel_InvalidateClipping(p, nullptr);
    }
}

extern "C" void Skarrow_UIPanel_set_clipOffset(Panel* self, Vector2f value, const QorvMethod*)
{
    if (!Moved(qorv::codegen::NullCheck(self)->mClipOffset.x, value.x) &&
        !Moved(self->mClipOffset.y, value.y))
        return;
    self->mClipOffset = value;
    Skarrow_UIPanel_InvalidateClipping(self, nullptr);
    // The handler is called last, so it already reads the new offset and finds the caches dropped.
    if (self->onClipMove != nullptr)
        Skarrow_UIPanel_OnClippingMoved_Invoke(self->onClipMove, self, nullptr);
}

extern "C" VexelEngine_Texture_t* Skarrow_UIPanel_get_clipTexture(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipTexture;
}

extern "C" void Skarrow_UIPanel_set_clipTexture(Panel* self, VexelEngine_Texture_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mClipTexture = value;
}

extern "C" Vector4f Skarrow_UIPanel_get_baseClipRegion(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipRange;
}

extern "C" void Skarrow_UIPanel_set_baseClipRegion(Panel* self, Vector4f value, const QorvMethod*)
{
    const Vector4f& r = qorv::codegen::NullCheck(self)->mClipRange;
    // The write is skipped when all four components are within the tolerance; a change in a single
    // one is enough to store the whole value and call the handler.
    if (!Moved(r.x, value.x) && !Moved(r.y, value.y) && !Moved(r.z, value.z) && !Moved(r.w, value.w))
        return;
    self->mResized = true;
    self->mMatrixFrame = -1;
    self->mClipRange = value;
    if (self->onClipMove != nullptr)
        Skarrow_UIPanel_OnClippingMoved_Invoke(self->onClipMove, self, nullptr);
}

extern "C" Vector2f Skarrow_UIPanel_get_clipSoftness(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipSoftness;
}

extern "C" void Skarrow_UIPanel_set_clipSoftness(Panel* self, Vector2f value, const QorvMethod*)
{
    const float dx = value.x - qorv::codegen::NullCheck(self)->mClipSoftness.x,
                dy = value.y - self->mClipSoftness.y;
    // The squared distance is compared, which avoids a square root. The limit is the square of
    // about 0.00001, so differences below that length are ignored.
    if (dx * dx + dy * dy >= 9.9999994e-11f)
        self->mClipSoftness = value;
}

extern "C" float Skarrow_UIPanel_get_width(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipping != kNone ? self->mClipRange.z : ScreenSize().x;
}

extern "C" float Skarrow_UIPanel_get_height(Panel* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mClipping != kNone ? self->mClipRange.w : ScreenSize().y;
}

// The result has the centre in x and y, moved by the clip offset, and the full size in z and w.
// Users that need edges or half sizes halve it themselves, as UpdateDrawCalls and
// CalculateConstrainOffset do.
extern "C" Vector4f Skarrow_UIPanel_get_finalClipRegion(Panel* self, const QorvMethod*)
{
    const float w = Skarrow_UIPanel_get_width(self, nullptr), h = Skarrow_UIPanel_get_height(self, nullptr);
    // The size getters above have already checked self for null, so the field can be read
    // directly.
    if (self->mClipping == kNone)
        return Vector4f(0.0f, 0.0f, w, h);
    return Vector4f(self->mClipRange.x + self->mClipOffset.x, self->mClipRange.y + self->mClipOffset.y, w, h);
}

extern "C" bool Skarrow_UIPanel_get_usedForUI(Panel* self, const QorvMethod*)
{
    VexelEngine_Camera_t* cam =
        Skarrow_UIRect_get_anchorCamera(AsRect(qorv::codegen::NullCheck(self)), nullptr);
    return SkarrowUI::Alive(cam) && VexelEngine_Camera_get_orthographic_Wrapper(cam, nullptr);
}

extern "C" Vector3f Skarrow_UIPanel_get_drawCallOffset(Panel* self, const QorvMethod*)
{
    VexelEngine_Camera_t* cam =
        Skarrow_UIRect_get_anchorCamera(AsRect(qorv::codegen::NullCheck(self)), nullptr);
    // The shift corrects pixel alignment under an orthographic view, so without such a camera
    // there is none.
    if (!SkarrowUI::Alive(cam) || !VexelEngine_Camera_get_orthographic_Wrapper(cam, nullptr))
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector2f size = ScreenSize();
    Skarrow_UIRoot_t* root = Skarrow_UIRect_get_root(AsRect(self), nullptr);
    float adjustment = 1.0f;
    if (SkarrowUI::Alive(root))
    {
        adjustment = Skarrow_UIRoot_GetPixelSizeAdjustment_Int32(root, int32_t(std::lround(size.y)), nullptr);
        size = Vector2f(size.x * adjustment, size.y * adjustment);
    }
    // The adjustment is also contained in size.y and cancels out, leaving one over the screen
    // height in pixels. At a height of 600 and an orthographic size of 1 the view is 2 units high,
    // a pixel is 2/600, and m is 1/600, half a pixel.
    const float m = adjustment / size.y / VexelEngine_Camera_get_orthographicSize_Wrapper(cam, nullptr);
    const bool half = self->mHalfPixelOffset;
    // Parity is taken from the adjusted size. An odd width places the centre in the middle of a
    // pixel, so the panel moves by half a pixel; the half-pixel flag reverses that choice, and
    // then the even sizes are moved.
    const bool oddX = (std::lround(size.x) & 1) == 1, oddY = (std::lround(size.y) & 1) == 1;
    return Vector3f((oddX && !half) || (!oddX && half) ? -m : 0.0f,
                    (oddY && !half) || (!oddY && half) ? m : 0.0f, 0.0f);
}

extern "C" void Skarrow_UIPanel_UpdateTransformMatrix(Panel* self, const QorvMethod*)
{
    const int32_t frame = Frame();
    // Matrix and rectangle are computed once per frame. Code that changes the clip mode, range or
    // offset sets the stamp to -1, otherwise the visibility tests would go on with the old
    // rectangle until the next frame.
    if (qorv::codegen::NullCheck(self)->mMatrixFrame == frame)
        return;
    self->mMatrixFrame = frame;
    self->worldToLocal = VexelEngine_Transform_get_worldToLocalMatrix(TransOf(self), nullptr);
    const float hw = Skarrow_UIPanel_get_width(self, nullptr) * 0.5f;
    const float hh = Skarrow_UIPanel_get_height(self, nullptr) * 0.5f;
    const float cx = self->mClipRange.x + self->mClipOffset.x, cy = self->mClipRange.y + self->mClipOffset.y;
    // The rectangle is in the panel's local space. With the default range of 300 by 200 and a clip
    // offset of (10, 0), x runs from -140 to 160 and y from -100 to 100.
    self->mMin = Vector2f(cx - hw, cy - hh);
    self->mMax = Vector2f(cx + hw, cy + hh);
}

extern "C" bool
Skarrow_UIPanel_IsVisible_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
    Panel* self, Vector3f a, Vector3f b, Vector3f c, Vector3f d, const QorvMethod*)
{
    Skarrow_UIPanel_UpdateTransformMatrix(qorv::codegen::NullCheck(self), nullptr);
    const Matrix4x4f& m = self->worldToLocal;
    // The world corners are brought into the panel's local space, where the clip rectangle is
    // parallel to the axes. The depth of the points plays no part in the test.
    const Vector3f p[4] = {m.MultiplyPoint3(a), m.MultiplyPoint3(b), m.MultiplyPoint3(c),
                           m.MultiplyPoint3(d)};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vector3f& v : p)
    {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Compares bounding boxes, and a shared edge counts as visible. A rotated widget can therefore
    // be reported as visible although just its box and not its outline reaches the rectangle, so
    // the test errs towards drawing.
    return !(maxX < self->mMin.x || maxY < self->mMin.y || minX > self->mMax.x || minY > self->mMax.y);
}

extern "C" bool Skarrow_UIPanel_IsVisible_VexelEngine_Vector3(Panel* self, Vector3f worldPos,
                                                              const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mAlpha < 0.001f)
        return false;
    // These two modes cut nothing off, so every point of a panel that is not transparent is
    // visible.
    if (self->mClipping == kNone || self->mClipping == kConstrainOnly)
        return true;
    Skarrow_UIPanel_UpdateTransformMatrix(self, nullptr);
    const Vector3f p = self->worldToLocal.MultiplyPoint3(worldPos);
    return !(p.x < self->mMin.x || p.y < self->mMin.y || p.x > self->mMax.x || p.y > self->mMax.y);
}

extern "C" bool Skarrow_UIPanel_IsVisible_Skarrow_UIWidget(Panel* self, Widget* w, const QorvMethod*)
{
    QorvArray* corners = nullptr;
    for (Panel* p = qorv::codegen::NullCheck(self); p != nullptr;
         p = Skarrow_UIPanel_get_parentPanel(p, nullptr))
    {
        // A panel that does not clip cannot hide a widget unless the widget asks to be hidden off
        // screen. The walk goes on to the ancestors, because one further up may still clip.
        if ((p->mClipping == kNone || p->mClipping == kConstrainOnly) && !w->hideIfOffScreen)
            continue;
        // The corners are fetched for the first panel that needs them and reused for the rest of
        // the chain. They are world positions, so each panel can convert them with its own matrix.
        if (corners == nullptr)
            corners = qorv::codegen::CallVirtual<QorvArray*>(w, Skarrow_UIRect_get_worldCorners_Slot);
        auto corner = [corners](int i) { return qorv::codegen::ArrayElement<Vector3f>(corners, i); };
        if (!Skarrow_UIPanel_IsVisible_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
                p, corner(0), corner(1), corner(2), corner(3), nullptr))
            return false;
    }
    return true;
}

extern "C" bool Skarrow_UIPanel_Affects(Panel* self, Widget* w, const QorvMethod*)
{
    if (w == nullptr || !SkarrowUI::Alive(w->panel))
        return false;
    // Climbs from this panel towards the root, looking for the panel that owns the widget. The
    // climb stops at the first panel with no clipping on itself or above.
    for (Panel* p = qorv::codegen::NullCheck(self); p != nullptr;
         p = Skarrow_UIPanel_get_parentPanel(p, nullptr))
    {
        if (AsRect(p) == w->panel)
            return true;
        if (!Skarrow_UIPanel_get_hasCumulativeClipping(p, nullptr))
            return false;
    }
    return false;
}

extern "C" QorvArray* Skarrow_UIPanel_get_localCorners(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_get_localCorners);
    QorvArray* corners = Skarrow_UIPanel_Statics(QORV_CLASS("Skarrow.UIPanel"))->mCorners;
    if (qorv::codegen::NullCheck(self)->mClipping == kNone)
    {
        // The world corners arrive in the very array that is filled here. Each element is read
        // before it is replaced, so the conversion works in place.
        QorvArray* world = Skarrow_UIPanel_get_worldCorners(self, nullptr);
        VexelEngine_Transform_t* t = TransOf(self);
        for (int32_t i = 0; i < 4; ++i)
            qorv::codegen::ArrayElement<Vector3f>(corners, i) = VexelEngine_Transform_InverseTransformPoint(
                t, qorv::codegen::ArrayElement<Vector3f>(world, i), nullptr);
        return corners;
    }
    const float x0 = self->mClipOffset.x + self->mClipRange.x - 0.5f * self->mClipRange.z;
    const float y0 = self->mClipOffset.y + self->mClipRange.y - 0.5f * self->mClipRange.w;
    const float x1 = x0 + self->mClipRange.z, y1 = y0 + self->mClipRange.w;
    // The order is bottom left, top left, top right, bottom right. GetSides relies on 0 and 2
    // being opposite corners.
    qorv::codegen::ArrayElement<Vector3f>(corners, 0) = Vector3f(x0, y0, 0.0f);
    qorv::codegen::ArrayElement<Vector3f>(corners, 1) = Vector3f(x0, y1, 0.0f);
    qorv::codegen::ArrayElement<Vector3f>(corners, 2) = Vector3f(x1, y1, 0.0f);
    qorv::codegen::ArrayElement<Vector3f>(corners, 3) = Vector3f(x1, y0, 0.0f);
    return corners;
}

extern "C" QorvArray* Skarrow_UIPanel_get_worldCorners(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_get_worldCorners);
    QorvArray* corners = Skarrow_UIPanel_Statics(QORV_CLASS("Skarrow.UIPanel"))->mCorners;
    VexelEngine_Transform_t* t = TransOf(qorv::codegen::NullCheck(self));
    if (self->mClipping != kNone)
    {
        // Fills the shared array, which is then converted in place. The two getters do not call
        // each other endlessly: this one asks for local corners when the panel clips, and the
        // local one asks for world corners when it does not.
        Skarrow_UIPanel_get_localCorners(self, nullptr);
        for (int32_t i = 0; i < 4; ++i)
            qorv::codegen::ArrayElement<Vector3f>(corners, i) =
                VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(
                    t, qorv::codegen::ArrayElement<Vector3f>(corners, i), nullptr);
        return corners;
    }
    VexelEngine_Camera_t* cam = Skarrow_UIRect_get_anchorCamera(AsRect(self), nullptr);
    const float hw = ScreenSize().x * 0.5f, hh = ScreenSize().y * 0.5f;
    const Vector3f at = self->anchorOffset || SkarrowUI::Alive(cam)
                            ? VexelEngine_Transform_get_position(t, nullptr)
                            : Vector3f(0.0f, 0.0f, 0.0f);
    // The view rectangle centred on the camera's view (the panel's place with an anchor offset).
    qorv::codegen::ArrayElement<Vector3f>(corners, 0) = Vector3f(at.x - hw, at.y - hh, at.z);
    qorv::codegen::ArrayElement<Vector3f>(corners, 1) = Vector3f(at.x - hw, at.y + hh, at.z);
    qorv::codegen::ArrayElement<Vector3f>(corners, 2) = Vector3f(at.x + hw, at.y + hh, at.z);
    qorv::codegen::ArrayElement<Vector3f>(corners, 3) = Vector3f(at.x + hw, at.y - hh, at.z);
    return corners;
}

extern "C" QorvArray* Skarrow_UIPanel_GetSides(Panel* self, VexelEngine_Transform_t* relativeTo,
                                               const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mClipping == kNone)
        return Skarrow_UIRect_GetSides(AsRect(self), relativeTo, nullptr);
    QorvArray* local = Skarrow_UIPanel_get_localCorners(self, nullptr);
    // Corners 0 and 2 are copied by value, because the same shared array receives the sides
    // further down.
    const Vector3f c0 = qorv::codegen::ArrayElement<Vector3f>(local, 0);
    const Vector3f c2 = qorv::codegen::ArrayElement<Vector3f>(local, 2);
    const float cx = (c0.x + c2.x) * 0.5f, cy = (c0.y + c2.y) * 0.5f;
    // The midpoints come in the order left, top, right, bottom. OnAnchor reads its targets' sides
    // by these positions.
    const Vector3f sides[4] = {Vector3f(c0.x, cy, 0.0f), Vector3f(cx, c2.y, 0.0f), Vector3f(c2.x, cy, 0.0f),
                               Vector3f(cx, c0.y, 0.0f)};
    VexelEngine_Transform_t* t = TransOf(self);
    for (int32_t i = 0; i < 4; ++i)
    {
        Vector3f v = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(t, sides[i], nullptr);
        if (SkarrowUI::Alive(relativeTo))
            v = VexelEngine_Transform_InverseTransformPoint(relativeTo, v, nullptr);
        qorv::codegen::ArrayElement<Vector3f>(local, i) = v;
    }
    return local;
}

extern "C" void Skarrow_UIPanel_SetRect(Panel* self, float x, float y, float width, float height,
                                        const QorvMethod*)
{
    // Sizes are rounded to the nearest whole number and then down to an even one, so that half the
    // size is whole too: 101.4 becomes 101 and then 100. Anything that ends at zero or below
    // becomes 2.
    int32_t w = int32_t(std::floor(width + 0.5f)), h = int32_t(std::floor(height + 0.5f));
    w = (w >> 1) << 1;
    h = (h >> 1) << 1;
    if (w <= 0)
        w = 2;
    if (h <= 0)
        h = 2;
    Skarrow_UIPanel_set_baseClipRegion(
        self, Vector4f(std::floor(x + 0.5f), std::floor(y + 0.5f), float(w), float(h)), nullptr);
    if (!Skarrow_UIRect_get_isAnchored(AsRect(self), nullptr))
        return;
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(TransOf(self), nullptr);
    // Each edge with a live anchor target is written back to its anchor, so that the next anchor
    // update does not undo the new rectangle. The anchors get the values as passed in, before
    // rounding.
    if (SkarrowUI::Alive(self->leftAnchor->target))
        Skarrow_UIRect_AnchorPoint_SetHorizontal(self->leftAnchor, parent, x, nullptr);
    if (SkarrowUI::Alive(self->rightAnchor->target))
        Skarrow_UIRect_AnchorPoint_SetHorizontal(self->rightAnchor, parent, x + width, nullptr);
    if (SkarrowUI::Alive(self->bottomAnchor->target))
        Skarrow_UIRect_AnchorPoint_SetVertical(self->bottomAnchor, parent, y, nullptr);
    if (SkarrowUI::Alive(self->topAnchor->target))
        Skarrow_UIRect_AnchorPoint_SetVertical(self->topAnchor, parent, y + height, nullptr);
}

extern "C" Vector3f Skarrow_UIPanel_CalculateConstrainOffset(Panel* self, Vector2f min, Vector2f max,
                                                             const QorvMethod*)
{
    const Vector4f r = Skarrow_UIPanel_get_finalClipRegion(qorv::codegen::NullCheck(self), nullptr);
    Vector2f areaMin(r.x - r.z * 0.5f, r.y - r.w * 0.5f), areaMax(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    // The soft border fades the content, so the usable area shrinks by the softness on each side.
    // A range of 300 with a softness of 4 leaves -146 to 146 instead of -150 to 150.
    if (self->softBorderPadding && self->mClipping == kSoftClip)
    {
        areaMin = Vector2f(areaMin.x + self->mClipSoftness.x, areaMin.y + self->mClipSoftness.y);
        areaMax = Vector2f(areaMax.x - self->mClipSoftness.x, areaMax.y - self->mClipSoftness.y);
    }
    const Vector2f offset = Constrain(min, max, areaMin, areaMax);
    return Vector3f(offset.x, offset.y, 0.0f);
}

extern "C" void Skarrow_UIPanel_OnAnchor(Panel* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mClipping == kNone)
        return;
    VexelEngine_Transform_t* t = TransOf(self);
    VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(t, nullptr);
    const float w = Skarrow_UIPanel_get_width(self, nullptr), h = Skarrow_UIPanel_get_height(self, nullptr);
    const Vector3f pos = VexelEngine_Transform_get_localPosition(t, nullptr);
    float left = self->mClipRange.x - w * 0.5f, right = self->mClipRange.x + w * 0.5f;
    float bottom = self->mClipRange.y - h * 0.5f, top = self->mClipRange.y + h * 0.5f;
    auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
    auto side = [&](Skarrow_UIRect_AnchorPoint_t* anchor, bool horizontal, float& value)
    {
        if (anchor == nullptr || !SkarrowUI::Alive(anchor->target))
            return;
        QorvArray* sides = Skarrow_UIRect_AnchorPoint_GetSides(anchor, parent, nullptr);
        if (sides != nullptr)
        {
            // Sides 0 and 2 are left and right, 3 and 1 are bottom and top, so that a relative
            // value of 0 means the left or lower side. With sides at 0 and 200, a relative value
            // of 0.25 and an absolute one of 10 the edge lies at 60.
            const Vector3f a = qorv::codegen::ArrayElement<Vector3f>(sides, horizontal ? 0 : 3);
            const Vector3f b = qorv::codegen::ArrayElement<Vector3f>(sides, horizontal ? 2 : 1);
            value = (horizontal ? lerp(a.x, b.x, anchor->relative) : lerp(a.y, b.y, anchor->relative)) +
                    float(anchor->absolute);
            return;
        }
        // A target that offers no sides counts as a point: the edge is its position plus the
        // absolute distance, and the relative value has no effect.
        const Vector3f v = Skarrow_UIRect_GetLocalPos(AsRect(self), anchor, parent, nullptr);
        value = (horizontal ? v.x : v.y) + float(anchor->absolute);
    };
    side(self->leftAnchor, true, left);
    side(self->rightAnchor, true, right);
    side(self->bottomAnchor, false, bottom);
    side(self->topAnchor, false, top);
    // The edges were found in the parent's space. Subtracting the panel's position makes them
    // local, and subtracting the clip offset leaves the base range, to which the offset is added
    // again whenever the final region is formed.
    left -= pos.x + self->mClipOffset.x;
    right -= pos.x + self->mClipOffset.x;
    bottom -= pos.y + self->mClipOffset.y;
    top -= pos.y + self->mClipOffset.y;
    // Anchors that meet or cross would give a size of zero or less. The lower limit is 2 or the
    // softness, whichever is larger.
    const float width = std::max(right - left, std::max(2.0f, self->mClipSoftness.x));
    const float height = std::max(top - bottom, std::max(2.0f, self->mClipSoftness.y));
    Skarrow_UIPanel_set_baseClipRegion(
        self, Vector4f((left + right) * 0.5f, (bottom + top) * 0.5f, width, height), nullptr);
}

// --- the widget list and batching
// ---------------------------------------------------------------------------------

extern "C" void Skarrow_UIPanel_SortWidgets(Panel* self, const QorvMethod*)
{
    // Clearing the flag here keeps AddWidget and FillAllDrawCalls from sorting again a list that
    // is already in order.
    qorv::codegen::NullCheck(self)->mSortWidgets = false;
    SortWidgetList(self->widgets);
}

extern "C" void Skarrow_UIPanel_AddWidget(Panel* self, Widget* w, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mUpdateScroll = true;
    WidgetList* list = self->widgets;
    // Without a pending sort the list is in order, and the widget is inserted at its place. With
    // one pending there is no order to insert into, so the widget is appended and the whole list
    // sorted.
    if (list->count == 0)
        Skarrow_BufferList_1_Add_Skarrow_UIWidget(list, w, nullptr);
    else if (self->mSortWidgets)
    {
        Skarrow_BufferList_1_Add_Skarrow_UIWidget(list, w, nullptr);
        Skarrow_UIPanel_SortWidgets(self, nullptr);
    }
    else if (Skarrow_UIWidget_PanelCompareFunc(w, At<WidgetList, Widget*>(list, 0), nullptr) == -1)
        Skarrow_BufferList_1_Insert_Skarrow_UIWidget(list, 0, w, nullptr);
    else
    {
        // Searches from the end for the last widget that the new one does not precede and inserts
        // behind it, so a widget that compares equal to others goes after them. The test against
        // the first element has already failed, so the loop finds a place at index 1 at the
        // latest.
        for (int32_t n = list->count; n > 0; --n)
        {
            if (Skarrow_UIWidget_PanelCompareFunc(w, At<WidgetList, Widget*>(list, n - 1), nullptr) == -1)
                continue;
            Skarrow_BufferList_1_Insert_Skarrow_UIWidget(list, n, w, nullptr);
            break;
        }
    }
    // Either the widget joins a draw call that fits its depth, material and texture, or a full
    // rebuild is requested.
    Skarrow_UIPanel_FindDrawCall(self, w, nullptr);
}

extern "C" void Skarrow_UIPanel_RemoveWidget(Panel* self, Widget* w, const QorvMethod*)
{
    // A widget that was not in the list leaves the draw calls as they are.
    if (!Skarrow_BufferList_1_Remove_Skarrow_UIWidget(qorv::codegen::NullCheck(self)->widgets, w, nullptr) ||
        w == nullptr)
        return;
    DrawCall* dc = w->drawCall;
    if (!SkarrowUI::Alive(dc))
        return;
    const int32_t depth = Skarrow_UIWidget_get_depth(w, nullptr);
    // Losing a widget at either end of the depth range may narrow the range, and FindDrawCall
    // relies on these limits, so everything is batched again. With a range of 2 to 6, removing
    // depth 4 just refills this draw call, removing 6 asks for the rebuild.
    if (depth == dc->depthStart || depth == dc->depthEnd)
        self->mRebuild = true;
    dc->isDirty = true;
    w->drawCall = nullptr;
}

extern "C" DrawCall* Skarrow_UIPanel_FindDrawCall(Panel* self, Widget* w, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Material_t* mat = Live(MaterialOf(w));
    VexelEngine_Texture_t* tex = Live(TextureOf(w));
    const int32_t depth = Skarrow_UIWidget_get_depth(w, nullptr);
    DrawCallList* list = self->drawCalls;
    for (int32_t i = 0; i < list->count; ++i)
    {
        DrawCall* dc = At<DrawCallList, DrawCall*>(list, i);
        if (!SkarrowUI::Alive(dc))
            continue;
        // Each draw call is taken to reach up to its neighbours, so depths in a gap find a home as
        // well. With draw calls at 0 to 2 and 5 to 7, the first accepts everything up to 4 and the
        // second everything from 3 on; the first in the list is tried first.
        const int32_t from =
            i == 0 ? -2147483647 - 1 : At<DrawCallList, DrawCall*>(list, i - 1)->depthEnd + 1;
        const int32_t to =
            i + 1 == list->count ? 2147483647 : At<DrawCallList, DrawCall*>(list, i + 1)->depthStart - 1;
        if (from > depth || to < depth)
            continue;
        if (Live(Skarrow_UIDrawCall_get_baseMaterial(dc, nullptr)) == mat &&
            Live(Skarrow_UIDrawCall_get_mainTexture(dc, nullptr)) == tex)
        {
            // The widget fits here but has nothing to show, so it is not attached, and no rebuild
            // is asked for either.
            if (!Skarrow_UIWidget_get_isVisible(w, nullptr))
                return nullptr;
            w->drawCall = dc;
            if (Skarrow_UIWidget_get_hasVertices(w, nullptr))
                dc->isDirty = true;
            return dc;
        }
        // The first draw call that covers the depth decides. If its material or texture differs,
        // the widget would have to split the batch, which takes the full rebuild requested below.
        break;
    }
    self->mRebuild = true;
    return nullptr;
}

extern "C" void Skarrow_UIPanel_FillAllDrawCalls(Panel* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A full rebuild throws all draw calls away and batches from nothing. Every live widget
    // visited below either gets a new draw call or has its link cleared when it has nothing to
    // draw.
    for (int32_t i = 0; i < self->drawCalls->count; ++i)
        Skarrow_UIDrawCall_Destroy(At<DrawCallList, DrawCall*>(self->drawCalls, i), nullptr);
    Skarrow_BufferList_1_Clear_Skarrow_UIDrawCall(self->drawCalls, nullptr);
    // Batches are runs of neighbours in the list, so the order has to be right before the walk
    // begins.
    if (self->mSortWidgets)
        Skarrow_UIPanel_SortWidgets(self, nullptr);

    VexelEngine_Material_t* mat = nullptr;
    VexelEngine_Texture_t* tex = nullptr;
    VexelEngine_Shader_t* sdr = nullptr;
    DrawCall* dc = nullptr;
    int32_t count = 0;
    MainTextures textures;
    for (int32_t i = 0; i < self->widgets->count; ++i)
    {
        SkarrowWidgetChecks::PrefetchWidgetsAhead<2>(self->widgets, i);
        Widget* w = At<WidgetList, Widget*>(self->widgets, i);
        if (!SkarrowUI::Alive(w))
            continue;
        if (!SkarrowWidgetChecks::IsVisible(w) || w->geometry == nullptr ||
            !SkarrowWidgetChecks::HasVertices(w->geometry))
        {
            w->drawCall = nullptr;
            continue;
        }
        VexelEngine_Material_t* raw = MaterialOf(w);
        VexelEngine_Material_t* wm = Live(raw);
        VexelEngine_Texture_t* wt = Live(textures.Of(w, raw));
        VexelEngine_Shader_t* ws = Live(ShaderOf(w));
        // Any change of material, texture or shader ends the batch. Widgets on A, A, B, A give
        // three draw calls and not two, because joining the last one with the first two would
        // change what is drawn over what.
        if (wm != mat || wt != tex || ws != sdr)
        {
            if (dc != nullptr && dc->verts->count != 0)
            {
                CloseDrawCall(self, dc, count);
                count = 0;
                dc = nullptr;
            }
            mat = wm;
            tex = wt;
            sdr = ws;
        }
        // Without a material, texture and shader there is nothing to draw with, so the widget is
        // left out.
        if (mat == nullptr && tex == nullptr && sdr == nullptr)
            continue;
        const int32_t depth = w->mDepth;
        if (dc == nullptr)
        {
            dc =
                Skarrow_UIDrawCall_Create_Skarrow_UIPanel_VexelEngine_Material_VexelEngine_Texture_VexelEngine_Shader(
                    self, mat, tex, sdr, nullptr);
            if (dc == nullptr)
                continue;
            dc->panel = self;
            dc->depthStart = depth;
            dc->depthEnd = depth;
        }
        else
        {
            // The range grows with every widget of the batch. FindDrawCall and RemoveWidget read
            // it later to place widgets and to detect a loss at its ends.
            dc->depthStart = std::min(dc->depthStart, depth);
            dc->depthEnd = std::max(dc->depthEnd, depth);
        }
        w->drawCall = dc;
        ++count;
        WriteWidget(self, w, dc);
        if (w->onRender != nullptr)
            self->mOnRender = Combine(self->mOnRender, w->onRender);
    }
    // A batch is closed when a widget with other settings follows. Nothing follows the last one,
    // so it is closed here.
    if (dc != nullptr && dc->verts->count != 0)
        CloseDrawCall(self, dc, count);
}

extern "C" bool Skarrow_UIPanel_FillDrawCall(Panel* self, DrawCall* dc, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(dc))
        return false;
    // Cleared before the work starts, so a mark set by code that runs during the refill stays and
    // leads to another refill.
    dc->isDirty = false;
    int32_t count = 0;
    for (int32_t i = 0; i < self->widgets->count;)
    {
        Widget* w = At<WidgetList, Widget*>(self->widgets, i);
        if (!SkarrowUI::Alive(w))
        {
            // Dead widgets are dropped on the way. The next widget moves into this index, so the
            // index does not advance.
            Skarrow_BufferList_1_RemoveAt_Skarrow_UIWidget(self->widgets, i, nullptr);
            continue;
        }
        if (w->drawCall == dc)
        {
            if (Skarrow_UIWidget_get_isVisible(w, nullptr) && Skarrow_UIWidget_get_hasVertices(w, nullptr))
            {
                ++count;
                WriteWidget(self, w, dc);
                if (w->onRender != nullptr)
                    self->mOnRender = Combine(self->mOnRender, w->onRender);
            }
            else
                w->drawCall = nullptr;
        }
        ++i;
    }
    // False tells the caller that no widget gave any geometry; FillDirtyDrawCalls then destroys
    // the draw call and takes it off the list.
    if (dc->verts->count == 0)
        return false;
    Skarrow_UIDrawCall_UpdateGeometry(dc, count, nullptr);
    dc->onRender = self->mOnRender;
    self->mOnRender = nullptr;
    return true;
}

extern "C" void Skarrow_UIPanel_UpdateWidgets(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_UpdateWidgets);
    qorv::codegen::NullCheck(self);
    // Taken once for the whole walk. When no panel of the chain clips, widgets that do not ask to
    // be hidden off screen skip the corner test.
    const int32_t clipCount = Skarrow_UIPanel_get_clipCount(self, nullptr);
    // The toolkit has no scroll views: no drag forces widgets visible.
    const bool forced = false;
    if (forced != self->mForced)
    {
        self->mForced = forced;
        self->mResized = true;
    }
    const int32_t frame = Frame();
    bool changed = false;
    // Widget code runs below (fills, callbacks): the list is walked by index against its current
    // size and every widget is checked again after its calls.
    for (int32_t i = 0; i < self->widgets->count; ++i)
    {
        SkarrowWidgetChecks::PrefetchWidgetsAhead(self->widgets, i);
        Widget* w = At<WidgetList, Widget*>(self->widgets, i);
        // A widget that is still listed but belongs to another panel by now, or is disabled, is
        // not updated from here.
        if (!SkarrowUI::Alive(w) || w->panel != AsRect(self) ||
            !VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(w),
                                                       nullptr))
            continue;
        // UpdateTransform stands first because it has to run for each widget. With the operands
        // swapped a resized panel would skip it, and the widgets' own record of their place would
        // fall behind.
        if (Skarrow_UIWidget_UpdateTransform(w, frame, nullptr) || self->mResized)
        {
            if (!SkarrowUI::Alive(w) || !SkarrowUI::Alive(self))
                continue;
            if (self->mForced)
                Skarrow_UIWidget_UpdateVisibility(w, true, true, nullptr);
            else
            {
                // Alpha and clipping are judged separately and handed over together. An alpha of
                // 0.001 or less counts as invisible.
                const bool byAlpha = Skarrow_UIWidget_CalculateCumulativeAlpha(w, frame, nullptr) > 0.001f;
                const bool byPanel = clipCount != 0 || w->hideIfOffScreen
                                         ? Skarrow_UIPanel_IsVisible_Skarrow_UIWidget(self, w, nullptr)
                                         : true;
                Skarrow_UIWidget_UpdateVisibility(w, byAlpha, byPanel, nullptr);
            }
        }
        if (!SkarrowUI::Alive(w) || !SkarrowUI::Alive(self))
            continue;
        if (Skarrow_UIWidget_UpdateGeometry(w, frame, nullptr))
        {
            if (!SkarrowUI::Alive(self))
                return;
            if (!SkarrowUI::Alive(w))
                continue;
            changed = true;
            // With a rebuild pending all draw calls are made again anyway, so looking for a
            // fitting one would be wasted work.
            if (!self->mRebuild)
            {
                if (SkarrowUI::Alive(w->drawCall))
                    w->drawCall->isDirty = true;
                else
                    Skarrow_UIPanel_FindDrawCall(self, w, nullptr);
            }
        }
    }
    if (changed && self->onGeometryUpdated != nullptr)
        Skarrow_UIPanel_OnGeometryUpdated_Invoke(self->onGeometryUpdated, nullptr);
    // The flag is cleared after the walk and not at the first widget, since every widget of this
    // pass has to see it.
    if (SkarrowUI::Alive(self))
        self->mResized = false;
}

extern "C" void Skarrow_UIPanel_UpdateDrawCalls(Panel* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    VexelEngine_Transform_t* t = TransOf(self);
    const bool forUI = Skarrow_UIPanel_get_usedForUI(self, nullptr);
    if (self->mClipping != kNone)
    {
        const Vector4f r = Skarrow_UIPanel_get_finalClipRegion(self, nullptr);
        // The draw calls take the centre and half sizes: a final region of 300 by 200 becomes 150
        // and 100.
        self->drawCallClipRange = Vector4f(r.x, r.y, r.z * 0.5f, r.w * 0.5f);
    }
    else
        self->drawCallClipRange = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // Covers panels without clipping and clip ranges with a zero side: both get half the screen,
    // for example 400 and 300 on a screen of 800 by 600.
    if (self->drawCallClipRange.z == 0.0f)
        self->drawCallClipRange.z = ScreenSize().x * 0.5f;
    if (self->drawCallClipRange.w == 0.0f)
        self->drawCallClipRange.w = ScreenSize().y * 0.5f;
    if (self->mHalfPixelOffset)
    {
        self->drawCallClipRange.x -= 0.5f;
        self->drawCallClipRange.y += 0.5f;
    }
    Vector3f pos;
    if (forUI)
    {
        pos = VexelEngine_Transform_get_localPosition(t, nullptr);
        if (self->mClipping != kNone)
        {
            // A clipped panel is placed on whole local units. This is done before the conversion
            // to world space, where a unit has a different length.
            pos.x = std::round(pos.x);
            pos.y = std::round(pos.y);
        }
        VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(t, nullptr);
        // The local position is relative to the parent, so the parent's transform turns it into
        // the world position. Without a parent it is one already.
        if (SkarrowUI::Alive(parent))
            pos = VexelEngine_Transform_TransformPoint_VexelEngine_Vector3(parent, pos, nullptr);
        const Vector3f offset = Skarrow_UIPanel_get_drawCallOffset(self, nullptr);
        pos = Vector3f(pos.x + offset.x, pos.y + offset.y, pos.z + offset.z);
    }
    else
        pos = VexelEngine_Transform_get_position(t, nullptr);
    const Quaternionf rot = VexelEngine_Transform_get_rotation(t, nullptr);
    const Vector3f scale = VexelEngine_Transform_get_lossyScale(t, nullptr);
    for (int32_t i = 0; i < self->drawCalls->count; ++i)
    {
        DrawCall* dc = At<DrawCallList, DrawCall*>(self->drawCalls, i);
        if (!SkarrowUI::Alive(dc))
            continue;
        VexelEngine_Transform_t* dt = Skarrow_UIDrawCall_get_cachedTransform(dc, nullptr);
        // The geometry is in the panel's local space, so each draw call object takes over the
        // panel's place, rotation and world scale to appear where the panel is.
        VexelEngine_Transform_set_position(dt, pos, nullptr);
        VexelEngine_Transform_set_rotation(dt, rot, nullptr);
        VexelEngine_Transform_set_localScale(dt, scale, nullptr);
        // In explicit mode all draw calls share one queue. Otherwise each gets the next number:
        // three draw calls starting at 3000 use 3000, 3001 and 3002, so later batches are drawn
        // over earlier ones.
        Skarrow_UIDrawCall_set_renderQueue(dc,
                                           self->renderQueue == Skarrow_UIPanel_RenderQueue_Explicit
                                               ? self->startingRenderQueue
                                               : self->startingRenderQueue + i,
                                           nullptr);
        dc->alwaysOnScreen =
            self->alwaysOnScreen && (self->mClipping == kNone || self->mClipping == kConstrainOnly);
        Skarrow_UIDrawCall_set_sortingOrder(dc, self->mSortingOrder, nullptr);
        dc->clipTexture = self->mClipTexture;
    }
}

// --- the per-frame pass
// -------------------------------------------------------------------------------------------

extern "C" void Skarrow_UIPanel_FindParent(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_FindParent);
    VexelEngine_Transform_t* parent =
        VexelEngine_Transform_get_parent(TransOf(qorv::codegen::NullCheck(self)), nullptr);
    // The search starts at the parent transform, which keeps the panel from being found as its own
    // parent. An object at the root has no parent panel.
    self->mParentPanel = SkarrowUI::Alive(parent)
                             ? SkarrowUI::InParents<Panel>(parent, QORV_CLASS("Skarrow.UIPanel"))
                             : nullptr;
}

extern "C" void Skarrow_UIPanel_UpdateLayers(Panel* self, const QorvMethod*)
{
    VexelEngine_GameObject_t* go =
        Skarrow_UIRect_get_cachedGameObject(AsRect(qorv::codegen::NullCheck(self)), nullptr);
    const int32_t layer = VexelEngine_GameObject_get_layer_Wrapper(go, nullptr);
    // The walk over widgets and draw calls is made when the object's layer has changed since the
    // last pass. OnStart stores the first value, so enabling a panel does not count as a change.
    if (self->mLayer == layer)
        return;
    self->mLayer = layer;
    for (int32_t i = 0; i < self->widgets->count; ++i)
    {
        Widget* w = At<WidgetList, Widget*>(self->widgets, i);
        // Widgets whose parent rect is this panel take over the layer; those nested under another
        // widget are not touched by this loop.
        if (SkarrowUI::Alive(w) && Skarrow_UIRect_get_parent(AsRect(w), nullptr) == AsRect(self))
            VexelEngine_GameObject_set_layer_Wrapper(SkarrowUI::GameObjectOf(w), layer, nullptr);
    }
    Skarrow_UIRect_ResetAnchors(AsRect(self), nullptr);
    for (int32_t i = 0; i < self->drawCalls->count; ++i)
    {
        DrawCall* dc = At<DrawCallList, DrawCall*>(self->drawCalls, i);
        if (SkarrowUI::Alive(dc))
            VexelEngine_GameObject_set_layer_Wrapper(SkarrowUI::GameObjectOf(dc), layer, nullptr);
    }
}

namespace
{
// Refills every dirty draw call of the panel in one walk over the widgets, each widget written to
// its own draw call in list order: the outcome of FillDrawCall for each dirty draw call in list
// order, without a walk of the whole list per draw call. The walk runs no script code, so the
// draw calls it gathered stay in place; the uploads and releases that follow may, so that loop
// reads the list again at every step. A draw call found dirty only then (marked by such code) is
// refilled alone.
void FillDirtyDrawCalls(Panel* self)
{
    // What the walk gathers for one dirty draw call until its upload: how many widgets were
    // written and their combined callbacks. The callbacks are kept apart per draw call because one
    // walk fills several at the same time.
    struct Pending
    {
        DrawCall* drawCall;
        int32_t count;
        Callback* onRender;
    };
    std::vector<Pending> dirty;
    for (int32_t i = 0; i < self->drawCalls->count; ++i)
    {
        DrawCall* dc = At<DrawCallList, DrawCall*>(self->drawCalls, i);
        if (SkarrowUI::Alive(dc) && dc->isDirty)
            dirty.push_back({dc, 0, nullptr});
    }
    // The walk below reads dirty[last] without a test, so the list must have at least one entry.
    if (dirty.empty())
        return;
    size_t last = 0;
    for (int32_t i = 0; i < self->widgets->count;)
    {
        SkarrowWidgetChecks::PrefetchWidgetsAhead<2>(self->widgets, i);
        Widget* w = At<WidgetList, Widget*>(self->widgets, i);
        if (!SkarrowUI::Alive(w))
        {
            Skarrow_BufferList_1_RemoveAt_Skarrow_UIWidget(self->widgets, i, nullptr);
            continue;
        }
        ++i;
        DrawCall* dc = w->drawCall;
        if (dc == nullptr)
            continue;
        // The widgets of one draw call are neighbours in the list: the last match is tried first.
        if (dirty[last].drawCall != dc)
        {
            size_t k = 0;
            while (k < dirty.size() && dirty[k].drawCall != dc)
                ++k;
            // The widget's draw call is not dirty and keeps its present geometry, so writing the
            // widget again would be wrong.
            if (k == dirty.size())
                continue;
            last = k;
        }
        if (SkarrowWidgetChecks::IsVisible(w) && w->geometry != nullptr &&
            SkarrowWidgetChecks::HasVertices(w->geometry))
        {
            Pending& pending = dirty[last];
            ++pending.count;
            WriteWidget(self, w, dc);
            if (w->onRender != nullptr)
                pending.onRender = Combine(pending.onRender, w->onRender);
        }
        else
            w->drawCall = nullptr;
    }
    for (int32_t i = 0; i < self->drawCalls->count;)
    {
        DrawCall* dc = At<DrawCallList, DrawCall*>(self->drawCalls, i);
        if (!SkarrowUI::Alive(dc) || !dc->isDirty)
        {
            ++i;
            continue;
        }
        auto walked =
            std::find_if(dirty.begin(), dirty.end(), [dc](const Pending& p) { return p.drawCall == dc; });
        bool filled;
        if (walked == dirty.end())
            filled = Skarrow_UIPanel_FillDrawCall(self, dc, nullptr);
        else
        {
            // The geometry has been written in the walk, so what remains is the upload. The mark
            // is cleared before it, so that one set by code running inside the upload is kept.
            dc->isDirty = false;
            // The panel's callback gathers the widgets' callbacks until a filled draw call takes it.
            if (walked->onRender != nullptr)
                self->mOnRender = Combine(self->mOnRender, walked->onRender);
            filled = dc->verts->count != 0;
            if (filled)
            {
                Skarrow_UIDrawCall_UpdateGeometry(dc, walked->count, nullptr);
                dc->onRender = self->mOnRender;
                self->mOnRender = nullptr;
            }
        }
        // An empty draw call is destroyed and removed, and the next one moves into this index, so
        // the index stays.
        if (!filled)
        {
            Skarrow_UIDrawCall_Destroy(dc, nullptr);
            Skarrow_BufferList_1_RemoveAt_Skarrow_UIDrawCall(self->drawCalls, i, nullptr);
            continue;
        }
        ++i;
    }
}
} // namespace

extern "C" void Skarrow_UIPanel_UpdateSelf(Panel* self, const QorvMethod*)
{
    // The order matters. The parent link comes first because clip counts climb it, then the matrix
    // and rectangle that the visibility tests read, then the layers. The widgets follow, as they
    // decide which draw calls are dirty or whether all must be rebuilt, and the filling comes
    // last.
    Skarrow_UIPanel_FindParent(qorv::codegen::NullCheck(self), nullptr);
    Skarrow_UIPanel_UpdateTransformMatrix(self, nullptr);
    Skarrow_UIPanel_UpdateLayers(self, nullptr);
    Skarrow_UIPanel_UpdateWidgets(self, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    if (self->mRebuild)
    {
        // Cleared before the rebuild, so a request made by code running inside it is carried out
        // in the next pass instead of being lost.
        self->mRebuild = false;
        Skarrow_UIPanel_FillAllDrawCalls(self, nullptr);
        return;
    }
    FillDirtyDrawCalls(self);
    self->mUpdateScroll = false;
}

extern "C" void Skarrow_UIPanel_LateUpdate(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_LateUpdate);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_UIPanel_Statics(QORV_CLASS("Skarrow.UIPanel"));
    const int32_t frame = Frame();
    // Every enabled panel receives this call, but the first one in a frame does the work for all
    // of them and the others return here.
    if (statics->mUpdateFrame == frame)
        return;
    statics->mUpdateFrame = frame;
    // Widget code runs inside each update: the list is read again at every step and every panel is
    // looked at again before it is used.
    for (int32_t i = 0; i < statics->mList->count; ++i)
    {
        Panel* p = At<PanelList, Panel*>(statics->mList, i);
        if (SkarrowUI::Alive(p))
            Skarrow_UIPanel_UpdateSelf(p, nullptr);
    }
    // The queues need a second loop, since a panel's first number depends on how many draw calls
    // the panels before it ended up with. Automatic panels follow each other: with 3, 2 and 1 draw
    // calls they start at 3000, 3003 and 3005.
    int32_t rq = 3000;
    for (int32_t i = 0; i < statics->mList->count; ++i)
    {
        Panel* p = At<PanelList, Panel*>(statics->mList, i);
        if (!SkarrowUI::Alive(p))
            continue;
        if (p->renderQueue == Skarrow_UIPanel_RenderQueue_Automatic)
        {
            p->startingRenderQueue = rq;
            Skarrow_UIPanel_UpdateDrawCalls(p, nullptr);
            rq += p->drawCalls->count;
        }
        else if (p->renderQueue == Skarrow_UIPanel_RenderQueue_StartAt)
        {
            Skarrow_UIPanel_UpdateDrawCalls(p, nullptr);
            // A panel with a fixed start pushes the running number past its last queue but does
            // not lower it. A start of 3100 with 4 draw calls raises a running 3005 to 3104, while
            // a start of 2000 leaves it alone.
            if (p->drawCalls->count != 0)
                rq = std::max(rq, p->startingRenderQueue + p->drawCalls->count);
        }
        else
        {
            Skarrow_UIPanel_UpdateDrawCalls(p, nullptr);
            // In explicit mode all draw calls sit in a single queue, so one number is used up
            // however many there are.
            if (p->drawCalls->count != 0)
                rq = std::max(rq, p->startingRenderQueue + 1);
        }
    }
}

extern "C" void Skarrow_UIPanel_Refresh(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_Refresh);
    qorv::codegen::NullCheck(self)->mRebuild = true;
    auto* statics = Skarrow_UIPanel_Statics(QORV_CLASS("Skarrow.UIPanel"));
    // Resetting the stamp lets the pass run again within a frame in which it has already run. It
    // is started through the first panel and covers all registered ones, so a refresh of one panel
    // updates the others too.
    statics->mUpdateFrame = -1;
    if (statics->mList->count > 0)
        if (Panel* first = At<PanelList, Panel*>(statics->mList, 0); SkarrowUI::Alive(first))
            Skarrow_UIPanel_LateUpdate(first, nullptr);
}

// --- life cycle
// ------------------------------------------------------------------------------------------------------

extern "C" void Skarrow_UIPanel_Awake(Panel* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mGo = SkarrowUI::GameObjectOf(self);
    self->mTrans = SkarrowUI::TransformOf(self);
    // Only Direct3D devices of shader level below 4.0 need half-pixel offsets; this engine draws
    // through OpenGL ES and Metal.
    self->mHalfPixelOffset = false;
}

extern "C" void Skarrow_UIPanel_OnEnable(Panel* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mRebuild = true;
    self->mAlphaFrameID = -1;
    self->mMatrixFrame = -1;
    // The virtual start step may run code that destroys the panel, hence the check behind it.
    qorv::codegen::CallVirtual<void>(self, Skarrow_UIRect_OnStart_Slot);
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_UIRect_OnEnable(AsRect(self), nullptr);
    // Code run by the base step may have stamped a matrix for this frame already, so it is dropped
    // once more and read again at the next use.
    if (SkarrowUI::Alive(self))
        self->mMatrixFrame = -1;
}

extern "C" void Skarrow_UIPanel_OnStart(Panel* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mLayer = VexelEngine_GameObject_get_layer_Wrapper(
        Skarrow_UIRect_get_cachedGameObject(AsRect(self), nullptr), nullptr);
}

extern "C" void Skarrow_UIPanel_OnInit(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_OnInit);
    qorv::codegen::NullCheck(self);
    PanelList* list = Panels(QORV_CLASS("Skarrow.UIPanel"));
    // A panel may stand in the list once at most. A second entry would have it updated twice per
    // pass and give its draw calls two sets of queue numbers.
    if (SkarrowBufferList::IndexOf<PanelList, Panel*>(list, self) >= 0)
        return;
    Skarrow_UIRect_OnInit(AsRect(self), nullptr);
    // The parent has to be known here already, because the check below treats panels with and
    // without a parent panel differently.
    Skarrow_UIPanel_FindParent(self, nullptr);
    // A top panel seen by a 3D event camera gets a kinematic body without gravity, so that the
    // widget colliders under it move as one body.
    QorvClass* bodyClass = QORV_CLASS("VexelEngine.Rigidbody");
    if (!SkarrowUI::Alive(self->mParentPanel) &&
        SkarrowUI::ComponentOf<VexelEngine_Rigidbody_t>(self, bodyClass) == nullptr)
    {
        VexelEngine_Camera_t* camera = Skarrow_UIRect_get_anchorCamera(AsRect(self), nullptr);
        auto* events = SkarrowUI::Alive(camera)
                           ? SkarrowUI::ComponentOf<Skarrow_UICamera_t>(camera, QORV_CLASS("Skarrow.UICamera"))
                           : nullptr;
        if (SkarrowUI::Alive(events) && events->eventType < 2)
        {
            auto* body = reinterpret_cast<VexelEngine_Rigidbody_t*>(VexelEngine_GameObject_AddComponent_System_Type(
                SkarrowUI::GameObjectOf(self), SkarrowUI::TypeOf(bodyClass), nullptr));
            if (SkarrowUI::Alive(body))
            {
                VexelEngine_Rigidbody_set_isKinematic_Wrapper(body, true, nullptr);
                VexelEngine_Rigidbody_set_useGravity_Wrapper(body, false, nullptr);
            }
        }
    }
    self->mRebuild = true;
    self->mAlphaFrameID = -1;
    self->mMatrixFrame = -1;
    // Registered after the set-up is done; from now on LateUpdate reaches the panel. The sort puts
    // it in its place by depth.
    Skarrow_BufferList_1_Add_Skarrow_UIPanel(list, self, nullptr);
    SortPanels(list);
}

extern "C" void Skarrow_UIPanel_OnDisable(Panel* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanel_OnDisable);
    qorv::codegen::NullCheck(self);
    for (int32_t i = 0; i < self->drawCalls->count; ++i)
    {
        DrawCall* dc = At<DrawCallList, DrawCall*>(self->drawCalls, i);
        if (SkarrowUI::Alive(dc))
            Skarrow_UIDrawCall_Destroy(dc, nullptr);
    }
    Skarrow_BufferList_1_Clear_Skarrow_UIDrawCall(self->drawCalls, nullptr);
    auto* statics = Skarrow_UIPanel_Statics(QORV_CLASS("Skarrow.UIPanel"));
    // Takes the panel out of the per-frame pass. Its widget list is kept, and OnEnable asks for a
    // rebuild, so the draw calls destroyed above are made again later.
    Skarrow_BufferList_1_Remove_Skarrow_UIPanel(statics->mList, self, nullptr);
    self->mAlphaFrameID = -1;
    self->mMatrixFrame = -1;
    // With the last panel gone the draw calls held beyond the panels are released as well, and the
    // stamp is reset so that a panel enabled later in this same frame still gets its pass.
    if (statics->mList->count == 0)
    {
        Skarrow_UIDrawCall_ReleaseAll(nullptr);
        statics->mUpdateFrame = -1;
    }
    Skarrow_UIRect_OnDisable(AsRect(self), nullptr);
}

// --- the refresher
// ---------------------------------------------------------------------------------------------------

extern "C" void Skarrow_UIPanelRefresher_ctor(Skarrow_UIPanelRefresher_t* self, const QorvMethod*)
{
    // Two refreshes by default. A negative mRemaining means idle, so Update does nothing until
    // Refresh sets a count.
    qorv::codegen::NullCheck(self)->frameCount = 2;
    self->mRemaining = -1;
    self->mStepFrame = -1;
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), nullptr);
}

// One step of the countdown. With a frameCount of 2, the first step refreshes and leaves 1, the
// second one, a frame later, refreshes and leaves 0, and the third makes the widgets static and
// goes back to idle at -1.
extern "C" void Skarrow_UIPanelRefresher_Step(Skarrow_UIPanelRefresher_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->mRemaining < 0)
        return;
    // Stamped before anything else, so that an Update in the same frame as a direct call does not
    // take a second step.
    self->mStepFrame = Frame();
    if (!SkarrowUI::Alive(self->mPanel))
    {
        self->mRemaining = -1;
        return;
    }
    if (self->mRemaining == 0)
    {
        self->mPanel->widgetsAreStatic = true;
        self->mRemaining = -1;
        return;
    }
    // Counted down before the refresh, so that nothing of this component has to be touched after
    // the call.
    --self->mRemaining;
    // The panel's pass runs widget code, which may destroy this component or the panel.
    Skarrow_UIPanel_Refresh(self->mPanel, nullptr);
}

extern "C" void Skarrow_UIPanelRefresher_Refresh(Skarrow_UIPanelRefresher_t* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(qorv::codegen::NullCheck(self)->mPanel))
        return;
    // The widgets have to be non-static while the refreshes run, and the last step turns static on
    // again. Calling this during a countdown starts it over. With a frameCount of 0 the first step
    // turns static on at once and no refresh takes place.
    self->mPanel->widgetsAreStatic = false;
    self->mRemaining = self->frameCount;
    Skarrow_UIPanelRefresher_Step(self, nullptr);
}

extern "C" void Skarrow_UIPanelRefresher_Start(Skarrow_UIPanelRefresher_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIPanelRefresher_Start);
    qorv::codegen::NullCheck(self)->mPanel =
        SkarrowUI::ComponentOf<Panel>(self, QORV_CLASS("Skarrow.UIPanel"));
    // A negative frameCount switches the component off: the panel's static setting is left as it
    // is, and mStarted stays false, so OnEnable does not refresh either.
    if (!SkarrowUI::Alive(self->mPanel) || self->frameCount < 0)
        return;
    Skarrow_UIPanelRefresher_Refresh(self, nullptr);
    // The refresh may have destroyed this component, so the flag is set after a check.
    if (SkarrowUI::Alive(self))
        self->mStarted = true;
}

extern "C" void Skarrow_UIPanelRefresher_OnEnable(Skarrow_UIPanelRefresher_t* self, const QorvMethod*)
{
    // The first enable comes before Start, when mPanel is not set yet. mStarted holds the refresh
    // back until Start has done the first one, and later enables repeat it.
    if (qorv::codegen::NullCheck(self)->refreshOnEnable && self->mStarted)
        Skarrow_UIPanelRefresher_Refresh(self, nullptr);
}

extern "C" void Skarrow_UIPanelRefresher_Update(Skarrow_UIPanelRefresher_t* self, const QorvMethod*)
{
    // Refresh takes its first step right away. If that happened in this frame the step is left
    // out, so the countdown moves by one per frame.
    if (qorv::codegen::NullCheck(self)->mStepFrame != Frame())
        Skarrow_UIPanelRefresher_Step(self, nullptr);
}
