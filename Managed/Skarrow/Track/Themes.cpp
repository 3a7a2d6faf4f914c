// Skarrow.BackgroundSettings, PreloadEntry, EnvironmentSegmentParts, Theme (its prefab
// tables and preload counts), ThemeBackdropReceiver and ThemeManager (Themes.decl).
#include <cstdint>
#include <string>
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/AppLifecycle.h"
#include "Skarrow/BackgroundSettings.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentType.h"
#include "Skarrow/EnvironmentVariant.h"
#include "Skarrow/EnvironmentZoneSettings.h"
#include "Skarrow/EnvironmentSegmentParts.h"
#include "Skarrow/GenericAndThemePrefab.h"
#include "Skarrow/GenericAndThemePrefabGroup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PerformanceVariant.h"
#include "Skarrow/PooledPrefab.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/PreloadEntry.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeAssetGroup.h"
#include "Skarrow/ThemeBackdropReceiver.h"
#include "Skarrow/ThemeChangedHandler.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/ZoneVectorEntry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/RenderSettings.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/Themes.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using ObjectMap = System_Collections_Generic_Dictionary_2_VexelEngine_Object_VexelEngine_Object_t;
using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, VexelEngine_Object_t*, VexelEngine_Object_t*>;
using KindList = System_Collections_Generic_List_1_Skarrow_EnvironmentKind_t;
using PreloadList = System_Collections_Generic_List_1_Skarrow_PreloadEntry_t;
using GroupList = System_Collections_Generic_List_1_Skarrow_ThemeAssetGroup_t;

// The device's performance levels (DeviceInfo).
constexpr int32_t kMediumCategory = 1;
// Also the top of the level loop in ApplyPreloadSettings, which expects the levels to run from 0
// to this value without gaps.
constexpr int32_t kHighCategory = 2;
// EnvironmentSegmentParts.Count.
constexpr int32_t kPartCount = 15;

using SkarrowRoute::Alive;

// Builds the System.Type object that the engine's component and object searches take in place of a
// runtime class.
System_Type_t* TypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// An unchecked cast: the caller must pass an engine object. It lets game objects and transforms
// serve as map keys and be asked for their name.
VexelEngine_Object_t* AsObject(void* target)
{
    return static_cast<VexelEngine_Object_t*>(target);
}

// The result has the base component type. Callers test it with Alive and cast it to the class they
// asked for.
VexelEngine_Component_t* ComponentOn(VexelEngine_GameObject_t* gameObject, QorvClass* klass)
{
    return VexelEngine_GameObject_GetComponent_System_Type_Wrapper(gameObject, TypeOf(klass), nullptr);
}

VexelEngine_Transform_t* TransformOf(VexelEngine_GameObject_t* gameObject)
{
    return VexelEngine_GameObject_get_transform_Wrapper(gameObject, nullptr);
}

// 1 / (far - near), 0 for equal distances.
float Inverse(float near, float far)
{
    // The sign is kept, so a far value below the near one gives a negative result. From 300 to
    // 1000 the result is 1/700, about 0.00143; from 850 to 850 the guard returns 0 instead of
    // dividing by zero.
    const float difference = far - near;
    return difference == 0.0f ? 0.0f : 1.0f / difference;
}

// Walks every mapping of the theme whose generic and themed prefabs both exist.
template <class Visit> void ForEachMapping(Skarrow_Theme_t* theme, Visit&& visit)
{
    // Init and ApplyPreloadSettings both walk the mappings through here, so they skip the same
    // incomplete ones. Visits follow array order, which Init relies on when it keeps the first of
    // two mappings for one prefab.
    QorvArray* groups = theme->PrefabGroups;
    // A null array of groups, or of mappings in the inner loop, ends its loop before the length is
    // read.
    for (int32_t g = 0; groups != nullptr && g < qorv::codegen::ArrayLength(groups); ++g)
    {
        QorvArray* mappings =
            qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefabGroup_t>(groups, g).PrefabMappings;
        for (int32_t m = 0; mappings != nullptr && m < qorv::codegen::ArrayLength(mappings); ++m)
        {
            const Skarrow_GenericAndThemePrefab_t mapping =
                qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefab_t>(mappings, m);
            // The visitors use both prefabs without testing them again, so this filter has to stay
            // in front of the call.
            if (Alive(mapping.GenericPrefab) && Alive(mapping.ThemePrefab))
                visit(mapping.GenericPrefab, mapping.ThemePrefab);
        }
    }
}

// Every reader of the current theme in this part goes through here, so a theme that fails Alive is
// handled like no theme at all.
Skarrow_Theme_t* CurrentOf(Skarrow_ThemeManager_t* manager)
{
    Skarrow_Theme_t* theme = NullCheck(manager)->CurrentTheme;
    return Alive(theme) ? theme : nullptr;
}
} // namespace

// --- BackgroundSettings, PreloadEntry, EnvironmentSegmentParts, ThemeBackdropReceiver ---------------

