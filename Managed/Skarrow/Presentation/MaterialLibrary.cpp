// Skarrow.MaterialLibrary (stand-in) and MaterialById (MaterialLibrary.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MaterialById.h"
#include "Skarrow/MaterialDelivered.h"
#include "Skarrow/MaterialLibrary.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Texture.h"
#include "Skarrow/MaterialLibrary.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using NumberList = System_Collections_Generic_List_1_Int32_t;
using NumberListOps = qorv::corlib::ListOps<NumberList, int32_t>;
using MaterialList = System_Collections_Generic_List_1_VexelEngine_Material_t;
using MaterialListOps = qorv::corlib::ListOps<MaterialList, VexelEngine_Material_t*>;
using CallbackList = System_Collections_Generic_List_1_Skarrow_MaterialDelivered_t;
using CallbackListOps = qorv::corlib::ListOps<CallbackList, Skarrow_MaterialDelivered_t*>;

// Drops the entry at the index, keeping the order of the others.
template <class E, class List> void RemoveLibraryEntry(List* list, int32_t index)
{
    // The count must be at least 1 and the index below it. Removing index 0 from 5, 8, 9 shifts to
    // 8, 9, 9, clears the last slot to 0 and leaves a size of 2.
    const int32_t count = NullCheck(list)->_size;
    for (int32_t i = index + 1; i < count; ++i)
        qorv::codegen::ArrayElement<E>(list->_items, i - 1) = qorv::codegen::ArrayElement<E>(list->_items, i);
    // The vacated slot is cleared so that the list's backing array does not keep a removed
    // material or callback reachable.
    qorv::codegen::ArrayElement<E>(list->_items, count - 1) = E{};
    --list->_size;
    // A changed version is how a List tells a running enumerator that its contents moved.
    ++list->_version;
}

// Creates the four lists together, so testing the first one answers for the rest. They form two
// pairs read by the same index: registeredNumbers with registeredMaterials, and waitingNumbers
// with waitingCallbacks. Each add or removal must touch both lists of a pair.
void EnsureLibraryLists(Skarrow_MaterialLibrary_StaticFields* statics, QorvClass* numbers, QorvClass* materials,
                        QorvClass* callbacks)
{
    if (statics->registeredNumbers != nullptr)
        return;
    statics->registeredNumbers = NumberListOps::New(numbers);
    statics->registeredMaterials = MaterialListOps::New(materials);
    statics->waitingNumbers = NumberListOps::New(numbers);
    statics->waitingCallbacks = CallbackListOps::New(callbacks);
}

// Takes the main texture down along with the material, so a material passed here must be the sole
// user of its texture.
void DestroyOwnedMaterial(VexelEngine_Material_t* material)
{
    if (!Alive(material))
        return;
    // The texture is reached through the material, so it has to be read before the material is
    // destroyed.
    VexelEngine_Texture_t* texture = VexelEngine_Material_get_mainTexture(material, nullptr);
    if (Alive(texture))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(texture), nullptr);
    VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(material), nullptr);
}
} // namespace

// --- MaterialLibrary ---------------------------------------------------------------------------------

extern "C" void Skarrow_MaterialLibrary_RequestMaterial(int32_t number, Skarrow_MaterialDelivered_t* callback,
                                                        const QorvMethod* method)
{
    // Delivers a material that is already registered within this call, or else queues the callback
    // until Register brings the number. A registered material is handed out once: its entry is
    // removed on delivery, and a second request for the same number waits for another Register.
    QORV_METHOD_PROLOGUE(Skarrow_MaterialLibrary_RequestMaterial);
    if (callback == nullptr)
        return;
    auto* statics = Skarrow_MaterialLibrary_Statics(QORV_CLASS("Skarrow.MaterialLibrary"));
    EnsureLibraryLists(statics, QORV_CLASS("System.Collections.Generic.List<System.Int32>"),
                       QORV_CLASS("System.Collections.Generic.List<VexelEngine.Material>"),
                       QORV_CLASS("System.Collections.Generic.List<Skarrow.MaterialDelivered>"));
    // The search runs from the front, so of two materials registered under one number the older is
    // delivered first.
    for (int32_t i = 0; i < NumberListOps::Count(statics->registeredNumbers); ++i)
        if (NumberListOps::Get(statics->registeredNumbers, i) == number)
        {
            VexelEngine_Material_t* material = MaterialListOps::Get(statics->registeredMaterials, i);
            // Both entries go before the callback runs. The callback may request or register
            // again, which would change the lists and could hand out the same material twice if it
            // were still listed.
            RemoveLibraryEntry<int32_t>(statics->registeredNumbers, i);
            RemoveLibraryEntry<VexelEngine_Material_t*>(statics->registeredMaterials, i);
            Skarrow_MaterialDelivered_Invoke(callback, material, nullptr);
            return;
        }
    // Reached when no registered entry matched. Together with the mirror check in Register this
    // keeps a number from standing in the registered and the waiting lists at once.
    NumberListOps::Add(statics->waitingNumbers, number);
    CallbackListOps::Add(statics->waitingCallbacks, callback);
}

