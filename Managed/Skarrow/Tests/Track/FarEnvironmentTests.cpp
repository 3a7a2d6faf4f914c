// The world beyond the track in the running engine: the sideways mover, the background layers, the
// distant scenery and the environment transitions (FarEnvironment.decl).
#include <gtest/gtest.h>
#include <cstring>
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BackgroundLayer.h"
#include "Skarrow/BackgroundLayerObject.h"
#include "Skarrow/BackgroundSettings.h"
#include "Skarrow/Character.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DistantScenery.h"
#include "Skarrow/DistantSceneryItem.h"
#include "Skarrow/DistantSceneryObject.h"
#include "Skarrow/DistantScenerySettings.h"
#include "Skarrow/DistantSceneryTrack.h"
#include "Skarrow/DistantSide.h"
#include "Skarrow/EnvironmentBackground.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentTransitionSpawner.h"
#include "Skarrow/EnvironmentTransitions.h"
#include "Skarrow/EnvironmentType.h"
#include "Skarrow/EnvironmentVariant.h"
#include "Skarrow/GameCamera.h"
#include "Skarrow/SmoothFloat.h"
#include "Skarrow/Ride.h"
#include "Skarrow/CameraDataUsage.h"
#include "Skarrow/CameraData.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MoveGameObject.h"
#include "Skarrow/MusicToggle.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Behaviour.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/TransitionConfig.h"
#include "Skarrow/TransitionPrefabEntry.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"
#include "TestSupport/GoldenImage.h"
#include "Managed/Skarrow/Tests/GeneratedThemeFile.h"
#include "VexelEngine/Resources.h"
#include "Runtime/Managers/TagManager.h"
#include "Skarrow/RandomGenerator.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"