extern "C" void Skarrow_BackgroundSettings_ctor(Skarrow_BackgroundSettings_t* self, const QorvMethod*)
{
    // Defaults for a theme that sets nothing itself. SendShaderValues passes the two colours,
    // Height and Blend to the shaders, and ApplyTheme also uses BottomColor as the camera's
    // background.
    NullCheck(self)->TopColor = ColorRGBAf(0.45f, 0.7f, 0.95f, 1.0f);
    self->BottomColor = ColorRGBAf(0.8f, 0.9f, 1.0f, 1.0f);
    self->Height = 1.0f;
    self->Blend = 0.5f;
    self->MinOffset = -350.0f;
    self->MaxOffset = 750.0f;
    self->LayerSpacing = 5.0f;
}

// The name is read once, here, and kept for the log messages. Renaming the prefab later doesn't
// change it. The counts are not set here; they come through SetCountFor or directly through the
// fields.
extern "C" void Skarrow_PreloadEntry_ctor(Skarrow_PreloadEntry_t* self, VexelEngine_Transform_t* prefab,
                                          const QorvMethod*)
{
    NullCheck(self)->Prefab = prefab;
    // The name is asked only of a live prefab.
    self->Name = Alive(prefab) ? VexelEngine_Object_get_name_Wrapper(AsObject(prefab), nullptr)
                               : qorv::codegen::NewString("");
}

extern "C" VexelEngine_Transform_t* Skarrow_PreloadEntry_GetPrefab(Skarrow_PreloadEntry_t* self,
                                                                   const QorvMethod*)
{
    // Hands back the stored reference as it is, without an Alive test; ApplyPreloadSettings makes
    // that test itself before using the prefab.
    return NullCheck(self)->Prefab;
}

// Levels run from 0 to 2. An unknown level is logged and counts as 0, so it adds nothing to the
// sum that ApplyPreloadSettings builds.
extern "C" int32_t Skarrow_PreloadEntry_CountFor(Skarrow_PreloadEntry_t* self, int32_t level,
                                                 const QorvMethod*)
{
    switch (level)
    {
    case 0:
        return NullCheck(self)->HighPerformance;
    case 1:
        return NullCheck(self)->MediumPerformance;
    case 2:
        return NullCheck(self)->LowPerformance;
    default:
        SkarrowRoute::LogError("PreloadEntry " + SkarrowRoute::Utf8(NullCheck(self)->Name) +
                               ": no performance level " + std::to_string(level));
        return 0;
    }
}

extern "C" void Skarrow_PreloadEntry_SetCountFor(Skarrow_PreloadEntry_t* self, int32_t level, int32_t value,
                                                 const QorvMethod*)
{
    NullCheck(self);
    // Picks the address of the field first, so one log call and one assignment serve all three
    // levels. The level numbering has to match the switch in CountFor, or a count would be read
    // back under another level.
    int32_t* count = level == 0   ? &self->HighPerformance
                     : level == 1 ? &self->MediumPerformance
                     : level == 2 ? &self->LowPerformance
                                  : nullptr;
    // An unknown level is reported and nothing is stored. The value itself has no range check: a
    // negative count is kept and lowers the sum in ApplyPreloadSettings.
    if (count == nullptr)
    {
        SkarrowRoute::LogError("PreloadEntry " + SkarrowRoute::Utf8(self->Name) + ": no performance level " +
                               std::to_string(level));
        return;
    }
    GAME_LOG(qorv::codegen::NewString(("PreloadEntry " + SkarrowRoute::Utf8(self->Name) + ": level " +
                                       std::to_string(level) + " count " + std::to_string(value))
                                          .c_str()),
             nullptr);
    *count = value;
}

namespace
{
// The fifteen part fields in index order.
VexelEngine_Transform_t** PartField(Skarrow_EnvironmentSegmentParts_t* parts, int32_t index)
{
    // The order of this table is the meaning of the index used by Get, Set and Copy: 0 is Left, 6
    // is SecondLeft, 12 is Wide and 14 is Single. Moving an entry changes what callers get for a
    // number they already use. The addresses point into the given object and are valid only as
    // long as it is.
    VexelEngine_Transform_t** fields[] = {
        &parts->Left,         &parts->Start,     &parts->Middle,           &parts->End,
        &parts->ShortStart,   &parts->ShortEnd,  &parts->SecondLeft,       &parts->SecondStart,
        &parts->SecondMiddle, &parts->SecondEnd, &parts->SecondShortStart, &parts->SecondShortEnd,
        &parts->Wide,         &parts->Long,      &parts->Single,
    };
    // Stops the build when a field is added to the table without raising kPartCount, or the other
    // way round. Otherwise Copy would miss a part or the range check would let a bad index
    // through.
    static_assert(sizeof(fields) / sizeof(fields[0]) == kPartCount);
    // Indexes such as -1 and 15 give null, which Get and Set test before they touch the field.
    return index >= 0 && index < kPartCount ? fields[index] : nullptr;
}
} // namespace

extern "C" void Skarrow_EnvironmentSegmentParts_ctor(Skarrow_EnvironmentSegmentParts_t* self,
                                                     const QorvMethod*)
{
    NullCheck(self);
}

// Null can mean an empty part or an index out of range; the caller can't tell the two apart.
extern "C" VexelEngine_Transform_t*
Skarrow_EnvironmentSegmentParts_Get(Skarrow_EnvironmentSegmentParts_t* self, int32_t index, const QorvMethod*)
{
    VexelEngine_Transform_t** field = PartField(NullCheck(self), index);
    return field != nullptr ? *field : nullptr;
}

