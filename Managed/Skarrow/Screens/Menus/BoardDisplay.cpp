// Skarrow.BoardDisplay, BoardDisplayEffect, BoardDisplayRoutine and BoardVisualData
// (BoardDisplay.decl). Loading a board, instantiating a prefab, playing a clip and every raised
// action may run script code that destroys the display, the board model or the character: each
// step checks them again before it goes on.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AnimationStateDriver.h"
#include "Skarrow/BoardDisplay.h"
#include "Skarrow/BoardDisplayEffect.h"
#include "Skarrow/BoardDisplayRoutine.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardManager.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/BoardPart.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardVisualData.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ModelComponent.h"
#include "Skarrow/ProgressTween.h"
#include "Skarrow/ScreenController.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Animator.h"
#include "VexelEngine/AnimatorStateInfo.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WrapMode.h"
#include "mscorlib/Action.h"
#include "mscorlib/Action_1.h"
#include "mscorlib/String.h"
#include "Skarrow/BoardDisplay.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowBoardDisplay
{
using Display = Skarrow_BoardDisplay_t;
using VisualList = System_Collections_Generic_List_1_Skarrow_BoardVisualData_t;
using VisualListOps = qorv::corlib::ListOps<VisualList, Skarrow_BoardVisualData_t*>;
using VisualMap = System_Collections_Generic_Dictionary_2_String_Skarrow_BoardVisualData_t;
using VisualMapOps = qorv::corlib::DictionaryOps<VisualMap, QorvString*, Skarrow_BoardVisualData_t*>;
using BoardMap = System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t;
using BoardMapOps = qorv::corlib::DictionaryOps<BoardMap, int32_t, Skarrow_BoardItem_t*>;
using RendererList = System_Collections_Generic_List_1_VexelEngine_Renderer_t;
using RendererListOps = qorv::corlib::ListOps<RendererList, VexelEngine_Renderer_t*>;
using MaterialsList = System_Collections_Generic_List_1_VexelEngine_MaterialArray_t;
using MaterialsListOps = qorv::corlib::ListOps<MaterialsList, QorvArray*>;

constexpr int32_t kWrapOnce = 1;
// Fade length shared by the direct cross-fade into a part's clip and by the clips queued after it,
// so both transitions blend over the same time.
constexpr float kCrossFade = 0.2f;
// The boards whose codes switch the model component's board renderer on, start the character's
// animation-state driver and capture the materials.
constexpr int32_t kRendererBoard = 1;
constexpr int32_t kDriverBoard = 31;
constexpr int32_t kCaptureBoard = 32;
// Marks that no scale has been saved yet. ScaleSaved compares with it, and code that would
// multiply or write back the saved scale must ask ScaleSaved first, or the marker itself would be
// applied to the model.
const Vector3f kUnsavedScale(-1.0f, -1.0f, -1.0f);

// A bare pointer cast without a class check: the caller must pass a type whose managed class
// derives from VexelEngine.Object.
template <class T> VexelEngine_Object_t* AsObject(T* target)
{
    return reinterpret_cast<VexelEngine_Object_t*>(target);
}

template <class T> VexelEngine_Component_t* AsComponent(T* target)
{
    return reinterpret_cast<VexelEngine_Component_t*>(target);
}

// The alive test lets callers pass a null or already destroyed object, such as the result of a
// lookup that failed.
void DestroyObject(VexelEngine_GameObject_t* go)
{
    if (Alive(go))
        VexelEngine_Object_Destroy_VexelEngine_Object(AsObject(go), nullptr);
}

template <class C> VexelEngine_GameObject_t* ObjectOf(C* component)
{
    return Alive(component) ? SkarrowUI::GameObjectOf(component) : nullptr;
}

// Null stands for a missing board as well as for a catalogue whose map is not there yet. The class
// is a parameter because QORV_CLASS is used here in functions that open with the method prologue,
// which this helper does not have.
Skarrow_BoardItem_t* CatalogueRecord(int32_t board, QorvClass* catalogueClass)
{
    Skarrow_BoardItem_t* item = nullptr;
    BoardMap* boards = Skarrow_ItemCatalogue_Statics(catalogueClass)->Boards;
    if (boards != nullptr)
        BoardMapOps::TryGetValue(boards, board, &item);
    return item;
}

// Compares contents, not pointers. Two null strings count as different, so a record without a code
// does not match another one without a code.
bool SameText(QorvString* a, QorvString* b)
{
    return a != nullptr && b != nullptr && qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// Whether the board's code is the code of the catalogue's board `other`.
bool CodeIs(Skarrow_BoardItem_t* item, int32_t other, QorvClass* catalogueClass)
{
    // The match goes by code text rather than by board number, so two boards that share a code are
    // treated alike. If the reference board is not in the catalogue, the answer is false.
    Skarrow_BoardItem_t* reference = CatalogueRecord(other, catalogueClass);
    return item != nullptr && reference != nullptr && SameText(item->code, reference->code);
}

// The map is built in Start, so a lookup before that gives null, just like an unknown or null
// code.
Skarrow_BoardVisualData_t* VisualFor(Display* self, QorvString* code)
{
    Skarrow_BoardVisualData_t* entry = nullptr;
    if (code != nullptr && self->visualByCode != nullptr)
        VisualMapOps::TryGetValue(self->visualByCode, code, &entry);
    return entry;
}

// A dead model and a model without a parts array both count as having 0 parts, which lets callers
// skip their own tests.
int32_t PartCount(Skarrow_BoardModel_t* model)
{
    return Alive(model) && model->parts != nullptr ? ArrayLength(model->parts) : 0;
}

// The range test matters because ShowBoard asks for parts 1 and 2 by slot without looking at the
// count: on a board with two parts, index 2 gives null here instead of reading past the array.
Skarrow_BoardPart_t* PartOf(QorvArray* parts, int32_t index)
{
    return parts != nullptr && index >= 0 && index < ArrayLength(parts)
               ? ArrayElement<Skarrow_BoardPart_t*>(parts, index)
               : nullptr;
}

// Whether the base part stays with the slots' upgrades: a slot-0 part without keepsBase replaces
// it, and so does a slot-1 part without it.
bool KeepsBase(QorvArray* parts, bool slot0, bool slot1)
{
    // Part 0 is the base, part 1 belongs to slot 0 and part 2 to slot 1. With three parts, both
    // slots active, keepsBase true on part 1 and false on part 2, the result is false. With two
    // parts and slot 1 alone active there is no part 2 to replace the base, so it stays.
    const int32_t n = parts != nullptr ? ArrayLength(parts) : 0;
    bool keep = true;
    if (n > 1 && slot0)
        if (Skarrow_BoardPart_t* part = PartOf(parts, 1))
            keep = part->keepsBase;
    if (n > 2 && slot1)
        if (Skarrow_BoardPart_t* part = PartOf(parts, 2))
            keep = keep && part->keepsBase;
    return keep;
}

// The animation-state driver found under the object; null without one.
Skarrow_AnimationStateDriver_t* DriverUnder(VexelEngine_GameObject_t* go, QorvClass* driverClass)
{
    if (!Alive(go))
        return nullptr;
    auto* driver = reinterpret_cast<Skarrow_AnimationStateDriver_t*>(
        VexelEngine_GameObject_GetComponentInChildren_System_Type(go, SkarrowUI::TypeOf(driverClass), nullptr));
    return Alive(driver) ? driver : nullptr;
}

// Does nothing when no driver is found, so it can be called for boards and characters that have
// none.
void StartDriver(VexelEngine_GameObject_t* go, QorvClass* driverClass)
{
    if (Skarrow_AnimationStateDriver_t* driver = DriverUnder(go, driverClass))
        Skarrow_AnimationStateDriver_RestartA(driver, nullptr);
}

// Looks at layer 0 and accepts either hash, so a state matches whether its hash was made from the
// short name or from the full path. Without a live animator the answer is false, which ShowBoard
// treats as not being in the state.
bool AnimatorIn(Display* self, int32_t hash)
{
    VexelEngine_Animator_t* animator = self->animator;
    if (!Alive(animator))
        return false;
    AnimatorStateInfoWords info = VexelEngine_Animator_GetCurrentAnimatorStateInfo_Wrapper(animator, 0, nullptr);
    return VexelEngine_AnimatorStateInfo_get_shortNameHash(&info, nullptr) == hash ||
           VexelEngine_AnimatorStateInfo_get_fullPathHash(&info, nullptr) == hash;
}

// A state that is already current is left to run on; playing it again here would be a needless
// restart.
void PlayState(Display* self, int32_t hash)
{
    if (Alive(self->animator) && !AnimatorIn(self, hash))
        VexelEngine_Animator_Play_Int32(self->animator, hash, nullptr);
}

// The clip under its own name on the animation, added when the animation lacks it; its name, or
// null for a missing clip or animation.
QorvString* EnsureClip(VexelEngine_Animation_t* animation, VexelEngine_AnimationClip_t* clip)
{
    if (!Alive(animation) || !Alive(clip))
        return nullptr;
    // The clip is registered under its object name, and the same name is what the later play,
    // cross-fade and queue calls use. Looking for it first avoids adding the clip again on each
    // show. The animation is tested once more at the end because the calls between may have run
    // script code.
    QorvString* name = VexelEngine_Object_get_name_Wrapper(AsObject(clip), nullptr);
    if (!Alive(VexelEngine_Animation_GetClip(animation, name, nullptr)))
        VexelEngine_Animation_AddClip_VexelEngine_AnimationClip_String(animation, clip, name, nullptr);
    return Alive(animation) ? name : nullptr;
}

// A null name is accepted and ignored, so the result of EnsureClip can be passed straight in
// without a test at the call.
void QueueClip(VexelEngine_Animation_t* animation, QorvString* name)
{
    if (Alive(animation) && name != nullptr)
        VexelEngine_Animation_CrossFadeQueued_String_Single(animation, name, kCrossFade, nullptr);
}

// The handlers are read once into a local before the call. Delegates are immutable, so a handler
// that removes itself or adds another while running changes the field but not the list being
// called. Without subscribers nothing happens.
void Raise(System_Action_t*& field)
{
    if (System_Action_t* handlers = SkarrowEvents::Read(field))
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(handlers));
}

VexelEngine_Transform_t* ModelComponentTransform(Display* self)
{
    return Alive(self->modelComponent) ? SkarrowUI::TransformOf(self->modelComponent) : nullptr;
}

bool ScaleSaved(Display* self)
{
    return !(self->savedScale == kUnsavedScale);
}

// The kind selects what MoveNext does: 0 raises the clip's start and end actions, 1 ends the hide
// effect and then calls the callback, 2 drives the squash. The callback is used by kind 1 alone;
// the other kinds are started with null.
void StartRoutine(Display* self, int32_t kind, float seconds, System_Action_t* callback, QorvClass* routineClass)
{
    auto* routine = qorv::codegen::New<Skarrow_BoardDisplayRoutine_t>(routineClass);
    Skarrow_BoardDisplayRoutine_ctor(routine, self, kind, seconds, callback, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// The same renderer can be reached both through the model component and through the board's
// children. Keeping one entry means that it is captured, highlighted or switched once per pass.
// The first position found is the one that stays.
void AddUnique(RendererList* list, VexelEngine_Renderer_t* renderer)
{
    if (!Alive(renderer))
        return;
    for (int32_t i = 0; i < RendererListOps::Count(list); ++i)
        if (RendererListOps::Get(list, i) == renderer)
            return;
    RendererListOps::Add(list, renderer);
}

// Compares material pointers, so a copy with equal settings does not count. A null array holds
// nothing and gives false.
bool HoldsMaterial(QorvArray* materials, VexelEngine_Material_t* material)
{
    for (int32_t i = 0; materials != nullptr && i < ArrayLength(materials); ++i)
        if (ArrayElement<VexelEngine_Material_t*>(materials, i) == material)
            return true;
    return false;
}
} // namespace SkarrowBoardDisplay

using namespace SkarrowBoardDisplay;

// --- BoardDisplayEffect --------------------------------------------------------------------------------

extern "C" void Skarrow_BoardDisplayEffect_Hide(Skarrow_BoardDisplayEffect_t* self, System_Action_t* callback,
                                                Skarrow_BoardModel_t* model, const QorvMethod*)
{
    NullCheck(self)->hides += 1;
    self->lastModel = model;
    if (Alive(model))
    {
        // The scale has to be read before it is zeroed, since Reveal later writes back this value.
        VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(model);
        self->shownScale = VexelEngine_Transform_get_localScale(transform, nullptr);
        VexelEngine_Transform_set_localScale(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    }
    // The callback runs at once, even for a dead model. The built-in effect in PlayHideEffect
    // differs: its routine calls back after the effect's length has passed.
    if (callback != nullptr)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(callback));
}

extern "C" void Skarrow_BoardDisplayEffect_Reveal(Skarrow_BoardDisplayEffect_t* self, float duration,
                                                  Skarrow_BoardModel_t* model, const QorvMethod*)
{
    NullCheck(self)->reveals += 1;
    self->lastModel = model;
    self->lastDuration = duration;
    // Before the first Hide no shown scale has been stored, so the count guards against writing an
    // unset one. The duration is merely recorded; the scale comes back in one step.
    if (Alive(model) && self->hides > 0)
        VexelEngine_Transform_set_localScale(SkarrowUI::TransformOf(model), self->shownScale, nullptr);
}

// --- BoardDisplayRoutine -------------------------------------------------------------------------------

extern "C" void Skarrow_BoardDisplayRoutine_ctor(Skarrow_BoardDisplayRoutine_t* self, Display* display, int32_t kind,
                                                 float duration, System_Action_t* callback, const QorvMethod*)
{
    NullCheck(self)->display = display;
    self->kind = kind;
    self->duration = duration;
    self->callback = callback;
}

// A null current value makes the coroutine wait for the next frame, so MoveNext runs once a frame
// until it returns false.
extern "C" QorvObject* Skarrow_BoardDisplayRoutine_get_Current(Skarrow_BoardDisplayRoutine_t*, const QorvMethod*)
{
    return nullptr;
}

// The routine cannot be rewound; StartRoutine makes a new object for each run instead.
extern "C" void Skarrow_BoardDisplayRoutine_Reset(Skarrow_BoardDisplayRoutine_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Returns true to be called again and false to end. A display destroyed between two frames ends
// the routine silently: neither the clip's end action nor the callback is run.
extern "C" bool Skarrow_BoardDisplayRoutine_MoveNext(Skarrow_BoardDisplayRoutine_t* self, const QorvMethod*)
{
    NullCheck(self);
    Display* display = self->display;
    if (!Alive(display))
        return false;
    // The step at the start only begins: the clip routine raises its start, the others show their
    // first frame; time counts from the next frame.
    if (!self->started)
    {
        // Set before the action is raised, because handlers run script code and the start step
        // must not be taken twice.
        self->started = true;
        if (self->kind == 0)
            Skarrow_BoardDisplay_RaiseClipStarted(display, nullptr);
        else if (self->kind == 2)
            Skarrow_BoardDisplay_SetSquash(display, 0.0f, nullptr);
        return true;
    }
    // For a duration of 0.5 and frames of 0.2 the progress is 0.4, then 0.8, and on the third
    // counted frame 0.6 / 0.5 is cut to 1. With the start step before them, that is the fourth
    // call.
    self->elapsed += VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // A duration of 0 or less counts as finished at once, which also keeps the division away from
    // zero. Such a routine ends on its second call.
    const float progress =
        self->duration > 0.0f ? std::min(1.0f, std::max(0.0f, self->elapsed / self->duration)) : 1.0f;
    // Runs before the test for the end, so the squash also receives the final 1.0, the value at
    // which SetSquash hides the board completely.
    if (self->kind == 2)
        Skarrow_BoardDisplay_SetSquash(display, progress, nullptr);
    if (progress < 1.0f)
        return true;
    // Setting the squash goes through engine calls, so the display is tested again before its
    // actions are raised or its fields are read.
    if (!Alive(display))
        return false;
    if (self->kind == 0)
        Skarrow_BoardDisplay_RaiseClipEnded(display, nullptr);
    else if (self->kind == 1 && display->modified)
    {
        // The modified test around this skips the clean-up when something else has already put the
        // visuals back, for example ResetDisplay on resume. Hiding the effect can itself end the
        // display, hence the test between the two calls.
        Skarrow_BoardDisplay_HideEffectObject(display, nullptr);
        if (Alive(display))
            Skarrow_BoardDisplay_RestoreVisuals(display, nullptr);
    }
    // Stands outside the modified test, so the caller is told that the effect is over even if the
    // visuals were restored earlier. It comes last because the callback may destroy the display,
    // and nothing here touches the display afterwards.
    if (self->kind == 1 && self->callback != nullptr)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(self->callback));
    return false;
}

// --- BoardDisplay ---------------------------------------------------------------------------------------

extern "C" void Skarrow_BoardDisplay_ctor(Display* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_ctor);
    // Of these lists, savedRenderers and savedMaterials are parallel: entry i of one belongs to
    // entry i of the other. CaptureMaterials adds to both and RestoreVisuals clears both; changing
    // one alone would give renderers the materials of others.
    NullCheck(self)->visualData = VisualListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.BoardVisualData>"));
    self->savedRenderers = RendererListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Renderer>"));
    self->savedMaterials =
        MaterialsListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Material[]>"));
    // A fallback until ShowBoard stores the name of the idle clip it has queued. PlayPartAnimation
    // returns to this name after a part's clip.
    self->idleClipName = QORV_STRING("Idle");
    self->savedScale = kUnsavedScale;
    // The state names are hashed once here, so AnimatorIn and PlayState compare and pass plain
    // integers afterwards.
    self->firstStateHash = VexelEngine_Animator_StringToHash_Wrapper(QORV_STRING("BoardSpecial"), nullptr);
    self->secondStateHash = VexelEngine_Animator_StringToHash_Wrapper(QORV_STRING("BoardHover"), nullptr);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.CilBehaviour::.ctor"), self);
}

// The cached display is tested with Alive rather than for null, since an engine object can be
// destroyed while the pointer to it remains. A dead or missing one starts a new search of the
// scene.
extern "C" Display* Skarrow_BoardDisplay_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.BoardDisplay");
    auto* statics = Skarrow_BoardDisplay_Statics(klass);
    if (!Alive(statics->instance))
    {
        // Cleared before the search, so a search that finds nothing returns null and not the dead
        // display.
        statics->instance = nullptr;
        QorvObject* found = reinterpret_cast<QorvObject*>(
            VexelEngine_Object_FindObjectOfType_System_Type(SkarrowUI::TypeOf(klass), nullptr));
        if (Alive(reinterpret_cast<VexelEngine_Object_t*>(found)))
            statics->instance = qorv::codegen::IsInst<Display>(found, klass);
    }
    return statics->instance;
}

