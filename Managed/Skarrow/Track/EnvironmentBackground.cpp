// Skarrow.BackgroundLayer, BackgroundLayerObject and EnvironmentBackground (FarEnvironment.decl).
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Track/RouteSteps.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/BackgroundLayer.h"
#include "Skarrow/BackgroundLayerObject.h"
#include "Skarrow/BackgroundSettings.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/EnvironmentBackground.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MoveGameObject.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeChangedHandler.h"
#include "Skarrow/ThemeManager.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/EnvironmentBackground.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowEnvironmentBackground
{
using BackdropObjectList = System_Collections_Generic_List_1_Skarrow_BackgroundLayerObject_t;
using BackdropLayerList = System_Collections_Generic_List_1_Skarrow_BackgroundLayer_t;
using BackdropRendererList = System_Collections_Generic_List_1_VexelEngine_Renderer_t;
using BackdropMaterialList = System_Collections_Generic_List_1_VexelEngine_Material_t;
using Background = Skarrow_EnvironmentBackground_t;
using Layer = Skarrow_BackgroundLayer_t;
using LayerObject = Skarrow_BackgroundLayerObject_t;

// Update puts the background root this far ahead of the camera on z, and the layers then sit at
// small negative local depths from that point.
constexpr float kAhead = 1000.0f;
// Base of the render queue. Setup adds LayerIndex to it, so layer 0 uses 1001 and layer 3 uses
// 1004, which gives each index its own place in the draw order.
constexpr int32_t kBaseQueue = 1001;
constexpr const char* kSeparator = " - ";

// The void pointer saves casts at the call sites, but the static_cast checks nothing, so the
// argument must really be a component.
VexelEngine_Transform_t* BackdropTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

VexelEngine_GameObject_t* BackdropGameObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

System_Type_t* BackdropTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

int32_t BackdropIdOf(void* object)
{
    return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// Tells whether an object is still the one whose id was taken earlier. Callers take the id before
// a call that may run scripts and ask here afterwards. The Alive test comes first, so a destroyed
// object is never asked for its id.
bool BackdropSame(void* object, int32_t id)
{
    return SkarrowRoute::Alive(object) && BackdropIdOf(object) == id;
}

template <class E, class L> L* BackdropNewList(QorvClass* klass)
{
    return SkarrowRoute::NewList<E, L>(klass);
}

// Gives null for a missing or destroyed theme, and also when the theme's Background field is null,
// so one null test at the caller covers all these cases.
Skarrow_BackgroundSettings_t* BackdropSettingsOf(Skarrow_Theme_t* theme)
{
    return SkarrowRoute::Alive(theme) ? theme->Background : nullptr;
}

// Local z of a layer under the root. Higher indices come nearer to the camera: with a spacing of
// 5, layer 0 lies at 0 and layer 3 at -15. The layer's own Offset.z is added by the callers.
float BackdropLayerDepth(Background* self, Layer* layer)
{
    return -float(NullCheck(layer)->LayerIndex) * NullCheck(self)->LayerSpacing;
}

// Allocation and construction are two steps, so the material must not be used before the
// constructor call. The caller becomes its owner and has to destroy it, as SetupLayer does for the
// one it stores.
VexelEngine_Material_t* BackdropNewMaterialFrom(QorvClass* materialClass, VexelEngine_Shader_t* shader)
{
    auto* material = qorv::codegen::New<VexelEngine_Material_t>(materialClass);
    VexelEngine_Material_ctor_VexelEngine_Shader(material, shader, nullptr);
    return material;
}
} // namespace SkarrowEnvironmentBackground

// --- BackgroundLayer ---------------------------------------------------------------------------------

extern "C" void Skarrow_BackgroundLayer_ctor(Skarrow_BackgroundLayer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BackgroundLayer_ctor);
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self)->Name = qorv::codegen::NewString("");
    self->Speed = 1.0f;
    self->TintColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.BackgroundLayerObject>");
    // Spawned holds every object made for the layer and is the list ClearLayer destroys from. The
    // next two lists hold only the moving objects among them, grouped by how they are recycled, so
    // they must never be treated as extra owners.
    self->Spawned = BackdropNewList<LayerObject*, BackdropObjectList>(listClass);
    self->SingleObjects = BackdropNewList<LayerObject*, BackdropObjectList>(listClass);
    self->SkylineSpawned = BackdropNewList<LayerObject*, BackdropObjectList>(listClass);
}

