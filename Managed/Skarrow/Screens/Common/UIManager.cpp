// Skarrow.UIManager, the menus' character presenter, and its two coroutines (UIManager.decl).
//
// Instantiating a model wakes its scripts, loading a character builds and dresses its body, and a
// special effect's Play and the session's reload run further code: any of them may destroy any
// object, this manager and the new model included. The manager and the model are compared with
// the engine's null again after each such call, and an anchor's children are walked by index from
// the last one with the count read again (destroying is deferred to the end of the frame).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BoardPresenter.h"
#include "Skarrow/Character.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/FlyInRun.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameUtils.h"
#include "Skarrow/ModelAnimationSpeed.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PoseCycleRun.h"
#include "Skarrow/PreviewStage.h"
#include "Skarrow/UIManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SystemInfo.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Vector3.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action.h"
#include "Skarrow/UIManager.usages.h"

using qorv::codegen::NullCheck;
using SkarrowTools::Alive;

namespace UIManagerBodies
{
// The declaration's constants (UIManager.PoseCycleRoutine to RebuildDevice).
constexpr const char* kPoseCycleRoutine = "PoseCycle";
// The engine starts and stops the routine by this string, so ClearShowcase has to pass the same
// constant that SpawnModel passes to StartByName.
constexpr const char* kFlyInRoutine = "FlyIn";
// The wait after each pose; a full round of three poses takes 7.5 seconds.
constexpr float kPoseSeconds = 2.5f;
// The fly-in divides the frame time by this: at 60 frames a second one frame adds about 0.0048 of
// progress.
constexpr float kFlyInSeconds = 3.5f;
constexpr int32_t kRebuildPlatform = 8;
constexpr const char* kRebuildSystemA = "iOS 8.0";
constexpr const char* kRebuildSystemB = "iOS 8.1";
constexpr const char* kRebuildDevice = "PowerVR SGX 543";
// The character shown one step smaller in the showcase contexts 5 and 9.
constexpr int32_t kSmallerCharacter = 26;
// Uniform scale of a spawned model; in the table below only context 1 departs from it, with 18.
constexpr float kModelScale = 21.0f;
constexpr float kSmallerScale = 20.0f;
// The name of the board model ApplyBoard puts on a model's board anchor; a new one replaces it,
// other children of the anchor (an outfit's extra object) stay.
constexpr const char* kMenuBoardName = "Menu Board";

// One row per context: the new model's position under its anchor, its uniform scale and its turn
// in degrees. loadA and loadB are handed on unchanged to the model's load. ShowBoardInPreview also
// uses the position, for a board shown without a character.
struct Placement
{
    int32_t context;
    Vector3f position;
    float scale;
    Vector3f euler;
    bool loadA;
    bool loadB;
};

// The placement of a new model by context; contexts not listed make no model.
constexpr Placement kPlacements[] = {
    {0, Vector3f(0.0f, 0.0f, 0.0f), kModelScale, Vector3f(0.0f, 180.0f, 0.0f), true, true},
    {1, Vector3f(0.0f, 0.0f, 0.0f), 18.0f, Vector3f(0.0f, 180.0f, 0.0f), true, false},
    {4, Vector3f(-30.0f, 0.0f, 100.0f), kModelScale, Vector3f(20.0f, 154.5f, 358.0f), false, true},
    {5, Vector3f(-85.0f, -110.0f, -200.0f), kModelScale, Vector3f(0.0f, 180.0f, 0.0f), true, true},
    {6, Vector3f(-80.0f, -100.0f, 0.0f), kModelScale, Vector3f(30.0f, 210.0f, 10.0f), false, false},
    {7, Vector3f(-80.0f, -100.0f, 0.0f), kModelScale, Vector3f(30.0f, 210.0f, 10.0f), false, false},
    {9, Vector3f(-85.0f, -110.0f, -200.0f), kModelScale, Vector3f(0.0f, 180.0f, 0.0f), false, true},
    {10, Vector3f(0.0f, -56.0f, 0.0f), kModelScale, Vector3f(-8.0f, 180.0f, 0.0f), true, true},
    {11, Vector3f(-30.0f, -56.0f, 100.0f), kModelScale, Vector3f(12.0f, 154.5f, 358.0f), false, true},
};

// Searches the nine rows in order. The null for contexts such as 2, 3 or 8 tells SpawnModel to
// make nothing. The pointer refers to the constant table, so it stays valid and must not be freed.
const Placement* PlacementOf(int32_t context)
{
    for (const Placement& placement : kPlacements)
        if (placement.context == context)
            return &placement;
    return nullptr;
}

// A pose of the pose cycle: rotation R, offset O and the effect rig's extra rotation E.
struct Pose
{
    Vector3f rotation;
    // Added to the base position: the first plain pose puts the model at (-80, -100, -30).
    Vector3f offset;
    // Added to rotation for the effect rig alone, axis by axis: the first variant pose turns the
    // model by (0, 130, 0) and the rig by (35, 150, 0).
    Vector3f extra;
};
const Vector3f kPoseBase(-80.0f, -100.0f, 0.0f);
// Goes with kVariantPoses while showcaseVariant is set; kPoses and the single pose of context 7 go
// with kPoseBase.
const Vector3f kVariantPoseBase(-85.0f, -110.0f, 0.0f);
// PoseCycleRun takes its counter modulo 3 as the index into this table or the variant one, so both
// have to hold three poses.
const Pose kPoses[3] = {
    {Vector3f(27.0f, 205.0f, 16.0f), Vector3f(0.0f, 0.0f, -30.0f), Vector3f(0.0f, 0.0f, 0.0f)},
    {Vector3f(350.0f, 140.0f, 10.0f), Vector3f(0.0f, 0.0f, -170.0f), Vector3f(0.0f, 0.0f, 0.0f)},
    {Vector3f(5.0f, 210.0f, 0.0f), Vector3f(0.0f, 0.0f, -100.0f), Vector3f(0.0f, 0.0f, 0.0f)}};
const Pose kVariantPoses[3] = {
    {Vector3f(0.0f, 130.0f, 0.0f), Vector3f(-10.0f, 0.0f, -180.0f), Vector3f(35.0f, 20.0f, 0.0f)},
    {Vector3f(0.0f, 180.0f, 0.0f), Vector3f(0.0f, 0.0f, -200.0f), Vector3f(35.0f, 0.0f, 0.0f)},
    {Vector3f(0.0f, 240.0f, 0.0f), Vector3f(5.0f, 0.0f, -200.0f), Vector3f(35.0f, -30.0f, 0.0f)}};
// Context 7's one pose.
const Pose kFlyInPose = {Vector3f(5.0f, 210.0f, 0.0f), Vector3f(0.0f, 0.0f, -100.0f),
                         Vector3f(0.0f, 0.0f, 350.0f)};

// A missing or destroyed object raises the null-reference exception.
template <class T> T* Required(T* object)
{
    // A destroyed object can still have a non-null pointer, which a plain pointer check would let
    // through, so it is turned into a real null first.
    return NullCheck(Alive(object) ? object : static_cast<T*>(nullptr));
}

// Raises for a missing or destroyed object through Required, so callers that have to go on quietly
// test the object with Alive beforehand.
VexelEngine_Transform_t* TransformOfObject(VexelEngine_GameObject_t* object)
{
    return VexelEngine_GameObject_get_transform_Wrapper(Required(object), nullptr);
}

// The parts a load builds under a shown model (its body, the loaded model's pieces) take the model's
// layer, which its context gave it: the cameras that draw the context's anchor draw the whole
// model, and no other camera draws any of it.
void KeepModelLayer(Skarrow_CharacterModel_t* model)
{
    VexelEngine_Transform_t* transform =
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(model), nullptr);
    // The layer is read from the model's own root object, so it has to be set there before the
    // load; this call then copies it down to the parts the load added.
    Skarrow_GameUtils_SetLayerRecursively(
        transform,
        VexelEngine_GameObject_get_layer_Wrapper(VexelEngine_Component_get_gameObject_Wrapper(
                                                     reinterpret_cast<VexelEngine_Component_t*>(model), nullptr),
                                                 nullptr),
        nullptr);
}

