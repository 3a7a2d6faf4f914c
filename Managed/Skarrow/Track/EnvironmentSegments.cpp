// Skarrow.EnvironmentSegmentBuilder, LogicAssetSet, LogicAssetsManager and AssetPartList
// (EnvironmentSegments.decl), and the closed Singleton<EnvironmentSegmentBuilder> and
// Singleton<LogicAssetsManager> they derive from, whose bodies take the steps of Singleton.h.
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Managed/Skarrow/Framework/Singleton.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AssetPartList.h"
#include "Skarrow/ComponentExtensions.h"
#include "Skarrow/EnvironmentSegmentBuilder.h"
#include "Skarrow/EnvironmentSegmentKey.h"
#include "Skarrow/EnvironmentSegmentParts.h"
#include "Skarrow/EnvironmentType.h"
#include "Skarrow/ObjectSelector.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/EnvironmentSlot.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HierarchyOrganizer.h"
#include "Skarrow/LogicAssetSet.h"
#include "Skarrow/LogicAssetsManager.h"
#include "Skarrow/MeshCombiner.h"
#include "Skarrow/ModelInfo.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/ObjectUtility.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/EnvironmentSegments.usages.h"

using namespace SkarrowSingleton;
using qorv::codegen::NullCheck;

namespace
{
// The cast is unchecked, so S must be the static fields struct of exactly the class passed in.
// Each closed singleton has its own class and with it its own static state.
template <class S> S* Statics(QorvClass* closed)
{
    return static_cast<S*>(qorv::codegen::StaticFields(closed));
}

using TrackObjectList = System_Collections_Generic_List_1_Skarrow_TrackObject_t;
using SelectorList = System_Collections_Generic_List_1_Skarrow_ObjectSelector_t;

// Must stay equal to the number of keys that EnvironmentSegmentKey.Get accepts, because the loops
// below pass it every number under this count.
constexpr int32_t kKeyCount = 22;
// Marks a key without side parts. It lies below every real part index, so a test for a negative
// index is enough to recognise it.
constexpr int32_t kNone = -1;
// Per key K0..K21: the part index of the left (set 0), middle (set 1) and right (set 2) part, and the
// pool's preload count.
constexpr int32_t kLeft[kKeyCount] = {0,  0,  1, 2, 3, 4, 5,  6,  7,     8,     9,
                                      10, 11, 6, 7, 8, 9, 10, 11, kNone, kNone, kNone};
// The middle may come from a different group of parts than the sides. K1 pairs side part 0 with
// middle part 6, K7 has it the other way round, and K13 uses part 6 in all three places. K19 to
// K21 have a middle only.
constexpr int32_t kMiddle[kKeyCount] = {0, 6, 7, 8, 9, 10, 11, 0,  1,  2,  3,
                                        4, 5, 6, 7, 8, 9,  10, 11, 12, 13, 14};
// Equal to kLeft entry by entry: both sides show the same part, each from its own clone set.
constexpr int32_t kRight[kKeyCount] = {0,  0,  1, 2, 3, 4, 5,  6,  7,     8,     9,
                                       10, 11, 6, 7, 8, 9, 10, 11, kNone, kNone, kNone};
// These counts are read by key number and go to the pool of the finished segment: K13 asks for 18
// instances, K0 for 2.
constexpr int32_t kPreload[kKeyCount] = {2, 2, 2, 2, 2, 2, 2, 4, 2, 8, 2, 4, 4, 18, 4, 15, 2, 2, 2, 2, 2, 2};
// Part indices run from 0 to 14, and 14 is the highest one in the tables above. A larger index
// there would read past the clone arrays.
constexpr int32_t kParts = 15;
// One clone set for each place in a segment: left, middle and right.
constexpr int32_t kSets = 3;
// Applied to the left as -20 and to the right as +20 on x, so the side parts' origins are 40 apart
// with the middle at 0.
constexpr float kSideOffset = 20.0f;
// The distance below the builder at which finished segments are kept as templates.
constexpr float kParkedDepth = 500.0f;

// Shared range check for the public lookups. A key outside 0 to 21 gives the same -1 as a key
// without that part, so the result alone does not tell the two apart.
int32_t TableAt(const int32_t (&table)[kKeyCount], int32_t key)
{
    return key >= 0 && key < kKeyCount ? table[key] : kNone;
}

System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// Taking void* spares callers a cast for each component type, but the static_cast trusts them: the
// pointer must really be a component.
VexelEngine_Transform_t* TransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                       nullptr);
}

