// Skarrow.KeyedAssetList, Skarrow.AssetRegistry with its five closed instances and
// Skarrow.KeyedAssetLists (KeyedAssetLists.decl), and the closed Singleton<KeyedAssetLists> the
// manager derives from, whose bodies take the steps of Singleton.h.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AssetRegistry.h"
#include "Skarrow/AssetRegistrySettings.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedAssetList.h"
#include "Skarrow/KeyedAssetLists.h"
#include "VexelEngine/AudioClip.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/String.h"
#include "Skarrow/KeyedAssetLists.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace SkarrowKeyedAssetLists
{
// Reads the static field block of a closed generic class as S. The cast is unchecked, so S must be
// the static field struct of that same class.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}
using Filed = System_Collections_Generic_Dictionary_2_Int32_VexelEngine_GameObjectArray_t;
using FiledOps = qorv::corlib::DictionaryOps<Filed, int32_t, QorvArray*>;
// KeyedAssetLists.RegistryCapacity.
constexpr int32_t kRegistryCapacity = 16;
using Items = System_Collections_Generic_List_1_VexelEngine_Object_t;
using ItemsOps = qorv::corlib::ListOps<Items, VexelEngine_Object_t*>;

// One C++ type serves all closed registries. The class given to New is what makes the object an
// AssetRegistry of GameObject or of Mesh, for example, while layout and constructor are shared;
// Awake then casts the result to the matching closed type.
Skarrow_AssetRegistry_t* Registry(Skarrow_AssetRegistrySettings_t* settings, QorvClass* closedClass)
{
    auto* made = qorv::codegen::New<Skarrow_AssetRegistry_t>(closedClass);
    Skarrow_AssetRegistry_ctor(made, settings, nullptr);
    return made;
}

// Every registry gets settings of its own that differ only in the name; the starting capacity is
// 16 for each.
Skarrow_AssetRegistrySettings_t* Settings(const char* name, QorvClass* settingsClass)
{
    auto* made = qorv::codegen::New<Skarrow_AssetRegistrySettings_t>(settingsClass);
    Skarrow_AssetRegistrySettings_ctor(made, qorv::codegen::NewString(name), kRegistryCapacity,
                                       nullptr);
    return made;
}
} // namespace SkarrowKeyedAssetLists

// --- Singleton<KeyedAssetLists> -------------------------------------------------------------------------

extern "C" Skarrow_KeyedAssetLists_t*
Skarrow_Singleton_1_get_Instance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_KeyedAssetLists);
    // The static fields of the closed class are the state that all these singleton methods share,
    // so each of them must name the same closed class. Passing the slot of OnInitialize, not a
    // function, lets the call reach an override.
    return GetInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                       QORV_CLASS("Skarrow.KeyedAssetLists"),
                       Skarrow_Singleton_1_Skarrow_KeyedAssetLists_OnInitialize_Slot);
}

// Hands over neither the class nor the slot that get_Instance passes for making and initialising
// an instance; it only asks about the stored state.
extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_KeyedAssetLists);
    return HasInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")));
}

// The same call as get_Instance with the result dropped, for callers that only need the instance
// to exist.
extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_KeyedAssetLists);
    GetInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                QORV_CLASS("Skarrow.KeyedAssetLists"),
                Skarrow_Singleton_1_Skarrow_KeyedAssetLists_OnInitialize_Slot);
}

// Takes the class but not the OnInitialize slot, since initialising is the separate step of
// InitializeInstance.
extern "C" Skarrow_KeyedAssetLists_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_KeyedAssetLists);
    return CreateInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                          QORV_CLASS("Skarrow.KeyedAssetLists"));
}

// The counterpart of CreateInstance: it takes the slot but no class, so it works on what the
// static fields already hold.
extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_KeyedAssetLists);
    InitializeInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                       Skarrow_Singleton_1_Skarrow_KeyedAssetLists_OnInitialize_Slot);
}

// Needs no object from the caller, because the static fields say which instance is meant.
extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_KeyedAssetLists);
    DestroyInstance(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")));
}

// The handlers come from the same static fields that add_Initialized and remove_Initialized
// change.
extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_KeyedAssetLists(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_KeyedAssetLists);
    RaiseInitialized(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")));
}

// The subscription belongs to the closed class and not to an object, so a handler can be added
// before any instance exists.
extern "C" void Skarrow_Singleton_1_add_Initialized_Skarrow_KeyedAssetLists(
    System_Action_1_Skarrow_KeyedAssetLists_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_KeyedAssetLists);
    AddInitialized(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                   handler);
}