Quaternionf Euler(const Vector3f& angles)
{
    return VexelEngine_Quaternion_Euler_VexelEngine_Vector3(angles, nullptr);
}

// Destroys every child of the anchor (at the end of the frame); a missing anchor raises the
// null-reference exception.
void DestroyChildren(VexelEngine_GameObject_t* anchor)
{
    // A presenter whose scene gives it no such anchor has nothing there to clear.
    if (!Alive(anchor))
        return;
    VexelEngine_Transform_t* transform = TransformOfObject(anchor);
    // Going down from the last index, a child that vanishes meanwhile cannot make the loop skip
    // another, because those still to come have lower indexes.
    for (int32_t i = VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr) - 1; i >= 0; --i)
    {
        // The anchor's transform is tested before its count is read, since script code may have
        // destroyed it; a dead one makes the remaining passes do nothing. If only two of four
        // children are left, index 2 is passed over and indexes 1 and 0 are still handled.
        if (!Alive(transform) || i >= VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr))
            continue;
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr);
        // The call is given the child's game object, not its transform, so the whole model goes
        // with its components.
        if (Alive(child))
            VexelEngine_Object_Destroy_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(child)), nullptr);
    }
}

// Only the reference goes; the model's object stays in the scene until something destroys it,
// usually the clearing of its anchor. With the field empty, the next Preview or ShowPreview builds
// a new model instead of loading into the old one.
void ForgetCurrentModel(Skarrow_UIManager_t* self)
{
    if (self->currentModel != nullptr)
        self->currentModel = nullptr;
}

// With no handlers nothing happens. A handler added or removed while the raise is running takes
// effect from the next raise.
void Raise(System_Action_t*& field)
{
    // A raise reads the handlers once and runs them as they were then.
    if (System_Action_t* handlers = SkarrowEvents::Read(field))
        SkarrowCallbacks::SafeInvoke<void>(handlers);
}

// The catalogue's model key of the character; a character the catalogue lacks raises the
// null-reference exception.
QorvString* ModelKeyOf(int32_t character)
{
    return NullCheck(Skarrow_CharacterCatalog_Get(character, nullptr))->key;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

VexelEngine_CilBehaviour_t* Behaviour(Skarrow_UIManager_t* self)
{
    return reinterpret_cast<VexelEngine_CilBehaviour_t*>(self);
}

// The board's model (the board presenter's) on the model's board anchor in place of the board put
// there before, the board piece renderer shown with `first`; the presenter notes the board.
// Without a presenter or an anchor nothing is put there.
VexelEngine_GameObject_t* PutBoard(Skarrow_CharacterModel_t* model, int32_t board, bool first)
{
    // This comes before the presenter and the anchor are tested, so the piece is switched on or
    // off even when no board can be put.
    if (VexelEngine_Renderer_t* part = Skarrow_CharacterModel_GetBoardPart(model, nullptr))
        VexelEngine_Renderer_set_enabled_Wrapper(part, first, nullptr);
    Skarrow_BoardPresenter_t* presenter = Skarrow_BoardPresenter_get_Instance(nullptr);
    VexelEngine_Transform_t* anchor =
        Alive(model) ? Skarrow_CharacterModel_GetBoardAnchor(model, nullptr) : nullptr;
    if (!Alive(presenter) || !Alive(anchor))
        return nullptr;
    for (int32_t i = VexelEngine_Transform_get_childCount_Wrapper(anchor, nullptr) - 1; i >= 0; --i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(anchor, i, nullptr);
        if (Alive(child) && SkarrowRoute::NameOf(child) == kMenuBoardName)
            VexelEngine_Object_Destroy_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(child)), nullptr);
    }
    // Made after the loop, so the search by name cannot catch the new board. Until the frame ends,
    // the old board and the new one may both hang on the anchor.
    VexelEngine_GameObject_t* made = Skarrow_BoardPresenter_InstantiateModel(presenter, board, 0, nullptr);
    // Making the board may run script code. If the anchor or the presenter went meanwhile, the
    // board is handed back without parent or name, so the caller still holds a reference to it.
    if (!Alive(made) || !Alive(anchor) || !Alive(presenter))
        return Alive(made) ? made : nullptr;
    // The next PutBoard on this anchor finds the board by this name and removes it.
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made),
                                        qorv::codegen::NewString(kMenuBoardName), nullptr);
    VexelEngine_Transform_t* transform = TransformOfObject(made);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, anchor, false, nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(
        transform, Skarrow_BoardPresenter_GetBaseRotation(presenter, board, nullptr), nullptr);
    // The board takes the anchor's layer, so cameras that draw this layer draw the board too. In
    // context 6 SpawnModel afterwards gives the whole model, board included, the layer of the
    // showcase anchor.
    Skarrow_GameUtils_SetLayerRecursively(
        transform, VexelEngine_GameObject_get_layer_Wrapper(SkarrowUI::GameObjectOf(anchor), nullptr),
        nullptr);
    Skarrow_BoardPresenter_ShowBoard(presenter, board, 0, nullptr);
    return made;
}

// Starts a coroutine by name with the model as its one argument. Starting by name is what lets
// ClearShowcase stop it by name, without keeping a handle.
void StartByName(Skarrow_UIManager_t* self, const char* name, VexelEngine_GameObject_t* model)
{
    VexelEngine_CilBehaviour_StartCoroutine_String_Object_Wrapper(
        Behaviour(self), qorv::codegen::NewString(name), reinterpret_cast<QorvObject*>(model), nullptr);
}
} // namespace UIManagerBodies

extern "C" void Skarrow_UIManager_ctor(Skarrow_UIManager_t* self, const QorvMethod*)
{
    NullCheck(self)->rigVisible = true;
    // These two turns, in degrees, are what TurnToTilt and TurnToFlip hand to the effect rig;
    // SpawnModel also uses the tilt for context 5.
    self->tiltRotation = Vector3f(35.0f, 180.0f, 0.0f);
    self->flipRotation = Vector3f(0.0f, 0.0f, 180.0f);
    // End and start of the fly-in, in the space of the model's anchor: the model comes from x 382
    // and z 750 to x -60 and z -100.
    self->flyInEnd = Vector3f(-60.0f, -150.0f, -100.0f);
    self->flyInStart = Vector3f(382.0f, -125.0f, 750.0f);
}

// Finds the manager by a search through the scene and keeps it in a static. The kept reference is
// tested on each call, so a destroyed manager is searched for again. If none is found the result
// is a plain null, which callers have to be ready for.
extern "C" Skarrow_UIManager_t* Skarrow_UIManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_get_Instance);
    auto* statics = Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"));
    if (!Alive(statics->instance))
        statics->instance =
            reinterpret_cast<Skarrow_UIManager_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
                SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIManager")), nullptr));
    return Alive(statics->instance) ? statics->instance : nullptr;
}