// Forgets the cached pointer without destroying the display; the next get_Instance searches again.
extern "C" void Skarrow_BoardDisplay_ClearInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_ClearInstance);
    Skarrow_BoardDisplay_Statics(QORV_CLASS("Skarrow.BoardDisplay"))->instance = nullptr;
}

// Generates the add and remove pair for one action field. The field is handed over by reference,
// so SkarrowEvents can store the combined delegate back into it.
#define SKARROW_BOARD_DISPLAY_EVENT(Name, field)                                                              \
    extern "C" void Skarrow_BoardDisplay_add_##Name(Display* self, System_Action_t* value, const QorvMethod*)  \
    {                                                                                                         \
        SkarrowEvents::Add(NullCheck(self)->field, value);                                                    \
    }                                                                                                         \
    extern "C" void Skarrow_BoardDisplay_remove_##Name(Display* self, System_Action_t* value, const QorvMethod*) \
    {                                                                                                         \
        SkarrowEvents::Remove(NullCheck(self)->field, value);                                                 \
    }
SKARROW_BOARD_DISPLAY_EVENT(FirstAction, firstAction)
SKARROW_BOARD_DISPLAY_EVENT(SecondAction, secondAction)
SKARROW_BOARD_DISPLAY_EVENT(ClipStarted, clipStarted)
SKARROW_BOARD_DISPLAY_EVENT(ClipEnded, clipEnded)
#undef SKARROW_BOARD_DISPLAY_EVENT