// An index out of range changes nothing and isn't reported. A null part is stored and so clears
// the slot.
extern "C" void Skarrow_EnvironmentSegmentParts_Set(Skarrow_EnvironmentSegmentParts_t* self, int32_t index,
                                                    VexelEngine_Transform_t* part, const QorvMethod*)
{
    if (VexelEngine_Transform_t** field = PartField(NullCheck(self), index))
        *field = part;
}

// The copy is shallow: it is a new object, but its fifteen references lead to the same transforms
// as the source.
extern "C" Skarrow_EnvironmentSegmentParts_t*
Skarrow_EnvironmentSegmentParts_Copy(Skarrow_EnvironmentSegmentParts_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentSegmentParts_Copy);
    NullCheck(self);
    auto* copy =
        qorv::codegen::New<Skarrow_EnvironmentSegmentParts_t>(QORV_CLASS("Skarrow.EnvironmentSegmentParts"));
    // PartField can't return null inside this range, so the result is used without a test. Looping
    // over the table also means that a newly added part is copied without a change here.
    for (int32_t i = 0; i < kPartCount; ++i)
        *PartField(copy, i) = *PartField(self, i);
    return copy;
}

extern "C" void Skarrow_ThemeBackdropReceiver_SetValue(Skarrow_ThemeBackdropReceiver_t* self, float value,
                                                       const QorvMethod*)
{
    // ApplyTheme passes the theme's BackdropValue through here after it has found the receiver in
    // the scene.
    NullCheck(self)->value = value;
}

// --- Theme -------------------------------------------------------------------------------------------

extern "C" void Skarrow_Theme_ctor(Skarrow_Theme_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Theme_ctor);
    NullCheck(self);
    // The constructor has to be called after the allocation, because the colours and offsets are
    // set there. The same holds for ZoneSettings at the end.
    auto* background =
        qorv::codegen::New<Skarrow_BackgroundSettings_t>(QORV_CLASS("Skarrow.BackgroundSettings"));
    Skarrow_BackgroundSettings_ctor(background, nullptr);
    self->Background = background;
    self->ShadeColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    // With these defaults the second half of the near band runs from 300 to 1000. The far band
    // starts and has its middle at 850, so its first half has no width and Inverse gives 0 for it.
    self->NearBandStart = 700.0f;
    self->NearBandMiddle = 300.0f;
    self->NearBandEnd = 1000.0f;
    self->FarBandStart = 850.0f;
    self->FarBandMiddle = 850.0f;
    self->FarBandEnd = 1500.0f;
    self->BackdropColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    self->BackdropValue = 200.0f;
    // Empty arrays rather than null, so a new theme has no mappings or variants and Init simply
    // builds empty maps.
    self->PerformanceVariants = qorv::codegen::NewArray(QORV_CLASS("Skarrow.PerformanceVariant"), 0);
    self->PrefabGroups = qorv::codegen::NewArray(QORV_CLASS("Skarrow.GenericAndThemePrefabGroup"), 0);
    self->Effects = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.GameObject"), 0);
    self->EffectsEnabled = false;
    self->EnvironmentAssets = SkarrowRoute::NewList<Skarrow_ThemeAssetGroup_t*, GroupList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.ThemeAssetGroup>"));
    // The parts constructor sets no defaults, so the allocation alone is enough here.
    auto* parts =
        qorv::codegen::New<Skarrow_EnvironmentSegmentParts_t>(QORV_CLASS("Skarrow.EnvironmentSegmentParts"));
    self->SegmentParts = parts;
    // An empty list means that SupportsEnvironment answers false for every kind until entries are
    // added.
    self->SupportedEnvironments = SkarrowRoute::NewList<Skarrow_EnvironmentKind_t, KindList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EnvironmentKind>"));
    self->Preload = SkarrowRoute::NewList<Skarrow_PreloadEntry_t*, PreloadList>(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.PreloadEntry>"));
    auto* zones = qorv::codegen::New<Skarrow_EnvironmentZoneSettings_t>(QORV_CLASS("Skarrow.EnvironmentZoneSettings"));
    Skarrow_EnvironmentZoneSettings_ctor(zones, nullptr);
    self->ZoneSettings = zones;
}

// --- ZoneVectorEntry and EnvironmentZoneSettings ------------------------------------------------------

extern "C" void Skarrow_ZoneVectorEntry_ctor(Skarrow_ZoneVectorEntry_t* self, int32_t kind, Vector4f vector,
                                             const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->vector = vector;
}

