// The board manager and its board prefab loaders, the board model and its parts, and the render
// set they hand renderers to (Boards.decl), with the closed Singleton<BoardManager>, whose bodies
// take the steps of Singleton.h. Main thread only.
//
// Instantiate runs the clone's Awake and OnEnable, which are script code: objects are checked for
// life again after each clone before they are touched.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Data/BoardTables.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BoardManager.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/BoardPart.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Layers.h"
#include "Skarrow/ModelComponent.h"
#include "Skarrow/PlayerProfile.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/String.h"
#include "Skarrow/BoardManager.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::CallMethod;

namespace SkarrowBoardManager
{
// The cast is unchecked, so the struct named as S must be the static-field layout of the closed
// class passed in. The callers below pair one struct with Singleton<BoardManager>, so they all
// work on the same block of statics.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
} // namespace

// --- Singleton<BoardManager> ---------------------------------------------------------------------

extern "C" Skarrow_BoardManager_t* Skarrow_Singleton_1_get_Instance_Skarrow_BoardManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_BoardManager);
    // Three things go to the shared body: the static block of the closed singleton class, the
    // BoardManager class as the type to make, and the slot of OnInitialize. The first two are
    // different classes: statics belong to Singleton<BoardManager>, while the object itself is a
    // BoardManager.
    return GetInstance(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
                       QORV_CLASS("Skarrow.BoardManager"),
                       Skarrow_Singleton_1_Skarrow_BoardManager_OnInitialize_Slot);
}

// Takes the statics alone, without the class or the slot that get_Instance passes, so this query
// has nothing to build an instance from.
extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_BoardManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_BoardManager);
    return HasInstance(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")));
}

// Makes the same GetInstance call as get_Instance and drops the result, for callers that want the
// instance to exist but have no use for it yet.
extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_BoardManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_BoardManager);
    GetInstance(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
                QORV_CLASS("Skarrow.BoardManager"),
                Skarrow_Singleton_1_Skarrow_BoardManager_OnInitialize_Slot);
}

// Passes the class to create but no OnInitialize slot; the slot goes to InitializeInstance
// instead, so creation and initialization stay separate steps.
extern "C" Skarrow_BoardManager_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_BoardManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_BoardManager);
    return CreateInstance(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
                          QORV_CLASS("Skarrow.BoardManager"));
}

// Takes no instance argument: the shared body gets the statics and the slot, so the instance to
// initialize has to come from the static block.
extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_BoardManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_BoardManager);
    InitializeInstance(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
                       Skarrow_Singleton_1_Skarrow_BoardManager_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_BoardManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_BoardManager);
    DestroyInstance(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_BoardManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_BoardManager);
    RaiseInitialized(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")));
}

// Handlers hang on the closed class's static block rather than on a manager object, so a
// subscription can be made without having an instance at hand.
extern "C" void
Skarrow_Singleton_1_add_Initialized_Skarrow_BoardManager(System_Action_1_Skarrow_BoardManager_t* handler,
                                                          const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_BoardManager);
    AddInitialized(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
                   handler);
}

extern "C" void
Skarrow_Singleton_1_remove_Initialized_Skarrow_BoardManager(System_Action_1_Skarrow_BoardManager_t* handler,
                                                             const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_BoardManager);
    RemoveInitialized(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
                      handler);
}

// Hands the object itself to the shared body along with the statics, unlike the static entry
// points above, because here the engine has a particular component to report. OnDestroy does the
// same.
extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_BoardManager(Skarrow_Singleton_1_Skarrow_BoardManager_t* self,
                                                const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_BoardManager);
    Awake(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
          self);
}

extern "C" void
Skarrow_Singleton_1_OnDestroy_Skarrow_BoardManager(Skarrow_Singleton_1_Skarrow_BoardManager_t* self,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_BoardManager);
    OnDestroy(SkarrowBoardManager::Statics<Skarrow_Singleton_1_Skarrow_BoardManager_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.BoardManager>")),
              self);
}

// The base hook is empty, and BoardManager's own setup is in Init. The slot passed by
// get_Instance, EnsureInstance and InitializeInstance is the one named after this method.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_BoardManager(Skarrow_Singleton_1_Skarrow_BoardManager_t*,
                                                       const QorvMethod*)
{
}