extern "C" void Skarrow_BoardDisplay_RaiseFirstAction(Display* self, const QorvMethod*)
{
    Raise(NullCheck(self)->firstAction);
}

extern "C" void Skarrow_BoardDisplay_RaiseSecondAction(Display* self, const QorvMethod*)
{
    Raise(NullCheck(self)->secondAction);
}

extern "C" void Skarrow_BoardDisplay_RaiseClipStarted(Display* self, const QorvMethod*)
{
    Raise(NullCheck(self)->clipStarted);
}

extern "C" void Skarrow_BoardDisplay_RaiseClipEnded(Display* self, const QorvMethod*)
{
    Raise(NullCheck(self)->clipEnded);
}

// Finds the animator, subscribes to the screen controller and indexes the visual data by code.
// ShowBoard, BuildDisplayBoard and GetBoardRotation depend on that index, so until this has run
// they find no data for a board.
extern "C" void Skarrow_BoardDisplay_Start(Display* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_Start);
    NullCheck(self);
    self->animator = SkarrowUI::ComponentOf<VexelEngine_Animator_t>(self, QORV_CLASS("VexelEngine.Animator"));
    // A lookup that yields a dead object is stored as a real null, so the field does not carry a
    // pointer that can't be used.
    if (!Alive(self->animator))
        self->animator = nullptr;
    // The handler field doubles as the mark that the subscriptions exist, so running Start again
    // does not subscribe twice. The delegates are kept in fields so that OnDestroy can take the
    // same ones off.
    if (self->screenHandler == nullptr)
    {
        self->screenHandler = SkarrowScreenHandlers::NewTextAction(
            QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"), self,
            QORV_METHOD("Skarrow.BoardDisplay::OnScreenChanged"));
        Skarrow_ScreenController_add_ScreenShown(self->screenHandler, nullptr);
        self->popupHandler = SkarrowScreenHandlers::NewTextAction(
            QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"), self,
            QORV_METHOD("Skarrow.BoardDisplay::OnPopupChanged"));
        SkarrowEvents::Add(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->PopupShown,
                           self->popupHandler);
        self->resumeHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                               QORV_METHOD("Skarrow.BoardDisplay::ResetDisplay"));
        Skarrow_ScreenController_add_ApplicationResumed(self->resumeHandler, nullptr);
    }
    // The map is made anew on each Start, so entries that have left visualData do not linger.
    // Entries without a code are passed over, as a dictionary does not accept a null key.
    self->visualByCode = VisualMapOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.BoardVisualData>"), 0, nullptr);
    for (int32_t i = 0; self->visualData != nullptr && i < VisualListOps::Count(self->visualData); ++i)
        if (Skarrow_BoardVisualData_t* entry = VisualListOps::Get(self->visualData, i);
            entry != nullptr && entry->code != nullptr)
            VisualMapOps::Set(self->visualByCode, entry->code, entry);
}