extern "C" void Skarrow_EnvironmentZoneSettings_ctor(Skarrow_EnvironmentZoneSettings_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentZoneSettings_ctor);
    // All three lists exist from the start, so entries can be added without a null test. The two
    // kind lists hold plain integers, while fixedEntries holds references to ZoneVectorEntry
    // objects.
    NullCheck(self)->firstKinds = SkarrowRoute::NewList<int32_t, System_Collections_Generic_List_1_Int32_t>(
        QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    self->secondKinds = SkarrowRoute::NewList<int32_t, System_Collections_Generic_List_1_Int32_t>(
        QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    self->fixedEntries =
        SkarrowRoute::NewList<Skarrow_ZoneVectorEntry_t*, System_Collections_Generic_List_1_Skarrow_ZoneVectorEntry_t>(
            QORV_CLASS("System.Collections.Generic.List<Skarrow.ZoneVectorEntry>"));
}

// Only reads the flag. Unlike the lookups below, it doesn't start the initialisation.
extern "C" bool Skarrow_Theme_get_IsInitialised(Skarrow_Theme_t* self, const QorvMethod*)
{
    return NullCheck(self)->initialised;
}

// Builds the two lookup maps on first use. TryGetThemed, GetThemed and TryGetVariant each call it
// first, so no caller has to; once the flag is set it returns at once. Later edits to the mappings
// or variants are seen only after Reinit.
extern "C" void Skarrow_Theme_Init(Skarrow_Theme_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Theme_Init);
    if (NullCheck(self)->initialised)
        return;
    QorvClass* mapClass =
        QORV_CLASS("System.Collections.Generic.Dictionary<VexelEngine.Object,VexelEngine.Object>");
    // Both maps are made anew, so entries from an earlier run don't survive a Reinit.
    self->themedByGeneric = ObjectMapOps::New(mapClass, 0, nullptr);
    self->variantByPrefab = ObjectMapOps::New(mapClass, 0, nullptr);
    QorvClass* infoClass = QORV_CLASS("Skarrow.ThemedPrefabInfo");
    ForEachMapping(
        self,
        [self, infoClass](VexelEngine_GameObject_t* generic, VexelEngine_GameObject_t* themed)
        {
            // The first mapping of a generic prefab wins and later ones are logged. Without this
            // test the Add below would throw on the repeated key.
            if (ObjectMapOps::ContainsKey(self->themedByGeneric, AsObject(generic)))
            {
                SkarrowRoute::LogError("Theme " + SkarrowRoute::NameOf(self) + ": generic prefab " +
                                           SkarrowRoute::NameOf(generic) + " is mapped twice",
                                       self);
                return;
            }
            ObjectMapOps::Add(self->themedByGeneric, AsObject(generic), AsObject(themed));
            // The component is added to the themed prefab itself and stays there, so the test
            // keeps a Reinit, or a themed prefab shared by two generic ones, from adding a second
            // one.
            if (!Alive(ComponentOn(themed, infoClass)))
                VexelEngine_GameObject_AddComponent_System_Type(themed, TypeOf(infoClass), nullptr);
        });
    // The level is read once per initialisation. If it changes later, the chosen variants stay
    // until Reinit.
    const int32_t category =
        Skarrow_DeviceInfo_get_Instance(nullptr)->performanceLevel;
    QorvArray* variants = self->PerformanceVariants;
    // On the high category the variant map stays empty, so TryGetVariant answers false for every
    // asset.
    if (category != kHighCategory)
        for (int32_t i = 0; variants != nullptr && i < qorv::codegen::ArrayLength(variants); ++i)
        {
            Skarrow_PerformanceVariant_t* entry =
                qorv::codegen::ArrayElement<Skarrow_PerformanceVariant_t*>(variants, i);
            if (entry == nullptr || !Alive(entry->Prefab))
                continue;
            // Category 1 takes the medium variant. Anything else that gets here, such as 0, takes
            // the low one.
            VexelEngine_Object_t* variant =
                category == kMediumCategory ? entry->MediumVariant : entry->LowVariant;
            // An entry without a live variant for this category is left out of the map. Set
            // overwrites, so when a prefab is listed twice the last live variant wins, unlike the
            // mappings above, where the first one does.
            if (Alive(variant))
                ObjectMapOps::Set(self->variantByPrefab, entry->Prefab, variant);
        }
    // Set last, so a run that ends early with an exception is started over by the next lookup
    // instead of leaving half-filled maps in use.
    self->initialised = true;
}

// Needed after the mappings, the variants or the device's performance level have changed. The old
// maps are replaced by Init, not emptied.
extern "C" void Skarrow_Theme_Reinit(Skarrow_Theme_t* self, const QorvMethod*)
{
    NullCheck(self)->initialised = false;
    Skarrow_Theme_Init(self, nullptr);
}

// The strict lookup: the result is either a live themed prefab with true, or null with false.
// GetThemed differs only when the themed prefab has been destroyed.
extern "C" bool Skarrow_Theme_TryGetThemed(Skarrow_Theme_t* self, VexelEngine_GameObject_t* generic,
                                           VexelEngine_GameObject_t** result, const QorvMethod*)
{
    Skarrow_Theme_Init(NullCheck(self), nullptr);
    *result = nullptr;
    VexelEngine_Object_t* entry = nullptr;
    // A null key has to be caught before the map is asked, since a dictionary throws on it.
    if (generic == nullptr || !ObjectMapOps::TryGetValue(self->themedByGeneric, AsObject(generic), &entry))
        return false;
    // Init stores only live prefabs, but one can be destroyed afterwards while the map still
    // refers to it.
    if (!Alive(entry))
    {
        SkarrowRoute::LogError("Theme " + SkarrowRoute::NameOf(self) + ": the themed prefab of " +
                                   SkarrowRoute::NameOf(generic) + " was destroyed",
                               self);
        return false;
    }
    *result = reinterpret_cast<VexelEngine_GameObject_t*>(entry);
    return true;
}