extern "C" float Skarrow_BackgroundLayer_GetSpeed(Skarrow_BackgroundLayer_t* self, const QorvMethod*)
{
    return NullCheck(self)->Speed;
}
// Only stores the number. Objects get their mover speed in Setup, so a change made here reaches
// objects spawned later and not those already drifting.
extern "C" void Skarrow_BackgroundLayer_SetSpeed(Skarrow_BackgroundLayer_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->Speed = value;
}
extern "C" int32_t Skarrow_BackgroundLayer_GetLayerIndex(Skarrow_BackgroundLayer_t* self, const QorvMethod*)
{
    return NullCheck(self)->LayerIndex;
}
extern "C" int32_t Skarrow_BackgroundLayer_GetCurrentIndex(Skarrow_BackgroundLayer_t* self, const QorvMethod*)
{
    return NullCheck(self)->CurrentIndex;
}
// The range is not checked here. UpdateSingle treats a negative index as 0 and falls back to 0
// when the index is past the end of the list.
extern "C" void Skarrow_BackgroundLayer_SetCurrentIndex(Skarrow_BackgroundLayer_t* self, int32_t value,
                                                        const QorvMethod*)
{
    NullCheck(self)->CurrentIndex = value;
}
extern "C" VexelEngine_Material_t* Skarrow_BackgroundLayer_GetSharedMaterial(Skarrow_BackgroundLayer_t* self,
                                                                             const QorvMethod*)
{
    return NullCheck(self)->SharedMaterial;
}
// A material stored here passes to the layer: the next SetupLayer destroys it before deciding
// whether to make a new one. Don't hand in a material that something else still needs.
extern "C" void Skarrow_BackgroundLayer_SetSharedMaterial(Skarrow_BackgroundLayer_t* self,
                                                          VexelEngine_Material_t* value, const QorvMethod*)
{
    NullCheck(self)->SharedMaterial = value;
}
extern "C" ColorRGBAf Skarrow_BackgroundLayer_GetTintColor(Skarrow_BackgroundLayer_t* self, const QorvMethod*)
{
    return NullCheck(self)->TintColor;
}
// SetupLayer reads the tint when it builds the shared material, so a new value shows after the
// next setup, and only for layers with UseSameMaterial.
extern "C" void Skarrow_BackgroundLayer_SetTintColor(Skarrow_BackgroundLayer_t* self, ColorRGBAf value,
                                                     const QorvMethod*)
{
    NullCheck(self)->TintColor = value;
}

// --- BackgroundLayerObject ---------------------------------------------------------------------------

extern "C" void Skarrow_BackgroundLayerObject_ctor(Skarrow_BackgroundLayerObject_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BackgroundLayerObject_ctor);
    using namespace SkarrowEnvironmentBackground;
    QorvClass* rendererList = QORV_CLASS("System.Collections.Generic.List<VexelEngine.Renderer>");
    NullCheck(self)->MeshRenderers = BackdropNewList<VexelEngine_Renderer_t*, BackdropRendererList>(rendererList);
    self->OtherRenderers = BackdropNewList<VexelEngine_Renderer_t*, BackdropRendererList>(rendererList);
    self->OwnedMaterials = BackdropNewList<VexelEngine_Material_t*, BackdropMaterialList>(
        QORV_CLASS("System.Collections.Generic.List<VexelEngine.Material>"));
}

// Collects what Setup and the width measurement need later. Setup reads Mover and Renderers, so
// this has to run before it, which happens while the copy is being instantiated.
extern "C" void Skarrow_BackgroundLayerObject_Awake(Skarrow_BackgroundLayerObject_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BackgroundLayerObject_Awake);
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self)->OwnTransform = BackdropTransformOf(self);
    self->Mover = reinterpret_cast<Skarrow_MoveGameObject_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), BackdropTypeOf(QORV_CLASS("Skarrow.MoveGameObject")), nullptr));
    // A lookup result that is not alive is turned into a real null, so the field holds either a
    // live mover or nothing.
    if (!SkarrowRoute::Alive(self->Mover))
        self->Mover = nullptr;
    // The true argument includes inactive children, so parts that are switched off at this moment
    // also get their materials in Setup.
    self->Renderers = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self), BackdropTypeOf(QORV_CLASS("VexelEngine.Renderer")), true, nullptr);
    // Both lists are emptied before filling, so a second run can't enter a renderer twice.
    SkarrowRoute::Clear<VexelEngine_Renderer_t*>(self->MeshRenderers);
    SkarrowRoute::Clear<VexelEngine_Renderer_t*>(self->OtherRenderers);
    QorvClass* meshRenderer = QORV_CLASS("VexelEngine.MeshRenderer");
    QorvClass* skinnedRenderer = QORV_CLASS("VexelEngine.SkinnedMeshRenderer");
    for (int32_t i = 0; self->Renderers != nullptr && i < qorv::codegen::ArrayLength(self->Renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->Renderers, i);
        if (renderer == nullptr)
            continue;
        // The class is compared exactly, so a type derived from either renderer class matches
        // neither. Such renderers, and all other kinds, remain in Renderers and still get
        // materials, but they don't count towards the object's width, which is measured from
        // MeshRenderers alone.
        QorvClass* klass = reinterpret_cast<QorvObject*>(renderer)->klass;
        if (klass == meshRenderer)
            SkarrowRoute::Add<VexelEngine_Renderer_t*>(self->MeshRenderers, renderer);
        else if (klass == skinnedRenderer)
            SkarrowRoute::Add<VexelEngine_Renderer_t*>(self->OtherRenderers, renderer);
    }
}