// The controller's events outlive this object. A handler left on them would keep the destroyed
// display reachable and be called on the next screen change. The null tests cover a display that
// is destroyed before Start has run.
extern "C" void Skarrow_BoardDisplay_OnDestroy(Display* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_OnDestroy);
    NullCheck(self);
    if (self->screenHandler != nullptr)
        Skarrow_ScreenController_remove_ScreenShown(self->screenHandler, nullptr);
    if (self->popupHandler != nullptr)
        SkarrowEvents::Remove(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->PopupShown,
                              self->popupHandler);
    if (self->resumeHandler != nullptr)
        Skarrow_ScreenController_remove_ApplicationResumed(self->resumeHandler, nullptr);
    self->screenHandler = self->popupHandler = nullptr;
    self->resumeHandler = nullptr;
    auto* statics = Skarrow_BoardDisplay_Statics(QORV_CLASS("Skarrow.BoardDisplay"));
    // Cleared only when it points to this object, so destroying a second display does not drop the
    // one in use.
    if (statics->instance == self)
        statics->instance = nullptr;
}

extern "C" void Skarrow_BoardDisplay_PlayIdleState(Display* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_PlayIdleState);
    if (Alive(NullCheck(self)->animator))
        VexelEngine_Animator_Play_String(self->animator, QORV_STRING("Idle"), nullptr);
}

// Start subscribes this to the application's resume. The display is tested between the two calls
// because playing a state may run script code that destroys it.
extern "C" void Skarrow_BoardDisplay_ResetDisplay(Display* self, const QorvMethod*)
{
    Skarrow_BoardDisplay_PlayIdleState(self, nullptr);
    if (Alive(self))
        Skarrow_BoardDisplay_RestoreVisuals(self, nullptr);
}

namespace SkarrowBoardDisplay
{
// The field is emptied before the object is destroyed, so code that runs during the destruction
// finds no effect to use. The effect's whole game object goes, not just the component.
void DropCustomEffect(Display* self)
{
    Skarrow_BoardDisplayEffect_t* effect = self->customEffect;
    self->customEffect = nullptr;
    if (Alive(effect))
        DestroyObject(SkarrowUI::GameObjectOf(effect));
}

// Unless the display's object carries the board shop screen's name, the custom effect goes.
void AfterScreenChange(Display* self, QorvString* shopName)
{
    if (!Alive(self))
        return;
    // It is the name of the display's own object that is compared, not the name of the screen
    // being shown, so a display in the shop keeps its effect across screen changes.
    QorvString* own = VexelEngine_Object_get_name_Wrapper(AsObject(SkarrowUI::GameObjectOf(self)), nullptr);
    if (!SameText(own, shopName))
        DropCustomEffect(self);
}
} // namespace SkarrowBoardDisplay

// The screen's name is not used: a change of screen returns the animator to idle whichever screen
// it is.
extern "C" void Skarrow_BoardDisplay_OnScreenChanged(Display* self, QorvString*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_OnScreenChanged);
    Skarrow_BoardDisplay_PlayIdleState(self, nullptr);
    AfterScreenChange(self, QORV_STRING("BoardScreen"));
}

// Unlike a screen change, a popup resets the animator for one named popup alone. The test of the
// custom effect follows for other popups too.
extern "C" void Skarrow_BoardDisplay_OnPopupChanged(Display* self, QorvString* popupName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_OnPopupChanged);
    if (SameText(popupName, QORV_STRING("BoardUpgradeIntroScreen")))
        Skarrow_BoardDisplay_PlayIdleState(self, nullptr);
    AfterScreenChange(self, QORV_STRING("BoardScreen"));
}

// Builds a new list on each call: the component's main renderer, its extras, then the renderers
// below the board. Callers may therefore run script code while walking it, but they must test each
// entry, since a renderer can die in the meantime.
extern "C" RendererList* Skarrow_BoardDisplay_BoardRenderers(Display* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_BoardRenderers);
    NullCheck(self);
    RendererList* list = RendererListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Renderer>"));
    if (Skarrow_ModelComponent_t* component = self->modelComponent; Alive(component))
    {
        AddUnique(list, Skarrow_ModelComponent_get_Main(component, nullptr));
        RendererList* extras = Skarrow_ModelComponent_get_Extras(component, nullptr);
        for (int32_t i = 0; i < RendererListOps::Count(extras); ++i)
            AddUnique(list, RendererListOps::Get(extras, i));
    }
    if (Alive(self->boardModel))
    {
        // The true argument includes inactive children, so parts that are hidden at the moment are
        // captured and restored as well.
        QorvArray* found = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
            AsComponent(self->boardModel), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), true, nullptr);
        for (int32_t i = 0; found != nullptr && i < ArrayLength(found); ++i)
            AddUnique(list, ArrayElement<VexelEngine_Renderer_t*>(found, i));
    }
    return list;
}

// Saves what RestoreVisuals needs: the materials of each live board renderer, and apart from them
// the enabled state of the main renderer. It can be called repeatedly; a renderer known from an
// earlier call has its entry replaced, not doubled.
extern "C" void Skarrow_BoardDisplay_CaptureMaterials(Display* self, const QorvMethod*)
{
    NullCheck(self);
    RendererList* renderers = Skarrow_BoardDisplay_BoardRenderers(self, nullptr);
    for (int32_t i = 0; i < RendererListOps::Count(renderers); ++i)
    {
        VexelEngine_Renderer_t* renderer = RendererListOps::Get(renderers, i);
        if (!Alive(renderer))
            continue;
        // The shared array is read so that the original materials are stored. The highlight test
        // below compares pointers and would fail on per-renderer copies.
        QorvArray* materials = VexelEngine_Renderer_get_sharedMaterials_Wrapper(renderer, nullptr);
        // A renderer that already shows the highlight keeps the materials saved before it.
        if (Alive(self->highlightMaterial) && HoldsMaterial(materials, self->highlightMaterial))
            continue;
        // Stays -1 unless the renderer has an entry; the loop stops at the first match. For saved
        // renderers A, B and C, a new capture of B finds 1 and overwrites materials entry 1,
        // leaving A and C alone.
        int32_t at = -1;
        for (int32_t j = 0; j < RendererListOps::Count(self->savedRenderers) && at < 0; ++j)
            if (RendererListOps::Get(self->savedRenderers, j) == renderer)
                at = j;
        if (at < 0)
        {
            RendererListOps::Add(self->savedRenderers, renderer);
            MaterialsListOps::Add(self->savedMaterials, materials);
        }
        else
            ArrayElement<QorvArray*>(self->savedMaterials->_items, at) = materials;
    }
    // The main renderer's enabled state is kept separately because RestoreVisuals switches the
    // board renderers on first and then needs to know whether this one was off. Without a live
    // main renderer the saved pointer is null and the flag false.
    VexelEngine_Renderer_t* main =
        Alive(self->modelComponent) ? Skarrow_ModelComponent_get_Main(self->modelComponent, nullptr) : nullptr;
    self->savedMain = Alive(main) ? main : nullptr;
    self->savedMainEnabled = self->savedMain != nullptr && VexelEngine_Renderer_get_enabled_Wrapper(main, nullptr);
}