// For a destroyed themed prefab this falls back to the generic one and still returns true, so the
// caller has something to use. A prefab without a mapping gives false and a null result, not the
// generic prefab.
extern "C" bool Skarrow_Theme_GetThemed(Skarrow_Theme_t* self, VexelEngine_GameObject_t* generic,
                                        VexelEngine_GameObject_t** result, const QorvMethod*)
{
    Skarrow_Theme_Init(NullCheck(self), nullptr);
    *result = nullptr;
    VexelEngine_Object_t* entry = nullptr;
    // The miss goes on to TryGetThemed, which asks the same map again and returns false with the
    // result cleared.
    if (generic == nullptr || !ObjectMapOps::TryGetValue(self->themedByGeneric, AsObject(generic), &entry))
        return Skarrow_Theme_TryGetThemed(self, generic, result, nullptr);
    if (!Alive(entry))
    {
        SkarrowRoute::LogError("Theme " + SkarrowRoute::NameOf(self) + ": the themed prefab of " +
                                   SkarrowRoute::NameOf(generic) + " was destroyed; the generic prefab stays",
                               self);
        *result = generic;
        return true;
    }
    *result = reinterpret_cast<VexelEngine_GameObject_t*>(entry);
    return true;
}

// True means that Init stored a replacement for this asset. On false the variant is null and it is
// for the caller to go on with the asset it has.
extern "C" bool Skarrow_Theme_TryGetVariant(Skarrow_Theme_t* self, VexelEngine_Object_t* asset,
                                            VexelEngine_Object_t** variant, const QorvMethod*)
{
    Skarrow_Theme_Init(NullCheck(self), nullptr);
    *variant = nullptr;
    // The null test comes first because a dictionary doesn't accept a null key.
    return asset != nullptr && ObjectMapOps::TryGetValue(self->variantByPrefab, asset, variant);
}

extern "C" bool Skarrow_Theme_SupportsEnvironment(Skarrow_Theme_t* self, Skarrow_EnvironmentKind_t kind,
                                                  const QorvMethod*)
{
    // Type and variant must both match, so supporting one variant of a type says nothing about its
    // other variants.
    KindList* kinds = NullCheck(self)->SupportedEnvironments;
    for (int32_t i = 0; i < SkarrowRoute::Count(kinds); ++i)
    {
        const Skarrow_EnvironmentKind_t entry = SkarrowRoute::At<Skarrow_EnvironmentKind_t>(kinds, i);
        if (entry.type == kind.type && entry.variant == kind.variant)
            return true;
    }
    return false;
}

extern "C" Skarrow_EnvironmentSegmentParts_t* Skarrow_Theme_GetSegmentParts(Skarrow_Theme_t* self,
                                                                            const QorvMethod*)
{
    Skarrow_EnvironmentSegmentParts_t* parts = NullCheck(self)->SegmentParts;
    // Callers get their own copy and can change its parts through Set without altering the theme.
    // Each call allocates a new object, so the result is worth keeping within a loop.
    return parts != nullptr ? Skarrow_EnvironmentSegmentParts_Copy(parts, nullptr) : nullptr;
}

extern "C" QorvString* Skarrow_Theme_get_DisplayName(Skarrow_Theme_t* self, const QorvMethod*)
{
    return qorv::codegen::NewString(("Theme: " + SkarrowRoute::NameOf(NullCheck(self))).c_str());
}

// Sets the preload counts of the pools in two passes, then starts the preloading. The first pass
// carries counts from generic prefabs over to their themed ones; the second applies the theme's
// own Preload entries. Update calls it once for each newly applied theme.
extern "C" void Skarrow_Theme_ApplyPreloadSettings(Skarrow_Theme_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Theme_ApplyPreloadSettings);
    NullCheck(self);
    if (!VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return;
    QorvClass* pooledClass = QORV_CLASS("Skarrow.PooledPrefab");
    ForEachMapping(
        self,
        [pooledClass](VexelEngine_GameObject_t* generic, VexelEngine_GameObject_t* themed)
        {
            // The count sits on the generic prefab's PooledPrefab component, but the pool is
            // looked up by the themed prefab's transform. A themed prefab thus takes over the
            // count of the generic one it stands in for.
            auto* pooled = reinterpret_cast<Skarrow_PooledPrefab_t*>(ComponentOn(generic, pooledClass));
            if (!Alive(pooled))
                return;
            // A prefab without a pool is skipped without a message.
            if (Skarrow_PrefabPool_t* pool = Skarrow_ObjectPool_GetPool(TransformOf(themed), nullptr))
                pool->PreloadCount = pooled->preloadCount;
        });
    Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
    PreloadList* entries = self->Preload;
    // Runs after the mappings, so where both name the same pool the entry's count replaces the one
    // taken from the generic prefab.
    for (int32_t i = 0; i < SkarrowRoute::Count(entries); ++i)
    {
        Skarrow_PreloadEntry_t* entry = SkarrowRoute::At<Skarrow_PreloadEntry_t*>(entries, i);
        if (entry == nullptr)
            continue;
        int32_t count = 0;
        // The counts add up over every level the device reaches; they are not alternatives. If the
        // entry holds 4, 3 and 2 for levels 0, 1 and 2 and the device passes the test for 0 and 1,
        // the sum is 7.
        for (int32_t level = 0; level <= kHighCategory; ++level)
            if (Skarrow_DeviceInfo_IsPerformanceLevelAtLeast(device, level, nullptr))
                count += Skarrow_PreloadEntry_CountFor(entry, level, nullptr);
        // A sum below 1 leaves the pool's existing count alone, so an entry can't be used to set a
        // pool to 0.
        if (count < 1 || !Alive(entry->Prefab))
            continue;
        if (Skarrow_PrefabPool_t* pool = Skarrow_ObjectPool_GetPool(entry->Prefab, nullptr))
            pool->PreloadCount = count;
    }
    // Has to follow both passes, because the counts must be in place when the preloading starts.
    Skarrow_ObjectPool_Preload(nullptr, nullptr);
}