extern "C" void Skarrow_MaterialLibrary_Register(int32_t number, VexelEngine_Material_t* material,
                                                 const QorvMethod* method)
{
    // The counterpart of RequestMaterial: serves the oldest waiting request for the number, or
    // stores the material when nobody waits. One call satisfies one request, so two waiting
    // requests for number 7 need two Register calls.
    QORV_METHOD_PROLOGUE(Skarrow_MaterialLibrary_Register);
    auto* statics = Skarrow_MaterialLibrary_Statics(QORV_CLASS("Skarrow.MaterialLibrary"));
    EnsureLibraryLists(statics, QORV_CLASS("System.Collections.Generic.List<System.Int32>"),
                       QORV_CLASS("System.Collections.Generic.List<VexelEngine.Material>"),
                       QORV_CLASS("System.Collections.Generic.List<Skarrow.MaterialDelivered>"));
    for (int32_t i = 0; i < NumberListOps::Count(statics->waitingNumbers); ++i)
        if (NumberListOps::Get(statics->waitingNumbers, i) == number)
        {
            Skarrow_MaterialDelivered_t* callback = CallbackListOps::Get(statics->waitingCallbacks, i);
            // Removed before the call for the same reason as in RequestMaterial: the callback may
            // come back into the library.
            RemoveLibraryEntry<int32_t>(statics->waitingNumbers, i);
            RemoveLibraryEntry<Skarrow_MaterialDelivered_t*>(statics->waitingCallbacks, i);
            Skarrow_MaterialDelivered_Invoke(callback, material, nullptr);
            return;
        }
    // Number and material are appended together so that their indexes stay equal.
    NumberListOps::Add(statics->registeredNumbers, number);
    MaterialListOps::Add(statics->registeredMaterials, material);
}

extern "C" int32_t Skarrow_MaterialLibrary_get_WaitingCount(const QorvMethod* method)
{
    // Counts requests, not distinct numbers: two requests waiting for number 7 count as 2. Reading
    // it does not create the lists, so before the first request or registration the answer is 0.
    QORV_METHOD_PROLOGUE(Skarrow_MaterialLibrary_get_WaitingCount);
    auto* statics = Skarrow_MaterialLibrary_Statics(QORV_CLASS("Skarrow.MaterialLibrary"));
    return statics->waitingNumbers != nullptr ? NumberListOps::Count(statics->waitingNumbers) : 0;
}

// --- MaterialById ------------------------------------------------------------------------------------

extern "C" void Skarrow_MaterialById_Start(Skarrow_MaterialById_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MaterialById_Start);
    NullCheck(self);
    // The delegate binds this object as its target, so a waiting entry in the library still refers
    // to it even after the engine has destroyed it. ApplyMaterial must therefore be ready for a
    // late call.
    auto* callback = qorv::codegen::New<Skarrow_MaterialDelivered_t>(QORV_CLASS("Skarrow.MaterialDelivered"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.MaterialById::ApplyMaterial"));
    // ApplyMaterial may already run inside this call, when the material was registered earlier.
    Skarrow_MaterialLibrary_RequestMaterial(self->number, callback, nullptr);
}

extern "C" void Skarrow_MaterialById_ApplyMaterial(Skarrow_MaterialById_t* self, VexelEngine_Material_t* material,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_MaterialById_ApplyMaterial);
    // The object may have been destroyed while its request waited. The library has already dropped
    // its entry and OnDestroy has already run, so the material would have no owner left and is
    // destroyed here.
    if (!Alive(self))
    {
        DestroyOwnedMaterial(material);
        return;
    }
    // Stored even if no renderer takes it, because OnDestroy releases the material through this
    // field.
    self->material = material;
    QorvArray* renderers = VexelEngine_Component_GetComponentsInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")),
        nullptr);
    for (int32_t i = 0; renderers != nullptr && i < qorv::codegen::ArrayLength(renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(renderers, i);
        // A renderer destroyed since the array was made is skipped; the remaining ones still get
        // the material.
        if (Alive(renderer))
            VexelEngine_Renderer_set_material_Wrapper(renderer, material, nullptr);
    }
}

extern "C" void Skarrow_MaterialById_OnDestroy(Skarrow_MaterialById_t* self, const QorvMethod*)
{
    // Still null if no material was delivered before the object went, in which case there is
    // nothing to destroy.
    DestroyOwnedMaterial(NullCheck(self)->material);
    self->material = nullptr;
}