// --- Helpers ------------------------------------------------------------------------------------------

namespace SkarrowBoardManager
{
using RendererList = System_Collections_Generic_List_1_VexelEngine_Renderer_t;
using RendererListOps = qorv::corlib::ListOps<RendererList, VexelEngine_Renderer_t*>;

// Engine component searches take a managed System.Type object, not a runtime class, so the class
// goes through its type descriptor to reach the reflection object.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// Accepts a raw pointer without any check, so the caller must already know that it points to an
// engine object.
VexelEngine_Object_t* AsObject(void* target)
{
    return static_cast<VexelEngine_Object_t*>(target);
}

// The part at the index; a null part raises the null-reference error, an index outside the
// array the index error.
Skarrow_BoardPart_t* PartAt(Skarrow_BoardModel_t* self, int32_t index)
{
    return qorv::codegen::NullCheck(
        qorv::codegen::ArrayElement<Skarrow_BoardPart_t*>(qorv::codegen::NullCheck(self)->parts, index));
}

// A dead or null target is skipped without an error, which lets callers pass the result of
// Instantiate straight in. The layer goes on this one object; its children are not visited.
void SetLayer(VexelEngine_GameObject_t* target, int32_t layer)
{
    if (Alive(target))
        VexelEngine_GameObject_set_layer_Wrapper(target, layer, nullptr);
}

// Life is tested before the owning game object is read, and SetLayer then tests that object too.
// The layer lands on the object that holds the component, not on the component.
void SetComponentLayer(VexelEngine_Component_t* component, int32_t layer)
{
    if (Alive(component))
        SetLayer(VexelEngine_Component_get_gameObject_Wrapper(component, nullptr), layer);
}

// The render set when the model is alive and has one.
Skarrow_ModelComponent_t* RenderSet(Skarrow_BoardModel_t* self)
{
    // The order of the tests matters: the field is read only once the model is known to be alive.
    // Callers ask again after each clone instead of keeping an earlier answer, since clone scripts
    // may destroy either object.
    return Alive(self) && Alive(self->renderSet) ? self->renderSet : nullptr;
}
} // namespace SkarrowBoardManager

// --- ModelComponent -----------------------------------------------------------------------------------

extern "C" VexelEngine_Renderer_t* Skarrow_ModelComponent_get_Main(Skarrow_ModelComponent_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->main;
}

extern "C" void Skarrow_ModelComponent_set_Main(Skarrow_ModelComponent_t* self, VexelEngine_Renderer_t* value,
                                                const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->main = value;
}

// The list is made on first use and kept in the field, so later calls return the same list and
// callers may add to it or clear it directly. Reading the property on a fresh component therefore
// changes its state.
extern "C" SkarrowBoardManager::RendererList* Skarrow_ModelComponent_get_Extras(Skarrow_ModelComponent_t* self,
                                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ModelComponent_get_Extras);
    if (qorv::codegen::NullCheck(self)->extras == nullptr)
        self->extras = SkarrowBoardManager::RendererListOps::New(
            QORV_CLASS("System.Collections.Generic.List<VexelEngine.Renderer>"));
    return self->extras;
}

// --- BoardPart, BoardModel ----------------------------------------------------------------------------

extern "C" void Skarrow_BoardPart_ctor(Skarrow_BoardPart_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardPart_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), qorv::codegen::NullCheck(self));
    // Both flags start as true, so a part keeps these values unless something sets them after
    // construction.
    self->keepsBase = true;
    self->showsCharacterPart = true;
}

// Hands out the model's own array, not a copy, so a caller that writes to an element changes what
// the Show methods read through PartAt.
extern "C" QorvArray* Skarrow_BoardModel_get_Parts(Skarrow_BoardModel_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->parts;
}

extern "C" int32_t Skarrow_BoardModel_get_BoardId(Skarrow_BoardModel_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->boardId;
}

extern "C" Skarrow_ModelComponent_t* Skarrow_BoardModel_get_RenderSet(Skarrow_BoardModel_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->renderSet;
}