namespace SkarrowFarEnvironmentTests
{
using Kind = Skarrow_EnvironmentKind_t;
using LayerObjects = System_Collections_Generic_List_1_Skarrow_BackgroundLayerObject_t;
using Transforms = System_Collections_Generic_List_1_VexelEngine_Transform_t;
using Entries = System_Collections_Generic_List_1_Skarrow_TransitionPrefabEntry_t;

// Drives the movers, background rows, distant scenery and transitions against real engine objects.
// The fixtures build inactive prefabs, layers and themes in code and make the theme current
// through a manager before the component that reads it starts. Many tests then call Start, Update
// or an event handler directly, so that they decide when each step happens, and compare positions,
// list sizes and logged errors. The GLES fixture loads a generated theme instead, renders it
// through a camera and compares the picture with a stored one.
Kind MakeKind(int32_t type, int32_t variant = Skarrow_EnvironmentVariant_None)
{
    Kind kind{};
    kind.type = type;
    kind.variant = variant;
    return kind;
}

// Shared builders and readers for the tests of this area. gtest constructs a new fixture object
// for each test, so the character and the cached cube start out null every time and nothing made
// here is carried over through these members.
class FarEnvironment : public SkarrowEngineTest
{
protected:
    // The cast is unchecked: T has to be the managed class that belongs to the native object's
    // type, or later field reads and calls work on the wrong layout.
    template <class T> static T* ManagedOf(Object* native)
    {
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
    }
    static VexelEngine_Transform_t* TransformOf(GameObject* object)
    {
        return ManagedOf<VexelEngine_Transform_t>(object->GetTransform());
    }
    // Takes a managed component of whatever class. A native GameObject pointer picks the overload
    // above, but every other pointer converts to void* without complaint, so the caller must make
    // sure that it really is a managed component.
    static VexelEngine_Transform_t* TransformOf(void* component)
    {
        return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component),
                                                           nullptr);
    }
    // Reads the object's own switch, not whether its parents are active too, so the answer does
    // not depend on the state of the hierarchy above it.
    static bool Active(void* component)
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr),
            nullptr);
    }
    // Position relative to the parent. The layer tests compare this one because the background
    // root moves along with the camera, which would shift world positions while the place within
    // the row stays the same.
    static Vector3f Local(void* component)
    {
        return VexelEngine_Transform_get_localPosition(TransformOf(component), nullptr);
    }
    static Vector3f World(void* component)
    {
        return VexelEngine_Transform_get_position(TransformOf(component), nullptr);
    }
    // Adds a script by its class name. A failed add is reported with the engine's own message
    // through EXPECT, which does not stop the test, and null is returned; callers that go on to
    // use the result rely on the class being found.
    QorvObject* AddScript(GameObject& gameObject, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, GameClass(className), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return added != nullptr ? Scripting::GetOrCreateManagedObject(added) : nullptr;
    }
    // Counts errors and exceptions since the log was last cleared; warnings are left out. Tests
    // that expect an exact number clear the log after their setup, so that only the step under
    // test is counted.
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    // A theme is a scriptable object, so it is made by CreateInstance from its type object and not
    // by New plus a constructor call, as the plain data classes below are. The copy test passes
    // such a theme to Instantiate.
    Skarrow_Theme_t* NewTheme()
    {
        auto* theme =
            reinterpret_cast<Skarrow_Theme_t*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
                reinterpret_cast<System_Type_t*>(
                    qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("Theme")))),
                nullptr));
        EXPECT_NE(theme, nullptr);
        return theme;
    }
    // Makes a manager whose current theme is already set on return. Call it before starting a
    // background or a scenery, since they take their layers and items from the current theme when
    // they start.
    Skarrow_ThemeManager_t* NewManager(Skarrow_Theme_t* theme)
    {
        auto* manager = reinterpret_cast<Skarrow_ThemeManager_t*>(
            NewObjectWith("ThemeManager", GameClass("ThemeManager")));
        Skarrow_ThemeManager_SetCurrentTheme(manager, theme, nullptr);
        return manager;
    }

    // The session (the run's seeded generator) and the character on a controller, as a run scene
    // holds them; no frame runs, so neither starts.
    void MakeRunObjects()
    {
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        m_Character = reinterpret_cast<Skarrow_Character_t*>(AddScript(*player, "Character"));
        GameObject* session = CreateGameObject("Session", "Transform", nullptr);
        AddScript(*session, "TestRide");
        AddScript(*session, "GameSession");
        // Both singletons have to be there as soon as the scripts are added, without a frame
        // having run. An ASSERT in a helper returns from the helper alone, so the calling test
        // carries on after a failure here.
        ASSERT_NE(Skarrow_GameSession_get_Instance(nullptr), nullptr);
        ASSERT_NE(Skarrow_Character_get_Instance(nullptr), nullptr);
    }
    // Needs MakeRunObjects first, since m_Character is null until then. It sets x and y to 0 as
    // well, not just z.
    void MoveCharacterTo(float z)
    {
        VexelEngine_Transform_set_position(TransformOf(m_Character), Vector3f(0, 0, z), nullptr);
    }

    // A unit cube mesh.
    VexelEngine_Mesh_t* Cube()
    {
        // The mesh is made once and shared by all prefabs of a test; their different widths come
        // from the transform's scale.
        if (m_Cube != nullptr)
            return m_Cube;
        m_Cube = qorv::codegen::New<VexelEngine_Mesh_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(m_Cube, nullptr);
        QorvClass* vectorClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Vector3");
        QorvArray* vertices = qorv::codegen::NewArray(vectorClass, 8);
        // The bits of i choose the corner: bit 0 gives x, bit 1 y and bit 2 z. Corner 5, binary
        // 101, is therefore (0.5, -0.5, 0.5). The index table below depends on this numbering.
        for (int i = 0; i < 8; ++i)
            qorv::codegen::ArrayElement<Vector3f>(vertices, i) =
                Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        // Twelve triangles, two for each side, as indices into the corners above. The first two, 0
        // 2 1 and 1 2 3, use only corners without bit 2 and so cover the side at z -0.5.
        const int faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        QorvArray* triangles =
            qorv::codegen::NewArray(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), 36);
        for (int i = 0; i < 36; ++i)
            qorv::codegen::ArrayElement<int32_t>(triangles, i) = faces[i];
        // Vertices go in before the triangles, because the triangle indices refer to vertices that
        // must already be in the mesh.
        VexelEngine_Mesh_set_vertices(m_Cube, vertices, nullptr);
        VexelEngine_Mesh_SetTriangles_Int32Array_Int32(m_Cube, triangles, 0, nullptr);
        return m_Cube;
    }

    // An inactive background object prefab: a box `width` wide with one material when `withMesh`,
    // a mover when `mover`.
    Skarrow_BackgroundLayerObject_t* LayerPrefab(const std::string& name, bool withMesh, float width, bool mover)
    {
        GameObject* made = withMesh
                               ? CreateGameObject(name.c_str(), "Transform", "MeshFilter", "MeshRenderer", nullptr)
                               : CreateGameObject(name.c_str(), "Transform", nullptr);
        if (withMesh)
        {
            VexelEngine_MeshFilter_set_sharedMesh_Wrapper(
                ManagedOf<VexelEngine_MeshFilter_t>(made->QueryComponent<MeshFilter>()), Cube(), nullptr);
            // The cube is one unit wide, so the x scale is the width of the object. The background
            // spaces a skyline row by that width: a prefab of 100 gives neighbours 100 apart.
            SetLocalScale(*made->GetTransform(), Vector3f(width, 10, 1));
            MeshRenderer* renderer = made->QueryComponent<MeshRenderer>();
            auto* material = static_cast<Material*>(
                Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            material->SetShader(GetScriptMapper()->FindShader("Unlit/Texture"));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Material>(material), 0);
        }
        if (mover)
            AddScript(*made, "MoveGameObject");
        auto* object = reinterpret_cast<Skarrow_BackgroundLayerObject_t*>(AddScript(*made, "BackgroundLayerObject"));
        // Set by hand to agree with whether the mover script was added above. The layer tests then
        // read the Mover of the spawned clones, so the flag and the component have to match.
        object->HasMover = mover;
        // Switched off last, once the components are in place. As the prefab is inactive, a clone
        // found active later shows that the background switched it on.
        made->SetActive(false);
        return object;
    }

    // Only the name and the index are set; the other fields keep what the constructor gives them.
    // The index decides depth and draw order: with a spacing of 5, index 3 stands at z -15 and
    // draws in queue 1004.
    Skarrow_BackgroundLayer_t* NewLayer(const char* name, int32_t index)
    {
        auto* layer = qorv::codegen::New<Skarrow_BackgroundLayer_t>(GameClass("BackgroundLayer"));
        Skarrow_BackgroundLayer_ctor(layer, nullptr);
        layer->Name = qorv::codegen::NewString(name);
        layer->LayerIndex = index;
        return layer;
    }
    // Copies the pointers in order and keeps null entries as null. The cloud test uses that to put
    // a gap into a layer's list.
    QorvArray* ObjectArray(const std::vector<Skarrow_BackgroundLayerObject_t*>& objects)
    {
        QorvArray* array = qorv::codegen::NewArray(GameClass("BackgroundLayerObject"), int32_t(objects.size()));
        for (size_t i = 0; i < objects.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_BackgroundLayerObject_t*>(array, int32_t(i)) = objects[i];
        return array;
    }
    // Builds a theme holding exactly these layers, in this order; layers that the theme came with
    // are replaced. The spacing is multiplied by each layer's index to give its depth.
    Skarrow_Theme_t* ThemeWithLayers(const std::vector<Skarrow_BackgroundLayer_t*>& layers, float spacing = 5.0f)
    {
        Skarrow_Theme_t* theme = NewTheme();
        // A new theme may come without background settings, and the writes below need an object to
        // go to.
        if (theme->Background == nullptr)
        {
            theme->Background = qorv::codegen::New<Skarrow_BackgroundSettings_t>(GameClass("BackgroundSettings"));
            Skarrow_BackgroundSettings_ctor(theme->Background, nullptr);
        }
        theme->Background->LayerSpacing = spacing;
        theme->Background->Layers = qorv::codegen::NewArray(GameClass("BackgroundLayer"), int32_t(layers.size()));
        for (size_t i = 0; i < layers.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_BackgroundLayer_t*>(theme->Background->Layers, int32_t(i)) = layers[i];
        return theme;
    }
    // A background started on the manager's current theme.
    Skarrow_EnvironmentBackground_t* StartBackground()
    {
        // Start is called directly, so the rows exist on return without a frame. A manager with a
        // theme has to be made before this call.
        auto* background = reinterpret_cast<Skarrow_EnvironmentBackground_t*>(
            NewObjectWith("Background", GameClass("EnvironmentBackground")));
        Skarrow_EnvironmentBackground_Start(background, nullptr);
        return background;
    }

    // Reads the list's backing array directly. That array can be longer than the list, so an index
    // at or past _size may give a stale or empty slot; the tests check _size first.
    template <class E, class L> static E At(L* list, int32_t i)
    {
        return qorv::codegen::ArrayElement<E>(list->_items, i);
    }

    Skarrow_Character_t* m_Character = nullptr;
    VexelEngine_Mesh_t* m_Cube = nullptr;
};

// --- MoveGameObject ----------------------------------------------------------------------------------

// A new theme has no effects and keeps them off; set, they travel with a copy of the theme.
TEST_F(FarEnvironment, AThemeCarriesItsEffectsThroughACopy)
{
    Skarrow_Theme_t* theme = NewTheme();
    ASSERT_NE(theme, nullptr);
    // The array of a new theme is empty, not null, so code may take its length without a null
    // test.
    ASSERT_NE(theme->Effects, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(theme->Effects), 0);
    EXPECT_FALSE(theme->EffectsEnabled);
    GameObject* effect = CreateGameObject("Effect", "Transform", nullptr);
    QorvArray* effects = qorv::codegen::NewArray(
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GameObject"), 1);
    qorv::codegen::ArrayElement<QorvObject*>(effects, 0) = Scripting::GetOrCreateManagedObject(effect);
    theme->Effects = effects;
    theme->EffectsEnabled = true;
    auto* copy = reinterpret_cast<Skarrow_Theme_t*>(VexelEngine_Object_Instantiate_VexelEngine_Object(
        reinterpret_cast<VexelEngine_Object_t*>(theme), nullptr));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, theme);
    EXPECT_TRUE(copy->EffectsEnabled);
    ASSERT_NE(copy->Effects, nullptr);
    ASSERT_EQ(qorv::codegen::ArrayLength(copy->Effects), 1);
    // The copy is a theme of its own, but the entry in its array is the same effect object as
    // before: Instantiate duplicates the theme and not the scene objects it refers to.
    EXPECT_EQ(qorv::codegen::ArrayElement<QorvObject*>(copy->Effects, 0),
              Scripting::GetOrCreateManagedObject(effect));
}

TEST_F(FarEnvironment, TheMoverIgnoresSmallFactorChangesAndStandsStillWithoutAFactor)
{
    auto* camera = reinterpret_cast<Skarrow_GameCamera_t*>(NewObjectWith("Camera", GameClass("GameCamera")));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(Skarrow_GameCamera_get_MoveFactor(camera, nullptr), 1.0f);
    auto* mover = reinterpret_cast<Skarrow_MoveGameObject_t*>(NewObjectWith("Mover", GameClass("MoveGameObject")));
    mover->cameraRef = camera;
    mover->direction = Vector3f(1, 0, 0);
    mover->speed = 2.0f;
    struct Case
    {
        // The cases run in order and build on each other, as each one starts from the factor that
        // the one before left in use. Reordering them changes the expected values.
        float factor;
        float expectedFactor;
    };
    // From the starting factor 0: 0.15 is ignored, 0.16 taken, then a step of 0.15 ignored again.
    const Case cases[] = {{0.15f, 0.0f}, {0.16f, 0.16f}, {0.31f, 0.16f}, {1.0f, 1.0f}, {-0.5f, -0.5f}};
    for (const Case& c : cases)
    {
        // Puts the mover back to x 5 before each case, so that the check below sees the travel of
        // a single update.
        Skarrow_MoveGameObject_SetAnchor(mover, 5, 0, 0, nullptr);
        Skarrow_GameCamera_set_MoveFactor(camera, c.factor, nullptr);
        Skarrow_MoveGameObject_Update(mover, nullptr);
        EXPECT_FLOAT_EQ(mover->cameraFactor, c.expectedFactor) << "factor " << c.factor;
        // The last factor follows the camera even when the change is ignored. The size of a change
        // is measured against the factor in use: 0.16 is taken right after an ignored 0.15,
        // because it is 0.16 away from 0 and not 0.01 away from 0.15.
        EXPECT_FLOAT_EQ(mover->lastCameraFactor, c.factor);
        const float dt = VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
        // Travel is speed times the factor in use times the frame time. At a camera factor of 0.31
        // the factor in use is still 0.16, so the mover goes 2 * 0.16 * dt. A negative factor is
        // taken over as well but moves nothing, hence the 0 for -0.5.
        const float moved = c.factor <= 0.0f ? 0.0f : 2.0f * c.expectedFactor * dt;
        EXPECT_FLOAT_EQ(Local(mover).x, 5.0f + moved) << "factor " << c.factor;
    }
    // A factor of 0 stands still whatever the factor in use.
    mover->cameraFactor = 1.0f;
    Skarrow_GameCamera_set_MoveFactor(camera, 0.0f, nullptr);
    Skarrow_MoveGameObject_SetAnchor(mover, 7, 0, 0, nullptr);
    Skarrow_MoveGameObject_Update(mover, nullptr);
    EXPECT_EQ(Local(mover).x, 7.0f);
}

// --- MusicToggle -------------------------------------------------------------------------------------

TEST_F(FarEnvironment, TheMusicSwitchShowsTheSettingAndAClickTogglesIt)
{
    // The two settings are kept outside this fixture, so their values are remembered here and put
    // back at the end.
    const bool music = Skarrow_UserSettings_get_MusicEnabled(nullptr);
    const bool muted = Skarrow_UserSettings_get_MutedForOtherAudio(nullptr);
    auto* toggle = reinterpret_cast<Skarrow_MusicToggle_t*>(NewObjectWith("Music", GameClass("MusicToggle")));
    // Any behaviour serves as the icon; no label is set.
    toggle->icon = reinterpret_cast<VexelEngine_Behaviour_t*>(NewObjectWith("Icon", GameClass("MoveGameObject")));
    // The icon stands for music off: it is enabled while the music is silent and hidden while it
    // plays.
    auto iconShown = [toggle] { return VexelEngine_Behaviour_get_enabled_Wrapper(toggle->icon, nullptr); };

    Skarrow_UserSettings_set_MutedForOtherAudio(false, nullptr);
    Skarrow_UserSettings_set_MusicEnabled(true, nullptr);
    Skarrow_MusicToggle_Start(toggle, nullptr);
    EXPECT_FALSE(iconShown());
    Skarrow_MusicToggle_OnClick(toggle, nullptr);
    EXPECT_FALSE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_TRUE(iconShown());
    Skarrow_MusicToggle_OnClick(toggle, nullptr);
    EXPECT_TRUE(Skarrow_UserSettings_get_MusicEnabled(nullptr));
    EXPECT_FALSE(iconShown());
    // Muted for another application's audio, an enabled switch shows music off.
    Skarrow_UserSettings_set_MutedForOtherAudio(true, nullptr);
    Skarrow_MusicToggle_OnEnable(toggle, nullptr);
    EXPECT_TRUE(iconShown());

    // Only EXPECT is used above, so a failed check does not skip the restoring and leave changed
    // settings for the tests that follow.
    Skarrow_UserSettings_set_MutedForOtherAudio(muted, nullptr);
    Skarrow_UserSettings_set_MusicEnabled(music, nullptr);
}

// --- Background layers -------------------------------------------------------------------------------

TEST_F(FarEnvironment, ASkylineFillsTheBandAtTheLayersDepthAndQueue)
{
    Skarrow_BackgroundLayer_t* layer = NewLayer("Skyline", 3);
    // A band of 1100 is filled from x -350, one object per width, as long as the next one starts
    // before 750. A width of 100 gives 11 objects at -350 to 650; the other tests get 3 from a
    // width of 400, 2 from 550 and 1 from 1100.
    layer->SkylineObjects = ObjectArray({LayerPrefab("Block", true, 100.0f, true)});
    Skarrow_Theme_t* theme = ThemeWithLayers({layer}, 5.0f);
    NewManager(theme);
    // Cleared after the theme and the manager are made, so that the error count covers the start
    // of the background alone.
    m_Log.Clear();
    Skarrow_EnvironmentBackground_t* background = StartBackground();
    EXPECT_EQ(Errors(), 0u);
    ASSERT_EQ(layer->Spawned->_size, 11);
    // Spawned holds what the layer has made, SkylineSpawned only what belongs to the row. They
    // agree here; an object that cannot join the row is in the first list alone.
    ASSERT_EQ(layer->SkylineSpawned->_size, 11);
    for (int32_t i = 0; i < 11; ++i)
    {
        Skarrow_BackgroundLayerObject_t* item = At<Skarrow_BackgroundLayerObject_t*>(layer->SkylineSpawned, i);
        EXPECT_FLOAT_EQ(Local(item).x, -350.0f + 100.0f * float(i)) << i;
        // Depth is minus the index times the spacing: -(3 * 5) = -15.
        EXPECT_FLOAT_EQ(Local(item).z, -15.0f) << i;
        EXPECT_TRUE(Active(item)) << i;
        QorvArray* materials = VexelEngine_Renderer_get_sharedMaterials_Wrapper(
            At<VexelEngine_Renderer_t*>(item->MeshRenderers, 0), nullptr);
        ASSERT_EQ(qorv::codegen::ArrayLength(materials), 1);
        // The render queue is 1001 plus the layer index, so index 3 draws in 1004, and the layer
        // with index 0 in the next test draws in 1001.
        EXPECT_EQ(VexelEngine_Material_get_renderQueue_Wrapper(
                      qorv::codegen::ArrayElement<VexelEngine_Material_t*>(materials, 0), nullptr),
                  1004);
        // Its mover was anchored where it was placed.
        EXPECT_FLOAT_EQ(item->Mover->anchor.x, Local(item).x) << i;
    }
    // The last object drifting past the right edge wraps to the left of the first.
    Skarrow_BackgroundLayerObject_t* last = At<Skarrow_BackgroundLayerObject_t*>(layer->SkylineSpawned, 10);
    // 751 is just past the right edge at 750. The first object is at -350 and this one is 100
    // wide, so it goes to -450 and the row stays closed.
    VexelEngine_Transform_set_localPosition(TransformOf(last), Vector3f(751, 0, -15), nullptr);
    Skarrow_EnvironmentBackground_UpdateSkyline(background, layer, nullptr);
    EXPECT_FLOAT_EQ(Local(last).x, -450.0f);
    EXPECT_FLOAT_EQ(Local(last).z, -15.0f);
    // The anchor has to move together with the object, because the mover works out the position
    // from it and would otherwise carry on from the old place.
    EXPECT_FLOAT_EQ(last->Mover->anchor.x, -450.0f);
}

TEST_F(FarEnvironment, ASharedMaterialLayerUsesOneMaterialOfTheTint)
{
    Skarrow_BackgroundLayer_t* layer = NewLayer("Shared", 0);
    layer->UseSameMaterial = true;
    layer->TintColor = ColorRGBAf(1, 0, 0, 1);
    layer->SkylineObjects = ObjectArray({LayerPrefab("Tower", true, 400.0f, false)});
    Skarrow_Theme_t* theme = ThemeWithLayers({layer});
    // The shared material is made by the background itself and not taken from the prefab, so the
    // theme has to supply a shader for it.
    theme->Background->SkylineShader =
        ManagedOf<VexelEngine_Shader_t>(GetScriptMapper()->FindShader("Unlit/Texture"));
    NewManager(theme);
    StartBackground();
    // -350, 50, 450: three towers, one material, queue 1001.
    ASSERT_EQ(layer->Spawned->_size, 3);
    ASSERT_NE(layer->SharedMaterial, nullptr);
    EXPECT_EQ(VexelEngine_Material_get_renderQueue_Wrapper(layer->SharedMaterial, nullptr), 1001);
    EXPECT_EQ(VexelEngine_Material_get_color(layer->SharedMaterial, nullptr).r, 1.0f);
    EXPECT_EQ(VexelEngine_Material_get_color(layer->SharedMaterial, nullptr).g, 0.0f);
    for (int32_t i = 0; i < 3; ++i)
    {
        Skarrow_BackgroundLayerObject_t* item = At<Skarrow_BackgroundLayerObject_t*>(layer->Spawned, i);
        QorvArray* materials = VexelEngine_Renderer_get_sharedMaterials_Wrapper(
            At<VexelEngine_Renderer_t*>(item->MeshRenderers, 0), nullptr);
        // The pointers are compared, not the colours: each tower must carry the very same
        // material, which keeps the row to one material however many objects it has.
        EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Material_t*>(materials, 0), layer->SharedMaterial) << i;
        // With a shared material the objects have no copies of their own to keep track of, so this
        // list stays empty.
        EXPECT_EQ(item->OwnedMaterials->_size, 0) << i;
    }
}