// Used where something is to be destroyed, so that the whole object goes and not just one
// component.
VexelEngine_GameObject_t* GameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                        nullptr);
}

// The position is local to the new parent. A child that is null or already destroyed is skipped
// without a message; the parent is not checked.
void PlaceUnder(VexelEngine_Transform_t* child, VexelEngine_Transform_t* parent, Vector3f local)
{
    if (!SkarrowRoute::Alive(child))
        return;
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(child, parent, false, nullptr);
    VexelEngine_Transform_set_localPosition(child, local, nullptr);
}
} // namespace

// --- Singleton<EnvironmentSegmentBuilder>
// -------------------------------------------------------------------------

extern "C" Skarrow_EnvironmentSegmentBuilder_t*
Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder);
    // The static fields belong to the closed Singleton class, while the second class is the
    // concrete component. The slot constant identifies the virtual OnInitialize, so that the
    // shared steps can reach an override.
    return GetInstance(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
                       QORV_CLASS("Skarrow.EnvironmentSegmentBuilder"),
                       Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_EnvironmentSegmentBuilder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_EnvironmentSegmentBuilder);
    // Passes only the static fields, without the component class and the slot that get_Instance
    // supplies.
    return HasInstance(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_EnvironmentSegmentBuilder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_EnvironmentSegmentBuilder);
    // Makes the same call as get_Instance and drops the result, for callers who only want the
    // instance to exist.
    GetInstance(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
                QORV_CLASS("Skarrow.EnvironmentSegmentBuilder"),
                Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_OnInitialize_Slot);
}

extern "C" Skarrow_EnvironmentSegmentBuilder_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_EnvironmentSegmentBuilder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_EnvironmentSegmentBuilder);
    // Gets the component class but no OnInitialize slot; the initialization step is the separate
    // InitializeInstance.
    return CreateInstance(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
                          QORV_CLASS("Skarrow.EnvironmentSegmentBuilder"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_EnvironmentSegmentBuilder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_EnvironmentSegmentBuilder);
    // The counterpart of CreateInstance: it gets the slot for OnInitialize but no class to create
    // from.
    InitializeInstance(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
                       Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_EnvironmentSegmentBuilder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_EnvironmentSegmentBuilder);
    // Works from the static fields alone, whereas OnDestroy below is also told which object is
    // going away.
    DestroyInstance(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_EnvironmentSegmentBuilder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_EnvironmentSegmentBuilder);
    // Shares the static fields with add_Initialized and remove_Initialized, so it concerns
    // handlers for this singleton and not those of the LogicAssetsManager.
    RaiseInitialized(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")));
}

extern "C" void Skarrow_Singleton_1_add_Initialized_Skarrow_EnvironmentSegmentBuilder(
    System_Action_1_Skarrow_EnvironmentSegmentBuilder_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_EnvironmentSegmentBuilder);
    // The handler goes to this closed type's static fields, not to a particular builder object.
    AddInitialized(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
                   handler);
}

extern "C" void Skarrow_Singleton_1_remove_Initialized_Skarrow_EnvironmentSegmentBuilder(
    System_Action_1_Skarrow_EnvironmentSegmentBuilder_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_EnvironmentSegmentBuilder);
    RemoveInitialized(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
                      handler);
}