extern "C" int32_t Skarrow_UIManager_get_CurrentCharacter(Skarrow_UIManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->currentCharacter;
}

extern "C" int32_t Skarrow_UIManager_get_CurrentOutfit(Skarrow_UIManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->currentOutfit;
}

// The result may be null or a destroyed model. SpawnModel does not store the models it makes for
// contexts 5, 6, 7 and 9, so those are not found here.
extern "C" Skarrow_CharacterModel_t* Skarrow_UIManager_get_CurrentModel(Skarrow_UIManager_t* self,
                                                                        const QorvMethod*)
{
    return NullCheck(self)->currentModel;
}

extern "C" VexelEngine_GameObject_t* Skarrow_UIManager_get_ExtraAnchorA(Skarrow_UIManager_t* self,
                                                                        const QorvMethod*)
{
    return NullCheck(self)->extraAnchorA;
}

// SpawnModel takes the anchor for context 10 from here. A model placed earlier stays under the old
// anchor, and ClearAll empties only the anchors held when it runs.
extern "C" void Skarrow_UIManager_set_ExtraAnchorA(Skarrow_UIManager_t* self,
                                                   VexelEngine_GameObject_t* anchor, const QorvMethod*)
{
    NullCheck(self)->extraAnchorA = anchor;
}

extern "C" VexelEngine_GameObject_t* Skarrow_UIManager_get_ExtraAnchorB(Skarrow_UIManager_t* self,
                                                                        const QorvMethod*)
{
    return NullCheck(self)->extraAnchorB;
}

// Serves context 11 as extraAnchorA serves context 10.
extern "C" void Skarrow_UIManager_set_ExtraAnchorB(Skarrow_UIManager_t* self,
                                                   VexelEngine_GameObject_t* anchor, const QorvMethod*)
{
    NullCheck(self)->extraAnchorB = anchor;
}

// The event is static, so its handlers outlive any one manager and have to be removed by whoever
// added them. ApplySelection raises it as its last step.
extern "C" void Skarrow_UIManager_add_SelectionApplied(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_add_SelectionApplied);
    SkarrowEvents::Add(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->selectionApplied, handler);
}

extern "C" void Skarrow_UIManager_remove_SelectionApplied(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_remove_SelectionApplied);
    SkarrowEvents::Remove(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->selectionApplied,
                          handler);
}

// Also static. ShowSelected, ApplyBoard and SetSelectedBoard raise it; SpawnModel and Preview do
// not raise it themselves.
extern "C" void Skarrow_UIManager_add_ModelChanged(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_add_ModelChanged);
    SkarrowEvents::Add(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->modelChanged, handler);
}

extern "C" void Skarrow_UIManager_remove_ModelChanged(System_Action_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_remove_ModelChanged);
    SkarrowEvents::Remove(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->modelChanged, handler);
}

// Contexts without a case of their own, such as 0, 3 or 4, fall to mainAnchor. The result may be
// null or destroyed, so callers test it. Context 2 has an anchor but no row in the placement
// table: it can be cleared, yet SpawnModel makes nothing for it.
extern "C" VexelEngine_GameObject_t* Skarrow_UIManager_AnchorForContext(Skarrow_UIManager_t* self,
                                                                        int32_t context, const QorvMethod*)
{
    NullCheck(self);
    switch (context)
    {
    case 1:
        return self->detailAnchor;
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
        return self->showcaseAnchor;
    case 10:
        return self->extraAnchorA;
    case 11:
        return self->extraAnchorB;
    default:
        return self->mainAnchor;
    }
}

// Builds a model in a fixed order: clear the old ones, copy the prefab, place it, load the
// character, then pose or animate it. Steps that may run script code are followed by new tests of
// the manager and the new object. If the manager is gone, the unfinished object is returned as
// long as it lives. Only contexts 0, 1, 4, 10 and 11 reach the end, where the result becomes
// currentModel.
extern "C" VexelEngine_GameObject_t* Skarrow_UIManager_SpawnModel(Skarrow_UIManager_t* self,
                                                                  int32_t character, int32_t outfit,
                                                                  int32_t context, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_SpawnModel);
    using namespace UIManagerBodies;
    // The keep flag lasts for one call. With a current model and the flag unset, all anchors are
    // cleared first; otherwise nothing is cleared and the flag is dropped, so that it does not
    // carry over to a later call.
    if (NullCheck(self)->currentModel != nullptr && !self->keepModelOnce)
        Skarrow_UIManager_ClearAll(self, nullptr);
    else
        self->keepModelOnce = false;
    // Looked up before anything is built, so a character the catalogue lacks raises its exception
    // without leaving a half-made object. Older models may already be cleared by then.
    QorvString* key = ModelKeyOf(character);
    // Stored even for a context that makes no model. PoseCycleRun and SelectCharacter read it
    // later.
    self->currentContext = context;
    const Placement* placement = PlacementOf(context);
    if (placement == nullptr)
        return nullptr;
    // A presenter whose scene gives it no anchor for the context shows no model there.
    VexelEngine_GameObject_t* anchor = Skarrow_UIManager_AnchorForContext(self, context, nullptr);
    if (!Alive(anchor) || !Alive(self))
        return nullptr;
    auto* instance =
        reinterpret_cast<VexelEngine_GameObject_t*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(Required(self->modelPrefab)), nullptr));
    // Copying the prefab may run its scripts at once. From here on such tests hand back the object
    // if it is alive, finished or not, so a non-null result does not prove a fully set up model.
    if (!Alive(instance) || !Alive(self) || !Alive(anchor))
        return Alive(instance) ? instance : nullptr;
    VexelEngine_Transform_t* transform = TransformOfObject(instance);
    // The parent comes first, because the local position, scale and rotation set below are
    // measured from it.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, TransformOfObject(anchor), false, nullptr);
    VexelEngine_Transform_set_localPosition(transform, placement->position, nullptr);
    // Contexts 10 and 11 draw with the main anchor's models; 6 and 7 take the layer at the end.
    if (context == 10 || context == 11)
        Skarrow_GameUtils_SetLayerRecursively(
            transform, VexelEngine_GameObject_get_layer_Wrapper(Required(self->mainAnchor), nullptr),
            nullptr);
    else if (context != 6 && context != 7)
        Skarrow_GameUtils_SetLayerRecursively(
            transform, VexelEngine_GameObject_get_layer_Wrapper(anchor, nullptr), nullptr);
    // In context 1 this character keeps the row's 18; in contexts 5 and 9 it gets 20 where others
    // get 21.
    const bool smaller = (context == 5 || context == 9) && character == kSmallerCharacter;
    const float scale = smaller ? kSmallerScale : placement->scale;
    VexelEngine_Transform_set_localScale(transform, Vector3f(scale, scale, scale), nullptr);
    VexelEngine_Transform_set_localRotation(transform, Euler(placement->euler), nullptr);
    // A prefab kept inactive in the scene makes an inactive copy: the shown model is active.
    VexelEngine_GameObject_SetActive_Wrapper(instance, true, nullptr);
    if (!Alive(self) || !Alive(instance))
        return Alive(instance) ? instance : nullptr;
    // A prefab without this component raises the null-reference exception here.
    auto* model = Required(
        reinterpret_cast<Skarrow_CharacterModel_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            instance, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterModel")), nullptr)));
    // The two switches come from the placement row: contexts 0, 1, 5 and 10 have loadA on, while 6
    // and 7 load with both off.
    Skarrow_CharacterModel_Load(model, key, outfit, placement->loadA, placement->loadB, nullptr);
    if (!Alive(self) || !Alive(model))
        return Alive(instance) ? instance : nullptr;
    // Contexts 6 and 7 have not been given their layer yet. Copying now would only spread the
    // prefab's own layer, so they wait for the call near the end.
    if (context != 6 && context != 7)
        KeepModelLayer(model);
    Skarrow_CharacterModel_HideProps(model, nullptr);
    if (!Alive(self) || !Alive(model))
        return Alive(instance) ? instance : nullptr;
    // Contexts 0, 1 and 10 play their animation, while 4 and 11 only take a pose. 5 and 9 share
    // pose 9; 5 then plays its animation, and 9 goes on in its own branch below. 6 and 7 need no
    // case, because the pose cycle places them.
    switch (context)
    {
    case 0:
    case 1:
    case 10:
        Skarrow_CharacterModel_PlayContextAnimation(model, context, 0, nullptr);
        break;
    case 4:
    case 11:
        Skarrow_CharacterModel_SetContextPose(model, context, nullptr);
        break;
    case 5:
    case 9:
        Skarrow_CharacterModel_SetContextPose(model, 9, nullptr);
        if (context == 5 && Alive(model))
            Skarrow_CharacterModel_PlayContextAnimation(model, 5, 0, nullptr);
        break;
    default:
        break;
    }
    if (!Alive(self) || !Alive(instance))
        return Alive(instance) ? instance : nullptr;
    // The rig gets the tilt directly, since no pose cycle is started here. This branch and the two
    // after it return before currentModel is set.
    if (context == 5)
    {
        if (Alive(self->effectRig))
            Skarrow_PreviewStage_Show(self->effectRig, Euler(self->tiltRotation), false, true, nullptr);
        if (!Alive(self))
            return instance;
        // These two flags repeat the values just given to the rig, so a later PlacePose shows it
        // in the same way.
        self->rigVisible = false;
        self->rigHold = true;
        // A pose cycle reads this flag at each step, so one that is already running takes its next
        // pose from the variant table.
        self->showcaseVariant = true;
        return instance;
    }
    if (context == 9)
    {
        // A model with a special effect plays that effect; only a model without one gets the
        // context's animation. The manager is tested again before the flag is written, because
        // Play may have destroyed it.
        VexelEngine_ParticleSystem_t* effect =
            Alive(model) ? Skarrow_CharacterModel_GetSpecialEffect(model, nullptr) : nullptr;
        if (effect != nullptr)
            VexelEngine_ParticleSystem_Play(effect, nullptr);
        else if (Alive(model))
            Skarrow_CharacterModel_PlayContextAnimation(model, 9, 0, nullptr);
        if (Alive(self))
            self->showcaseVariant = true;
        return instance;
    }
    if (context == 6 || context == 7)
    {
        if (context == 6)
        {
            // The board goes on before the layer is spread, so the layer call below reaches it
            // too. Its number is the one ShowForContext stored last.
            PutBoard(model, self->contextBoard, true);
            if (!Alive(self) || !Alive(instance))
                return Alive(instance) ? instance : nullptr;
        }
        Skarrow_GameUtils_SetLayerRecursively(
            transform, VexelEngine_GameObject_get_layer_Wrapper(Required(self->showcaseAnchor), nullptr),
            nullptr);
        // The first pose reads these flags and may be taken as soon as the routine starts, so they
        // are set before StartByName.
        self->rigVisible = true;
        self->showcaseVariant = false;
        self->rigHold = false;
        StartByName(self, kPoseCycleRoutine, instance);
        // In context 7 both routines are started: the pose cycle sets one pose and ends, and the
        // fly-in moves the position from there on. The tests cover objects destroyed while the
        // first routine was being started.
        if (context == 7 && Alive(self) && Alive(instance))
            StartByName(self, kFlyInRoutine, instance);
        return instance;
    }
    self->currentModel = model;
    return instance;
}