// Ties a fresh copy to its layer: name, speed, parent, place and materials. It is meant to run
// once per copy, since each run puts the layer's name in front again and, without a shared
// material, makes another set of material copies.
extern "C" void Skarrow_BackgroundLayerObject_Setup(Skarrow_BackgroundLayerObject_t* self,
                                                    Skarrow_BackgroundLayer_t* layer, VexelEngine_Transform_t* parent,
                                                    Vector3f localPosition, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_BackgroundLayerObject_Setup);
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    NullCheck(layer);
    auto* asObject = reinterpret_cast<VexelEngine_Object_t*>(BackdropGameObjectOf(self));
    // A layer named Hills and an object named Tree give "Hills - Tree", which shows in the
    // hierarchy which layer an object belongs to.
    const std::string name = SkarrowRoute::Utf8(layer->Name) + kSeparator +
                             SkarrowRoute::Utf8(VexelEngine_Object_get_name_Wrapper(asObject, nullptr));
    VexelEngine_Object_set_name_Wrapper(asObject, qorv::codegen::NewString(name.c_str()), nullptr);
    if (SkarrowRoute::Alive(self->Mover))
        Skarrow_MoveGameObject_set_Speed(self->Mover, layer->Speed, nullptr);
    VexelEngine_Transform_t* own = BackdropTransformOf(self);
    // The parent is set first because the position and rotation that follow are local values and
    // mean something only relative to that parent.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(own, parent, false, nullptr);
    VexelEngine_Transform_set_localPosition(own, localPosition, nullptr);
    VexelEngine_Transform_set_localRotation(own, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    const int32_t queue = kBaseQueue + layer->LayerIndex;
    QorvClass* materialClass = QORV_CLASS("VexelEngine.Material");
    // Renderers is null until Awake has run; the loop then does nothing and the object keeps the
    // materials it came with.
    for (int32_t i = 0; self->Renderers != nullptr && i < qorv::codegen::ArrayLength(self->Renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->Renderers, i);
        if (!SkarrowRoute::Alive(renderer))
            continue;
        QorvArray* shared = VexelEngine_Renderer_get_sharedMaterials_Wrapper(renderer, nullptr);
        const int32_t slots = shared == nullptr ? 0 : qorv::codegen::ArrayLength(shared);
        // A new array of the same length is filled and assigned as a whole, so each material stays
        // in the slot of the submesh it belongs to.
        QorvArray* made = qorv::codegen::NewArray(materialClass, slots);
        for (int32_t s = 0; s < slots; ++s)
        {
            VexelEngine_Material_t* material = nullptr;
            // With UseSameMaterial, every slot gets the layer's one material. If SetupLayer could
            // not make it, the slots become null.
            if (layer->UseSameMaterial)
                material = layer->SharedMaterial;
            else if (VexelEngine_Material_t* source = qorv::codegen::ArrayElement<VexelEngine_Material_t*>(shared, s);
                     SkarrowRoute::Alive(source))
            {
                // The copy is needed because the render queue is changed below. Changing the
                // source would change it for everything else that uses that material, including
                // the prefab and objects in other layers.
                material = qorv::codegen::New<VexelEngine_Material_t>(materialClass);
                VexelEngine_Material_ctor_VexelEngine_Material(material, source, nullptr);
                // Only copies made here are recorded. The layer's shared material must stay out of
                // this list, or destroying one object would take the material away from all its
                // neighbours.
                SkarrowRoute::Add<VexelEngine_Material_t*>(self->OwnedMaterials, material);
            }
            if (SkarrowRoute::Alive(material))
                VexelEngine_Material_set_renderQueue_Wrapper(material, queue, nullptr);
            qorv::codegen::ArrayElement<VexelEngine_Material_t*>(made, s) = material;
        }
        VexelEngine_Renderer_set_sharedMaterials_Wrapper(renderer, made, nullptr);
    }
}

// Destroys the material copies made in Setup, which are separate engine objects and don't go away
// with the game object. The list is then emptied so that no destroyed material stays referenced.
extern "C" void Skarrow_BackgroundLayerObject_OnDestroy(Skarrow_BackgroundLayerObject_t* self, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->OwnedMaterials); ++i)
    {
        VexelEngine_Material_t* material = SkarrowRoute::At<VexelEngine_Material_t*>(self->OwnedMaterials, i);
        if (SkarrowRoute::Alive(material))
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(material), nullptr);
    }
    SkarrowRoute::Clear<VexelEngine_Material_t*>(self->OwnedMaterials);
}

// --- EnvironmentBackground ---------------------------------------------------------------------------

extern "C" void Skarrow_EnvironmentBackground_ctor(SkarrowEnvironmentBackground::Background* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentBackground_ctor);
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self)->ActiveLayers =
        BackdropNewList<Layer*, BackdropLayerList>(QORV_CLASS("System.Collections.Generic.List<Skarrow.BackgroundLayer>"));
    // Starting values: layers are checked once a second, and they lie 5 units apart until
    // ApplyTheme takes the spacing from a theme's settings.
    self->UpdateInterval = 1.0f;
    self->LayerSpacing = 5.0f;
}

extern "C" void Skarrow_EnvironmentBackground_Awake(SkarrowEnvironmentBackground::Background* self, const QorvMethod*)
{
    NullCheck(self)->OwnTransform = SkarrowEnvironmentBackground::BackdropTransformOf(self);
}