extern "C" void Skarrow_Singleton_1_Awake_Skarrow_EnvironmentSegmentBuilder(
    Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_EnvironmentSegmentBuilder);
    // The component's own Awake calls this first and then checks whether its object is still
    // alive.
    Awake(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
          self);
}

extern "C" void Skarrow_Singleton_1_OnDestroy_Skarrow_EnvironmentSegmentBuilder(
    Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_EnvironmentSegmentBuilder);
    OnDestroy(Statics<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.EnvironmentSegmentBuilder>")),
              self);
}

// Deliberately does nothing: this is the default for the virtual hook. The builder does its setup
// in Awake instead.
extern "C" void Skarrow_Singleton_1_OnInitialize_Skarrow_EnvironmentSegmentBuilder(
    Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_t*, const QorvMethod*)
{
}

// --- Singleton<LogicAssetsManager> -------------------------------------------------------------------------

extern "C" Skarrow_LogicAssetsManager_t*
Skarrow_Singleton_1_get_Instance_Skarrow_LogicAssetsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_Instance_Skarrow_LogicAssetsManager);
    // Same arrangement as for the segment builder, but with this closed class's own static fields.
    // The class names in a call have to change together, because the casts on the static fields
    // are unchecked.
    return GetInstance(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
                       QORV_CLASS("Skarrow.LogicAssetsManager"),
                       Skarrow_Singleton_1_Skarrow_LogicAssetsManager_OnInitialize_Slot);
}

extern "C" bool Skarrow_Singleton_1_get_HasInstance_Skarrow_LogicAssetsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_get_HasInstance_Skarrow_LogicAssetsManager);
    return HasInstance(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")));
}

extern "C" void Skarrow_Singleton_1_EnsureInstance_Skarrow_LogicAssetsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_EnsureInstance_Skarrow_LogicAssetsManager);
    // As above, the returned instance is ignored and only its existence matters.
    GetInstance(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
                    QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
                QORV_CLASS("Skarrow.LogicAssetsManager"),
                Skarrow_Singleton_1_Skarrow_LogicAssetsManager_OnInitialize_Slot);
}

extern "C" Skarrow_LogicAssetsManager_t*
Skarrow_Singleton_1_CreateInstance_Skarrow_LogicAssetsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_CreateInstance_Skarrow_LogicAssetsManager);
    // Creation alone; OnInitialize is reached through InitializeInstance, which receives its slot.
    return CreateInstance(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
                              QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
                          QORV_CLASS("Skarrow.LogicAssetsManager"));
}

extern "C" void Skarrow_Singleton_1_InitializeInstance_Skarrow_LogicAssetsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_InitializeInstance_Skarrow_LogicAssetsManager);
    InitializeInstance(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
                           QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
                       Skarrow_Singleton_1_Skarrow_LogicAssetsManager_OnInitialize_Slot);
}

extern "C" void Skarrow_Singleton_1_DestroyInstance_Skarrow_LogicAssetsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_DestroyInstance_Skarrow_LogicAssetsManager);
    DestroyInstance(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")));
}

extern "C" void Skarrow_Singleton_1_RaiseInitialized_Skarrow_LogicAssetsManager(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_RaiseInitialized_Skarrow_LogicAssetsManager);
    RaiseInitialized(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
        QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")));
}

extern "C" void Skarrow_Singleton_1_add_Initialized_Skarrow_LogicAssetsManager(
    System_Action_1_Skarrow_LogicAssetsManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_add_Initialized_Skarrow_LogicAssetsManager);
    // Handlers added here are kept apart from those of the segment builder, since the static
    // fields differ.
    AddInitialized(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
                       QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
                   handler);
}

extern "C" void Skarrow_Singleton_1_remove_Initialized_Skarrow_LogicAssetsManager(
    System_Action_1_Skarrow_LogicAssetsManager_t* handler, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_remove_Initialized_Skarrow_LogicAssetsManager);
    RemoveInitialized(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
                          QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
                      handler);
}