TEST_F(FarEnvironment, ASkylineObjectWithoutWidthLogsAndEndsTheRow)
{
    Skarrow_BackgroundLayer_t* layer = NewLayer("Broken", 1);
    // Without a mesh the object has no width. A row that advances by 0 would never reach the right
    // edge, so it has to end after the first object.
    layer->SkylineObjects = ObjectArray({LayerPrefab("Empty", false, 0.0f, true)});
    NewManager(ThemeWithLayers({layer}));
    m_Log.Clear();
    StartBackground();
    EXPECT_EQ(Errors(), 1u);
    // The object that was already made stays in Spawned, although it never joins the row and
    // SkylineSpawned remains empty.
    EXPECT_EQ(layer->Spawned->_size, 1);
    EXPECT_EQ(layer->SkylineSpawned->_size, 0);
}

TEST_F(FarEnvironment, ASingleObjectLeavingTheBandIsFollowedByTheNextAtTheLeftEdge)
{
    Skarrow_BackgroundLayer_t* layer = NewLayer("Clouds", 2);
    // The null entry is passed over: three entries give two single objects, and the indices below
    // count only those two.
    layer->Objects = ObjectArray({LayerPrefab("Cloud A", true, 50.0f, true), nullptr,
                                  LayerPrefab("Cloud B", true, 50.0f, true)});
    NewManager(ThemeWithLayers({layer}));
    Skarrow_EnvironmentBackground_t* background = StartBackground();
    ASSERT_EQ(layer->SingleObjects->_size, 2);
    // Which cloud comes first, and where in the band it appears, is not fixed, so the test reads
    // the index and checks a range. With two objects, 1 - first is the other one.
    const int32_t first = layer->CurrentIndex;
    Skarrow_BackgroundLayerObject_t* shown = At<Skarrow_BackgroundLayerObject_t*>(layer->SingleObjects, first);
    EXPECT_TRUE(Active(shown));
    EXPECT_GE(Local(shown).x, -350.0f);
    EXPECT_LE(Local(shown).x, 750.0f);
    EXPECT_FALSE(Active(At<Skarrow_BackgroundLayerObject_t*>(layer->SingleObjects, 1 - first)));

    // Still inside: nothing changes at the check.
    VexelEngine_Transform_set_localPosition(TransformOf(shown), Vector3f(750, 0, -10), nullptr);
    Skarrow_EnvironmentBackground_CheckLayers(background, nullptr);
    EXPECT_EQ(layer->CurrentIndex, first);

    // Past the edge between two checks: nothing until the check is due; the root keeps 1000 ahead
    // of the camera every frame.
    GameObject* cameraObject = CreateGameObject("Follow camera", "Transform", nullptr);
    SetPosition(*cameraObject->GetTransform(), Vector3f(3, 40, 250));
    background->CameraTransform = TransformOf(cameraObject);
    VexelEngine_Transform_set_localPosition(TransformOf(shown), Vector3f(751, 0, -10), nullptr);
    // With the check half a second away, Update must move the root and leave the layers alone,
    // even though the shown cloud is already past the edge.
    background->NextCheckTime = VexelEngine_Time_get_time_Wrapper(nullptr) + 0.5f;
    Skarrow_EnvironmentBackground_Update(background, nullptr);
    EXPECT_EQ(layer->CurrentIndex, first);
    // Only the z of the camera is followed: 250 + 1000 = 1250, while its x of 3 does not reach the
    // root.
    EXPECT_EQ(World(background).z, 1250.0f);
    EXPECT_EQ(World(background).x, 0.0f);
    // A check is due when its time equals the current time, not only after it. The next one is
    // then set 1 second later.
    background->NextCheckTime = VexelEngine_Time_get_time_Wrapper(nullptr);
    Skarrow_EnvironmentBackground_Update(background, nullptr);
    EXPECT_EQ(layer->CurrentIndex, 1 - first);
    EXPECT_FLOAT_EQ(background->NextCheckTime, VexelEngine_Time_get_time_Wrapper(nullptr) + 1.0f);
    // The hidden cloud is moved away from -350, so that the first round below shows that it is
    // placed at the left edge when its turn comes.
    VexelEngine_Transform_set_localPosition(TransformOf(shown), Vector3f(0, 0, -10), nullptr);

    // Past the edge: the next one shows at -350, twice round to the first again.
    for (int32_t round = 1; round <= 2; ++round)
    {
        Skarrow_BackgroundLayerObject_t* leaving =
            At<Skarrow_BackgroundLayerObject_t*>(layer->SingleObjects, layer->CurrentIndex);
        VexelEngine_Transform_set_localPosition(TransformOf(leaving), Vector3f(751, 0, -10), nullptr);
        Skarrow_EnvironmentBackground_CheckLayers(background, nullptr);
        // After the check above the index is 1 - first. With first = 0, round 1 leaves object 1
        // and expects (0 + 1 + 1) % 2 = 0, and round 2 leaves object 0 and expects (0 + 1 + 2) % 2
        // = 1.
        const int32_t expected = (first + 1 + round) % 2;
        ASSERT_EQ(layer->CurrentIndex, expected) << "round " << round;
        Skarrow_BackgroundLayerObject_t* next = At<Skarrow_BackgroundLayerObject_t*>(layer->SingleObjects, expected);
        EXPECT_TRUE(Active(next));
        EXPECT_FLOAT_EQ(Local(next).x, -350.0f);
        EXPECT_FALSE(Active(leaving));
        // The leaving object goes back to the left edge as it is hidden, and its anchor goes with
        // it, so it is ready for its next turn.
        EXPECT_FLOAT_EQ(Local(leaving).x, -350.0f);
        EXPECT_FLOAT_EQ(leaving->Mover->anchor.x, -350.0f);
    }
}