extern "C" void Skarrow_Singleton_1_remove_Initialized_Skarrow_KeyedAssetLists(
    System_Action_1_Skarrow_KeyedAssetLists_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_KeyedAssetLists);
    RemoveInitialized(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
                      handler);
}

// KeyedAssetLists_Awake calls this before it builds its registries and files its lists, so code
// that runs from within this call must not count on them.
extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_KeyedAssetLists(Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t* self,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_KeyedAssetLists);
    Awake(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
          self);
}

// Unlike DestroyInstance, this is told which object is going away, and that need not be the stored
// instance.
extern "C" void Skarrow_Singleton_1_OnDestroy_Skarrow_KeyedAssetLists(
    Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_KeyedAssetLists);
    OnDestroy(SkarrowKeyedAssetLists::Statics<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.KeyedAssetLists>")),
              self);
}

// The empty default behind the OnInitialize slot, so a class without an override adds no work to
// initialisation.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_KeyedAssetLists(Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t*,
                                                            const QorvMethod*)
{
}


// --- KeyedAssetList --------------------------------------------------------------------------------

extern "C" void Skarrow_KeyedAssetList_ctor(Skarrow_KeyedAssetList_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetList_ctor);
    // An empty array in place of null, so a list without assets can still be filed, returned and
    // looped over.
    NullCheck(self)->items = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 0);
}

// --- AssetRegistrySettings and AssetRegistry --------------------------------------------------------

extern "C" void Skarrow_AssetRegistrySettings_ctor(Skarrow_AssetRegistrySettings_t* self, QorvString* name,
                                                   int32_t capacity, const QorvMethod*)
{
    // Both values are stored as given; a capacity below zero is only dealt with when a registry is
    // built from the settings.
    NullCheck(self)->name = name;
    self->capacity = capacity;
}

extern "C" void Skarrow_AssetRegistry_ctor(Skarrow_AssetRegistry_t* self, Skarrow_AssetRegistrySettings_t* settings,
                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetRegistry_ctor);
    NullCheck(self)->settings = settings;
    // Null settings and capacities of zero or less both give 0: 16 stays 16, while -4 becomes 0.
    // This is only the starting size of the list, which grows as needed, so a registry can hold
    // more than 16 assets.
    const int32_t capacity = settings != nullptr && settings->capacity > 0 ? settings->capacity : 0;
    self->items = SkarrowKeyedAssetLists::ItemsOps::New(
        QORV_CLASS("System.Collections.Generic.List<VexelEngine.Object>"), capacity);
}

extern "C" Skarrow_AssetRegistrySettings_t* Skarrow_AssetRegistry_get_Settings(Skarrow_AssetRegistry_t* self,
                                                                               const QorvMethod*)
{
    // Returns the settings object given to the constructor, which may be null.
    return NullCheck(self)->settings;
}

// Counts every entry that was added, including assets destroyed since then, so the count can be
// higher than the number of assets FindObject is able to return.
extern "C" int32_t Skarrow_AssetRegistry_get_Count(Skarrow_AssetRegistry_t* self, const QorvMethod*)
{
    return SkarrowKeyedAssetLists::ItemsOps::Count(NullCheck(self)->items);
}

// A plain pointer test, so only a true null is ignored. Duplicates are not looked for: the same
// asset added twice is counted twice.
extern "C" void Skarrow_AssetRegistry_Add(Skarrow_AssetRegistry_t* self, VexelEngine_Object_t* item, const QorvMethod*)
{
    NullCheck(self);
    if (item != nullptr)
        SkarrowKeyedAssetLists::ItemsOps::Add(self->items, item);
}

// Searches in the order of adding and returns the first match, so of two assets with the same name
// the later one cannot be reached by it. The cost grows with the number of entries. The result is
// null when no live asset has the name.
extern "C" VexelEngine_Object_t* Skarrow_AssetRegistry_FindObject(Skarrow_AssetRegistry_t* self, QorvString* name,
                                                                  const QorvMethod*)
{
    NullCheck(self);
    const int32_t count = SkarrowKeyedAssetLists::ItemsOps::Count(self->items);
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Object_t* item = SkarrowKeyedAssetLists::ItemsOps::Get(self->items, i);
        // The liveness test has to come first, because a destroyed object cannot be asked for its
        // name.
        if (!IsNullByEngineComparison(item) &&
            System_String_op_Equality(VexelEngine_Object_get_name_Wrapper(item, nullptr), name, nullptr))
            return item;
    }
    return nullptr;
}