// --- ThemeManager ------------------------------------------------------------------------------------

extern "C" void Skarrow_ThemeManager_ctor(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_ctor);
    // SetCurveSign changes only the y part of this vector, so x keeps the value given here unless
    // the field is set elsewhere.
    NullCheck(self)->WorldCurve = Vector4f(-0.0005f, -0.0003f, 0.0f, 0.0f);
}

// Returns the manager that Awake registered, or searches the scene when there is none alive.
// Callers must be ready for null.
extern "C" Skarrow_ThemeManager_t* Skarrow_ThemeManager_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.ThemeManager");
    auto* statics = Skarrow_ThemeManager_Statics(klass);
    // During shutdown in play mode no search is made, so code that runs while objects are being
    // torn down gets null. Outside play mode the flag is ignored.
    if (statics->isShuttingDown && VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        return nullptr;
    // The static reference can outlive the manager it points to, hence the Alive test rather than
    // a null test. A manager found here is remembered for the next call.
    if (!Alive(statics->instance))
        statics->instance = reinterpret_cast<Skarrow_ThemeManager_t*>(
            VexelEngine_Object_FindObjectOfType_System_Type(TypeOf(klass), nullptr));
    return Alive(statics->instance) ? statics->instance : nullptr;
}

extern "C" bool Skarrow_ThemeManager_get_IsShuttingDown(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_get_IsShuttingDown);
    // Reads the static flag only, so it can be asked when no manager exists and doesn't start a
    // search.
    return Skarrow_ThemeManager_Statics(QORV_CLASS("Skarrow.ThemeManager"))->isShuttingDown;
}

extern "C" void Skarrow_ThemeManager_add_ThemeChanged(Skarrow_ThemeManager_t* self,
                                                      Skarrow_ThemeChangedHandler_t* handler,
                                                      const QorvMethod*)
{
    // A handler added after Start has run isn't told about the theme already in use; it hears only
    // of later changes. Such a subscriber can read GetCurrentTheme itself.
    SkarrowEvents::Add(NullCheck(self)->themeChanged, handler);
}

extern "C" void Skarrow_ThemeManager_remove_ThemeChanged(Skarrow_ThemeManager_t* self,
                                                         Skarrow_ThemeChangedHandler_t* handler,
                                                         const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->themeChanged, handler);
}

extern "C" Skarrow_Theme_t* Skarrow_ThemeManager_GetCurrentTheme(Skarrow_ThemeManager_t* self,
                                                                 const QorvMethod*)
{
    // This is the requested theme. It can differ from AppliedTheme until the next Update has run.
    return CurrentOf(self);
}

extern "C" Skarrow_EnvironmentZoneSettings_t* Skarrow_ThemeManager_get_ZoneSettings(Skarrow_ThemeManager_t* self,
                                                                                 const QorvMethod*)
{
    Skarrow_Theme_t* theme = CurrentOf(self);
    // Hands out the theme's own settings object, not a copy, so changes made to it change the
    // theme.
    return theme != nullptr ? theme->ZoneSettings : nullptr;
}

extern "C" void Skarrow_ThemeManager_SetCurrentTheme(Skarrow_ThemeManager_t* self, Skarrow_Theme_t* theme,
                                                     const QorvMethod*)
{
    // Only stores the request; the next Update applies it. Of two themes set between two updates
    // only the second is applied. With null, Update does nothing and the values already sent stay
    // in force.
    NullCheck(self)->CurrentTheme = theme;
}

extern "C" Skarrow_Theme_t* Skarrow_ThemeManager_get_AppliedTheme(Skarrow_ThemeManager_t* self,
                                                                  const QorvMethod*)
{
    // Returned as stored, without the Alive test that GetCurrentTheme makes.
    return NullCheck(self)->appliedTheme;
}

extern "C" void Skarrow_ThemeManager_SetCurveSign(Skarrow_ThemeManager_t* self, bool positive,
                                                  const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_SetCurveSign);
    // The new sign is kept in the field as well as sent at once, so a later SendShaderValues
    // repeats it instead of undoing it.
    NullCheck(self)->WorldCurve.y = positive ? 0.0003f : -0.0003f;
    VexelEngine_Shader_SetGlobalVector_String_VexelEngine_Vector4(QORV_STRING("_WorldCurve"),
                                                                  self->WorldCurve, nullptr);
}