TEST_F(FarEnvironment, AThemeChangeDestroysTheOldRowsBeforeMakingTheNew)
{
    Skarrow_BackgroundLayer_t* old = NewLayer("Old", 0);
    // A width of 550 gives two objects, at -350 and 200, and a width of 1100 gives one, so the two
    // themes can be told apart by their counts.
    old->SkylineObjects = ObjectArray({LayerPrefab("Old block", true, 550.0f, false)});
    Skarrow_BackgroundLayer_t* fresh = NewLayer("New", 1);
    fresh->SkylineObjects = ObjectArray({LayerPrefab("New block", true, 1100.0f, false)});
    Skarrow_ThemeManager_t* manager = NewManager(ThemeWithLayers({old}));
    // The manager has applied its first theme when the background starts.
    Skarrow_ThemeManager_Start(manager, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    Skarrow_EnvironmentBackground_t* background = StartBackground();
    ASSERT_EQ(old->Spawned->_size, 2);
    // The ids are noted while the objects are alive: the theme change empties the list, and
    // afterwards an id is the way to ask whether the native object still exists.
    std::vector<int32_t> oldIds;
    for (int32_t i = 0; i < 2; ++i)
        oldIds.push_back(VexelEngine_Object_GetInstanceID(
            reinterpret_cast<VexelEngine_Object_t*>(At<Skarrow_BackgroundLayerObject_t*>(old->Spawned, i)), nullptr));

    Skarrow_Theme_t* next = ThemeWithLayers({fresh}, 8.0f);
    Skarrow_ThemeManager_SetCurrentTheme(manager, next, nullptr);
    // The change takes effect within the manager's Update. The old list is empty and the new row
    // stands before a frame has run.
    Skarrow_ThemeManager_Update(manager, nullptr);
    EXPECT_EQ(old->Spawned->_size, 0);
    ASSERT_EQ(background->ActiveLayers->_size, 1);
    EXPECT_EQ(At<Skarrow_BackgroundLayer_t*>(background->ActiveLayers, 0), fresh);
    ASSERT_EQ(fresh->Spawned->_size, 1);
    // The new theme's own spacing counts: index 1 times 8 gives -8, where the default spacing of 5
    // would give -5.
    EXPECT_FLOAT_EQ(Local(At<Skarrow_BackgroundLayerObject_t*>(fresh->Spawned, 0)).z, -8.0f);
    // Destroyed objects go away by the end of a frame, so the ids and names are looked up only
    // after one has run.
    RunFrames(1);
    for (int32_t id : oldIds)
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << id;
    // Spawned objects are named after the layer and the prefab, followed by the suffix that
    // Instantiate adds.
    EXPECT_EQ(CountGameObjectsNamed("Old - Old block(Clone)"), 0);
    EXPECT_EQ(CountGameObjectsNamed("New - New block(Clone)"), 1);
}

TEST_F(FarEnvironment, ALayerAboveTheDevicesCategoryIsLeftOut)
{
    Skarrow_BackgroundLayer_t* layer = NewLayer("Rich", 0);
    layer->MinPerformance = 2;
    layer->SkylineObjects = ObjectArray({LayerPrefab("Detail", true, 100.0f, false)});
    // The category has to be in place before the start, which is when layers are left out. The
    // setting outlives this test, so it goes to 2 straight after the start and before the checks.
    Skarrow_DeviceInfo_OverrideCategory(1, nullptr);
    NewManager(ThemeWithLayers({layer}));
    Skarrow_EnvironmentBackground_t* background = StartBackground();
    Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
    EXPECT_EQ(background->ActiveLayers->_size, 0);
    EXPECT_EQ(layer->Spawned->_size, 0);
}

// --- Distant scenery ---------------------------------------------------------------------------------

TEST_F(FarEnvironment, TheParallaxFactorScalesPositionSizeAndSpeed)
{
    // The sign of x does not matter: both sides have factor 1 at 250. Farther out the factor is
    // above 1, nearer in below 1.
    EXPECT_FLOAT_EQ(Skarrow_DistantSceneryTrack_ParallaxFactor(250.0f, nullptr), 1.0f);
    EXPECT_FLOAT_EQ(Skarrow_DistantSceneryTrack_ParallaxFactor(-250.0f, nullptr), 1.0f);
    const float g = Skarrow_DistantSceneryTrack_ParallaxFactor(550.0f, nullptr);
    EXPECT_NEAR(g, 550.0f / 350.0f, 1e-5f);
    EXPECT_LT(Skarrow_DistantSceneryTrack_ParallaxFactor(100.0f, nullptr), 1.0f);

    GameObject* made = CreateGameObject("Far", "Transform", nullptr);
    auto* far = reinterpret_cast<Skarrow_DistantSceneryObject_t*>(AddScript(*made, "DistantSceneryObject"));
    Skarrow_DistantSceneryObject_Init(far, 550.0f, 0.0f, 1260.0f, g, nullptr);
    // The size is divided by the factor: 350 / 550 = 0.636.
    EXPECT_NEAR(VexelEngine_Transform_get_localScale(TransformOf(far), nullptr).x, 0.636f, 1e-3f);
    Skarrow_DistantSceneryObject_FollowCamera(far, Vector3f(0, 0, 0), nullptr);
    // Position is divided by the same factor of about 1.571, which brings x from 550 to 350 and z
    // from 1260 to about 801.8.
    EXPECT_NEAR(World(far).x, 550.0f / g, 1e-3f);
    EXPECT_NEAR(World(far).z, 1260.0f / g, 1e-2f);
    // The camera runs 100 forward: the object comes 100 / g nearer.
    Skarrow_DistantSceneryObject_FollowCamera(far, Vector3f(0, 0, 100), nullptr);
    // Relative to the camera the object is now at (1260 - 100) / g, about 738.2. The camera ran
    // 100 but the object came only about 63.6 nearer, and this slower approach makes it look far
    // away.
    EXPECT_NEAR(World(far).z - 100.0f, 1260.0f / g - 100.0f / g, 1e-2f);
}

TEST_F(FarEnvironment, ARunOfTwoHundredUnitsMakesTwoChecksAtTheSpawnPointsAhead)
{
    // The run objects are needed for the session's random generator, from which the scenery makes
    // its draws.
    MakeRunObjects();
    GameObject* prefabObject = CreateGameObject("Hill", "Transform", nullptr);
    AddScript(*prefabObject, "DistantSceneryObject");
    prefabObject->SetActive(false);
    struct Case
    {
        float probability;
        std::vector<float> spawnedZ;
    };
    // Checks come every 90 units, each at a point 1260 ahead. 200 units hold two of them, at 1260
    // and 1350, and leave 20 over for the next call. With probability 0 the checks are still used
    // up, so the remainder is the same.
    const Case cases[] = {{1.0f, {1260.0f, 1350.0f}}, {0.0f, {}}};
    for (const Case& c : cases)
    {
        auto* item = qorv::codegen::New<Skarrow_DistantSceneryItem_t>(GameClass("DistantSceneryItem"));
        Skarrow_DistantSceneryItem_ctor(item, nullptr);
        item->Prefabs = qorv::codegen::NewArray(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine",
                                                                             "Transform"),
                                                1);
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(item->Prefabs, 0) = TransformOf(prefabObject);
        item->Side = Skarrow_DistantSide_Right;
        // Equal limits take the chance out of x. At 250 the parallax factor is 1, so the spawned
        // transforms stand exactly at their spawn points.
        item->MinX = 250.0f;
        item->MaxX = 250.0f;
        item->Probability = c.probability;
        auto* scenery =
            reinterpret_cast<Skarrow_DistantScenery_t*>(NewObjectWith("Scenery", GameClass("DistantScenery")));
        // Start is not called in this test, so what it would prepare is filled in by hand: the
        // flag, the settings and the single track.
        scenery->HasItems = true;
        scenery->Settings =
            qorv::codegen::New<Skarrow_DistantScenerySettings_t>(GameClass("DistantScenerySettings"));
        scenery->Tracks = qorv::codegen::NewArray(GameClass("DistantSceneryTrack"), 1);
        auto* track = qorv::codegen::New<Skarrow_DistantSceneryTrack_t>(GameClass("DistantSceneryTrack"));
        Skarrow_DistantSceneryTrack_ctor(track, item, nullptr);
        qorv::codegen::ArrayElement<Skarrow_DistantSceneryTrack_t*>(scenery->Tracks, 0) = track;
        // A new track counts its last spawn as far behind the start, so spacing does not hold back
        // the first object.
        EXPECT_EQ(track->LastSpawnZ, -1260.0f);

        Skarrow_DistantScenery_UpdateDistance(scenery, 200.0f, 0.0f, nullptr);
        EXPECT_FLOAT_EQ(scenery->Travelled, 20.0f) << "probability " << c.probability;
        ASSERT_EQ(track->Spawned->_size, int32_t(c.spawnedZ.size())) << "probability " << c.probability;
        for (size_t i = 0; i < c.spawnedZ.size(); ++i)
        {
            VexelEngine_Transform_t* spawned = At<VexelEngine_Transform_t*>(track->Spawned, int32_t(i));
            EXPECT_FLOAT_EQ(VexelEngine_Transform_get_position(spawned, nullptr).z, c.spawnedZ[i]);
            EXPECT_FLOAT_EQ(VexelEngine_Transform_get_position(spawned, nullptr).x, 250.0f);
        }
        // The camera passing them returns them to the pool.
        Skarrow_DistantSceneryTrack_Cleanup(track, 1300.0f, nullptr);
        EXPECT_EQ(track->Spawned->_size, 0);
        Skarrow_DistantSceneryTrack_Clear(track, nullptr);
    }
}