// Sets the flag that SpawnModel uses up, so models already shown stay and the new one joins them.
// In the contexts that store a model, currentModel then refers to the new one.
extern "C" VexelEngine_GameObject_t* Skarrow_UIManager_SpawnModelKeeping(Skarrow_UIManager_t* self,
                                                                         int32_t character, int32_t outfit,
                                                                         int32_t context, const QorvMethod*)
{
    NullCheck(self)->keepModelOnce = true;
    return Skarrow_UIManager_SpawnModel(self, character, outfit, context, nullptr);
}

// Spawns the profile's selected pair in context 1 without noting it in currentCharacter and
// currentOutfit, which ShowSelected does. A later Preview therefore still compares with the pair
// noted before.
extern "C" VexelEngine_GameObject_t* Skarrow_UIManager_ShowSelectedCharacter(Skarrow_UIManager_t* self,
                                                                             const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t character = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    const int32_t outfit = Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr);
    return Skarrow_UIManager_SpawnModel(NullCheck(self), character, outfit, 1, nullptr);
}

// Adds a model without clearing the ones shown, and notes the board first because the context 6
// branch of SpawnModel reads it. Context 7 takes the character selected in the profile; other
// contexts take the character noted by the instance that get_Instance finds. The outfit comes from
// the profile either way.
extern "C" VexelEngine_GameObject_t*
Skarrow_UIManager_ShowForContext(Skarrow_UIManager_t* self, int32_t board, int32_t context, const QorvMethod*)
{
    NullCheck(self)->keepModelOnce = true;
    self->contextBoard = board;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    int32_t character = 0;
    if (context == 7)
        character = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    else
        character = NullCheck(Skarrow_UIManager_get_Instance(nullptr))->currentCharacter;
    const int32_t outfit = Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr);
    return Skarrow_UIManager_SpawnModel(self, character, outfit, context, nullptr);
}

// Notes the profile's pair before the spawn, so Preview has the right values to compare with.
// ModelChanged is raised even if SpawnModel made nothing, and being static it can be raised after
// the manager was destroyed.
extern "C" void Skarrow_UIManager_ShowSelected(Skarrow_UIManager_t* self, int32_t context,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_ShowSelected);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    NullCheck(self)->currentCharacter = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    self->currentOutfit = Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr);
    Skarrow_UIManager_SpawnModel(self, self->currentCharacter, self->currentOutfit, context, nullptr);
    UIManagerBodies::Raise(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->modelChanged);
}

// Returns early if the pair is already noted and a current model is set. The context plays no part
// in that test, so asking for the same pair in another context leaves the model where it is.
extern "C" void Skarrow_UIManager_Preview(Skarrow_UIManager_t* self, int32_t character, int32_t outfit,
                                          int32_t context, const QorvMethod*)
{
    if (NullCheck(self)->currentCharacter == character && self->currentOutfit == outfit &&
        self->currentModel != nullptr)
        return;
    self->currentCharacter = character;
    self->currentOutfit = outfit;
    Skarrow_UIManager_ShowPreview(self, character, outfit, context, nullptr);
}