// Sends the curve and the current theme's values as global shader values. Nothing is remembered
// about what was sent, so it can be repeated at any time, as OnResumed does through ApplyTheme.
extern "C" void Skarrow_ThemeManager_SendShaderValues(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_SendShaderValues);
    // The curve belongs to the manager and not to the theme, so it is sent before the theme test
    // and also without a theme.
    VexelEngine_Shader_SetGlobalVector_String_VexelEngine_Vector4(QORV_STRING("_WorldCurve"),
                                                                  NullCheck(self)->WorldCurve, nullptr);
    Skarrow_Theme_t* theme = CurrentOf(self);
    if (theme == nullptr)
        return;
    auto setFloat = [](QorvString* name, float value)
    { VexelEngine_Shader_SetGlobalFloat_String_Single(name, value, nullptr); };
    // A theme without background settings sends none of these four values, and those of an earlier
    // theme remain set.
    if (Skarrow_BackgroundSettings_t* background = theme->Background)
    {
        VexelEngine_Shader_SetGlobalColor(QORV_STRING("_BackgroundTop"), background->TopColor, nullptr);
        VexelEngine_Shader_SetGlobalColor(QORV_STRING("_BackgroundBottom"), background->BottomColor, nullptr);
        setFloat(QORV_STRING("_BackgroundHeight"), background->Height);
        setFloat(QORV_STRING("_BackgroundBlend"), background->Blend);
    }
    VexelEngine_Shader_SetGlobalColor(QORV_STRING("_ShadeColor"), theme->ShadeColor, nullptr);
    setFloat(QORV_STRING("_NearBandEnd"), theme->NearBandEnd);
    setFloat(QORV_STRING("_NearBandMiddle"), theme->NearBandMiddle);
    setFloat(QORV_STRING("_NearBandStart"), theme->NearBandStart);
    // Each half of a band gets the reciprocal of its width beside its limits. With the default
    // near band the second one is 1 / (1000 - 300), about 0.00143.
    setFloat(QORV_STRING("_NearBandInverse1"), Inverse(theme->NearBandStart, theme->NearBandMiddle));
    setFloat(QORV_STRING("_NearBandInverse2"), Inverse(theme->NearBandMiddle, theme->NearBandEnd));
    setFloat(QORV_STRING("_FarBandEnd"), theme->FarBandEnd);
    setFloat(QORV_STRING("_FarBandMiddle"), theme->FarBandMiddle);
    setFloat(QORV_STRING("_FarBandStart"), theme->FarBandStart);
    // By default the far band's start and middle are both 850, so the first value is 0 and the
    // second is 1 / (1500 - 850), about 0.00154.
    setFloat(QORV_STRING("_FarBandInverse1"), Inverse(theme->FarBandStart, theme->FarBandMiddle));
    setFloat(QORV_STRING("_FarBandInverse2"), Inverse(theme->FarBandMiddle, theme->FarBandEnd));
}

// Update calls it for a new theme and OnResumed to restore the present one. It neither sets
// appliedTheme nor tells the handlers; both are left to Update.
extern "C" void Skarrow_ThemeManager_ApplyTheme(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_ApplyTheme);
    Skarrow_ThemeManager_SendShaderValues(NullCheck(self), nullptr);
    // Comes before the theme test, so fog is switched off even when there is no theme.
    VexelEngine_RenderSettings_set_fog_Wrapper(false, nullptr);
    Skarrow_Theme_t* theme = CurrentOf(self);
    if (theme == nullptr)
        return;
    VexelEngine_Camera_t* camera = VexelEngine_Camera_get_main_Wrapper(nullptr);
    // Both the main camera and the background settings may be missing; the camera then keeps its
    // colour and the remaining steps still run.
    if (Alive(camera) && theme->Background != nullptr)
        VexelEngine_Camera_set_backgroundColor(camera, theme->Background->BottomColor, nullptr);
    // These values go to the theme's own material, not to global shader values as in
    // SendShaderValues.
    if (Alive(theme->BackdropMaterial))
    {
        VexelEngine_Material_SetColor_String_VexelEngine_Color(theme->BackdropMaterial, QORV_STRING("_Color"),
                                                               theme->BackdropColor, nullptr);
        VexelEngine_Material_SetFloat_String_Single(theme->BackdropMaterial, QORV_STRING("_Distance"),
                                                    theme->BackdropValue, nullptr);
    }
    // The receiver is remembered, so the scene is searched again only when there is none yet or
    // the old one has been destroyed.
    if (!Alive(self->backdropReceiver))
        self->backdropReceiver = reinterpret_cast<Skarrow_ThemeBackdropReceiver_t*>(
            VexelEngine_Object_FindObjectOfType_System_Type(
                TypeOf(QORV_CLASS("Skarrow.ThemeBackdropReceiver")), nullptr));
    // A scene without a receiver is allowed; the value is then simply not passed on.
    if (Alive(self->backdropReceiver))
        Skarrow_ThemeBackdropReceiver_SetValue(self->backdropReceiver, theme->BackdropValue, nullptr);
    // Comes last, after the new theme's values have been put in place.
    VexelEngine_Resources_UnloadUnusedAssets_Wrapper(nullptr);
}

// Only chooses between the three references and never looks inside them, so null slots may be
// passed in. GetEnvironmentAsset hands in Start, Middle and End in this order.
extern "C" Skarrow_ThemeAssetTriple_t* Skarrow_ThemeManager_SegmentSlotFor(int32_t placement,
                                                                           Skarrow_ThemeAssetTriple_t* first,
                                                                           Skarrow_ThemeAssetTriple_t* second,
                                                                           Skarrow_ThemeAssetTriple_t* third,
                                                                           const QorvMethod*)
{
    switch (placement)
    {
    case 1:
        return first;
    case 2:
        return second;
    case 3:
        return third;
    default:
        return nullptr;
    }
}