// Left end of the band, in a layer's own x, where objects come in. Without settings the band runs
// from -350 to 750, so placing and recycling still have usable limits.
extern "C" float Skarrow_EnvironmentBackground_get_MinOffset(SkarrowEnvironmentBackground::Background* self,
                                                             const QorvMethod*)
{
    Skarrow_BackgroundSettings_t* settings = SkarrowEnvironmentBackground::BackdropSettingsOf(NullCheck(self)->CurrentTheme);
    return settings != nullptr ? settings->MinOffset : -350.0f;
}

// Right end of the band. Objects are recycled once their x is strictly greater than this value.
extern "C" float Skarrow_EnvironmentBackground_get_MaxOffset(SkarrowEnvironmentBackground::Background* self,
                                                             const QorvMethod*)
{
    Skarrow_BackgroundSettings_t* settings = SkarrowEnvironmentBackground::BackdropSettingsOf(NullCheck(self)->CurrentTheme);
    return settings != nullptr ? settings->MaxOffset : 750.0f;
}

// Order matters here: the transform must be known before anything is spawned under it, and the
// theme must be stored before ApplyTheme runs, since the band limits are read from CurrentTheme.
extern "C" void Skarrow_EnvironmentBackground_Start(SkarrowEnvironmentBackground::Background* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentBackground_Start);
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    // Covers the case where the transform was not cached in Awake; SpawnLayerObject uses it as the
    // parent for every copy.
    if (self->OwnTransform == nullptr)
        self->OwnTransform = BackdropTransformOf(self);
    // Without a live camera the field is left as it is, and Update skips following while still
    // checking the layers.
    if (Skarrow_GameCamera_t* camera = Skarrow_GameCamera_get_Instance(nullptr); SkarrowRoute::Alive(camera))
        self->CameraTransform = BackdropTransformOf(camera);
    self->Themes = Skarrow_ThemeManager_get_Instance(nullptr);
    // Without a theme manager there is nothing to subscribe to and no theme to build. ActiveLayers
    // stays empty, so the later checks in Update find nothing to do.
    if (!SkarrowRoute::Alive(self->Themes))
    {
        self->Themes = nullptr;
        return;
    }
    // The handler is kept in a field for two reasons: the test stops a second subscription, and
    // OnDestroy needs the same handler to remove it again.
    if (self->themeHandler == nullptr)
    {
        self->themeHandler = SkarrowRoute::Handler<Skarrow_ThemeChangedHandler_t>(
            QORV_CLASS("Skarrow.ThemeChangedHandler"), self,
            QORV_METHOD("Skarrow.EnvironmentBackground::OnThemeChanged"));
        Skarrow_ThemeManager_add_ThemeChanged(self->Themes, self->themeHandler, nullptr);
    }
    self->CurrentTheme = self->Themes->CurrentTheme;
    const int32_t id = BackdropIdOf(self);
    // The current theme is applied directly, so the first background doesn't depend on a change
    // event arriving.
    Skarrow_EnvironmentBackground_ApplyTheme(self, self->CurrentTheme, nullptr);
    // Applying a theme wakes scripts on the new objects, and these may destroy this background.
    // The fields must not be used again until it is known to be alive.
    if (!BackdropSame(self, id))
        return;
    Skarrow_EnvironmentBackground_CheckLayers(self, nullptr);
    if (BackdropSame(self, id))
        self->NextCheckTime = VexelEngine_Time_get_time_Wrapper(nullptr) + self->UpdateInterval;
}

// Follows the camera every frame but checks the layers only when the interval is over. Between two
// checks an object can therefore drift somewhat past the right end before it is recycled.
extern "C" void Skarrow_EnvironmentBackground_Update(SkarrowEnvironmentBackground::Background* self, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    if (SkarrowRoute::Alive(self->CameraTransform) && SkarrowRoute::Alive(self->OwnTransform))
        VexelEngine_Transform_set_position(
            self->OwnTransform,
            Vector3f(0.0f, 0.0f, VexelEngine_Transform_get_position(self->CameraTransform, nullptr).z + kAhead), nullptr);
    const float now = VexelEngine_Time_get_time_Wrapper(nullptr);
    if (now < self->NextCheckTime)
        return;
    // Counted from now and not from the missed deadline. A check due at 10.0 that runs at 10.3
    // sets the next one to 11.3, so a long frame doesn't cause several checks in a row.
    self->NextCheckTime = now + self->UpdateInterval;
    Skarrow_EnvironmentBackground_CheckLayers(self, nullptr);
}

extern "C" void Skarrow_EnvironmentBackground_OnDestroy(SkarrowEnvironmentBackground::Background* self,
                                                        const QorvMethod*)
{
    NullCheck(self);
    // The manager may be destroyed before this object, so it is tested before the handler is
    // removed. Leaving the handler subscribed would let the manager call into a destroyed
    // background.
    if (SkarrowRoute::Alive(self->Themes) && self->themeHandler != nullptr)
        Skarrow_ThemeManager_remove_ThemeChanged(self->Themes, self->themeHandler, nullptr);
    self->themeHandler = nullptr;
}