// Undoes the highlight, the hidden renderers and the squash in one go. It does nothing unless
// modified is set and a board is alive, so callers can use it as a plain reset.
extern "C" void Skarrow_BoardDisplay_RestoreVisuals(Display* self, const QorvMethod*)
{
    NullCheck(self);
    if (!Alive(self->boardModel) || !self->modified)
        return;
    // The order counts: the renderers are switched on first, then the main one gets its captured
    // state. The other way round, a main renderer that was off because a part's object stands in
    // for it would reappear.
    RendererList* renderers = Skarrow_BoardDisplay_BoardRenderers(self, nullptr);
    for (int32_t i = 0; i < RendererListOps::Count(renderers); ++i)
        if (VexelEngine_Renderer_t* renderer = RendererListOps::Get(renderers, i); Alive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, true, nullptr);
    if (Alive(self->savedMain))
        VexelEngine_Renderer_set_enabled_Wrapper(self->savedMain, self->savedMainEnabled, nullptr);
    // Dead renderers are skipped but not taken out, so index i keeps pointing to the matching
    // materials entry.
    for (int32_t i = 0; i < RendererListOps::Count(self->savedRenderers); ++i)
        if (VexelEngine_Renderer_t* renderer = RendererListOps::Get(self->savedRenderers, i); Alive(renderer))
            VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, MaterialsListOps::Get(self->savedMaterials, i),
                                                             nullptr);
    // Both lists are emptied together to stay in step, and the next capture then starts from the
    // current materials.
    RendererListOps::Clear(self->savedRenderers);
    MaterialsListOps::Clear(self->savedMaterials);
    // Takes back the scale that SetSquash changed. The saved scale itself is kept for later
    // squashes.
    if (VexelEngine_Transform_t* transform = ModelComponentTransform(self); transform != nullptr && ScaleSaved(self))
        VexelEngine_Transform_set_localScale(transform, self->savedScale, nullptr);
    self->modified = false;
}

// Shows an upgrade's part on the current board. A missing part or a dead board ends it early, so
// ShowBoard can call it for an active slot without checking that the board has such a part.
extern "C" void Skarrow_BoardDisplay_ShowDisplayPart(Display* self, QorvArray* parts, int32_t index,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_ShowDisplayPart);
    NullCheck(self);
    Skarrow_BoardPart_t* part = PartOf(parts, index);
    Skarrow_BoardModel_t* model = self->boardModel;
    if (part == nullptr || !Alive(model))
        return;
    // Captured before the part is shown, so the saved materials are those the board had without
    // it.
    if (part->kind == 7)
        Skarrow_BoardDisplay_CaptureMaterials(self, nullptr);
    if (Alive(part->partObject))
    {
        // A part with its own object takes the place of the board's main mesh, so the main
        // renderer is turned off before the object appears; otherwise both would be drawn.
        if (Skarrow_ModelComponent_t* component = model->renderSet; Alive(component))
            if (VexelEngine_Renderer_t* main = Skarrow_ModelComponent_get_Main(component, nullptr); Alive(main))
                VexelEngine_Renderer_set_enabled_Wrapper(main, false, nullptr);
        Skarrow_BoardModel_ShowPartObject(model, index, true, nullptr);
        if (!Alive(self) || !Alive(model))
            return;
    }
    // Runs for parts with and without their own object. The driver is looked for after this, once
    // the part is on the board.
    Skarrow_BoardModel_ShowPart(model, index, true, true, nullptr);
    if (Alive(self) && Alive(model) && part->kind == 6)
        StartDriver(SkarrowUI::GameObjectOf(model), QORV_CLASS("Skarrow.AnimationStateDriver"));
}

// Plays the clip that belongs to the part's kind and queues an idle after it. The visual overrides
// are taken back first, so the clip starts on the board's normal look. A dead animation still lets
// the animator state, the effect and the clip routine of the kind take place.
extern "C" void Skarrow_BoardDisplay_PlayPartAnimation(Display* self, Skarrow_BoardPart_t* part,
                                                       VexelEngine_Animation_t* animation, bool queueIdle,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_PlayPartAnimation);
    NullCheck(self);
    if (self->modified)
        Skarrow_BoardDisplay_RestoreVisuals(self, nullptr);
    if (part == nullptr || !Alive(self))
        return;
    VexelEngine_AnimationClip_t* clip = nullptr;
    // Kinds 3 and 4 share a clip. A kind without a case, 0 among them, leaves here: the visuals
    // have been restored, but no clip is played and no idle queued.
    switch (part->kind)
    {
    case 1: clip = self->kind1Clip; break;
    case 2: clip = self->kind2Clip; break;
    case 3:
    case 4: clip = self->kind34Clip; break;
    case 5: clip = self->kind5Clip; break;
    case 6: clip = self->kind6Clip; break;
    case 7: clip = self->kind7Clip; break;
    case 8: clip = self->kind8Clip; break;
    default: return;
    }
    if (part->kind == 6)
        PlayState(self, self->secondStateHash);
    if (part->kind == 7)
    {
        // The part's effect replaces the custom effect; an object without one is not kept.
        VexelEngine_GameObject_t* made = nullptr;
        // The new effect is made before the old one is dropped, and IsInst turns a result that is
        // no game object into null. Instantiating can run script code, so the display is tested
        // before its fields are used.
        if (Alive(part->extraPrefab))
            made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
                VexelEngine_Object_Instantiate_VexelEngine_Object(AsObject(part->extraPrefab), nullptr),
                QORV_CLASS("VexelEngine.GameObject"));
        if (!Alive(self))
            return;
        // Happens even when the part has no prefab, so an effect from an earlier part does not
        // carry over to this one.
        DropCustomEffect(self);
        if (Alive(made))
        {
            auto* effect = reinterpret_cast<Skarrow_BoardDisplayEffect_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.BoardDisplayEffect")), nullptr));
            if (Alive(effect))
            {
                self->customEffect = effect;
                effect->lastModel = self->boardModel;
            }
            else
                DestroyObject(made);
        }
        // This is the state that ShowBoard looks for in its second step: an animated show leaves
        // it running instead of going back to idle.
        PlayState(self, self->firstStateHash);
    }
    if ((part->kind == 3 || part->kind == 4) && Alive(clip))
    {
        VexelEngine_CilBehaviour_StopCoroutine_String_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                              QORV_STRING("ClipRoutine"), nullptr);
        // The routine lasts as long as the clip, so ClipStarted and ClipEnded frame it. A missing
        // clip starts no routine, and neither action is raised then.
        StartRoutine(self, 0, VexelEngine_AnimationClip_get_length_Wrapper(clip, nullptr), nullptr,
                     QORV_CLASS("Skarrow.BoardDisplayRoutine"));
    }
    // Starting the routine can raise ClipStarted, and its handlers may destroy the display or the
    // character, so both are tested before the clip is played.
    if (!Alive(self) || !Alive(animation))
        return;
    if (QorvString* name = EnsureClip(animation, clip))
    {
        // A running clip is faded into the new one; with nothing playing there is nothing to blend
        // from, so the clip starts directly.
        if (VexelEngine_Animation_get_isPlaying_Wrapper(animation, nullptr))
            VexelEngine_Animation_CrossFade_String_Single(animation, name, kCrossFade, nullptr);
        else
            VexelEngine_Animation_Play_String(animation, name, nullptr);
    }
    if (!Alive(self) || !Alive(animation))
        return;
    // The queued clip is passed through EnsureClip because the animation may not have it yet. The
    // other branch uses the name that ShowBoard stored after adding its idle clip.
    if (queueIdle)
        QueueClip(animation, EnsureClip(animation, self->queuedClip));
    else
        QueueClip(animation, self->idleClipName);
}