extern "C" bool Skarrow_ThemeManager_IsLastType(int32_t type, const QorvMethod*)
{
    // Tied to one enum value: if a type is added after Type32, this comparison has to move with
    // it.
    return type == Skarrow_EnvironmentType_Type32;
}

extern "C" void Skarrow_ThemeManager_Awake(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_Awake);
    NullCheck(self);
    auto* statics = Skarrow_ThemeManager_Statics(QORV_CLASS("Skarrow.ThemeManager"));
    // The message doesn't stop the takeover: the newer manager becomes the instance and the older
    // one is left as it is. Waking the registered manager again isn't reported.
    if (Alive(statics->instance) && statics->instance != self)
        SkarrowRoute::LogError("ThemeManager: a second manager " + SkarrowRoute::NameOf(self) + " replaces " +
                                   SkarrowRoute::NameOf(statics->instance),
                               self);
    // The flag is static and stays set after a manager is destroyed. Without this reset
    // get_Instance would go on returning null in play mode although a new manager is there.
    statics->isShuttingDown = false;
    statics->instance = self;
    // The test keeps a repeated Awake from subscribing twice. The handler is kept in a field
    // because OnDestroy has to remove the same one.
    if (self->resumeHandler == nullptr)
    {
        self->resumeHandler = SkarrowRoute::Handler<System_Action_t>(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.ThemeManager::OnResumed"));
        Skarrow_AppLifecycle_add_Resumed(self->resumeHandler, nullptr);
    }
}

// The handlers are script code; the manager is not touched after them.
extern "C" void Skarrow_ThemeManager_Start(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    // Announces the theme without setting appliedTheme, so Update still sees it as new and applies
    // it.
    Skarrow_Theme_t* theme = CurrentOf(self);
    if (theme == nullptr)
        return;
    // Without subscribers there is nothing to invoke, hence the null test.
    if (auto* handlers = SkarrowEvents::Read(self->themeChanged))
        Skarrow_ThemeChangedHandler_Invoke(handlers, theme, nullptr);
}

// A later change of theme (not the first application, which Start announced) is announced after
// it is applied; the handlers are script code and the manager is not touched after them.
extern "C" void Skarrow_ThemeManager_Update(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    Skarrow_Theme_t* theme = CurrentOf(self);
    // Compares references, so on most calls nothing more happens. Changing fields of the theme
    // already applied isn't noticed here; ApplyTheme must then be called directly.
    if (theme == nullptr || theme == self->appliedTheme)
        return;
    // Must be read before the next line overwrites the old theme. It is false for the first theme
    // applied, which keeps that one from being announced a second time.
    const bool changed = Alive(self->appliedTheme);
    // Recorded before the theme is applied, so an exception in ApplyTheme isn't repeated on every
    // following update.
    self->appliedTheme = theme;
    Skarrow_ThemeManager_ApplyTheme(self, nullptr);
    if (VexelEngine_Application_get_isPlaying_Wrapper(nullptr))
        Skarrow_Theme_ApplyPreloadSettings(theme, nullptr);
    // The manager is tested again because the calls above may have led to its destruction, and the
    // handlers are read from it next.
    if (!changed || !Alive(self))
        return;
    // The handlers get the theme applied in this call, even if CurrentTheme has been set to
    // another one meanwhile; the next Update deals with that one.
    if (auto* handlers = SkarrowEvents::Read(self->themeChanged))
        Skarrow_ThemeChangedHandler_Invoke(handlers, theme, nullptr);
}

extern "C" void Skarrow_ThemeManager_OnDestroy(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_OnDestroy);
    NullCheck(self);
    // The subscription refers to this manager, so it has to be removed before the manager goes
    // away. Clearing the field lets a later call pass without removing it twice.
    if (self->resumeHandler != nullptr)
        Skarrow_AppLifecycle_remove_Resumed(self->resumeHandler, nullptr);
    self->resumeHandler = nullptr;
    auto* statics = Skarrow_ThemeManager_Statics(QORV_CLASS("Skarrow.ThemeManager"));
    // A manager that has been replaced by a newer one must not raise the flag, or get_Instance
    // would return null although the newer one is still there.
    if (statics->instance == self)
        statics->isShuttingDown = true;
}

extern "C" void Skarrow_ThemeManager_OnApplicationQuit(Skarrow_ThemeManager_t*, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ThemeManager_OnApplicationQuit);
    // Raised whichever manager gets the call, so that in play mode get_Instance returns null for
    // the rest of the shutdown.
    Skarrow_ThemeManager_Statics(QORV_CLASS("Skarrow.ThemeManager"))->isShuttingDown = true;
}

extern "C" void Skarrow_ThemeManager_OnResumed(Skarrow_ThemeManager_t* self, const QorvMethod*)
{
    // Sends the current theme's values again after a resume. The preload counts aren't touched and
    // the handlers aren't called, since the theme itself hasn't changed.
    if (Alive(self))
        Skarrow_ThemeManager_ApplyTheme(self, nullptr);
}