// Null is accepted and detaches the model: the Show methods still make their clones then, but
// RenderSet gives null and no renderers are handed over.
extern "C" void Skarrow_BoardModel_set_RenderSet(Skarrow_BoardModel_t* self, Skarrow_ModelComponent_t* value,
                                                 const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->renderSet = value;
}

// The layer table is looked up on each call and nothing is cached here. A null table raises the
// null-reference error.
extern "C" int32_t Skarrow_BoardModel_DisplayLayer(const QorvMethod*)
{
    // The layer table's slot 15, "UIModel".
    return qorv::codegen::NullCheck(Skarrow_Layers_get_Instance(nullptr))->Slot15;
}

// Clones a prefab under the model and returns the clone, or null when there is no live prefab or
// no live clone. If the clone's scripts destroyed the model, a live clone is still returned, but
// without a parent and with its own pose. A non-null result therefore does not prove that the
// model still lives.
extern "C" VexelEngine_GameObject_t* Skarrow_BoardModel_Instantiate(Skarrow_BoardModel_t* self,
                                                                     VexelEngine_GameObject_t* prefab,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardModel_Instantiate);
    // Checked ahead of the prefab, so a null model raises an error even when there is nothing to
    // clone.
    qorv::codegen::NullCheck(self);
    if (!Alive(prefab))
        return nullptr;
    // Instantiate is typed as returning a plain engine object; IsInst turns it into a game object,
    // or into null if it is something else, and the life test below covers both cases.
    auto* clone = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(SkarrowBoardManager::AsObject(prefab), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    // The clone's scripts have run: the model or the clone may be gone.
    if (!Alive(clone) || !Alive(self))
        return Alive(clone) ? clone : nullptr;
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(clone, nullptr);
    VexelEngine_Transform_set_parent(
        transform,
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
        nullptr);
    // Local values are relative to the parent, so they are set after set_parent. Zero position,
    // identity rotation and unit scale put the clone exactly on the model's origin, whatever pose
    // the prefab was saved with.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1.0f, 1.0f, 1.0f), nullptr);
    return clone;
}

// Clones the base prefab and makes a renderer found in it the render set's main one. Without a
// live prefab it returns early and leaves the render set as it was. With setLayer, each object in
// the clone that holds a renderer moves to the display layer; objects without a renderer keep
// theirs.
extern "C" void Skarrow_BoardModel_ShowBase(Skarrow_BoardModel_t* self, bool setLayer, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardModel_ShowBase);
    using namespace SkarrowBoardManager;
    VexelEngine_GameObject_t* prefab = qorv::codegen::NullCheck(self)->basePrefab;
    if (!Alive(prefab))
        return;
    VexelEngine_GameObject_t* instance = Skarrow_BoardModel_Instantiate(self, prefab, nullptr);
    if (!Alive(instance))
        return;
    System_Type_t* rendererType = TypeOf(QORV_CLASS("VexelEngine.Renderer"));
    if (setLayer)
    {
        QorvArray* found = VexelEngine_GameObject_GetComponentsInChildren_System_Type(instance, rendererType, nullptr);
        const int32_t layer = Skarrow_BoardModel_DisplayLayer(nullptr);
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(found); ++i)
            SetComponentLayer(qorv::codegen::ArrayElement<VexelEngine_Component_t*>(found, i), layer);
    }
    // Both sides are tested anew: the render set through the helper, and the clone because it is
    // searched once more here. The result of the search is stored as it comes, so a clone without
    // a renderer does not keep the previous main one in place.
    if (Skarrow_ModelComponent_t* renderSet = RenderSet(self); renderSet != nullptr && Alive(instance))
        Skarrow_ModelComponent_set_Main(renderSet,
                                        reinterpret_cast<VexelEngine_Renderer_t*>(
                                            VexelEngine_GameObject_GetComponentInChildren_System_Type(
                                                instance, rendererType, nullptr)),
                                        nullptr);
}