TEST_F(FarEnvironment, AllowedKindsAndSpacingDecideAnItemsSpawnPoints)
{
    auto* item = qorv::codegen::New<Skarrow_DistantSceneryItem_t>(GameClass("DistantSceneryItem"));
    Skarrow_DistantSceneryItem_ctor(item, nullptr);
    // Three conditions are told apart here: the kind must be allowed, the point must not lie
    // before 500, and it must be at least 300 beyond the last spawn.
    item->StartDistance = 500.0f;
    item->Spacing = 300.0f;
    auto* track = qorv::codegen::New<Skarrow_DistantSceneryTrack_t>(GameClass("DistantSceneryTrack"));
    Skarrow_DistantSceneryTrack_ctor(track, item, nullptr);
    const Kind type2 = MakeKind(Skarrow_EnvironmentType_Type2);
    const Kind type4 = MakeKind(Skarrow_EnvironmentType_Type4);
    // Empty: every kind.
    EXPECT_TRUE(Skarrow_DistantSceneryTrack_AllowsKind(track, type4, nullptr));
    item->AllowedKinds = qorv::codegen::NewArray(GameClass("EnvironmentKind"), 1);
    qorv::codegen::ArrayElement<Kind>(item->AllowedKinds, 0) = type2;
    track->LastSpawnZ = 400.0f;
    struct Case
    {
        float z;
        Kind kind;
        bool can;
    };
    // With the last spawn at 400, 700 is exactly 300 on and is allowed, while 699 is one short.
    // Type4 fails at the same 700 because only Type2 is in the list.
    const Case cases[] = {{700.0f, type2, true}, {699.0f, type2, false}, {700.0f, type4, false},
                          {450.0f, type2, false}};
    track->LastSpawnZ = 400.0f;
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_DistantSceneryTrack_CanSpawnAt(track, c.z, c.kind, nullptr), c.can) << c.z;
    // The last spawn is now 1710 behind 450, so spacing cannot be the reason for the refusal; the
    // start distance of 500 alone decides.
    track->LastSpawnZ = -1260.0f;
    EXPECT_FALSE(Skarrow_DistantSceneryTrack_CanSpawnAt(track, 450.0f, type2, nullptr));
}