extern "C" void Skarrow_EnvironmentBackground_OnThemeChanged(SkarrowEnvironmentBackground::Background* self,
                                                             Skarrow_Theme_t* theme, const QorvMethod*)
{
    Skarrow_EnvironmentBackground_ApplyTheme(self, theme, nullptr);
}

// Empties one layer. Layers belong to the theme's settings and are not copied, so their lists
// outlive a theme change and would otherwise carry destroyed objects into the next use of the same
// layer.
extern "C" void Skarrow_EnvironmentBackground_ClearLayer(Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    NullCheck(layer);
    for (int32_t i = 0; i < SkarrowRoute::Count(layer->Spawned); ++i)
    {
        LayerObject* spawned = SkarrowRoute::At<LayerObject*>(layer->Spawned, i);
        // The whole game object is destroyed, not just the component. Going through Spawned is
        // enough, because objects in the other two lists are in it as well.
        if (SkarrowRoute::Alive(spawned))
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(BackdropGameObjectOf(spawned)),
                                                          nullptr);
    }
    SkarrowRoute::Clear<LayerObject*>(layer->Spawned);
    SkarrowRoute::Clear<LayerObject*>(layer->SingleObjects);
    SkarrowRoute::Clear<LayerObject*>(layer->SkylineSpawned);
}

// Replaces the whole background with the layers of the given theme. A null theme, or one without
// settings or layers, leaves it empty, because the old layers are cleared before that test.
extern "C" void Skarrow_EnvironmentBackground_ApplyTheme(SkarrowEnvironmentBackground::Background* self,
                                                         Skarrow_Theme_t* theme, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    Skarrow_BackgroundSettings_t* settings = BackdropSettingsOf(theme);
    // Has to be set before any layer is built, since the depth of each spawned object is computed
    // from it. Without settings the previous spacing stays.
    if (settings != nullptr)
        self->LayerSpacing = settings->LayerSpacing;
    // The old rows go before the new ones are made.
    for (int32_t i = 0; i < SkarrowRoute::Count(self->ActiveLayers); ++i)
        Skarrow_EnvironmentBackground_ClearLayer(SkarrowRoute::At<Layer*>(self->ActiveLayers, i), nullptr);
    SkarrowRoute::Clear<Layer*>(self->ActiveLayers);
    if (settings == nullptr || settings->Layers == nullptr)
        return;
    Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(settings->Layers); ++i)
    {
        Layer* layer = qorv::codegen::ArrayElement<Layer*>(settings->Layers, i);
        // Null entries and layers too demanding for the device are dropped here, so everything
        // that walks ActiveLayers can rely on entries that are not null.
        if (layer != nullptr && Skarrow_DeviceInfo_IsPerformanceLevelAtLeast(device, layer->MinPerformance, nullptr))
            SkarrowRoute::Add<Layer*>(self->ActiveLayers, layer);
    }
    // Taken before the first layer is built and compared after each one, so the loop never reads
    // the list of a background that a woken script has destroyed.
    const int32_t id = BackdropIdOf(self);
    // By index with re-checks: instantiating runs the objects' scripts.
    for (int32_t i = 0; i < SkarrowRoute::Count(self->ActiveLayers); ++i)
    {
        Skarrow_EnvironmentBackground_SetupLayer(self, SkarrowRoute::At<Layer*>(self->ActiveLayers, i), nullptr);
        if (!BackdropSame(self, id))
            return;
    }
}

// Gives each active layer one recycling pass. It spawns nothing; it only moves, shows and hides
// objects that SetupLayer has made.
extern "C" void Skarrow_EnvironmentBackground_CheckLayers(SkarrowEnvironmentBackground::Background* self,
                                                          const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    for (int32_t i = 0; i < SkarrowRoute::Count(self->ActiveLayers); ++i)
        Skarrow_EnvironmentBackground_UpdateLayer(self, SkarrowRoute::At<Layer*>(self->ActiveLayers, i), nullptr);
}