// Reuses the current model where it can by loading the new character into it; without a live one
// it calls SpawnModel. Where a rebuild is needed, the context is cleared first, which empties
// currentModel and so leads to the spawn.
extern "C" void Skarrow_UIManager_ShowPreview(Skarrow_UIManager_t* self, int32_t character, int32_t outfit,
                                              int32_t context, const QorvMethod*)
{
    using namespace UIManagerBodies;
    if (Skarrow_UIManager_NeedsModelRebuild(nullptr))
        Skarrow_UIManager_ClearForContext(NullCheck(self), context, nullptr);
    // A model destroyed elsewhere is made again rather than loaded into.
    if (NullCheck(self)->currentModel == nullptr || !Alive(self->currentModel))
    {
        Skarrow_UIManager_SpawnModel(self, character, outfit, context, nullptr);
        return;
    }
    // The model is followed through a local from here on, since the load may run code that changes
    // currentModel or destroys the manager.
    Skarrow_CharacterModel_t* model = self->currentModel;
    // Both load switches are on whatever the context, unlike in SpawnModel, which takes them from
    // the table. The model also keeps its anchor, place and scale, and currentContext is not
    // changed.
    Skarrow_CharacterModel_Load(model, ModelKeyOf(character), outfit, true, true, nullptr);
    if (!Alive(model))
        return;
    KeepModelLayer(model);
    Skarrow_CharacterModel_HideProps(model, nullptr);
    if (Alive(model))
        Skarrow_CharacterModel_PlayContextAnimation(model, context, 0, nullptr);
}

// Applies the outfit to the profile and the session's character, but does not load it into the
// menu's own model. SelectShownOutfit is the call that changes the shown model too.
extern "C" void Skarrow_UIManager_SetOutfit(Skarrow_UIManager_t* self, int32_t outfit, const QorvMethod*)
{
    NullCheck(self)->currentOutfit = outfit;
    Skarrow_UIManager_ApplySelection(self->currentCharacter, outfit, nullptr);
}

extern "C" void Skarrow_UIManager_ApplyCurrent(Skarrow_UIManager_t* self, const QorvMethod*)
{
    Skarrow_UIManager_ApplySelection(NullCheck(self)->currentCharacter, self->currentOutfit, nullptr);
}

// Needs no manager. The choice goes to the profile, then the session's character is brought in
// line with it, and SelectionApplied is raised at the end. Without a live session only the profile
// and the event are served.
extern "C" void Skarrow_UIManager_ApplySelection(int32_t character, int32_t outfit, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_ApplySelection);
    using namespace UIManagerBodies;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The outfit call names no character and works on the selected one, so the character has to be
    // set first.
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, character, nullptr);
    Skarrow_PlayerProfile_SetSelectedOutfitOfSelectedCharacter(profile, outfit, nullptr);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Where a rebuild is needed the session reloads its whole character; elsewhere the new key is
    // loaded into the model the character already has.
    if (Skarrow_UIManager_NeedsModelRebuild(nullptr))
    {
        if (Alive(session))
            Skarrow_GameSession_ReloadCharacter(session, nullptr);
    }
    else if (Alive(session))
    {
        Skarrow_Character_t* runner = Skarrow_GameSession_get_Character(session, nullptr);
        auto* model =
            Alive(runner)
                ? reinterpret_cast<Skarrow_CharacterModel_t*>(VexelEngine_Component_GetComponent_System_Type(
                      reinterpret_cast<VexelEngine_Component_t*>(runner),
                      SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterModel")), nullptr))
                : nullptr;
        if (Alive(model))
        {
            // The pair is read back from the profile, so the model shows what the profile holds
            // after the two calls. A character the catalogue lacks is passed over here, where
            // ModelKeyOf would raise an exception.
            const int32_t selected = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
            Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(selected, nullptr);
            if (entry != nullptr)
                Skarrow_CharacterModel_Load(model, entry->key,
                                            Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr), false,
                                            true, nullptr);
        }
    }
    Raise(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->selectionApplied);
}

// Works on the current model; without a live one Required raises the null-reference exception.
// ModelChanged is raised even if PutBoard could put nothing. The profile is not touched, which is
// the task of SetSelectedBoard.
extern "C" void Skarrow_UIManager_ApplyBoard(Skarrow_UIManager_t* self, int32_t board, bool first, bool, bool,
                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_ApplyBoard);
    using namespace UIManagerBodies;
    UIManagerBodies::PutBoard(Required(NullCheck(self)->currentModel), board, first);
    Raise(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->modelChanged);
}

// Stores the choice and announces it; a shown board model changes only if a handler of the event
// sees to it.
extern "C" void Skarrow_UIManager_SetSelectedBoard(int32_t board, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_SetSelectedBoard);
    Skarrow_PlayerProfile_set_SelectedBoard(Skarrow_PlayerProfile_get_Instance(nullptr), board, nullptr);
    UIManagerBodies::Raise(Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->modelChanged);
}

// All three have to match: the platform number, a part of the system text and a part of the device
// text. For the system, "iOS 8.1.3" passes because it contains the second constant, and "iOS 8.2"
// fails. The device text is read only once the first two have passed.
extern "C" bool Skarrow_UIManager_NeedsModelRebuildOn(int32_t platform, QorvString* operatingSystem,
                                                      QorvString* graphicsDevice, const QorvMethod*)
{
    using namespace UIManagerBodies;
    if (platform != kRebuildPlatform)
        return false;
    const std::string system = SkarrowRoute::Utf8(operatingSystem);
    if (!Contains(system, kRebuildSystemA) && !Contains(system, kRebuildSystemB))
        return false;
    return Contains(SkarrowRoute::Utf8(graphicsDevice), kRebuildDevice);
}

// The static flag gives true before the device is asked at all. The answer is not kept, so a
// change of the flag counts from the next call.
extern "C" bool Skarrow_UIManager_NeedsModelRebuild(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_NeedsModelRebuild);
    if (Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->forceModelRebuild)
        return true;
    return Skarrow_UIManager_NeedsModelRebuildOn(
        static_cast<int32_t>(VexelEngine_Application_get_platform_Wrapper(nullptr)),
        VexelEngine_SystemInfo_get_operatingSystem_Wrapper(nullptr),
        VexelEngine_SystemInfo_get_graphicsDeviceName_Wrapper(nullptr), nullptr);
}

// The last argument stands where PlacePose passes rigHold: true for the tilt, false for the flip.
// Without a live rig neither method does anything.
extern "C" void Skarrow_UIManager_TurnToTilt(Skarrow_UIManager_t* self, const QorvMethod*)
{
    if (SkarrowTools::Alive(NullCheck(self)->effectRig))
        Skarrow_PreviewStage_Show(self->effectRig, UIManagerBodies::Euler(self->tiltRotation), false, true,
                                  nullptr);
}

extern "C" void Skarrow_UIManager_TurnToFlip(Skarrow_UIManager_t* self, const QorvMethod*)
{
    if (SkarrowTools::Alive(NullCheck(self)->effectRig))
        Skarrow_PreviewStage_Show(self->effectRig, UIManagerBodies::Euler(self->flipRotation), false, false,
                                  nullptr);
}

extern "C" void Skarrow_UIManager_StopEffectRig(Skarrow_UIManager_t* self, const QorvMethod*)
{
    if (SkarrowTools::Alive(NullCheck(self)->effectRig))
        Skarrow_PreviewStage_Hide(self->effectRig, nullptr);
}

// Both routines are stopped before the models are destroyed, so neither goes on placing a model
// that only waits for the end of the frame. Dropping keepModelOnce keeps a leftover flag from
// sparing models at the next spawn. currentModel stays, as the showcase contexts do not set it.
extern "C" void Skarrow_UIManager_ClearShowcase(Skarrow_UIManager_t* self, const QorvMethod*)
{
    using namespace UIManagerBodies;
    VexelEngine_CilBehaviour_StopCoroutine_String_Wrapper(
        Behaviour(NullCheck(self)), qorv::codegen::NewString(kPoseCycleRoutine), nullptr);
    VexelEngine_CilBehaviour_StopCoroutine_String_Wrapper(Behaviour(self),
                                                          qorv::codegen::NewString(kFlyInRoutine), nullptr);
    self->keepModelOnce = false;
    DestroyChildren(self->showcaseAnchor);
    Skarrow_UIManager_StopEffectRig(self, nullptr);
}