// The bodies of one closed AssetRegistry<E> (S: the instance's name suffix).
#define SKARROW_ASSET_REGISTRY_BODIES(S, E)                                                                  \
    extern "C" void Skarrow_AssetRegistry_1_ctor_##S(Skarrow_AssetRegistry_1_##S##_t* self,                  \
                                                     Skarrow_AssetRegistrySettings_t* settings,              \
                                                     const QorvMethod*)                                      \
    {                                                                                                        \
        Skarrow_AssetRegistry_ctor(reinterpret_cast<Skarrow_AssetRegistry_t*>(self), settings, nullptr);     \
    }                                                                                                        \
    extern "C" E* Skarrow_AssetRegistry_1_Find_##S(Skarrow_AssetRegistry_1_##S##_t* self, QorvString* name,  \
                                                   const QorvMethod*)                                        \
    {                                                                                                        \
        return reinterpret_cast<E*>(                                                                         \
            Skarrow_AssetRegistry_FindObject(reinterpret_cast<Skarrow_AssetRegistry_t*>(self), name, nullptr)); \
    }

// Each line makes the constructor and the Find of one closed registry, both forwarding to the
// shared bodies above. Find casts its result without a check, while Add accepts any engine object,
// so whoever fills a registry must add only assets of its element type.
SKARROW_ASSET_REGISTRY_BODIES(VexelEngine_GameObject, VexelEngine_GameObject_t)
SKARROW_ASSET_REGISTRY_BODIES(VexelEngine_Material, VexelEngine_Material_t)
SKARROW_ASSET_REGISTRY_BODIES(VexelEngine_Texture2D, VexelEngine_Texture2D_t)
SKARROW_ASSET_REGISTRY_BODIES(VexelEngine_Mesh, VexelEngine_Mesh_t)
SKARROW_ASSET_REGISTRY_BODIES(VexelEngine_AudioClip, VexelEngine_AudioClip_t)

// --- KeyedAssetLists -------------------------------------------------------------------------------

extern "C" void Skarrow_KeyedAssetLists_ctor(Skarrow_KeyedAssetLists_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetLists_ctor);
    // Starts as an empty array, so Awake and Get can loop over it even when no lists were
    // assigned.
    NullCheck(self)->lists = qorv::codegen::NewArray(QORV_CLASS("Skarrow.KeyedAssetList"), 0);
    self->filed = SkarrowKeyedAssetLists::FiledOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,VexelEngine.GameObject[]>"), 0, nullptr);
    // The fields are filled before the base constructor runs, which is the order C# gives to field
    // initialisers.
    CallMethod<void>(QORV_METHOD("Skarrow.Singleton<Skarrow.KeyedAssetLists>::.ctor"), self);
}

// Runs the singleton's Awake, builds the five registries and then files each configured list under
// its key. The registries and the filed lists are independent: Awake adds nothing to the
// registries, and the lists are reached only through Get.
extern "C" void Skarrow_KeyedAssetLists_Awake(Skarrow_KeyedAssetLists_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetLists_Awake);
    Skarrow_Singleton_1_Awake_Skarrow_KeyedAssetLists(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_KeyedAssetLists_t*>(NullCheck(self)), nullptr);
    QorvClass* settingsClass = QORV_CLASS("Skarrow.AssetRegistrySettings");
    // Each registry is made with a class that must match the type of the field it is stored in,
    // since the cast would hide a mix-up between, say, the mesh and the material registry.
    self->prefabs = reinterpret_cast<Skarrow_AssetRegistry_1_VexelEngine_GameObject_t*>(SkarrowKeyedAssetLists::Registry(
        SkarrowKeyedAssetLists::Settings("Prefabs", settingsClass), QORV_CLASS("Skarrow.AssetRegistry<VexelEngine.GameObject>")));
    self->materials = reinterpret_cast<Skarrow_AssetRegistry_1_VexelEngine_Material_t*>(SkarrowKeyedAssetLists::Registry(
        SkarrowKeyedAssetLists::Settings("Materials", settingsClass), QORV_CLASS("Skarrow.AssetRegistry<VexelEngine.Material>")));
    self->textures = reinterpret_cast<Skarrow_AssetRegistry_1_VexelEngine_Texture2D_t*>(SkarrowKeyedAssetLists::Registry(
        SkarrowKeyedAssetLists::Settings("Textures", settingsClass), QORV_CLASS("Skarrow.AssetRegistry<VexelEngine.Texture2D>")));
    self->meshes = reinterpret_cast<Skarrow_AssetRegistry_1_VexelEngine_Mesh_t*>(SkarrowKeyedAssetLists::Registry(
        SkarrowKeyedAssetLists::Settings("Meshes", settingsClass), QORV_CLASS("Skarrow.AssetRegistry<VexelEngine.Mesh>")));
    self->sounds = reinterpret_cast<Skarrow_AssetRegistry_1_VexelEngine_AudioClip_t*>(SkarrowKeyedAssetLists::Registry(
        SkarrowKeyedAssetLists::Settings("Sounds", settingsClass), QORV_CLASS("Skarrow.AssetRegistry<VexelEngine.AudioClip>")));
    // The constructor makes this dictionary as well; the test keeps that one and replaces only a
    // missing one.
    if (self->filed == nullptr)
        self->filed = SkarrowKeyedAssetLists::FiledOps::New(
            QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,VexelEngine.GameObject[]>"), 0, nullptr);
    QorvArray* lists = self->lists;
    // A missing array means no rounds, and empty entries are skipped. Keys have to differ between
    // entries, because Dictionary.Add raises an exception for a key it already holds. The arrays
    // are filed by reference, so a later change to an element of entry->items shows through Get
    // too.
    for (int32_t i = 0; lists != nullptr && i < ArrayLength(lists); ++i)
    {
        Skarrow_KeyedAssetList_t* entry = ArrayElement<Skarrow_KeyedAssetList_t*>(lists, i);
        if (entry != nullptr)
            SkarrowKeyedAssetLists::FiledOps::Add(self->filed, entry->key, entry->items);
    }
}