// Shows the variant prefab in place of the plain base. When the model has no live variant it falls
// back to ShowBase with setLayer true, so both paths aim at the display layer and the caller has
// no flag to pass.
extern "C" void Skarrow_BoardModel_ShowBaseVariant(Skarrow_BoardModel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardModel_ShowBaseVariant);
    using namespace SkarrowBoardManager;
    VexelEngine_GameObject_t* prefab = qorv::codegen::NullCheck(self)->baseVariantPrefab;
    if (!Alive(prefab))
    {
        Skarrow_BoardModel_ShowBase(self, true, nullptr);
        return;
    }
    VexelEngine_GameObject_t* instance = Skarrow_BoardModel_Instantiate(self, prefab, nullptr);
    if (!Alive(instance))
        return;
    // Only the root of the clone gets the layer here, whereas ShowBase sets it on each object that
    // holds a renderer.
    SetLayer(instance, Skarrow_BoardModel_DisplayLayer(nullptr));
    if (Skarrow_ModelComponent_t* renderSet = RenderSet(self); renderSet != nullptr)
        Skarrow_ModelComponent_set_Main(renderSet,
                                        reinterpret_cast<VexelEngine_Renderer_t*>(
                                            VexelEngine_GameObject_GetComponentInChildren_System_Type(
                                                instance, TypeOf(QORV_CLASS("VexelEngine.Renderer")), nullptr)),
                                        nullptr);
}

// Clones the part's own object and makes one renderer in it the main one, taking the place of
// whatever ShowBase stored. A part without a live object is skipped, but a bad index or a null
// part still raises an error through PartAt.
extern "C" void Skarrow_BoardModel_ShowPartObject(Skarrow_BoardModel_t* self, int32_t partIndex, bool setLayer,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardModel_ShowPartObject);
    using namespace SkarrowBoardManager;
    VexelEngine_GameObject_t* prefab = PartAt(self, partIndex)->partObject;
    if (!Alive(prefab))
        return;
    VexelEngine_GameObject_t* instance = Skarrow_BoardModel_Instantiate(self, prefab, nullptr);
    if (!Alive(instance))
        return;
    auto* found = reinterpret_cast<VexelEngine_Component_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
        instance, TypeOf(QORV_CLASS("VexelEngine.Renderer")), nullptr));
    // Without a renderer the method stops here: the clone stays under the model, but neither its
    // layer nor the main renderer changes. This differs from ShowBase, which stores the search
    // result untested.
    if (!Alive(found))
        return;
    if (setLayer)
        SetComponentLayer(found, Skarrow_BoardModel_DisplayLayer(nullptr));
    if (Skarrow_ModelComponent_t* renderSet = RenderSet(self); renderSet != nullptr)
        Skarrow_ModelComponent_set_Main(renderSet, reinterpret_cast<VexelEngine_Renderer_t*>(found), nullptr);
}

// Adds a part in two independent steps: the model prefab, whose renderers join the render set's
// extras, and then an optional extra prefab. For example, setLayer false with showExtra true
// clones extraPrefab and leaves layers alone, while both true clones extraDisplayPrefab and puts
// its root on the display layer. Repeated calls keep adding to the extras, since nothing is
// cleared here.
extern "C" void Skarrow_BoardModel_ShowPart(Skarrow_BoardModel_t* self, int32_t partIndex, bool setLayer,
                                            bool showExtra, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardModel_ShowPart);
    using namespace SkarrowBoardManager;
    Skarrow_BoardPart_t* part = PartAt(self, partIndex);
    // Read before the first clone and used by both steps. The lookup happens even when setLayer is
    // false, so the layer table must exist in either case.
    const int32_t layer = Skarrow_BoardModel_DisplayLayer(nullptr);
    if (Alive(part->modelPrefab))
    {
        VexelEngine_GameObject_t* instance = Skarrow_BoardModel_Instantiate(self, part->modelPrefab, nullptr);
        if (Alive(instance))
        {
            QorvArray* found = VexelEngine_GameObject_GetComponentsInChildren_System_Type(
                instance, TypeOf(QORV_CLASS("VexelEngine.Renderer")), nullptr);
            // The search result is copied into a local list first, and the loop below walks that
            // copy while adding to the render set's own list, so the list being walked does not
            // grow.
            RendererList* collected =
                RendererListOps::New(QORV_CLASS("System.Collections.Generic.List<VexelEngine.Renderer>"));
            for (int32_t i = 0; i < qorv::codegen::ArrayLength(found); ++i)
                RendererListOps::Add(collected,
                                     qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(found, i));
            for (int32_t i = 0; i < RendererListOps::Count(collected); ++i)
            {
                VexelEngine_Renderer_t* renderer = RendererListOps::Get(collected, i);
                // The render set is fetched for each renderer. If it is missing or dead, the
                // renderer is not recorded, yet its layer is still set below.
                if (Skarrow_ModelComponent_t* renderSet = RenderSet(self); renderSet != nullptr)
                    RendererListOps::Add(Skarrow_ModelComponent_get_Extras(renderSet, nullptr), renderer);
                if (setLayer)
                    SetComponentLayer(reinterpret_cast<VexelEngine_Component_t*>(renderer), layer);
            }
        }
    }
    // The model is tested again because the clone above may have destroyed it. Past this point the
    // extra prefabs are handled even if the part had no live model prefab.
    if (!showExtra || !Alive(self))
        return;
    // The flag picks between two different prefabs, not just between two layers. Neither one
    // stands in for the other: with setLayer true and no live extraDisplayPrefab, nothing is shown
    // even if extraPrefab is set.
    if (!setLayer)
    {
        if (Alive(part->extraPrefab))
            Skarrow_BoardModel_Instantiate(self, part->extraPrefab, nullptr);
        return;
    }
    // Instantiate may return null here; SetLayer's own life test takes care of that. The renderers
    // of this clone are not added to the extras.
    if (Alive(part->extraDisplayPrefab))
        SetLayer(Skarrow_BoardModel_Instantiate(self, part->extraDisplayPrefab, nullptr), layer);
}