extern "C" void
Skarrow_Singleton_1_Awake_Skarrow_LogicAssetsManager(Skarrow_Singleton_1_Skarrow_LogicAssetsManager_t* self,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_Awake_Skarrow_LogicAssetsManager);
    // Called as the first step of the manager's own Awake.
    Awake(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
              QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
          self);
}

extern "C" void Skarrow_Singleton_1_OnDestroy_Skarrow_LogicAssetsManager(
    Skarrow_Singleton_1_Skarrow_LogicAssetsManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Singleton_1_OnDestroy_Skarrow_LogicAssetsManager);
    OnDestroy(Statics<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_StaticFields>(
                  QORV_CLASS("Skarrow.Singleton<Skarrow.LogicAssetsManager>")),
              self);
}

// Empty default for the hook, as in the builder's singleton.
extern "C" void
Skarrow_Singleton_1_OnInitialize_Skarrow_LogicAssetsManager(Skarrow_Singleton_1_Skarrow_LogicAssetsManager_t*,
                                                            const QorvMethod*)
{
}

// --- EnvironmentSegmentBuilder -------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentSegmentBuilder_ctor(Skarrow_EnvironmentSegmentBuilder_t* self,
                                                       const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentSegmentBuilder_ctor);
    // The array has one place per key and starts out empty. Having it from construction on means
    // TryGetSegment and SegmentCount can run before Awake and simply find nothing built.
    NullCheck(self)->segments = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Transform"), kKeyCount);
}

// The order matters: the singleton step first, then the place in the hierarchy, then the building,
// which hangs its results under this object.
extern "C" void Skarrow_EnvironmentSegmentBuilder_Awake(Skarrow_EnvironmentSegmentBuilder_t* self,
                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentSegmentBuilder_Awake);
    Skarrow_Singleton_1_Awake_Skarrow_EnvironmentSegmentBuilder(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_EnvironmentSegmentBuilder_t*>(NullCheck(self)), nullptr);
    // The singleton step may have destroyed this object. Without the test a dead builder would go
    // on to clone parts and fill pools.
    if (!SkarrowRoute::Alive(self))
        return;
    Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(TransformOf(self), 3, false,
                                                                             nullptr);
    Skarrow_EnvironmentSegmentBuilder_BuildAll(self, nullptr);
}

// Gives -1 for K19 to K21, which have no sides, as well as for numbers outside the table.
extern "C" int32_t Skarrow_EnvironmentSegmentBuilder_LeftPart(int32_t key, const QorvMethod*)
{
    return TableAt(kLeft, key);
}

// Each of the 22 keys has a middle part, so here -1 means that the key is out of range.
extern "C" int32_t Skarrow_EnvironmentSegmentBuilder_MiddlePart(int32_t key, const QorvMethod*)
{
    return TableAt(kMiddle, key);
}

extern "C" int32_t Skarrow_EnvironmentSegmentBuilder_RightPart(int32_t key, const QorvMethod*)
{
    return TableAt(kRight, key);
}

// Reads the same table that BuildSegment uses for the pool: 18 for key 13, and -1 for a key
// outside the table.
extern "C" int32_t Skarrow_EnvironmentSegmentBuilder_PreloadCountOf(int32_t key, const QorvMethod*)
{
    return TableAt(kPreload, key);
}