// The reference is dropped first, so code that runs meanwhile does not take a dying model for the
// shown one. The coroutines are not stopped here; each ends at its next step, when it finds its
// model destroyed.
extern "C" void Skarrow_UIManager_ClearAll(Skarrow_UIManager_t* self, const QorvMethod*)
{
    using namespace UIManagerBodies;
    ForgetCurrentModel(NullCheck(self));
    DestroyChildren(self->mainAnchor);
    DestroyChildren(self->detailAnchor);
    DestroyChildren(self->spareAnchor);
    DestroyChildren(self->showcaseAnchor);
    DestroyChildren(self->extraAnchorA);
    DestroyChildren(self->extraAnchorB);
}

// The reference is dropped whichever anchor the model stands under, but only the main anchor is
// emptied.
extern "C" void Skarrow_UIManager_ClearMain(Skarrow_UIManager_t* self, const QorvMethod*)
{
    UIManagerBodies::ForgetCurrentModel(NullCheck(self));
    UIManagerBodies::DestroyChildren(self->mainAnchor);
}

// Unlike ClearShowcase, this stops no coroutine and leaves the keep flag and the effect rig as
// they are. A pose cycle ends by itself once its model is gone.
extern "C" void Skarrow_UIManager_ClearShowcaseModels(Skarrow_UIManager_t* self, const QorvMethod*)
{
    UIManagerBodies::DestroyChildren(NullCheck(self)->showcaseAnchor);
}

// Empties the main anchor as well as the context's own: any context but 0 first calls this method
// with 0, so the recursion is one level deep. A context that itself falls to mainAnchor, such as
// 4, goes through the same anchor twice, which merely repeats the destroy calls.
extern "C" void Skarrow_UIManager_ClearForContext(Skarrow_UIManager_t* self, int32_t context,
                                                  const QorvMethod*)
{
    using namespace UIManagerBodies;
    ForgetCurrentModel(NullCheck(self));
    if (context != 0)
        Skarrow_UIManager_ClearForContext(self, 0, nullptr);
    VexelEngine_GameObject_t* anchor = Skarrow_UIManager_AnchorForContext(self, context, nullptr);
    if (Alive(anchor))
        DestroyChildren(anchor);
}

// Builds a model under the showcase anchor at a place the caller gives, without the placement
// table. Nothing is cleared, and currentModel and currentContext stay as they were, so the caller
// has to keep the returned model. Here the context only picks the animation. The result is null if
// the model was destroyed on the way.
extern "C" Skarrow_CharacterModel_t* Skarrow_UIManager_SpawnAt(Skarrow_UIManager_t* self, int32_t character,
                                                               int32_t outfit, int32_t context,
                                                               Vector3f position, Vector3f euler,
                                                               Vector3f scale, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_SpawnAt);
    using namespace UIManagerBodies;
    QorvString* key = ModelKeyOf(character);
    VexelEngine_GameObject_t* anchor = Required(NullCheck(self)->showcaseAnchor);
    auto* instance =
        reinterpret_cast<VexelEngine_GameObject_t*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(Required(self->modelPrefab)), nullptr));
    if (!Alive(instance) || !Alive(anchor))
        return nullptr;
    VexelEngine_Transform_t* transform = TransformOfObject(instance);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, TransformOfObject(anchor), false, nullptr);
    Skarrow_GameUtils_SetLayerRecursively(transform,
                                          VexelEngine_GameObject_get_layer_Wrapper(anchor, nullptr), nullptr);
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
    VexelEngine_Transform_set_localScale(transform, scale, nullptr);
    VexelEngine_Transform_set_localRotation(transform, Euler(euler), nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(instance, true, nullptr);
    if (!Alive(instance))
        return nullptr;
    auto* model = Required(
        reinterpret_cast<Skarrow_CharacterModel_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            instance, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterModel")), nullptr)));
    Skarrow_CharacterModel_Load(model, key, outfit, true, true, nullptr);
    if (Alive(model))
        Skarrow_CharacterModel_HideProps(model, nullptr);
    if (Alive(model))
        Skarrow_CharacterModel_PlayContextAnimation(model, context, 0, nullptr);
    return Alive(model) ? model : nullptr;
}

// Turns the model by rotation and the rig by rotation plus extra, then puts the model at
// basePosition plus offset: the third plain pose gives (-80, -100, -100). Without a live rig the
// model is still placed.
extern "C" void Skarrow_UIManager_PlacePose(Skarrow_UIManager_t* self, VexelEngine_GameObject_t* model,
                                            Vector3f rotation, Vector3f offset, Vector3f extra,
                                            Vector3f basePosition, const QorvMethod*)
{
    using namespace UIManagerBodies;
    VexelEngine_Transform_t* transform = TransformOfObject(model);
    VexelEngine_Transform_set_localRotation(transform, Euler(rotation), nullptr);
    if (Alive(NullCheck(self)->effectRig))
    {
        Skarrow_PreviewStage_Show(self->effectRig, Euler(rotation + extra), self->rigVisible, self->rigHold,
                                  nullptr);
        // Showing the rig may have destroyed the model, so its transform is tested before it is
        // moved.
        if (!Alive(transform))
            return;
    }
    VexelEngine_Transform_set_localPosition(transform, basePosition + offset, nullptr);
}

// Only builds the iterator; the work is done in PoseCycleRun's MoveNext. A new object's counter is
// zero, so the cycle begins with the first pose.
extern "C" QorvObject* Skarrow_UIManager_PoseCycle(Skarrow_UIManager_t* self, VexelEngine_GameObject_t* model,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_PoseCycle);
    auto* routine = qorv::codegen::New<Skarrow_PoseCycleRun_t>(QORV_CLASS("Skarrow.PoseCycleRun"));
    routine->owner = NullCheck(self);
    routine->model = model;
    return reinterpret_cast<QorvObject*>(routine);
}

// Built like PoseCycle. In the new object started is false, which makes the first MoveNext set up
// the flight.
extern "C" QorvObject* Skarrow_UIManager_FlyIn(Skarrow_UIManager_t* self, VexelEngine_GameObject_t* model,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_FlyIn);
    auto* routine = qorv::codegen::New<Skarrow_FlyInRun_t>(QORV_CLASS("Skarrow.FlyInRun"));
    routine->owner = NullCheck(self);
    routine->model = model;
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" int32_t Skarrow_UIManager_get_CurrentCharacterIndex(Skarrow_UIManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->currentCharacter;
}

extern "C" int32_t Skarrow_UIManager_get_ShownCharacter(Skarrow_UIManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->currentCharacter;
}

extern "C" int32_t Skarrow_UIManager_get_ShownOutfit(Skarrow_UIManager_t* self, const QorvMethod*)
{
    return NullCheck(self)->currentOutfit;
}

// detail picks context 1 under detailAnchor; otherwise context 0 under mainAnchor is used.
extern "C" void Skarrow_UIManager_ShowMenuCharacter(Skarrow_UIManager_t* self, int32_t character,
                                                    int32_t outfit, bool detail, const QorvMethod*)
{
    Skarrow_UIManager_Preview(self, character, outfit, detail ? 1 : 0, nullptr);
}