// Builds one layer: first the shared material, then the single objects, then the skyline row. The
// material must come first because Setup hands it to each copy as it is spawned.
extern "C" void Skarrow_EnvironmentBackground_SetupLayer(SkarrowEnvironmentBackground::Background* self,
                                                         Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentBackground_SetupLayer);
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    NullCheck(layer);
    // A layer used before may still hold its old material. It is dropped even if the layer no
    // longer shares one, and a reference to an already destroyed material is set to null without a
    // second destroy.
    if (layer->SharedMaterial != nullptr)
    {
        if (SkarrowRoute::Alive(layer->SharedMaterial))
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(layer->SharedMaterial),
                                                          nullptr);
        layer->SharedMaterial = nullptr;
    }
    if (layer->UseSameMaterial)
    {
        // The manager's theme is preferred and the stored one is used only when there is no live
        // manager.
        Skarrow_Theme_t* current = SkarrowRoute::Alive(self->Themes) ? self->Themes->CurrentTheme : self->CurrentTheme;
        Skarrow_BackgroundSettings_t* settings = BackdropSettingsOf(current);
        VexelEngine_Shader_t* shader = settings != nullptr ? settings->SkylineShader : nullptr;
        // Without a live shader the layer is still built. The error is logged, and the renderers'
        // slots end up without a material.
        if (SkarrowRoute::Alive(shader))
        {
            layer->SharedMaterial = BackdropNewMaterialFrom(QORV_CLASS("VexelEngine.Material"), shader);
            VexelEngine_Material_set_color(layer->SharedMaterial, layer->TintColor, nullptr);
        }
        else
            SkarrowRoute::LogError("EnvironmentBackground: layer " + SkarrowRoute::Utf8(layer->Name) +
                                   " shares a material but the theme has no skyline shader");
    }
    const int32_t id = BackdropIdOf(self);
    QorvArray* objects = layer->Objects;
    for (int32_t i = 0; objects != nullptr && i < qorv::codegen::ArrayLength(objects); ++i)
    {
        LayerObject* prefab = qorv::codegen::ArrayElement<LayerObject*>(objects, i);
        // An empty or destroyed entry is skipped here and the rest still spawn, unlike in the
        // skyline row, where such an entry ends the row.
        if (!SkarrowRoute::Alive(prefab))
            continue;
        LayerObject* instance = Skarrow_EnvironmentBackground_SpawnLayerObject(self, prefab, layer, nullptr);
        if (!BackdropSame(self, id))
            return;
        // Only moving objects take turns as the visible one. The others stay where Setup put them
        // and are tracked in Spawned alone; they remain switched off unless KeepActive is set.
        if (SkarrowRoute::Alive(instance) && instance->HasMover)
        {
            // PlaceAt adds the layer's Offset again, so it is subtracted here. With Offset.x at 20
            // the copy stands at local x 20, 0 is passed, and it lands on 20 again. The gain is
            // that the mover's anchor now matches that place.
            Skarrow_EnvironmentBackground_PlaceAt(
                self, layer, instance, VexelEngine_Transform_get_localPosition(BackdropTransformOf(instance), nullptr).x -
                                           NullCheck(layer)->Offset.x, nullptr);
            SkarrowRoute::Add<LayerObject*>(layer->SingleObjects, instance);
        }
    }
    // Needs the filled SingleObjects list. It switches an object on, which can run scripts, hence
    // the test before the skyline is built.
    Skarrow_EnvironmentBackground_PlaceSingle(self, layer, nullptr);
    if (BackdropSame(self, id))
        Skarrow_EnvironmentBackground_FillSkyline(self, layer, nullptr);
}

// Makes one hidden copy of a prefab, set up and registered in the layer. It returns null when
// either the background or the copy did not survive, so callers have to test both the result and
// the background.
extern "C" Skarrow_BackgroundLayerObject_t* Skarrow_EnvironmentBackground_SpawnLayerObject(
    SkarrowEnvironmentBackground::Background* self, Skarrow_BackgroundLayerObject_t* prefab,
    Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    const int32_t id = BackdropIdOf(self);
    auto* instance = reinterpret_cast<LayerObject*>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr));
    // Instantiating wakes the copy's scripts.
    if (!BackdropSame(self, id) || !SkarrowRoute::Alive(instance))
        return nullptr;
    // The copy starts at the layer's Offset plus its depth, which is x 0 in the layer's own
    // coordinates. Callers that need another place use PlaceAt afterwards.
    Skarrow_BackgroundLayerObject_Setup(instance, layer, self->OwnTransform,
                                        layer->Offset + Vector3f(0.0f, 0.0f, BackdropLayerDepth(self, layer)), nullptr);
    // Registered before it is switched off, because that step can run scripts too. ClearLayer can
    // then find the copy whatever happens next.
    SkarrowRoute::Add<LayerObject*>(layer->Spawned, instance);
    Skarrow_EnvironmentBackground_SetObjectActive(instance, false, nullptr);
    return BackdropSame(self, id) && SkarrowRoute::Alive(instance) ? instance : nullptr;
}

// Moves an object to x in the layer's own coordinates, with Offset and depth added. For Offset
// (20, 5, 0), layer 3 and spacing 5, an x of -350 gives the local position (-330, 5, -15).
extern "C" void Skarrow_EnvironmentBackground_PlaceAt(SkarrowEnvironmentBackground::Background* self,
                                                      Skarrow_BackgroundLayer_t* layer,
                                                      Skarrow_BackgroundLayerObject_t* target, float x,
                                                      const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    const Vector3f local = NullCheck(layer)->Offset + Vector3f(x, 0.0f, BackdropLayerDepth(self, layer));
    VexelEngine_Transform_set_localPosition(BackdropTransformOf(NullCheck(target)), local, nullptr);
    // The mover gets the same three numbers as the transform. If only the transform were moved,
    // the anchor would still name the place before the jump.
    if (target->HasMover && SkarrowRoute::Alive(target->Mover))
        Skarrow_MoveGameObject_SetAnchor(target->Mover, local.x, local.y, local.z, nullptr);
}

// Switches an object on or off unless it is marked KeepActive; such objects ignore both requests.
// Destroyed objects are passed over, so callers need not test first.
extern "C" void Skarrow_EnvironmentBackground_SetObjectActive(Skarrow_BackgroundLayerObject_t* target, bool active,
                                                              const QorvMethod*)
{
    if (!SkarrowRoute::Alive(target) || target->KeepActive)
        return;
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowEnvironmentBackground::BackdropGameObjectOf(target), active, nullptr);
}