// Three separate clones of the theme's parts (sides and middle of one key may be the same part),
// combined key by key and destroyed afterwards.
extern "C" void Skarrow_EnvironmentSegmentBuilder_BuildAll(Skarrow_EnvironmentSegmentBuilder_t* self,
                                                           const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentSegmentBuilder_BuildAll);
    NullCheck(self);
    QorvArray* sets[kSets];
    QorvClass* transformClass = QORV_CLASS("VexelEngine.Transform");
    // Each pass clones all available parts once. A part index can therefore be used on the left,
    // in the middle and on the right of the same segment, as K0 does with part 0.
    for (int32_t s = 0; s < kSets; ++s)
    {
        // Allocated before the theme is looked up, so the array exists even when no theme is found
        // and later reads get null entries.
        sets[s] = qorv::codegen::NewArray(transformClass, kParts);
        Skarrow_ThemeManager_t* manager = Skarrow_ThemeManager_get_Instance(nullptr);
        Skarrow_Theme_t* theme =
            manager != nullptr ? Skarrow_ThemeManager_GetCurrentTheme(manager, nullptr) : nullptr;
        // A missing manager, theme or parts object leads to null here and leaves the set empty.
        // BuildSegment then logs each key as not built.
        Skarrow_EnvironmentSegmentParts_t* parts =
            theme != nullptr ? Skarrow_Theme_GetSegmentParts(theme, nullptr) : nullptr;
        for (int32_t i = 0; parts != nullptr && i < kParts; ++i)
        {
            // A missing part leaves its entry null, and only the keys that use it fail. Part 14,
            // for example, is needed by K21 alone.
            VexelEngine_Transform_t* part = Skarrow_EnvironmentSegmentParts_Get(parts, i, nullptr);
            if (SkarrowRoute::Alive(part))
                qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(sets[s], i) =
                    Skarrow_ObjectUtility_CloneTransform(reinterpret_cast<VexelEngine_Component_t*>(part),
                                                         nullptr);
        }
    }
    // Turns kNone into a null transform, so K19 to K21 pass null for both sides. Other indices are
    // taken as they are and must be below kParts.
    auto part = [&sets](int32_t set, int32_t index) -> VexelEngine_Transform_t*
    { return index < 0 ? nullptr : qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(sets[set], index); };
    // The builder is checked again before each key, so the loop stops if it is destroyed along the
    // way. The clones are still removed below.
    for (int32_t key = 0; key < kKeyCount && SkarrowRoute::Alive(self); ++key)
        Skarrow_EnvironmentSegmentBuilder_BuildSegment(self, key, part(0, kLeft[key]), part(1, kMiddle[key]),
                                                       part(2, kRight[key]), nullptr);
    // Waits until all keys are done because keys share clones: left part 6 serves both K7 and K13.
    for (int32_t s = 0; s < kSets; ++s)
        for (int32_t i = 0; i < kParts; ++i)
            if (VexelEngine_Transform_t* clone = part(s, i); SkarrowRoute::Alive(clone))
                VexelEngine_Object_Destroy_VexelEngine_Object(
                    reinterpret_cast<VexelEngine_Object_t*>(GameObjectOf(clone)), nullptr);
    // Comes last because BuildSegment has by then created the templates and set the preload counts
    // on their pools.
    Skarrow_ObjectPool_Preload(nullptr, nullptr);
}