// Looks in the dictionary first, then in the configured lists, and finally reports the key and
// returns an empty array. A caller can therefore loop over the result for an unknown key without a
// null test.
extern "C" QorvArray* Skarrow_KeyedAssetLists_Get(Skarrow_KeyedAssetLists_t* self, uint8_t key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_KeyedAssetLists_Get);
    NullCheck(self);
    QorvArray* items = nullptr;
    // The byte key is widened to the dictionary's 32-bit key, so lookups cover 0 to 255. An entry
    // filed under 300, for example, cannot be asked for here.
    if (self->filed != nullptr && SkarrowKeyedAssetLists::FiledOps::TryGetValue(self->filed, key, &items))
        return items;
    QorvArray* lists = self->lists;
    // Reached when the key has not been filed, for instance because Awake has not run yet or the
    // lists were changed after it. The first entry with the key wins, and it is not added to the
    // dictionary, so the next call searches again.
    for (int32_t i = 0; lists != nullptr && i < ArrayLength(lists); ++i)
    {
        Skarrow_KeyedAssetList_t* entry = ArrayElement<Skarrow_KeyedAssetList_t*>(lists, i);
        if (entry != nullptr && entry->key == key)
            return entry->items;
    }
    // to_string takes the byte as a number, so key 65 is logged as 65 and not as the letter A.
    GAME_LOG_ERROR(qorv::codegen::NewString(("KeyedAssetLists: no asset list has the key " + std::to_string(key)).c_str()),
                   self);
    // A new array for each failed lookup, so callers do not share one.
    return qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 0);
}

// Makes one getter and setter pair. The getter returns the field as it stands, which is null
// before Awake unless a setter was used. The setter swaps in the new registry without a check and
// carries over nothing from the old one, and a later Awake would replace it again.
#define SKARROW_KEYED_REGISTRY_PROPERTY(Name, field, S)                                                      \
    extern "C" Skarrow_AssetRegistry_1_##S##_t* Skarrow_KeyedAssetLists_get_##Name(                          \
        Skarrow_KeyedAssetLists_t* self, const QorvMethod*)                                                  \
    {                                                                                                        \
        return NullCheck(self)->field;                                                                       \
    }                                                                                                        \
    extern "C" void Skarrow_KeyedAssetLists_set_##Name(Skarrow_KeyedAssetLists_t* self,                      \
                                                       Skarrow_AssetRegistry_1_##S##_t* value, const QorvMethod*) \
    {                                                                                                        \
        NullCheck(self)->field = value;                                                                      \
    }

// The closed type named last must be that of the field: the pointer types are unrelated, so a
// mismatch here does not compile.
SKARROW_KEYED_REGISTRY_PROPERTY(Prefabs, prefabs, VexelEngine_GameObject)
SKARROW_KEYED_REGISTRY_PROPERTY(Materials, materials, VexelEngine_Material)
SKARROW_KEYED_REGISTRY_PROPERTY(Textures, textures, VexelEngine_Texture2D)
SKARROW_KEYED_REGISTRY_PROPERTY(Meshes, meshes, VexelEngine_Mesh)
SKARROW_KEYED_REGISTRY_PROPERTY(Sounds, sounds, VexelEngine_AudioClip)