// Loads a board by name, hangs it under this component, links the two and shows the base. Parts
// are not shown here; that is left to later ShowPart calls on the returned model. If the component
// died during loading, a live model is returned without a parent or a render set.
extern "C" Skarrow_BoardModel_t* Skarrow_ModelComponent_LoadBoardModel(Skarrow_ModelComponent_t* self,
                                                                      QorvString* boardName, bool setLayer,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ModelComponent_LoadBoardModel);
    using namespace SkarrowBoardManager;
    qorv::codegen::NullCheck(self);
    Skarrow_BoardModel_t* model = Skarrow_BoardManager_LoadBoard(boardName, nullptr);
    // The clone's scripts have run: the component or the model may be gone.
    if (!Alive(model) || !Alive(self))
        return Alive(model) ? model : nullptr;
    // Renderers gathered for an earlier board would otherwise stay in the list beside the new
    // board's. The clearing waits until the new model is known to be alive, so a failed load
    // leaves the old list intact.
    RendererListOps::Clear(Skarrow_ModelComponent_get_Extras(self, nullptr));
    VexelEngine_Transform_t* transform =
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(model), nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
        false, nullptr);
    // Position and rotation are reset after the parent is set, so they are relative to this
    // component. Unlike in Instantiate, no scale is written.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    // The link must come before ShowBase, which reaches the main renderer's field through the
    // model's render set; in the other order the base would appear but its renderer would not be
    // recorded.
    Skarrow_BoardModel_set_RenderSet(model, self, nullptr);
    Skarrow_BoardModel_ShowBase(model, setLayer, nullptr);
    // ShowBase clones a further prefab and so runs more scripts, which is why the model is tested
    // once more before it is returned.
    return Alive(model) ? model : nullptr;
}

// --- BoardManager -------------------------------------------------------------------------------------

extern "C" void Skarrow_BoardManager_ctor(Skarrow_BoardManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardManager_ctor);
    // Runs the constructor of the closed singleton base and adds nothing of its own; the selection
    // field is filled in by Init.
    CallMethod<void>(QORV_METHOD("Skarrow.Singleton<Skarrow.BoardManager>::.ctor"), qorv::codegen::NullCheck(self));
}

// Fetches the selection singleton first and checks the manager second, so the lookup takes place
// even when the manager turns out to be null.
extern "C" void Skarrow_BoardManager_Init(Skarrow_BoardManager_t* self, const QorvMethod*)
{
    Skarrow_BoardUpgradeSelection_t* selection = Skarrow_BoardUpgradeSelection_get_Instance(nullptr);
    qorv::codegen::NullCheck(self)->selection = selection;
}