// Joins the parts under a new object, combines their meshes into one on its root and stores the
// root under the key number as a pool template. The parts are only borrowed: BuildAll owns the
// clones and reuses them for later keys.
extern "C" void
Skarrow_EnvironmentSegmentBuilder_BuildSegment(Skarrow_EnvironmentSegmentBuilder_t* self, int32_t keyNumber,
                                               VexelEngine_Transform_t* left, VexelEngine_Transform_t* middle,
                                               VexelEngine_Transform_t* right, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentSegmentBuilder_BuildSegment);
    NullCheck(self);
    // Raises for a number outside 0 to 21 before anything is created, so the later reads of
    // kPreload and segments need no check of their own.
    const Skarrow_EnvironmentSegmentKey_t key = Skarrow_EnvironmentSegmentKey_Get(keyNumber, nullptr);
    QorvString* name = Skarrow_EnvironmentSegmentKey_GetName(key, nullptr);
    const int32_t category = key.Slot.Category;
    // These categories belong to K19, K20 and K21, the same keys that have kNone in both side
    // tables. The two must stay in step, or a segment would be refused for missing sides or built
    // without them.
    const bool middleOnly = category == 3 || category == 4;
    // A middle is required for every key, the sides only outside categories 3 and 4. The check
    // stands before the new object is made, so a refused segment leaves nothing to clean up and
    // its array place is untouched.
    if ((!middleOnly && (!SkarrowRoute::Alive(left) || !SkarrowRoute::Alive(right))) ||
        !SkarrowRoute::Alive(middle))
    {
        SkarrowRoute::LogError("EnvironmentSegmentBuilder: segment " + SkarrowRoute::Utf8(name) +
                                   " is not built (left " + SkarrowRoute::NameOf(left) + ", middle " +
                                   SkarrowRoute::NameOf(middle) + ", right " + SkarrowRoute::NameOf(right) +
                                   ")",
                               self);
        return;
    }
    auto* segment = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    VexelEngine_GameObject_ctor_String(segment, name, nullptr);
    VexelEngine_Transform_t* root = VexelEngine_GameObject_get_transform_Wrapper(segment, nullptr);
    // All parts must hang under the root at their offsets before the combine step, which is given
    // only the segment object.
    if (!middleOnly)
        PlaceUnder(left, root, Vector3f(-kSideOffset, 0.0f, 0.0f));
    PlaceUnder(middle, root, Vector3f(0.0f, 0.0f, 0.0f));
    if (!middleOnly)
        PlaceUnder(right, root, Vector3f(kSideOffset, 0.0f, 0.0f));
    Skarrow_ModelInfo_t* model = Skarrow_MeshCombiner_Combine(segment, true, nullptr);
    // Without a model the mesh setup is skipped, but the root is still detached from the parts,
    // stored and parked.
    if (model != nullptr && SkarrowRoute::Alive(segment))
    {
        // The combiner shows its result on a host child; the segment carries the mesh itself.
        QorvArray* hosts = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
            segment, TypeOf(QORV_CLASS("Skarrow.CombinedMeshHost")), true, nullptr);
        // The hosts are removed at once so that they are no longer children when the root detaches
        // its children below. A host removed later would be let loose in the scene by that step.
        for (int32_t i = 0; hosts != nullptr && i < qorv::codegen::ArrayLength(hosts); ++i)
            if (void* host = qorv::codegen::ArrayElement<VexelEngine_Component_t*>(hosts, i);
                SkarrowRoute::Alive(host))
                VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
                    reinterpret_cast<VexelEngine_Object_t*>(GameObjectOf(host)), nullptr);
        // Reuses a component that is already on the root and adds one only if none is there.
        auto* filter =
            reinterpret_cast<VexelEngine_MeshFilter_t*>(Skarrow_ComponentExtensions_GetOrAddComponent(
                reinterpret_cast<VexelEngine_Component_t*>(root),
                TypeOf(QORV_CLASS("VexelEngine.MeshFilter")), nullptr));
        auto* renderer =
            reinterpret_cast<VexelEngine_Renderer_t*>(Skarrow_ComponentExtensions_GetOrAddComponent(
                reinterpret_cast<VexelEngine_Component_t*>(root),
                TypeOf(QORV_CLASS("VexelEngine.MeshRenderer")), nullptr));
        // The filter gets the model's mesh as it comes, while naming needs a live mesh and is
        // guarded separately.
        VexelEngine_Mesh_t* mesh = Skarrow_ModelInfo_get_Mesh(model, nullptr);
        if (SkarrowRoute::Alive(filter))
            VexelEngine_MeshFilter_set_sharedMesh_Wrapper(filter, mesh, nullptr);
        // The mesh carries the same name as its segment, such as "Segment K5", so the two can be
        // matched.
        if (SkarrowRoute::Alive(mesh))
            VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(mesh), name, nullptr);
        if (SkarrowRoute::Alive(renderer))
            VexelEngine_Renderer_set_sharedMaterials_Wrapper(
                renderer, Skarrow_ModelInfo_get_Materials(model, nullptr), nullptr);
    }
    // Releases the borrowed clones. The root must not keep them, because the combined mesh already
    // shows them and because the next key may need the same clones.
    VexelEngine_Transform_DetachChildren_Wrapper(root, nullptr);
    // The place in the array is the key number, which is how TryGetSegment gets from a matching
    // key to its segment.
    qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(self->segments, keyNumber) = root;
    // The position is local to the builder, so the template sits 500 below it and moves with it.
    PlaceUnder(root, TransformOf(self), Vector3f(0.0f, -kParkedDepth, 0.0f));
    // The count has to be set before the preload at the end of BuildAll. If no pool is returned,
    // the segment stays available without a count.
    if (Skarrow_PrefabPool_t* pool = Skarrow_ObjectPool_GetPool(root, nullptr))
        pool->PreloadCount = kPreload[keyNumber];
}