TEST_F(FarEnvironment, StartPreloadsThePoolsAndARunResetRefillsTheFirstStretch)
{
    MakeRunObjects();
    GameObject* prefabObject = CreateGameObject("Tower", "Transform", nullptr);
    AddScript(*prefabObject, "DistantSceneryObject");
    prefabObject->SetActive(false);
    // Both items use the same prefab and so share one pool; they differ only in their spacing. A
    // probability of 1 leaves the choice of points to the spacing alone.
    auto item = [prefabObject](float spacing)
    {
        auto* made = qorv::codegen::New<Skarrow_DistantSceneryItem_t>(GameClass("DistantSceneryItem"));
        Skarrow_DistantSceneryItem_ctor(made, nullptr);
        made->Name = qorv::codegen::NewString("Towers");
        made->Prefabs =
            qorv::codegen::NewArray(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Transform"), 1);
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(made->Prefabs, 0) = TransformOf(prefabObject);
        made->Side = Skarrow_DistantSide_Left;
        made->MinX = 300.0f;
        made->MaxX = 400.0f;
        made->Spacing = spacing;
        made->Probability = 1.0f;
        return made;
    };
    Skarrow_Theme_t* theme = NewTheme();
    theme->DistantEnvironmentGroups = qorv::codegen::NewArray(GameClass("DistantSceneryItem"), 2);
    qorv::codegen::ArrayElement<Skarrow_DistantSceneryItem_t*>(theme->DistantEnvironmentGroups, 0) = item(300.0f);
    // Not positive: logged, nothing preloaded for it, and it spawns at no point twice.
    qorv::codegen::ArrayElement<Skarrow_DistantSceneryItem_t*>(theme->DistantEnvironmentGroups, 1) = item(0.0f);
    NewManager(theme);
    auto* scenery = reinterpret_cast<Skarrow_DistantScenery_t*>(NewObjectWith("Scenery", GameClass("DistantScenery")));
    // The instance is set when the component is created, before Start.
    EXPECT_EQ(Skarrow_DistantScenery_get_Instance(nullptr), scenery);
    m_Log.Clear();
    Skarrow_DistantScenery_Start(scenery, nullptr);
    EXPECT_EQ(Errors(), 1u);
    ASSERT_TRUE(scenery->HasItems);
    // The pool is found by the prefab's transform. Its four preloaded objects match the four
    // points that the spaced item takes in the reset below.
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(TransformOf(prefabObject), nullptr)->PreloadCount, 4);

    // The reset checks the points 0, 90, ... 1080: the spaced item takes 0, 360, 720 and 1080, and
    // the one at 0, within 90 of the camera at 0, goes back at once.
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_EQ(scenery->LastCharacterZ, 0.0f);
    // Points lie 90 apart and the spacing is 300, so the item takes each fourth point: 270 is too
    // near to the last one and 360 is the first that is far enough.
    auto* spaced = qorv::codegen::ArrayElement<Skarrow_DistantSceneryTrack_t*>(scenery->Tracks, 0);
    std::vector<float> spawnPoints;
    for (int32_t i = 0; i < spaced->Spawned->_size; ++i)
    {
        // The track's list holds transforms, so the scenery component with the stored offset has
        // to be looked up on each of them.
        auto* far = reinterpret_cast<Skarrow_DistantSceneryObject_t*>(VexelEngine_Component_GetComponent_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(At<VexelEngine_Transform_t*>(spaced->Spawned, i)),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("DistantSceneryObject")))),
            nullptr));
        // Left of the track, and pushed back by its factor from the camera at 0.
        EXPECT_LT(far->Offset.x, -299.0f);
        const float g = Skarrow_DistantSceneryTrack_ParallaxFactor(far->Offset.x, nullptr);
        // The offset is stored multiplied by the factor, so that dividing by it for display puts
        // the object at its spawn point. Undoing this and rounding gives back the plain points.
        spawnPoints.push_back(std::round(far->Offset.z / g));
    }
    EXPECT_EQ(spawnPoints, (std::vector<float>{360.0f, 720.0f, 1080.0f}));
    // Followers holds the spawned objects of both tracks, so each object that returns to its pool
    // must leave this list too, or the sum no longer fits.
    EXPECT_EQ(scenery->Followers->_size,
              spaced->Spawned->_size +
                  qorv::codegen::ArrayElement<Skarrow_DistantSceneryTrack_t*>(scenery->Tracks, 1)->Spawned->_size);

    // A theme without items switches a new service off.
    NewManager(NewTheme());
    auto* idle = reinterpret_cast<Skarrow_DistantScenery_t*>(NewObjectWith("Idle", GameClass("DistantScenery")));
    Skarrow_DistantScenery_Start(idle, nullptr);
    EXPECT_FALSE(idle->HasItems);
    Skarrow_DistantScenery_Update(idle, nullptr);
    EXPECT_EQ(idle->LastCharacterZ, 0.0f);
}

// --- Environment transitions -------------------------------------------------------------------------

class FarEnvironmentTransitions : public FarEnvironment
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the helpers need the running engine, then the
        // character and the session, and the spawner last so that both exist when it is created.
        FarEnvironment::SetUp();
        MakeRunObjects();
        m_Owner = reinterpret_cast<Skarrow_RouteSection_t*>(NewObjectWith("Section", GameClass("BuilderRouteSection")));
        m_Spawner = reinterpret_cast<Skarrow_EnvironmentTransitionSpawner_t*>(
            NewObjectWith("Transitions", GameClass("EnvironmentTransitionSpawner")));
    }

    VexelEngine_Transform_t* Prefab(const char* name)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        made->SetActive(false);
        return TransformOf(made);
    }
    // Makes a configuration with a single prefab. Chance and weight keep their constructor values,
    // with which a change spawns each time unless the other kind is excluded.
    Skarrow_TransitionConfig_t* Config(VexelEngine_Transform_t* prefab, std::vector<Kind> excluded = {})
    {
        auto* config = qorv::codegen::New<Skarrow_TransitionConfig_t>(GameClass("TransitionConfig"));
        Skarrow_TransitionConfig_ctor(config, nullptr);
        auto* entry = qorv::codegen::New<Skarrow_TransitionPrefabEntry_t>(GameClass("TransitionPrefabEntry"));
        Skarrow_TransitionPrefabEntry_ctor(entry, nullptr);
        entry->Prefab = prefab;
        qorv::corlib::ListOps<Entries, Skarrow_TransitionPrefabEntry_t*>::Add(config->Entries, entry);
        config->ExcludedKinds = qorv::codegen::NewArray(GameClass("EnvironmentKind"), int32_t(excluded.size()));
        for (size_t i = 0; i < excluded.size(); ++i)
            qorv::codegen::ArrayElement<Kind>(config->ExcludedKinds, int32_t(i)) = excluded[i];
        return config;
    }
    // To is used when the route enters the kind and From when it leaves it. Either may be null,
    // which means that nothing is spawned in that direction.
    Skarrow_EnvironmentTransitions_t* Entry(Kind kind, Skarrow_TransitionConfig_t* to, Skarrow_TransitionConfig_t* from)
    {
        auto* entry = qorv::codegen::New<Skarrow_EnvironmentTransitions_t>(GameClass("EnvironmentTransitions"));
        entry->Kind = kind;
        entry->To = to;
        entry->From = from;
        return entry;
    }
    // Each call makes a new theme and a new manager for it, so a test can change its transitions
    // halfway through.
    void UseTheme(const std::vector<Skarrow_EnvironmentTransitions_t*>& entries)
    {
        Skarrow_Theme_t* theme = NewTheme();
        theme->Transitions = qorv::codegen::NewArray(GameClass("EnvironmentTransitions"), int32_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            qorv::codegen::ArrayElement<Skarrow_EnvironmentTransitions_t*>(theme->Transitions, int32_t(i)) = entries[i];
        NewManager(theme);
    }
    // Gives each spawned transition as its prefab name and whole z, in list order, so that one
    // comparison covers what was spawned, where and in which order.
    std::vector<std::string> SpawnedNames() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_Spawner->Spawned->_size; ++i)
        {
            auto* spawned = At<VexelEngine_Transform_t*>(m_Spawner->Spawned, i);
            Object* native = Native(reinterpret_cast<QorvObject*>(spawned));
            std::string name = native != nullptr ? std::string(native->GetName()) : "none";
            // Instantiate appends this suffix to the prefab's name; it is cut off so that the
            // expected texts can use the plain name.
            if (const size_t clone = name.find("(Clone)"); clone != std::string::npos)
                name.erase(clone);
            names.push_back(name + " " + std::to_string(int(World(spawned).z)));
        }
        return names;
    }
    // A null owner is replaced by m_Owner, so this helper cannot send a block without an owner.
    // The test that needs one calls the handler directly.
    void Block(Kind kind, int32_t z, Skarrow_RouteSection_t* owner = nullptr)
    {
        Skarrow_EnvironmentTransitionSpawner_OnEnvironmentBlock(m_Spawner, kind, z, owner ? owner : m_Owner, nullptr);
    }

    Skarrow_RouteSection_t* m_Owner = nullptr;
    Skarrow_EnvironmentTransitionSpawner_t* m_Spawner = nullptr;
    const Kind m_A = MakeKind(Skarrow_EnvironmentType_Type2);
    const Kind m_B = MakeKind(Skarrow_EnvironmentType_Type4);
};

TEST_F(FarEnvironmentTransitions, AChangeSpawnsTheLeavingKindsFromThenTheEnteringKindsTo)
{
    ASSERT_NE(m_Owner, nullptr);
    UseTheme({Entry(m_A, Config(Prefab("Into A")), Config(Prefab("Out of A"))),
              Entry(m_B, Config(Prefab("Into B")), Config(Prefab("Out of B")))});
    // From no kind: A's "to".
    Block(m_A, 0);
    // A further block of the same kind is no change and adds nothing to the list.
    Block(m_A, 90);
    // Both spawn at the same z: first A's From, then B's To, which is the order of the names
    // below.
    Block(m_B, 900);
    EXPECT_EQ(SpawnedNames(), (std::vector<std::string>{"Into A 0", "Out of A 900", "Into B 900"}));
    // A block of another owner is not heard.
    Skarrow_EnvironmentTransitionSpawner_OnEnvironmentBlock(m_Spawner, m_A, 1800, nullptr, nullptr);
    EXPECT_EQ(m_Spawner->Spawned->_size, 3);
    // The block that was not heard must not change the remembered kind either, or the next real
    // block would be compared with the wrong one.
    EXPECT_TRUE(Skarrow_EnvironmentKind_Same(&m_Spawner->CurrentKind, m_B, nullptr));
}

TEST_F(FarEnvironmentTransitions, AnExcludedKindOrAZeroChanceSpawnsNothing)
{
    Skarrow_TransitionConfig_t* never = Config(Prefab("Never"));
    never->Chance = 0.0f;
    // Each change meets a different refusal. Entering A at 0 finds no To. From A to B at 900, A's
    // From excludes B and B's To excludes A. From B back to A at 1800, B's From has chance 0 and A
    // again has no To.
    UseTheme({Entry(m_A, nullptr, Config(Prefab("Out of A"), {m_B})), Entry(m_B, Config(Prefab("Into B"), {m_A}), never)});
    Block(m_A, 0);
    Block(m_B, 900);
    Block(m_A, 1800);
    EXPECT_TRUE(SpawnedNames().empty());
}