// Replaces the shown board and starts its animation. The old board goes before the lookups, so a
// missing model component, missing visual data or a failed load leaves the display without a
// board. Calls that may run script code are followed by new tests of the display and the model,
// and a failed test ends the show at that step.
extern "C" void Skarrow_BoardDisplay_ShowBoard(Display* self, int32_t board, VexelEngine_GameObject_t* character,
                                               VexelEngine_Animation_t* animation, bool withAnimation,
                                               bool playPart, bool partFirst, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_ShowBoard);
    NullCheck(self);
    QorvClass* catalogueClass = QORV_CLASS("Skarrow.ItemCatalogue");
    QorvClass* driverClass = QORV_CLASS("Skarrow.AnimationStateDriver");
    // 1. The board shown before goes.
    if (Alive(self->boardModel))
        DestroyObject(SkarrowUI::GameObjectOf(self->boardModel));
    // Cleared right away, so the code below and any helper it calls see no board until the new one
    // has loaded.
    self->boardModel = nullptr;
    // 2. The animator back to its idle unless a part's special state plays with the animation.
    if (!AnimatorIn(self, self->firstStateHash) || !withAnimation)
    {
        // The second state spares the running coroutines but still goes back to idle. In the first
        // state with an animated show, neither happens: the part's state and its routines continue
        // under the new board.
        if (!AnimatorIn(self, self->secondStateHash))
            VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                                nullptr);
        Skarrow_BoardDisplay_PlayIdleState(self, nullptr);
    }
    // 3. Overridden looks are put back; an animated show drops the custom effect.
    if (self->modified)
        Skarrow_BoardDisplay_RestoreVisuals(self, nullptr);
    if (withAnimation && Alive(self->customEffect))
        DropCustomEffect(self);
    // 4. The board's record and the character's model component.
    Skarrow_BoardItem_t* item = CatalogueRecord(board, catalogueClass);
    // The search starts at the animation's transform and goes up through its parents, so the
    // animation must sit at or below the object with the model component.
    Skarrow_ModelComponent_t* component =
        Alive(animation) ? SkarrowUI::InParents<Skarrow_ModelComponent_t>(SkarrowUI::TransformOf(animation),
                                                                          QORV_CLASS("Skarrow.ModelComponent"))
                         : nullptr;
    if (component == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("BoardDisplay: no model component above the character animation"), self);
        return;
    }
    self->modelComponent = component;
    // Read only while nothing is saved. A show that comes while the model is squashed or scaled to
    // zero would otherwise store that scale as the one to restore.
    if (!ScaleSaved(self))
        self->savedScale = VexelEngine_Transform_get_localScale(SkarrowUI::TransformOf(component), nullptr);
    // 5. The board on the model component.
    Skarrow_BoardVisualData_t* visual = item != nullptr ? VisualFor(self, item->code) : nullptr;
    if (visual == nullptr)
        return;
    // Two keys are in use: the visual data is found by the record's code, while the board itself
    // is loaded by the name that belongs to its number.
    const std::string name(boards::BoardName(board));
    Skarrow_BoardModel_t* model =
        Skarrow_ModelComponent_LoadBoardModel(component, qorv::codegen::NewString(name.c_str()), true, nullptr);
    if (!Alive(self) || !Alive(model))
        return;
    self->boardModel = model;
    if (CodeIs(item, kRendererBoard, catalogueClass))
        if (VexelEngine_Renderer_t* main = Skarrow_ModelComponent_get_Main(component, nullptr); Alive(main))
            VexelEngine_Renderer_set_enabled_Wrapper(main, true, nullptr);
    if (CodeIs(item, kDriverBoard, catalogueClass))
        StartDriver(character, driverClass);
    // The capture comes before the parts of the later steps are shown, so it holds the materials
    // of the board as it was loaded.
    if (CodeIs(item, kCaptureBoard, catalogueClass))
        Skarrow_BoardDisplay_CaptureMaterials(self, nullptr);
    if (!Alive(self) || !Alive(model))
        return;
    // 6. The base part unless an active upgrade replaces it.
    const bool slot0 = Skarrow_BoardUpgradeSelection_GetSlot(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), 0,
                                                             nullptr) != 0;
    // A slot value other than 0 means an active upgrade. The slots are read without naming the
    // board, while BuildDisplayBoard asks for the upgrades of a given one.
    const bool slot1 = Skarrow_BoardUpgradeSelection_GetSlot(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), 1,
                                                             nullptr) != 0;
    QorvArray* parts = model->parts;
    if (PartCount(model) > 0 && KeepsBase(parts, slot0, slot1))
        Skarrow_BoardModel_ShowPart(model, 0, true, true, nullptr);
    if (!Alive(self) || !Alive(model))
        return;
    // 7. A board of one part plays that part.
    if (PartCount(model) == 1 && playPart)
    {
        // This path comes before the withAnimation test, so a one-part board plays its part even
        // in a show without animation. Kind 0 has nothing to play, and the base part then simply
        // stays visible.
        Skarrow_BoardPart_t* only = PartOf(parts, 0);
        if (only == nullptr || only->kind == 0)
            return;
        if (only->kind == 7)
            Skarrow_BoardDisplay_CaptureMaterials(self, nullptr);
        // A kind 2 part is followed by the display's queued clip, the same rule that the loop
        // further down applies to upgrades.
        Skarrow_BoardDisplay_PlayPartAnimation(self, only, animation, only->kind == 2, nullptr);
        return;
    }
    // 8. The active upgrades' parts.
    if (slot0)
        Skarrow_BoardDisplay_ShowDisplayPart(self, parts, 1, nullptr);
    if (slot1 && Alive(self))
        Skarrow_BoardDisplay_ShowDisplayPart(self, parts, 2, nullptr);
    if (!withAnimation || !Alive(self))
        return;
    // 9. The part's clip first when asked.
    bool queueIdle = false;
    // True when an active upgrade's part is of kind 2: part 1 needs slot 0, later parts need slot
    // 1. With part 2 of kind 2 but slot 1 empty the flag stays false, and the board's own idle is
    // queued.
    for (int32_t i = 1; i < ArrayLength(parts); ++i)
        if (Skarrow_BoardPart_t* part = PartOf(parts, i); part != nullptr && part->kind == 2 && (i == 1 ? slot0 : slot1))
            queueIdle = true;
    Skarrow_BoardPart_t* base = PartOf(parts, 0);
    const bool baseSix = base != nullptr && base->kind == 6;
    // Slot 0 goes before slot 1, so with both active part 1 is the one played. 0 means that no
    // upgrade is active, and the board's intro is played even if partFirst is set.
    const int32_t index = slot0 ? 1 : slot1 ? 2 : 0;
    if (partFirst && index > 0)
    {
        // With playPart false nothing is played, and the intro is skipped as well: the parts stay
        // shown as they are.
        if (playPart)
            Skarrow_BoardDisplay_PlayPartAnimation(self, PartOf(parts, index), animation, queueIdle, nullptr);
        return;
    }
    // 10. The board's intro clip, then its idle.
    if (!Alive(animation))
        return;
    if (QorvString* intro = EnsureClip(animation, visual->introClip))
    {
        // The intro must end for the queued idle to get its turn; a looping clip would hold the
        // queue. The setting belongs to the animation's state of that name, so it is made after
        // EnsureClip has added the clip.
        if (VexelEngine_AnimationState_t* state = VexelEngine_Animation_get_Item(animation, intro, nullptr))
            VexelEngine_AnimationState_set_wrapMode_Wrapper(state, kWrapOnce, nullptr);
        VexelEngine_Animation_Play_String(animation, intro, nullptr);
    }
    if (!Alive(self) || !Alive(animation))
        return;
    // An active kind 2 part replaces the board's idle with the queued clip. A missing intro does
    // not matter here, since the idle is queued either way.
    QorvString* idle = EnsureClip(animation, queueIdle ? self->queuedClip : visual->idleClip);
    if (idle != nullptr)
    {
        // The name is remembered so that a part's clip played later returns to this idle. If the
        // clip is missing, the former name stays.
        QueueClip(animation, idle);
        self->idleClipName = idle;
    }
    if (baseSix && Alive(self))
        PlayState(self, self->secondStateHash);
}