// Applies the choice first, then previews it in the context used last. Handlers of
// SelectionApplied may destroy the manager, so it is tested before the preview.
extern "C" void Skarrow_UIManager_SelectCharacter(Skarrow_UIManager_t* self, int32_t character,
                                                  int32_t outfit, const QorvMethod*)
{
    Skarrow_UIManager_ApplySelection(character, outfit, nullptr);
    if (SkarrowTools::Alive(NullCheck(self)))
        Skarrow_UIManager_Preview(self, character, outfit, self->currentContext, nullptr);
}

extern "C" void Skarrow_UIManager_SelectShownOutfit(Skarrow_UIManager_t* self, int32_t outfit,
                                                    const QorvMethod*)
{
    // The preview that SelectCharacter runs makes the outfit the shown one (set before it, the
    // preview would find the pair shown already and leave the model in its old outfit).
    Skarrow_UIManager_SelectCharacter(NullCheck(self), self->currentCharacter, outfit, nullptr);
}

// Takes the menu back to the pair stored in the profile, which drops a preview that was never
// applied. If that pair is already shown, Preview leaves the model alone.
extern "C" void Skarrow_UIManager_ResetMenuCharacter(Skarrow_UIManager_t* self, bool detail,
                                                     const QorvMethod*)
{
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    Skarrow_UIManager_Preview(self, Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr),
                              Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr), detail ? 1 : 0,
                              nullptr);
}

// Zero counts as no choice and gives 1; any other value, 3 for instance, is returned unchanged.
extern "C" int32_t Skarrow_UIManager_GetBoxVariant(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_GetBoxVariant);
    const int32_t chosen = Skarrow_UIManager_Statics(QORV_CLASS("Skarrow.UIManager"))->boxVariant;
    return chosen == 0 ? 1 : chosen;
}

// --- PoseCycleRun ---------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_PoseCycleRun_get_Current(Skarrow_PoseCycleRun_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// One call sets one pose and hands out a wait of 2.5 seconds, so the cycle has no end of its own.
// It stops once done is set, once the manager or the model is gone, or in context 7 after a single
// pose.
extern "C" bool Skarrow_PoseCycleRun_MoveNext(Skarrow_PoseCycleRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PoseCycleRun_MoveNext);
    using namespace UIManagerBodies;
    Skarrow_UIManager_t* owner = NullCheck(self)->owner;
    if (self->done || !Alive(owner) || !Alive(self->model))
    {
        self->done = true;
        return false;
    }
    // The context is read from the manager at each step, so a cycle begun in context 6 also ends
    // here if the manager has gone on to context 7.
    if (owner->currentContext == 7)
    {
        self->done = true;
        Skarrow_UIManager_PlacePose(owner, self->model, kFlyInPose.rotation, kFlyInPose.offset,
                                    kFlyInPose.extra, kPoseBase, nullptr);
        return false;
    }
    // Counter values 0, 1, 2, 3, 4 give the indexes 0, 1, 2, 0, 1.
    const int32_t index = self->counter % 3;
    // The counter serves both tables, so a change of variant goes on with the next index instead
    // of starting over.
    const bool variant = owner->showcaseVariant;
    const Pose& pose = variant ? kVariantPoses[index] : kPoses[index];
    Skarrow_UIManager_PlacePose(owner, self->model, pose.rotation, pose.offset, pose.extra,
                                variant ? kVariantPoseBase : kPoseBase, nullptr);
    self->counter += 1;
    auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
    VexelEngine_WaitForSeconds_ctor(wait, kPoseSeconds, nullptr);
    self->current = reinterpret_cast<QorvObject*>(wait);
    return true;
}