TEST_F(FarEnvironmentTransitions, TheChanceAndTheWeightsShareOutThePicks)
{
    auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
    // A fixed seed makes the draws the same in every run, so the tolerances below cannot fail now
    // and then by chance.
    Skarrow_RandomGenerator_ctor(random, 7u, nullptr);
    VexelEngine_Transform_t* light = Prefab("Light");
    VexelEngine_Transform_t* heavy = Prefab("Heavy");
    Skarrow_TransitionConfig_t* config = Config(light);
    auto* entry = qorv::codegen::New<Skarrow_TransitionPrefabEntry_t>(GameClass("TransitionPrefabEntry"));
    Skarrow_TransitionPrefabEntry_ctor(entry, nullptr);
    entry->Prefab = heavy;
    entry->Weight = 3;
    qorv::corlib::ListOps<Entries, Skarrow_TransitionPrefabEntry_t*>::Add(config->Entries, entry);
    config->Chance = 0.25f;
    int32_t picked = 0;
    int32_t heavies = 0;
    for (int32_t i = 0; i < 4000; ++i)
    {
        VexelEngine_Transform_t* prefab = nullptr;
        // A failed pick returns false and is not counted; the prefab is looked at only after a
        // success.
        if (!Skarrow_TransitionConfig_TryPick(config, m_A, random, &prefab, nullptr))
            continue;
        ++picked;
        heavies += prefab == heavy ? 1 : 0;
        ASSERT_TRUE(prefab == heavy || prefab == light);
    }
    // 4000 tries at a chance of 0.25 give about 1000 picks. The weights are 1 for the first entry
    // and 3 for the second, so the heavy one gets 3 / 4 of them.
    EXPECT_NEAR(picked, 1000, 100);
    EXPECT_NEAR(double(heavies) / picked, 0.75, 0.06);
}

TEST_F(FarEnvironmentTransitions, TransitionsReturnOnce170PastAndAllAtAReset)
{
    VexelEngine_Transform_t* prefab = Prefab("Gate");
    Skarrow_EnvironmentTransitionSpawner_SpawnTransition(m_Spawner, prefab, 900.0f, nullptr);
    Skarrow_EnvironmentTransitionSpawner_SpawnTransition(m_Spawner, prefab, 1800.0f, nullptr);
    // This holds the z of the nearest transition still out, so the spawner can tell from one
    // number whether something is due. It is 0 when none is left.
    EXPECT_EQ(m_Spawner->NextDespawnZ, 900.0f);
    struct Case
    {
        float characterZ;
        int32_t left;
        float next;
    };
    // The character must be more than 170 past: 900 + 170 = 1070 keeps the first gate and 1071
    // returns it, and 1970 and 1971 do the same for the one at 1800. The rows run in order, since
    // returned gates do not come back.
    const Case cases[] = {{1070.0f, 2, 900.0f}, {1071.0f, 1, 1800.0f}, {1970.0f, 1, 1800.0f}, {1971.0f, 0, 0.0f}};
    for (const Case& c : cases)
    {
        MoveCharacterTo(c.characterZ);
        Skarrow_EnvironmentTransitionSpawner_Update(m_Spawner, nullptr);
        EXPECT_EQ(m_Spawner->Spawned->_size, c.left) << c.characterZ;
        EXPECT_EQ(m_Spawner->NextDespawnZ, c.next) << c.characterZ;
    }

    UseTheme({Entry(m_A, Config(Prefab("Into A")), nullptr)});
    Block(m_A, 2000);
    Skarrow_EnvironmentTransitionSpawner_SpawnTransition(m_Spawner, prefab, 2100.0f, nullptr);
    ASSERT_EQ(m_Spawner->Spawned->_size, 2);
    // The session's reset start reaches the spawner: everything back, the next block counts as a
    // change from no kind.
    Skarrow_GameSession_RaiseRunResetStarting(nullptr);
    EXPECT_EQ(m_Spawner->Spawned->_size, 0);
    EXPECT_EQ(m_Spawner->NextDespawnZ, 0.0f);
    // This is the same kind as before the reset. It spawns again only because the reset also
    // forgot the current kind.
    Block(m_A, 2200);
    EXPECT_EQ(SpawnedNames(), (std::vector<std::string>{"Into A 2200"}));
}
// --- The far environment through a camera ----------------------------------------------------------

constexpr int32_t kFrameWidth = 192;
// The stored pictures have this size, so a change to either constant needs new pictures.
constexpr int32_t kFrameHeight = 128;

// The generated theme's far world (PlayerDataBuilder.h): its two skyline layers under a root 1000
// ahead of the camera, its distant towers 400 beside the track pushed back by their parallax factor,
// and its gate leaving Type4 at 250, unlit, seen from behind and above the running line.
class FarEnvironmentGLES : public FarEnvironment
{
protected:
    // Skipping in SetUp keeps the test body from running, so on a machine without an OpenGL ES 3
    // device these tests are reported as skipped and not as failed.
    void SetUp() override
    {
        FarEnvironment::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
    }