// Picks the first visible single object at random and puts it anywhere in the band, so the scene
// doesn't open with it at the left end. The rest stay hidden until UpdateSingle reaches them.
extern "C" void Skarrow_EnvironmentBackground_PlaceSingle(SkarrowEnvironmentBackground::Background* self,
                                                          Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    const int32_t count = SkarrowRoute::Count(NullCheck(layer)->SingleObjects);
    if (count == 0)
        return;
    const float r = VexelEngine_Random_Range_Single_Single_Wrapper(0.0f, 1.0f, nullptr);
    // The upper bound is exclusive for integers, so the result is a valid index from 0 to count -
    // 1. The empty list has to be ruled out above for that to hold.
    layer->CurrentIndex = VexelEngine_Random_Range_Int32_Int32(0, count, nullptr);
    const float minOffset = Skarrow_EnvironmentBackground_get_MinOffset(self, nullptr);
    const float maxOffset = Skarrow_EnvironmentBackground_get_MaxOffset(self, nullptr);
    LayerObject* shown = SkarrowRoute::At<LayerObject*>(layer->SingleObjects, layer->CurrentIndex);
    if (!SkarrowRoute::Alive(shown))
        return;
    // Maps the random share onto the band. With limits -350 and 750 and r at 0.25, x is 0.25 *
    // 1100 - 350 = -75.
    Skarrow_EnvironmentBackground_PlaceAt(self, layer, shown, r * (maxOffset - minOffset) + minOffset, nullptr);
    Skarrow_EnvironmentBackground_SetObjectActive(shown, true, nullptr);
}

// Width of the widest single live renderer, not of all of them together. Extents are half sizes,
// so extents of 12 and 20 give 40. An empty list or one with no live renderer gives 0, which
// FillSkyline treats as an error.
extern "C" float Skarrow_EnvironmentBackground_MaxWidth(System_Collections_Generic_List_1_VexelEngine_Renderer_t* renderers,
                                                        const QorvMethod*)
{
    float width = 0.0f;
    for (int32_t i = 0; i < SkarrowRoute::Count(renderers); ++i)
    {
        VexelEngine_Renderer_t* renderer = SkarrowRoute::At<VexelEngine_Renderer_t*>(renderers, i);
        if (SkarrowRoute::Alive(renderer))
            width = std::max(width, VexelEngine_Renderer_get_bounds(renderer, nullptr).GetExtent().x * 2.0f);
    }
    return width;
}

// Lays random skyline objects side by side from the left end until x reaches the right end. With
// limits -350 and 750 and a width of 200 each, they stand at -350, -150, 50, 250, 450 and 650; the
// next x, 850, ends the loop.
extern "C" void Skarrow_EnvironmentBackground_FillSkyline(SkarrowEnvironmentBackground::Background* self,
                                                          Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    NullCheck(self);
    QorvArray* prefabs = NullCheck(layer)->SkylineObjects;
    const int32_t count = prefabs == nullptr ? 0 : qorv::codegen::ArrayLength(prefabs);
    if (count == 0)
        return;
    const int32_t id = BackdropIdOf(self);
    const float maxOffset = Skarrow_EnvironmentBackground_get_MaxOffset(self, nullptr);
    float x = Skarrow_EnvironmentBackground_get_MinOffset(self, nullptr);
    while (x < maxOffset)
    {
        LayerObject* prefab =
            qorv::codegen::ArrayElement<LayerObject*>(prefabs, VexelEngine_Random_Range_Int32_Int32(0, count, nullptr));
        if (!SkarrowRoute::Alive(prefab))
        {
            SkarrowRoute::LogError("EnvironmentBackground: layer " + SkarrowRoute::Utf8(layer->Name) +
                                   " has an empty skyline entry; its row ends here");
            // Objects already placed stay in use; only the rest of the row is missing.
            return;
        }
        LayerObject* instance = Skarrow_EnvironmentBackground_SpawnLayerObject(self, prefab, layer, nullptr);
        if (!BackdropSame(self, id) || !SkarrowRoute::Alive(instance))
            return;
        Skarrow_EnvironmentBackground_PlaceAt(self, layer, instance, x, nullptr);
        const float width = Skarrow_EnvironmentBackground_MaxWidth(instance->MeshRenderers, nullptr);
        // The loop advances by this width alone, so a width of 0 would make it spawn objects at
        // the same x without end.
        if (!(width > 0.0f))
        {
            Skarrow_GameLog_Error(
                reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                    ("EnvironmentBackground: skyline object " + SkarrowRoute::NameOf(BackdropGameObjectOf(instance)) +
                     " has width " + std::to_string(width) + "; the layer's row ends here")
                        .c_str())),
                reinterpret_cast<VexelEngine_Object_t*>(instance), nullptr);
            // The object without a width has not been switched on yet, but it is already in
            // Spawned, so it is destroyed with the layer.
            return;
        }
        // Added from left to right, and UpdateSkyline relies on this order to find each object's
        // neighbour. Objects that don't move are shown but never recycled.
        if (instance->HasMover)
            SkarrowRoute::Add<LayerObject*>(layer->SkylineSpawned, instance);
        Skarrow_EnvironmentBackground_SetObjectActive(instance, true, nullptr);
        if (!BackdropSame(self, id))
            return;
        x += width;
    }
}