// Gives whatever Init stored, without looking it up, so Init has to run before the result is of
// use.
extern "C" Skarrow_BoardUpgradeSelection_t* Skarrow_BoardManager_get_Selection(Skarrow_BoardManager_t* self,
                                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->selection;
}

// Turns a board name into a live model: load the prefab from resources, clone it, then take the
// BoardModel from the clone. Each failure ends in null, but only a missing prefab is logged. The
// clone gets no parent here; LoadBoardModel attaches it.
extern "C" Skarrow_BoardModel_t* Skarrow_BoardManager_LoadBoard(QorvString* boardName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardManager_LoadBoard);
    using namespace SkarrowBoardManager;
    // The name is appended as it is, so a board called "Alpine" is looked up as "Boards/Alpine".
    // The name must therefore match the resource's path below that folder.
    QorvString* path = System_String_Concat_String_String(QORV_STRING("Boards/"), boardName, nullptr);
    VexelEngine_Object_t* loaded = VexelEngine_Resources_Load_String(path, nullptr);
    auto* prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(loaded, QORV_CLASS("VexelEngine.GameObject"));
    if (!Alive(prefab))
    {
        // The order of the array follows the placeholders in the message: the full path fills {0}
        // and the bare name fills {1}. A resource of another type also ends up here, since IsInst
        // gives null for it.
        QorvArray* args = qorv::codegen::NewArray(QORV_CLASS("System.Object"), 2);
        qorv::codegen::ArrayElement<QorvObject*>(args, 0) = reinterpret_cast<QorvObject*>(path);
        qorv::codegen::ArrayElement<QorvObject*>(args, 1) = reinterpret_cast<QorvObject*>(boardName);
        Skarrow_GameLog_ErrorFormat_String_ObjectArray(
            QORV_STRING("BoardManager: no board prefab at \"{0}\" for board {1}"), args, nullptr);
        return nullptr;
    }
    auto* clone = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(AsObject(prefab), nullptr),
        QORV_CLASS("VexelEngine.GameObject"));
    if (!Alive(clone))
        return nullptr;
    // The component is sought on the clone itself, not in its children, so BoardModel has to sit
    // on the root of the prefab; otherwise the result is null.
    return qorv::codegen::IsInst<Skarrow_BoardModel_t>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(clone, TypeOf(QORV_CLASS("Skarrow.BoardModel")),
                                                                nullptr),
        QORV_CLASS("Skarrow.BoardModel"));
}

// Goes from the profile's selected board number to its name in the board table, and then through
// LoadBoard like any other name. The caller gets null when that load fails.
extern "C" Skarrow_BoardModel_t* Skarrow_BoardManager_LoadSelectedBoard(const QorvMethod*)
{
    const int32_t board =
        Skarrow_PlayerProfile_get_SelectedBoard(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // The copy into std::string guarantees zero-terminated text for NewString, which reads it
    // through c_str.
    const std::string name(boards::BoardName(board));
    return Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString(name.c_str()), nullptr);
}

// Picks one entry from the player's unlocked boards and loads it by name. An empty list is logged
// and gives null; a failed load also gives null, and no second pick is tried.
extern "C" Skarrow_BoardModel_t* Skarrow_BoardManager_LoadRandomUnlockedBoard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BoardManager_LoadRandomUnlockedBoard);
    using BoardList = System_Collections_Generic_List_1_Skarrow_BoardId_t;
    using BoardListOps = qorv::corlib::ListOps<BoardList, int32_t>;
    BoardList* unlocked =
        Skarrow_PlayerProfile_GetUnlockedBoards(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    const int32_t count = BoardListOps::Count(unlocked);
    // An empty list must stop here, because a range from 0 to 0 holds no valid index for the Get
    // below.
    if (count == 0)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("BoardManager: no unlocked board to load")),
                              nullptr, nullptr);
        return nullptr;
    }
    // The count is passed as the upper bound, so the pick relies on Range leaving that bound out:
    // with three unlocked boards the usable indexes are 0, 1 and 2. The pick is a position in the
    // list, and the board number is read from that position.
    const int32_t pick = VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
    const std::string name(boards::BoardName(BoardListOps::Get(unlocked, pick)));
    return Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString(name.c_str()), nullptr);
}