// Builds a separate board under a new holder object for the caller to place and destroy; the
// display's own board is not touched. An unknown code gives null, while a board that fails to load
// gives the empty holder, so the caller must expect both.
extern "C" VexelEngine_GameObject_t* Skarrow_BoardDisplay_BuildDisplayBoard(Display* self, QorvString* code,
                                                                            int32_t board, bool,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_BuildDisplayBoard);
    NullCheck(self);
    Skarrow_BoardVisualData_t* visual = VisualFor(self, code);
    if (visual == nullptr)
    {
        GAME_LOG_ERROR(System_String_Concat_String_String_String(
                           QORV_STRING("BoardDisplay: no visual data for board code \""), code, QORV_STRING("\""),
                           nullptr),
                       self);
        return nullptr;
    }
    auto* holder = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(
        holder, System_String_Concat_String_String(QORV_STRING("DisplayBoard_"), code, nullptr), nullptr);
    const std::string name(boards::BoardName(board));
    Skarrow_BoardModel_t* model = Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString(name.c_str()), nullptr);
    // After a step that may run script code, the holder is returned if it is still alive and null
    // if not, so the caller does not get a dead object.
    if (!Alive(model) || !Alive(holder))
        return Alive(holder) ? holder : nullptr;
    Skarrow_BoardModel_ShowBaseVariant(model, nullptr);
    if (!Alive(model) || !Alive(holder))
        return Alive(holder) ? holder : nullptr;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(model);
    // With false the model keeps its local position, rotation and scale under the holder. The
    // lines below then set the rotation and raise the position relative to the holder.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, VexelEngine_GameObject_get_transform_Wrapper(holder, nullptr), false, nullptr);
    VexelEngine_Transform_set_localRotation(transform, VexelEngine_Quaternion_Euler_Single_Single_Single(0, 180, 0, nullptr),
                                            nullptr);
    // The height is added to the model's own offset, not put in its place: a local y of 0.1 and a
    // height of 0.25 give 0.35. Local position is measured in the holder's axes, so the half turn
    // above does not affect it.
    VexelEngine_Transform_set_localPosition(
        transform, VexelEngine_Transform_get_localPosition(transform, nullptr) + Vector3f(0.0f, visual->height, 0.0f),
        nullptr);
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    const bool slot0 = Skarrow_BoardUpgradeSelection_IsUpgradeActive(selection, board, 0, nullptr);
    const bool slot1 = Skarrow_BoardUpgradeSelection_IsUpgradeActive(selection, board, 1, nullptr);
    QorvArray* parts = model->parts;
    const int32_t count = PartCount(model);
    for (int32_t i = 0; i < count && Alive(model); ++i)
    {
        // Part 0 follows the keepsBase rule, part 1 needs slot 0 and part 2 needs slot 1. From
        // index 3 on the result is false, so further parts are not shown.
        const bool shown = i == 0 ? KeepsBase(parts, slot0, slot1) : i == 1 ? slot0 : i == 2 && slot1;
        Skarrow_BoardPart_t* part = PartOf(parts, i);
        if (!shown || part == nullptr)
            continue;
        if (Alive(part->partObject))
        {
            // The part's object is shown before the part, the same order as in ShowDisplayPart.
            // This can end the model, and the break then leads to the alive tests at the end.
            Skarrow_BoardModel_ShowPartObject(model, i, true, nullptr);
            if (!Alive(model))
                break;
        }
        Skarrow_BoardModel_ShowPart(model, i, true, true, nullptr);
    }
    // Tried for whatever board was built, not just for the driver board as in ShowBoard; a model
    // without a driver is left as it is.
    if (Alive(model))
        StartDriver(SkarrowUI::GameObjectOf(model), QORV_CLASS("Skarrow.AnimationStateDriver"));
    return Alive(holder) ? holder : nullptr;
}

// Gives the board's own angles with a half turn about y. In a quaternion product the right factor
// is applied first, so the board is turned round before its angles tilt it; swapping the two would
// give another pose. A code without visual data gets a fixed pose.
extern "C" Quaternionf Skarrow_BoardDisplay_GetBoardRotation(Display* self, QorvString* code, const QorvMethod*)
{
    Skarrow_BoardVisualData_t* visual = VisualFor(NullCheck(self), code);
    if (visual == nullptr)
        return VexelEngine_Quaternion_Euler_Single_Single_Single(194.0f, 110.5f, 180.0f, nullptr);
    return VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(
        VexelEngine_Quaternion_Euler_Single_Single_Single(visual->angleX, visual->angleY, visual->angleZ, nullptr),
        VexelEngine_Quaternion_Euler_Single_Single_Single(0.0f, 180.0f, 0.0f, nullptr), nullptr);
}

// The effect object is switched off and kept, so PlayHideEffect can use it again without making a
// new one.
extern "C" void Skarrow_BoardDisplay_HideEffectObject(Display* self, const QorvMethod*)
{
    NullCheck(self);
    if (Alive(self->effectObject))
        VexelEngine_GameObject_SetActive_Wrapper(self->effectObject, false, nullptr);
    if (Alive(self) && Alive(self->animator))
        VexelEngine_Animator_StopPlayback_Wrapper(self->animator, nullptr);
}

// Squashes the model as t goes from 0 to 1: x shrinks to half, y grows by half and z goes to
// nothing. A saved scale of (2, 2, 2) at t = 0.5 gives (1.5, 2.5, 1). The values are computed from
// the saved scale, not the current one, so repeated calls do not compound.
extern "C" void Skarrow_BoardDisplay_SetSquash(Display* self, float t, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Transform_t* transform = ModelComponentTransform(self);
    // ShowBoard saves the scale, so before the first show there is nothing to work from. Going on
    // would multiply the marker and mirror the model.
    if (transform == nullptr || !ScaleSaved(self))
        return;
    const Vector3f s = self->savedScale;
    if (t < 1.0f)
    {
        VexelEngine_Transform_set_localScale(
            transform, Vector3f((1.0f - 0.5f * t) * s.x, (1.0f + 0.5f * t) * s.y, (1.0f - t) * s.z), nullptr);
        return;
    }
    // At 1 the model vanishes completely instead of staying as a flat sheet. The modified flag is
    // set here and not during the squash, and it is what lets RestoreVisuals bring scale and
    // renderers back.
    VexelEngine_Transform_set_localScale(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    self->modified = true;
    RendererList* renderers = Skarrow_BoardDisplay_BoardRenderers(self, nullptr);
    for (int32_t i = 0; i < RendererListOps::Count(renderers); ++i)
        if (VexelEngine_Renderer_t* renderer = RendererListOps::Get(renderers, i); Alive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, false, nullptr);
}

// Needs a scale saved by ShowBoard, or the routine runs without effect. With 0 seconds or less the
// board is hidden on the routine's second step.
extern "C" void Skarrow_BoardDisplay_StartSquash(Display* self, float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_StartSquash);
    StartRoutine(NullCheck(self), 2, seconds, nullptr, QORV_CLASS("Skarrow.BoardDisplayRoutine"));
}