// Finds the key by value and returns its template, not a new copy. The result is null, with no
// message, both for a key outside the table and for a segment that was not built or has since been
// destroyed.
extern "C" VexelEngine_Transform_t*
Skarrow_EnvironmentSegmentBuilder_TryGetSegment(Skarrow_EnvironmentSegmentBuilder_t* self,
                                                Skarrow_EnvironmentSegmentKey_t key, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t k = 0; k < kKeyCount; ++k)
    {
        // The same number k indexes the key table and the segments array. The local copy is needed
        // because Same takes its first operand by pointer.
        Skarrow_EnvironmentSegmentKey_t known = Skarrow_EnvironmentSegmentKey_Get(k, nullptr);
        if (!Skarrow_EnvironmentSegmentKey_Same(&known, key, nullptr))
            continue;
        VexelEngine_Transform_t* segment =
            qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(self->segments, k);
        // Returns a plain null for a destroyed object, so callers need only compare with null.
        return SkarrowRoute::Alive(segment) ? segment : nullptr;
    }
    return nullptr;
}

// Counts the segments that are alive now, not the ones once built: 22 when all succeeded, fewer
// when parts were missing or a template was destroyed.
extern "C" int32_t
Skarrow_EnvironmentSegmentBuilder_get_SegmentCount(Skarrow_EnvironmentSegmentBuilder_t* self,
                                                   const QorvMethod*)
{
    int32_t count = 0;
    for (int32_t k = 0; k < kKeyCount; ++k)
        if (SkarrowRoute::Alive(
                qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(NullCheck(self)->segments, k)))
            ++count;
    return count;
}

// --- LogicAssetsManager --------------------------------------------------------------------------

extern "C" void Skarrow_LogicAssetsManager_ctor(Skarrow_LogicAssetsManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogicAssetsManager_ctor);
    // The manager gets its own asset set from the start, and SpawnAsset reads the prefabs from it.
    NullCheck(self)->Assets =
        qorv::codegen::New<Skarrow_LogicAssetSet_t>(QORV_CLASS("Skarrow.LogicAssetSet"));
}

extern "C" void Skarrow_LogicAssetsManager_Awake(Skarrow_LogicAssetsManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LogicAssetsManager_Awake);
    Skarrow_Singleton_1_Awake_Skarrow_LogicAssetsManager(
        reinterpret_cast<Skarrow_Singleton_1_Skarrow_LogicAssetsManager_t*>(NullCheck(self)), nullptr);
    // As in the builder, the singleton step may have destroyed this object, so it is put in the
    // hierarchy only if it is still alive.
    if (SkarrowRoute::Alive(self))
        Skarrow_HierarchyOrganizer_SetParent_VexelEngine_Transform_Int32_Boolean(TransformOf(self), 3, false,
                                                                                 nullptr);
}

// Lists the same three types as the switch in SpawnAsset. Asking here first avoids the error that
// SpawnAsset logs for other types, so both have to be extended together.
extern "C" bool Skarrow_LogicAssetsManager_SupportsType(int32_t type, const QorvMethod*)
{
    return type == Skarrow_EnvironmentType_Type2 || type == Skarrow_EnvironmentType_Type4 ||
           type == Skarrow_EnvironmentType_Type16;
}