// The routine cannot be rewound; PoseCycle has to make a new one.
extern "C" void Skarrow_PoseCycleRun_Reset(Skarrow_PoseCycleRun_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// The next MoveNext then returns false at once, and the model stays in its last pose.
extern "C" void Skarrow_PoseCycleRun_Dispose(Skarrow_PoseCycleRun_t* self, const QorvMethod*)
{
    NullCheck(self)->done = true;
}

// --- FlyInRun -------------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_FlyInRun_get_Current(Skarrow_FlyInRun_t*, const QorvMethod*)
{
    // A null lets the engine resume the routine on the next frame, so the flight moves once per
    // frame.
    return nullptr;
}

// Each call moves the model one frame further. The first call sets the flight up and also makes
// the first move. The call that brings progress to 1 still places the model and returns true; the
// one after it ends the routine.
extern "C" bool Skarrow_FlyInRun_MoveNext(Skarrow_FlyInRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FlyInRun_MoveNext);
    using namespace UIManagerBodies;
    Skarrow_UIManager_t* owner = NullCheck(self)->owner;
    if (self->done || !Alive(owner) || !Alive(self->model))
    {
        self->done = true;
        return false;
    }
    VexelEngine_Transform_t* transform = TransformOfObject(self->model);
    if (!self->started)
    {
        self->started = true;
        // Searched for once and kept for the whole flight. A model without this component flies
        // all the same, with its animation speed left alone.
        auto* clipSpeed = reinterpret_cast<Skarrow_ModelAnimationSpeed_t*>(
            VexelEngine_GameObject_GetComponentInChildren_System_Type_Boolean_Wrapper(
                self->model, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ModelAnimationSpeed")), true, nullptr));
        self->clipSpeed = Alive(clipSpeed) ? clipSpeed : nullptr;
        self->progress = 0.0f;
        VexelEngine_Transform_set_localPosition(transform, owner->flyInStart, nullptr);
    }
    else if (self->progress >= 1.0f)
    {
        self->done = true;
        return false;
    }
    // Clamped, so a long frame cannot carry progress past the end: 0.9 plus a frame of 0.7 seconds
    // would give 1.1 and is cut to 1.
    self->progress = VexelEngine_Mathf_Clamp01(
        self->progress + VexelEngine_Time_get_deltaTime_Wrapper(nullptr) / kFlyInSeconds, nullptr);
    const float t = self->progress;
    float eased = t;
    if (Alive(owner->effectRig))
    {
        // A rig without an easing curve flies the model at an even speed.
        if (owner->effectRig->speedCurve != nullptr)
            eased = Skarrow_PreviewStage_EvaluateSpeedCurve(owner->effectRig, t, nullptr);
        // The particle speed falls in a straight line from 3.5 at the start to 0.5 at the end;
        // with t at 0.5 it is 2. It follows t, not the eased value. The rig is tested again
        // because evaluating the curve may have destroyed it.
        if (Alive(owner->effectRig))
            Skarrow_PreviewStage_SetParticleSpeed(owner->effectRig, 0.5f + (3.5f - 0.5f) * (1.0f - t),
                                                  nullptr);
        // The calls on the rig may have destroyed the manager or the model, and the code below
        // uses both.
        if (!Alive(owner) || !Alive(transform))
        {
            self->done = true;
            return false;
        }
    }
    if (Alive(self->clipSpeed))
    {
        Skarrow_ModelAnimationSpeed_Prepare(self->clipSpeed, nullptr);
        const float slower = 1.0f - t;
        // The animation slows down as the model arrives, but not below 0.45: t of 0.2 gives 0.8,
        // while t of 0.7 would give 0.3 and is raised to 0.45.
        Skarrow_ModelAnimationSpeed_SetSpeed(self->clipSpeed, slower < 0.45f ? 0.45f : slower, nullptr);
    }
    // Both end points are read from the manager in each frame, so a change to them shows at once,
    // even in mid-flight.
    VexelEngine_Transform_set_localPosition(
        transform, VexelEngine_Vector3_Lerp(owner->flyInStart, owner->flyInEnd, eased, nullptr), nullptr);
    return true;
}

extern "C" void Skarrow_FlyInRun_Reset(Skarrow_FlyInRun_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// The model stays where the flight had brought it.
extern "C" void Skarrow_FlyInRun_Dispose(Skarrow_FlyInRun_t* self, const QorvMethod*)
{
    NullCheck(self)->done = true;
}

// --- The board selection's preview -----------------------------------------------------------------

namespace UIManagerBodies
{
// ShowBoardInPreview gives its board this name, so PutBoard's search for kMenuBoardName passes it
// over; the preview removes the board through previewBoard instead.
constexpr const char* kPreviewBoardName = "Preview Board";

VexelEngine_GameObject_t* PreviewModelObject(Skarrow_CharacterModel_t* model)
{
    return Alive(model) ? VexelEngine_Component_get_gameObject_Wrapper(
                              reinterpret_cast<VexelEngine_Component_t*>(model), nullptr)
                        : nullptr;
}

// Null and already destroyed objects are passed over, so callers can hand in their fields without
// a test.
void DestroyPreviewObject(VexelEngine_GameObject_t* object)
{
    if (Alive(object))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(object), nullptr);
}

// The preview character, when it is still alive and the current model.
Skarrow_CharacterModel_t* PreviewModel(Skarrow_UIManager_t* self)
{
    Skarrow_CharacterModel_t* model = self->currentModel;
    // Another spawn may have replaced currentModel while the old preview object still lives until
    // the end of the frame, so being alive is not enough: both fields have to mean the same
    // object.
    return Alive(model) && Alive(self->previewCharacter) && PreviewModelObject(model) == self->previewCharacter ? model
                                                                                                      : nullptr;
}
} // namespace UIManagerBodies

// Shows the profile's selected pair in the context given as mode. If the live preview already
// shows this pair in this context nothing is built; otherwise SpawnModel makes a new model, whose
// object is kept in previewCharacter.
extern "C" void Skarrow_UIManager_ShowCharacterPreview(Skarrow_UIManager_t* self, int32_t mode,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_ShowCharacterPreview);
    using namespace UIManagerBodies;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t character = Skarrow_PlayerProfile_get_SelectedCharacter(profile, nullptr);
    const int32_t outfit = Skarrow_PlayerProfile_get_SelectedOutfit(profile, nullptr);
    // Stored before any return, because ShowBoardInPreview and HasPreview choose their anchor by
    // it.
    NullCheck(self)->previewMode = mode;
    if (PreviewModel(self) != nullptr && self->currentContext == mode && self->currentCharacter == character &&
        self->currentOutfit == outfit)
        return;
    self->currentCharacter = character;
    self->currentOutfit = outfit;
    // SpawnModel would raise the null-reference exception for a missing prefab; here the preview
    // is just left out.
    if (!Alive(self->modelPrefab))
        return;
    VexelEngine_GameObject_t* instance = Skarrow_UIManager_SpawnModel(self, character, outfit, mode, nullptr);
    if (Alive(self))
        self->previewCharacter = Alive(instance) ? instance : nullptr;
}

// Puts a board on the preview character or, without a live one, by itself under the anchor of the
// preview context. If the same board is already there and second is unset, only ShowBoard runs
// again with the new value; second set to true forces a new board model.
extern "C" void Skarrow_UIManager_ShowBoardInPreview(Skarrow_UIManager_t* self, int32_t board, bool first,
                                                     bool second, int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_ShowBoardInPreview);
    using namespace UIManagerBodies;
    Skarrow_BoardPresenter_t* presenter = Skarrow_BoardPresenter_get_Instance(nullptr);
    NullCheck(self)->previewValue = value;
    Skarrow_CharacterModel_t* model = PreviewModel(self);
    if (model != nullptr)
        if (VexelEngine_Renderer_t* part = Skarrow_CharacterModel_GetBoardPart(model, nullptr))
            VexelEngine_Renderer_set_enabled_Wrapper(part, first, nullptr);
    if (!Alive(self))
        return;
    if (!second && Alive(self->previewBoard) && self->previewBoardId == board)
    {
        if (Alive(presenter))
            Skarrow_BoardPresenter_ShowBoard(presenter, board, value, nullptr);
        return;
    }
    // The old board is forgotten and the new number noted before anything is made. If the making
    // then fails, previewBoard is null, so the next call builds again even for the same number.
    DestroyPreviewObject(self->previewBoard);
    self->previewBoard = nullptr;
    self->previewBoardId = board;
    VexelEngine_GameObject_t* made = nullptr;
    if (model != nullptr)
    {
        made = PutBoard(model, board, first);
    }
    else
    {
        VexelEngine_GameObject_t* holder = Skarrow_UIManager_AnchorForContext(self, self->previewMode, nullptr);
        if (!Alive(presenter) || !Alive(holder))
            return;
        made = Skarrow_BoardPresenter_InstantiateModel(presenter, board, 0, nullptr);
        if (Alive(made) && Alive(holder) && Alive(presenter))
        {
            VexelEngine_Transform_t* transform = TransformOfObject(made);
            VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
                transform, TransformOfObject(holder), false, nullptr);
            // With no character to carry it, the board takes the place a character would have in
            // this context, or the anchor's origin if the context has no row.
            const Placement* placement = PlacementOf(self->previewMode);
            VexelEngine_Transform_set_localPosition(
                transform, placement != nullptr ? placement->position : Vector3f(0.0f, 0.0f, 0.0f), nullptr);
            VexelEngine_Transform_set_localRotation(
                transform, Skarrow_BoardPresenter_GetBaseRotation(presenter, board, nullptr), nullptr);
            Skarrow_GameUtils_SetLayerRecursively(
                transform, VexelEngine_GameObject_get_layer_Wrapper(holder, nullptr), nullptr);
        }
    }
    if (!Alive(self))
        return;
    if (Alive(made))
    {
        VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made),
                                            qorv::codegen::NewString(kPreviewBoardName), nullptr);
        self->previewBoard = made;
    }
    // PutBoard has already shown the board with 0, so this call comes last to make the caller's
    // value the one that counts.
    if (Alive(self) && Alive(presenter))
        Skarrow_BoardPresenter_ShowBoard(presenter, board, value, nullptr);
}

// Both objects are read first, because PreviewModel needs previewCharacter and currentModel still
// set; the fields are emptied before the destroy calls. The character is destroyed only if it is
// still the current model; one that another spawn has replaced is merely forgotten.
extern "C" void Skarrow_UIManager_ClearPreview(Skarrow_UIManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_ClearPreview);
    using namespace UIManagerBodies;
    VexelEngine_GameObject_t* board = NullCheck(self)->previewBoard;
    VexelEngine_GameObject_t* character = PreviewModel(self) != nullptr ? self->previewCharacter : nullptr;
    self->previewBoard = nullptr;
    self->previewCharacter = nullptr;
    if (character != nullptr)
        self->currentModel = nullptr;
    DestroyPreviewObject(board);
    DestroyPreviewObject(character);
}

// The preview context's anchor, the character and the board all have to be alive. Unlike
// PreviewModel, this does not ask whether the character is still the current model.
extern "C" bool Skarrow_UIManager_HasPreview(Skarrow_UIManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIManager_HasPreview);
    using namespace UIManagerBodies;
    return Alive(Skarrow_UIManager_AnchorForContext(NullCheck(self), self->previewMode, nullptr)) &&
           Alive(self->previewCharacter) && Alive(self->previewBoard);
}