// Hides the board through the custom effect if there is one, else by highlighting it for the
// length of the built-in effect. The custom effect calls back at once, the built-in one at the end
// of its routine. Without a live board it returns without calling back.
extern "C" void Skarrow_BoardDisplay_PlayHideEffect(Display* self, System_Action_t* callback,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_PlayHideEffect);
    NullCheck(self);
    // An effect still in progress is taken back first, so the capture further down finds the
    // board's real materials and enabled states.
    if (self->modified)
    {
        Skarrow_BoardDisplay_RestoreVisuals(self, nullptr);
        Skarrow_BoardDisplay_PlayIdleState(self, nullptr);
        VexelEngine_CilBehaviour_StopCoroutine_String_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                              QORV_STRING("ClipRoutine"), nullptr);
    }
    if (!Alive(self) || !Alive(self->boardModel))
        return;
    if (Skarrow_BoardDisplayEffect_t* effect = self->customEffect; Alive(effect))
    {
        Skarrow_BoardDisplayEffect_Hide(effect, callback, self->boardModel, nullptr);
        return;
    }
    self->modified = true;
    // Made on first use and then kept: later calls find the object alive and go straight to the
    // highlight. If it has been destroyed, it is made again.
    if (!Alive(self->effectObject) && Alive(self->effectPrefab))
    {
        auto* made = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
            VexelEngine_Object_Instantiate_VexelEngine_Object(AsObject(self->effectPrefab), nullptr),
            QORV_CLASS("VexelEngine.GameObject"));
        if (!Alive(self))
            return;
        if (Alive(made))
        {
            self->effectObject = made;
            VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
            VexelEngine_Transform_set_localScale(transform, Vector3f(0.07f, 0.07f, 0.07f), nullptr);
            VexelEngine_Transform_set_localRotation(transform, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
            VexelEngine_GameObject_set_layer_Wrapper(made, Skarrow_BoardModel_DisplayLayer(nullptr), nullptr);
            auto* effectAnimation = reinterpret_cast<VexelEngine_Animation_t*>(
                VexelEngine_GameObject_GetComponentInChildren_System_Type(
                    made, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animation")), nullptr));
            VexelEngine_AnimationState_t* state =
                Alive(effectAnimation) ? VexelEngine_Animation_get_Item(effectAnimation, QORV_STRING("Effect"), nullptr)
                                       : nullptr;
            // Stored even when null, so the field does not keep a state that belonged to an
            // earlier effect object.
            self->effectState = state;
            if (state != nullptr)
            {
                // Enabled with full weight but speed 0, the animation is held on its first frame
                // and does not advance by itself. PlayRevealEffect later sets the time and speed
                // to run it backwards.
                VexelEngine_AnimationState_set_normalizedTime_Wrapper(state, 0.0f, nullptr);
                VexelEngine_AnimationState_set_weight_Wrapper(state, 1.0f, nullptr);
                VexelEngine_AnimationState_set_enabled_Wrapper(state, true, nullptr);
                VexelEngine_AnimationState_set_speed_Wrapper(state, 0.0f, nullptr);
            }
            // The object waits switched off; PlayRevealEffect turns it on.
            VexelEngine_GameObject_SetActive_Wrapper(made, false, nullptr);
        }
    }
    if (!Alive(self))
        return;
    // Every board renderer shows the highlight; the materials before it are saved first.
    Skarrow_BoardDisplay_CaptureMaterials(self, nullptr);
    // Set again because script code run since the first time may have restored the visuals and
    // cleared the flag. Without it the routine would not take the highlight back.
    self->modified = true;
    if (Alive(self->highlightMaterial))
    {
        RendererList* renderers = Skarrow_BoardDisplay_BoardRenderers(self, nullptr);
        for (int32_t i = 0; i < RendererListOps::Count(renderers); ++i)
        {
            VexelEngine_Renderer_t* renderer = RendererListOps::Get(renderers, i);
            if (!Alive(renderer))
                continue;
            // A renderer with three materials gets three references to the highlight, so no
            // submesh keeps its old look; one without materials gets an array of one. The array is
            // new for each renderer, which leaves the saved arrays unchanged.
            QorvArray* current = VexelEngine_Renderer_get_sharedMaterials_Wrapper(renderer, nullptr);
            const int32_t n = current != nullptr && ArrayLength(current) > 0 ? ArrayLength(current) : 1;
            QorvArray* highlighted = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Material"), n);
            for (int32_t j = 0; j < n; ++j)
                ArrayElement<VexelEngine_Material_t*>(highlighted, j) = self->highlightMaterial;
            VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, highlighted, nullptr);
        }
    }
    // Without an effect animation the length is 0, and the routine then finishes on its second
    // step, restoring the visuals and calling back.
    const float length =
        self->effectState != nullptr ? VexelEngine_AnimationState_get_length_Wrapper(self->effectState, nullptr) : 0.0f;
    StartRoutine(self, 1, length, callback, QORV_CLASS("Skarrow.BoardDisplayRoutine"));
}

// Called with the tween's progress; it acts at the end alone, when the effect has played out and
// its object can be switched off.
extern "C" void Skarrow_BoardDisplay_OnEffectTween(Display* self, float progress, const QorvMethod*)
{
    if (progress >= 1.0f && Alive(NullCheck(self)->effectObject))
        Skarrow_BoardDisplay_HideEffectObject(self, nullptr);
}

// The counterpart for the visuals: nothing happens until the tween ends, and nothing then if they
// have been restored in the meantime.
extern "C" void Skarrow_BoardDisplay_OnRestoreTween(Display* self, float progress, const QorvMethod*)
{
    if (progress >= 1.0f && NullCheck(self)->modified)
        Skarrow_BoardDisplay_RestoreVisuals(self, nullptr);
}

// Brings the board back, either through the custom effect or by running the built-in effect in
// reverse. The scale returns at once; the materials and renderers follow when the restore tween
// ends. Two tweens run side by side, one for the effect object and one for the visuals, because
// their lengths differ.
extern "C" void Skarrow_BoardDisplay_PlayRevealEffect(Display* self, float seconds, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardDisplay_PlayRevealEffect);
    NullCheck(self);
    if (Skarrow_BoardDisplayEffect_t* effect = self->customEffect; Alive(effect))
    {
        Skarrow_BoardDisplayEffect_Reveal(effect, seconds, self->boardModel, nullptr);
        return;
    }
    if (VexelEngine_Transform_t* transform = ModelComponentTransform(self); transform != nullptr && ScaleSaved(self))
        VexelEngine_Transform_set_localScale(transform, self->savedScale, nullptr);
    // With no time given, the restored scale is the whole reveal: neither the effect object nor a
    // tween is started.
    if (seconds <= 0.0f)
        return;
    float effectLength = 0.0f;
    if (Alive(self->effectObject))
    {
        VexelEngine_GameObject_SetActive_Wrapper(self->effectObject, true, nullptr);
        if (!Alive(self))
            return;
        if (VexelEngine_AnimationState_t* state = self->effectState)
        {
            // Starts at the end of the clip and plays backwards, so the hide effect is seen in
            // reverse. At speed -1.8 a clip of 0.9 seconds is through in 0.5, while the tween
            // below is given the full 0.9, so the object is switched off after the motion is over.
            VexelEngine_AnimationState_set_normalizedTime_Wrapper(state, 1.0f, nullptr);
            VexelEngine_AnimationState_set_weight_Wrapper(state, 1.0f, nullptr);
            VexelEngine_AnimationState_set_speed_Wrapper(state, -1.8f, nullptr);
            VexelEngine_AnimationState_set_enabled_Wrapper(state, true, nullptr);
            effectLength = VexelEngine_AnimationState_get_length_Wrapper(state, nullptr);
        }
        // The effect object is not a child of the board, so it has to be moved to the board's
        // world position for each reveal.
        if (Alive(self->boardModel) && Alive(self->effectObject))
            VexelEngine_Transform_set_position(VexelEngine_GameObject_get_transform_Wrapper(self->effectObject, nullptr),
                                               VexelEngine_Transform_get_position(SkarrowUI::TransformOf(self->boardModel),
                                                                                  nullptr),
                                               nullptr);
    }
    QorvClass* actionClass = QORV_CLASS("System.Action<System.Single>");
    const QorvMethod* actionCtor = QORV_METHOD("System.Action<System.Single>::.ctor");
    auto* onEffect = qorv::codegen::New<System_Action_1_Single_t>(actionClass);
    // The delegates carry the display as their target, so the tweens can call its methods without
    // knowing the class.
    System_Action_1_ctor_Single(onEffect, reinterpret_cast<QorvObject*>(self),
                                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.BoardDisplay::OnEffectTween")), actionCtor);
    auto* onRestore = qorv::codegen::New<System_Action_1_Single_t>(actionClass);
    System_Action_1_ctor_Single(onRestore, reinterpret_cast<QorvObject*>(self),
                                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.BoardDisplay::OnRestoreTween")),
                                actionCtor);
    auto* behaviour = reinterpret_cast<VexelEngine_CilBehaviour_t*>(self);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        behaviour, Skarrow_ProgressTween_Run_Single_System_Action_1_Single(effectLength, onEffect, nullptr), nullptr);
    // Starting the first tween can already run its action, so the display is tested before the
    // second one is started on it.
    if (Alive(self))
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            behaviour, Skarrow_ProgressTween_Run_Single_System_Action_1_Single(seconds, onRestore, nullptr), nullptr);
}