// Picks the prefab in two steps, first the three candidates by type and then one of them by
// position, and spawns it from the pool. Type 4 at position 3 gives Type4End.
extern "C" VexelEngine_Transform_t* Skarrow_LogicAssetsManager_SpawnAsset(Skarrow_LogicAssetsManager_t* self,
                                                                          int32_t type, int32_t position,
                                                                          const QorvMethod*)
{
    // The set may be null. The candidates then stay null and the method returns null without a
    // message.
    Skarrow_LogicAssetSet_t* assets = NullCheck(self)->Assets;
    VexelEngine_Transform_t* start = nullptr;
    VexelEngine_Transform_t* middle = nullptr;
    VexelEngine_Transform_t* end = nullptr;
    switch (type)
    {
    case Skarrow_EnvironmentType_Type16:
        if (assets != nullptr)
            start = assets->Type16Start, middle = assets->Type16Middle, end = assets->Type16End;
        break;
    case Skarrow_EnvironmentType_Type2:
        if (assets != nullptr)
            start = assets->Type2Start, middle = assets->Type2Middle, end = assets->Type2End;
        break;
    case Skarrow_EnvironmentType_Type4:
        if (assets != nullptr)
            start = assets->Type4Start, middle = assets->Type4Middle, end = assets->Type4End;
        break;
    // An unsupported type is logged as an error, while a supported type without a prefab quietly
    // returns null.
    default:
        SkarrowRoute::LogError(
            "LogicAssetsManager: no logic assets for environment type " + std::to_string(type), self);
        return nullptr;
    }
    // Positions are numbered as in EnvironmentDefinition.GetUnits, with 1 and 3 as the ends. Any
    // other number selects nothing.
    VexelEngine_Transform_t* prefab = position == 1   ? start
                                      : position == 2 ? middle
                                      : position == 3 ? end
                                                      : nullptr;
    // The live check keeps null and destroyed prefabs away from the pool. An instance obtained
    // here is given back through DespawnAsset.
    return SkarrowRoute::Alive(prefab) ? Skarrow_ObjectPool_Spawn(prefab, nullptr) : nullptr;
}

// Uses no state of the manager: the instance goes straight back to the object pool, the
// counterpart of the spawn above.
extern "C" void Skarrow_LogicAssetsManager_DespawnAsset(Skarrow_LogicAssetsManager_t*,
                                                        VexelEngine_Transform_t* instance, const QorvMethod*)
{
    Skarrow_ObjectPool_Despawn(instance, nullptr);
}

// --- AssetPartList ------------------------------------------------------------------------------

extern "C" void Skarrow_AssetPartList_ctor(Skarrow_AssetPartList_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AssetPartList_ctor);
    // Both lists are created here, so the getters have a list to return even before anything is
    // added. The class passed in must be the closed list of the same element type as the template
    // argument.
    NullCheck(self)->trackObjects = SkarrowRoute::NewList<Skarrow_TrackObject_t*, TrackObjectList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.TrackObject>"));
    self->components = SkarrowRoute::NewList<Skarrow_ObjectSelector_t*, SelectorList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.ObjectSelector>"));
}

extern "C" TrackObjectList* Skarrow_AssetPartList_get_TrackObjects(Skarrow_AssetPartList_t* self,
                                                                   const QorvMethod*)
{
    // Returns the list itself, so whatever a caller adds or removes changes this object's
    // contents.
    return NullCheck(self)->trackObjects;
}

extern "C" SelectorList* Skarrow_AssetPartList_get_Components(Skarrow_AssetPartList_t* self,
                                                              const QorvMethod*)
{
    // This too is the live list; its elements are ObjectSelector objects, not arbitrary
    // components.
    return NullCheck(self)->components;
}