// The index returned by UpdateSingle is stored back, which is how the turn passes from one single
// object to the next between checks.
extern "C" void Skarrow_EnvironmentBackground_UpdateLayer(SkarrowEnvironmentBackground::Background* self,
                                                          Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    NullCheck(layer)->CurrentIndex = Skarrow_EnvironmentBackground_UpdateSingle(self, layer, nullptr);
    Skarrow_EnvironmentBackground_UpdateSkyline(self, layer, nullptr);
}

// Returns the index of the object whose turn it is. While the shown object is inside the band the
// index stays the same; once it has passed the right end, it is hidden and the next one comes in
// at the left end.
extern "C" int32_t Skarrow_EnvironmentBackground_UpdateSingle(SkarrowEnvironmentBackground::Background* self,
                                                              Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    const int32_t count = SkarrowRoute::Count(NullCheck(layer)->SingleObjects);
    const int32_t index = std::max(0, layer->CurrentIndex);
    // Covers both an empty list and an index left over from a longer one; the rotation then starts
    // again at 0.
    if (index >= count)
        return 0;
    LayerObject* shown = SkarrowRoute::At<LayerObject*>(layer->SingleObjects, index);
    if (!SkarrowRoute::Alive(shown))
        return index;
    const float minOffset = Skarrow_EnvironmentBackground_get_MinOffset(self, nullptr);
    const float maxOffset = Skarrow_EnvironmentBackground_get_MaxOffset(self, nullptr);
    // The band is in the layer's own x: the offset is not part of the drift.
    const float x = VexelEngine_Transform_get_localPosition(BackdropTransformOf(shown), nullptr).x - layer->Offset.x;
    if (!(x > maxOffset))
        return index;
    Skarrow_EnvironmentBackground_PlaceAt(self, layer, shown, minOffset, nullptr);
    Skarrow_EnvironmentBackground_SetObjectActive(shown, false, nullptr);
    // Wraps at the end: with three objects, index 2 is followed by 0. With a single object the
    // next index is its own, so it is hidden and shown again at the left end.
    const int32_t next = index + 1 < count ? index + 1 : 0;
    LayerObject* following = SkarrowRoute::At<LayerObject*>(layer->SingleObjects, next);
    if (SkarrowRoute::Alive(following))
    {
        Skarrow_EnvironmentBackground_SetObjectActive(following, true, nullptr);
        // Switching the object on can run scripts that destroy it, so it is tested again. Placing
        // it after that step also means that its start position is the one set here.
        if (SkarrowRoute::Alive(following))
            Skarrow_EnvironmentBackground_PlaceAt(self, layer, following, minOffset, nullptr);
    }
    return next;
}

// Keeps the row going by moving each object that has left the band to the left side of its
// successor in the list. The row runs left to right, so the last object leaves first and goes in
// front of index 0; the one before it later goes in front of that one.
extern "C" void Skarrow_EnvironmentBackground_UpdateSkyline(SkarrowEnvironmentBackground::Background* self,
                                                            Skarrow_BackgroundLayer_t* layer, const QorvMethod*)
{
    using namespace SkarrowEnvironmentBackground;
    const float maxOffset = Skarrow_EnvironmentBackground_get_MaxOffset(self, nullptr);
    const int32_t count = SkarrowRoute::Count(NullCheck(layer)->SkylineSpawned);
    for (int32_t i = 0; i < count; ++i)
    {
        LayerObject* item = SkarrowRoute::At<LayerObject*>(layer->SkylineSpawned, i);
        if (!SkarrowRoute::Alive(item))
            continue;
        VexelEngine_Transform_t* own = BackdropTransformOf(item);
        if (!(VexelEngine_Transform_get_localPosition(own, nullptr).x - layer->Offset.x > maxOffset))
            continue;
        // Wraps around, so the successor of the last entry is the first.
        LayerObject* successor = SkarrowRoute::At<LayerObject*>(layer->SkylineSpawned, i + 1 < count ? i + 1 : 0);
        // A row of one has no neighbour to measure from, and a destroyed neighbour has no
        // position, so the object is left where it is.
        if (!SkarrowRoute::Alive(successor) || successor == item)
            continue;
        // The successor's place in the layer's x, measured in the root's space.
        const float successorX =
            VexelEngine_Transform_get_localPosition(BackdropTransformOf(successor), nullptr).x - layer->Offset.x;
        // Half of each width separates the two centres, so their edges meet. With the successor at
        // -340 and widths of 200 and 100, x is -340 - (100 + 50) = -490. Measuring from the
        // successor and not from the left end keeps the row closed however far it has drifted
        // since the last check.
        const float x = successorX - (Skarrow_EnvironmentBackground_MaxWidth(successor->MeshRenderers, nullptr) * 0.5f +
                                      Skarrow_EnvironmentBackground_MaxWidth(item->MeshRenderers, nullptr) * 0.5f);
        Skarrow_EnvironmentBackground_PlaceAt(self, layer, item, x, nullptr);
    }
}