    // Loads a prefab by its resource path and instantiates it. The result is null when the path is
    // not found or the loaded object is not a GameObject; callers that need it assert on that.
    static GameObject* Place(const char* path)
    {
        auto* prefab = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        EXPECT_NE(prefab, nullptr) << path;
        auto* clone = prefab != nullptr ? VexelEngine_Object_Instantiate_VexelEngine_Object(prefab, nullptr) : nullptr;
        return clone != nullptr ? dynamic_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(clone))) : nullptr;
    }

    void BuildScene()
    {
        MakeRunObjects();
        m_Log.Clear();
        // The generated data has to be in the folder before the first Resources load below looks
        // for the prefab.
        ASSERT_TRUE(SkarrowGeneratedThemeFile::PlaceInDataFolder(m_Temp.Path()));
        ASSERT_NE(Place("Prefabs/ThemeManager"), nullptr);
        Skarrow_Theme_t* theme =
            Skarrow_ThemeManager_GetCurrentTheme(Skarrow_ThemeManager_get_Instance(nullptr), nullptr);
        ASSERT_NE(theme, nullptr);
        auto* background = reinterpret_cast<Skarrow_EnvironmentBackground_t*>(
            NewObjectWith("Background", GameClass("EnvironmentBackground")));
        Skarrow_EnvironmentBackground_Start(background, nullptr);
        ASSERT_EQ(background->ActiveLayers->_size, 2);
        // The root follows the camera standing at z -110.
        VexelEngine_Transform_set_position(TransformOf(background), Vector3f(0, 0, -110 + 1000), nullptr);

        ASSERT_EQ(qorv::codegen::ArrayLength(theme->DistantEnvironmentGroups), 1);
        auto* item = qorv::codegen::ArrayElement<Skarrow_DistantSceneryItem_t*>(theme->DistantEnvironmentGroups, 0);
        // With equal limits the distance from the track is no longer drawn at random, which the
        // stored picture depends on.
        item->MaxX = item->MinX;
        auto* scenery =
            reinterpret_cast<Skarrow_DistantScenery_t*>(NewObjectWith("Scenery", GameClass("DistantScenery")));
        // A track of its own is used without starting the scenery, so there are exactly two
        // towers, one on each side at z 400, and none from the regular spawn points.
        auto* track = qorv::codegen::New<Skarrow_DistantSceneryTrack_t>(GameClass("DistantSceneryTrack"));
        Skarrow_DistantSceneryTrack_ctor(track, item, nullptr);
        for (int32_t side : {Skarrow_DistantSide_Left, Skarrow_DistantSide_Right})
        {
            // The track keeps the item and reads its side at each spawn, so changing the side
            // between two calls is enough to get one tower left and one right.
            item->Side = side;
            ASSERT_TRUE(Skarrow_DistantSceneryTrack_Spawn(track, 400.0f, TransformOf(scenery), -110.0f, nullptr));
        }

        // Leaving Type4 for Type2: Type4's "from" gate.
        ASSERT_EQ(qorv::codegen::ArrayLength(theme->Transitions), 2);
        auto* leaving = qorv::codegen::ArrayElement<Skarrow_EnvironmentTransitions_t*>(theme->Transitions, 0);
        ASSERT_EQ(leaving->Kind.type, Skarrow_EnvironmentType_Type4);
        Skarrow_EnvironmentKind_t type2{};
        type2.type = Skarrow_EnvironmentType_Type2;
        VexelEngine_Transform_t* gate = nullptr;
        // Type2 is passed as the kind on the other side of the change, the one that the
        // configuration's exclusions are tested against.
        ASSERT_TRUE(Skarrow_TransitionConfig_TryPick(leaving->From, type2, Skarrow_GameSession_get_Random(
                                                         Skarrow_GameSession_get_Instance(nullptr), nullptr),
                                                     &gate, nullptr));
        ASSERT_NE(gate, nullptr);
        auto* spawner = reinterpret_cast<Skarrow_EnvironmentTransitionSpawner_t*>(
            NewObjectWith("Transitions", GameClass("EnvironmentTransitionSpawner")));
        Skarrow_EnvironmentTransitionSpawner_SpawnTransition(spawner, gate, 250.0f, nullptr);
        EXPECT_EQ(Errors(), 0u);
    }

    void Draw(Image& frame)
    {
        GameObject* holder = CreateGameObject("Game camera", "Transform", "Camera", nullptr);
        Camera& camera = *holder->QueryComponent<Camera>();
        SetLocalPosition(*holder->GetTransform(), Vector3f(0, 70, -110));
        SetLocalRotation(*holder->GetTransform(), EulerToQuaternion(Vector3f(0.05f, 0.0f, 0.0f)));
        camera.SetFieldOfView(60.0f);
        // The far plane lies beyond the skyline, whose root is 1000 ahead of the camera; a much
        // smaller value would cut the layers out of the picture.
        camera.SetNear(1.0f);
        camera.SetFar(1500.0f);
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(
            ColorRGBAf(kThemeSkyColour[0], kThemeSkyColour[1], kThemeSkyColour[2], kThemeSkyColour[3]));
        SkarrowUIFrames::RenderCameraFrame(camera, frame, kFrameWidth, kFrameHeight);
    }
    // The run's scene on the generated theme: the game's follow camera as the main camera, the
    // background, the distant scenery, the transition spawner and the main route's section that
    // announces the kinds. The camera follows the character with the session's ride's record: 70
    // above and 110 behind it, looking 64 above it (pitched down about 0.05), a field of view of 60.
    void MakeRunScene()
    {
        MakeRunObjects();
        m_Log.Clear();
        ASSERT_TRUE(SkarrowGeneratedThemeFile::PlaceInDataFolder(m_Temp.Path()));
        ASSERT_NE(Place("Prefabs/ThemeManager"), nullptr);
        m_Camera = CreateGameObject("Main camera", "Transform", "Camera", nullptr);
        // The tag makes this the main camera, by which game code finds it.
        m_Camera->SetTag(TagManager::kMainCamera);
        m_Follow = reinterpret_cast<Skarrow_GameCamera_t*>(AddScript(*m_Camera, "GameCamera"));
        ASSERT_NE(m_Follow, nullptr);
        m_Record = Skarrow_GameCamera_CreateCameraData(nullptr);
        m_Record->usage = Skarrow_CameraDataUsage_UseMe;
        m_Record->positionOffset = Vector3f(0, 70, -110);
        m_Record->lookAtOffset = Vector3f(0, 64, 0);
        // No smoothing here and no transition time below: the camera stands at its goal in each
        // frame, so the picture does not depend on how it eased there. The goal is 70 high and
        // aims at 64 over a distance of 110, a drop of 6 / 110 or about 0.05.
        m_Record->lookAtSmoothing = Vector3f(0, 0, 0);
        m_Record->transitionDuration = 0.0f;
        // Target and current value are both set; with the target alone the field of view would
        // ease towards 60 during the first frames.
        Skarrow_SmoothFloat_set_Target(m_Record->fieldOfView, 60.0f, nullptr);
        Skarrow_SmoothFloat_set_Current(m_Record->fieldOfView, 60.0f, nullptr);
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        Skarrow_Ride_t* ride = Skarrow_GameSession_get_DefaultRide(session, nullptr);
        ASSERT_NE(ride, nullptr);
        // The ride must carry the record before SetCameraState is called, because the camera takes
        // its data from the ride.
        ride->cameraData = m_Record;
        Skarrow_GameCamera_SetCameraState(m_Follow, ride, nullptr);
        Camera& camera = *m_Camera->QueryComponent<Camera>();
        camera.SetFieldOfView(60.0f);
        camera.SetNear(1.0f);
        camera.SetFar(1500.0f);
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(
            ColorRGBAf(kThemeSkyColour[0], kThemeSkyColour[1], kThemeSkyColour[2], kThemeSkyColour[3]));
        PlaceRunner(0.0f);
        auto* background = reinterpret_cast<Skarrow_EnvironmentBackground_t*>(
            NewObjectWith("Background", GameClass("EnvironmentBackground")));
        m_Scenery = reinterpret_cast<Skarrow_DistantScenery_t*>(NewObjectWith("Scenery", GameClass("DistantScenery")));
        m_Owner = reinterpret_cast<Skarrow_RouteSection_t*>(NewObjectWith("Section", GameClass("BuilderRouteSection")));
        m_Spawner = reinterpret_cast<Skarrow_EnvironmentTransitionSpawner_t*>(
            NewObjectWith("Transitions", GameClass("EnvironmentTransitionSpawner")));
        RunFrames(1);
        // Assigned after the frame in which the new components start, so that the background
        // follows this camera from the next frame on.
        background->CameraTransform = TransformOf(m_Camera);
    }
    // The character at z; the follow camera goes after it in the frame's late update.
    void PlaceRunner(float z) { MoveCharacterTo(z); }
    // The kind is zeroed first, so the variant is 0. The block comes from m_Owner, the section
    // that the spawner listens to.
    void Announce(int32_t type, int32_t z)
    {
        Skarrow_EnvironmentKind_t kind{};
        kind.type = type;
        Skarrow_EnvironmentTransitionSpawner_OnEnvironmentBlock(m_Spawner, kind, z, m_Owner, nullptr);
    }
    // A scripted run of 300 frames from a run reset, the session's generator started from `seed`
    // after it: the character runs 6 units a frame (1800 in all, a whole number of the scenery's
    // 90-unit steps, so every run starts its steps alike); the route enters Type4 at 0 and Type2 at
    // 1980 (announced at frame 250).
    void ScriptedRun(uint32_t seed, Image& frame)
    {
        PlaceRunner(0.0f);
        // The follow camera starts behind the character at once, as it does when a ride becomes
        // current.
        Skarrow_GameCamera_ApplyCameraDataImmediately(m_Follow, m_Record, nullptr);
        // Spawner and scenery are both emptied before the new generator is installed, so draws
        // made during the resets do not shift the sequence that the run itself uses.
        Skarrow_EnvironmentTransitionSpawner_Reset(m_Spawner, nullptr);
        Skarrow_DistantScenery_Reset(m_Scenery, nullptr);
        Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
        auto* random = qorv::codegen::New<Skarrow_RandomGenerator_t>(GameClass("RandomGenerator"));
        Skarrow_RandomGenerator_ctor(random, seed, nullptr);
        session->random = random;
        Announce(Skarrow_EnvironmentType_Type4, 0);
        for (int32_t i = 1; i <= 300; ++i)
        {
            // The character is at 1494 at this moment, so the change at 1980 is announced 486
            // ahead of it, as a route is built before the runner gets there.
            if (i == 250)
                Announce(Skarrow_EnvironmentType_Type2, 1980);
            // The character is moved before the frame runs, so that the scenery and the camera
            // work with the new position in the same frame.
            PlaceRunner(float(i) * 6.0f);
            RunFrames(1);
        }
        // What was spawned at 0 went back once the character was more than 170 past it. The two
        // left stand at 1980, 180 ahead of the character's last position.
        EXPECT_EQ(m_Spawner->Spawned->_size, 2);
        EXPECT_GT(m_Scenery->Followers->_size, 0);
        EXPECT_EQ(Errors(), 0u);
        SkarrowUIFrames::RenderCameraFrame(*m_Camera->QueryComponent<Camera>(), frame, kFrameWidth, kFrameHeight);
    }

    GameObject* m_Camera = nullptr;
    Skarrow_GameCamera_t* m_Follow = nullptr;
    Skarrow_CameraData_t* m_Record = nullptr;
    Skarrow_DistantScenery_t* m_Scenery = nullptr;
    Skarrow_RouteSection_t* m_Owner = nullptr;
    Skarrow_EnvironmentTransitionSpawner_t* m_Spawner = nullptr;
    static std::string GoldenFile(const char* name) { return std::string(SKARROW_TESTS_DATA) + "/" + name; }
};

// Layers, distant towers and one transition after the run; a second run of the same seed from a
// run reset draws the same frame.
TEST_F(FarEnvironmentGLES, AScriptedRunOnTheGeneratedTheme)
{
    MakeRunScene();
    Image first(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    ScriptedRun(1234u, first);
    EXPECT_EQ(CompareWithGoldenImage(first, GoldenFile("FarEnvironmentRunGLES.png")), 0);
    Image second(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    // The second run uses the same scene objects, so whatever a reset leaves behind from the first
    // run shows up as a difference.
    ScriptedRun(1234u, second);
    // The two runs must match byte for byte over all rows, so even a small drift in a position or
    // in the order of the draws is noticed.
    EXPECT_EQ(std::memcmp(first.GetImageData(), second.GetImageData(), size_t(first.GetRowBytes()) * kFrameHeight), 0);
}

TEST_F(FarEnvironmentGLES, LayersDistantTowersAndAGateThroughTheCamera)
{
    // No frame is run in this test: the scene is placed piece by piece and drawn once, so a
    // difference here points to placing or rendering and not to the updates over time.
    BuildScene();
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("FarEnvironmentGLES.png")), 0);
}
} // namespace SkarrowFarEnvironmentTests
