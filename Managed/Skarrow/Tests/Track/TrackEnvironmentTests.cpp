// The world's look in the running engine: themes and the theme manager (Themes.decl), the theme's
// environment asset lookup, the segment builder and the logic assets (EnvironmentSegments.decl)
// and a chunk dressed block by block (Chunk.BuildEnvironment).
#include <gtest/gtest.h>
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentPiece.h"
#include "Skarrow/EnvironmentSegmentBuilder.h"
#include "Skarrow/EnvironmentSegmentKey.h"
#include "Skarrow/EnvironmentSegmentParts.h"
#include "Skarrow/EnvironmentSlot.h"
#include "Skarrow/EnvironmentType.h"
#include "Skarrow/EnvironmentVariant.h"
#include "Skarrow/GenericAndThemePrefab.h"
#include "Skarrow/GenericAndThemePrefabGroup.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LogicAssetSet.h"
#include "Skarrow/LogicAssetsManager.h"
#include "Skarrow/ModelInfo.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/PerformanceVariant.h"
#include "Skarrow/PooledInstanceInfo.h"
#include "Skarrow/PooledPrefab.h"
#include "Skarrow/PrefabPool.h"
#include "Skarrow/PreloadEntry.h"
#include "Skarrow/EnvironmentZoneSettings.h"
#include "Skarrow/ZoneVectorEntry.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeAssetGroup.h"
#include "Skarrow/ThemeAssetTriple.h"
#include "Skarrow/ThemeKindAssets.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/ThemeVariantAssets.h"
#include "Skarrow/SinglePrefabSource.h"
#include "Skarrow/BackgroundLayer.h"
#include "Skarrow/BackgroundSettings.h"
#include "Skarrow/DistantSceneryItem.h"
#include "Skarrow/EnvironmentTransitions.h"
#include "Skarrow/TransitionConfig.h"
#include "Skarrow/TransitionPrefabEntry.h"
#include "SkarrowTests/TrackEnvironmentHandlers.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "TestSupport/GoldenImage.h"
#include "Managed/Skarrow/Tests/GeneratedThemeFile.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/ScriptableObject.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/IEnumerator.h"

namespace SkarrowTrackEnvironmentTests
{
using Kind = Skarrow_EnvironmentKind_t;
using GroupList = System_Collections_Generic_List_1_Skarrow_ThemeAssetGroup_t;
using KindAssetsList = System_Collections_Generic_List_1_Skarrow_ThemeKindAssets_t;
using PreloadList = System_Collections_Generic_List_1_Skarrow_PreloadEntry_t;
using KindList = System_Collections_Generic_List_1_Skarrow_EnvironmentKind_t;
using TransitionEntries = System_Collections_Generic_List_1_Skarrow_TransitionPrefabEntry_t;

// Turns a managed string into UTF-8 so that expectations can compare it and print it plainly. A
// null string gives an empty one, so a missing name fails its comparison with a text instead of
// being read through a null pointer.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// One step of a coroutine of the game's track. The interface is looked up each time: the runtime
// and its classes are made afresh with each start of the engine.
bool MoveNext(QorvObject* routine)
{
    QorvClass* enumerator = qorv::codegen::ClassFromName("System.Collections.IEnumerator, mscorlib");
    // The call goes through the interface slot, so this helper needs no knowledge of the concrete
    // class behind the coroutine. False means the routine has run to its end.
    return qorv::codegen::CallInterface<bool>(routine, enumerator,
                                              System_Collections_IEnumerator_MoveNext_Slot);
}

// The struct is zeroed before its two fields are set, so two calls with the same arguments give
// equal kinds. Most tests leave the variant out and so work with the None variant; the Type1 cases
// pass one.
Kind MakeKind(int32_t type, int32_t variant = Skarrow_EnvironmentVariant_None)
{
    Kind kind{};
    kind.type = type;
    kind.variant = variant;
    return kind;
}

// Fixture for tests that build their theme by hand in the running engine. The order matters: fill
// the theme with parts and assets first, then make the manager with it, then ask for the segment
// builder, because the builder reads the current theme's parts as soon as its instance is first
// made.
class TrackEnvironment : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The engine has to be up first: both the category override and the cube below call into
        // managed code and make managed objects.
        SkarrowEngineTest::SetUp();
        // Pins the device category, so that results do not depend on the machine the tests run on.
        // Category 2 is the one for which a theme gives no cheaper variant of a prefab.
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        m_Mesh = NewCube();
    }
    void TearDown() override
    {
        // A test may have left category 0 or 1 behind. It is put back while the engine still runs,
        // since the call goes into the game's code.
        Skarrow_DeviceInfo_OverrideCategory(2, nullptr);
        SkarrowEngineTest::TearDown();
    }

    // Joins the captured messages, one to a line. Expectations stream it, so a wrong error count
    // shows which messages were logged.
    std::string LogText() const
    {
        std::string text;
        for (const CapturedLog& entry : m_Log.Messages())
            text += entry.message + "\n";
        return text;
    }
    // Counts logged exceptions along with errors, so a test that expects 0 also fails when managed
    // code threw and the engine logged it. Warnings and plain messages do not count.
    size_t Errors() const { return m_Log.Count(kLogTypeError) + m_Log.Count(kLogTypeException); }

    // Gives the managed object that stands for a native one, making it when there is none yet. The
    // cast is not checked: T has to be the managed class that matches the native object.
    template <class T> static T* ManagedOf(Object* native)
    {
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
    }
    static VexelEngine_Transform_t* TransformOf(GameObject* object)
    {
        return ManagedOf<VexelEngine_Transform_t>(object->GetTransform());
    }
    static VexelEngine_GameObject_t* ManagedObject(GameObject* object)
    {
        return ManagedOf<VexelEngine_GameObject_t>(object);
    }
    // Gives "none" both for a null managed reference and for a managed object whose native side
    // has been destroyed. The case tables use that word where no prefab is expected, so no test
    // prefab may carry it as its name.
    static std::string NameOf(void* managed)
    {
        Object* native = managed != nullptr ? Native(static_cast<QorvObject*>(managed)) : nullptr;
        return native != nullptr ? std::string(native->GetName()) : std::string("none");
    }
    // The instance id is what the object pool's records are looked up by; the tests use it to get
    // from a spawned instance back to its pool and prefab.
    static int32_t IdOf(void* managed)
    {
        return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(managed), nullptr);
    }

    // A unit cube mesh, four vertices per face.
    VexelEngine_Mesh_t* NewCube()
    {
        auto* mesh =
            qorv::codegen::New<VexelEngine_Mesh_t>(GameClassOf("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        QorvClass* vectorClass = GameClassOf("VexelEngine.dll", "VexelEngine", "Vector3");
        // Corners are not shared between faces, as each face needs its own normal: 6 faces of 4
        // vertices make 24, and 6 faces of 2 triangles with 3 indices make 36.
        QorvArray* vertices = qorv::codegen::NewArray(vectorClass, 24);
        QorvArray* normals = qorv::codegen::NewArray(vectorClass, 24);
        QorvArray* triangles = qorv::codegen::NewArray(GameClassOf("mscorlib.dll", "System", "Int32"), 36);
        const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        for (int face = 0; face < 6; ++face)
        {
            // Faces come in pairs along x, y and z, the even one on the positive side. The other
            // two axes follow in cyclic order and span the face. Face 3, for example, has the
            // normal (0, -1, 0), with u along z and v along x.
            const Vector3f normal = axes[face / 2] * (face % 2 == 0 ? 1.0f : -1.0f);
            const Vector3f u = axes[(face / 2 + 1) % 3];
            const Vector3f v = axes[(face / 2 + 2) % 3];
            for (int corner = 0; corner < 4; ++corner)
            {
                // Corners 0 to 3 go round the square as (-,-), (+,-), (+,+) and (-,+) in u and v.
                // This order is what lets the indices 0, 1, 2 and 0, 2, 3 below split the face
                // along one diagonal without overlap.
                qorv::codegen::ArrayElement<Vector3f>(vertices, face * 4 + corner) =
                    normal * 0.5f + u * (corner == 1 || corner == 2 ? 0.5f : -0.5f) +
                    v * (corner >= 2 ? 0.5f : -0.5f);
                // The four corners of a face share its flat normal.
                qorv::codegen::ArrayElement<Vector3f>(normals, face * 4 + corner) = normal;
            }
            const int order[6] = {0, 1, 2, 0, 2, 3};
            // Each face's indices start at its own first vertex: face 1 gets 4, 5, 6, 4, 6, 7.
            for (int i = 0; i < 6; ++i)
                qorv::codegen::ArrayElement<int32_t>(triangles, face * 6 + i) = face * 4 + order[i];
        }
        // The vertices go in first, because the normals are counted per vertex and the triangles
        // index into them.
        VexelEngine_Mesh_set_vertices(mesh, vertices, nullptr);
        VexelEngine_Mesh_set_normals(mesh, normals, nullptr);
        VexelEngine_Mesh_SetTriangles_Int32Array_Int32(mesh, triangles, 0, nullptr);
        return mesh;
    }
    // Looks up a class by assembly and namespace, as the engine's and mscorlib's classes need. The
    // game's own classes are found by name alone through GameClass.
    static QorvClass* GameClassOf(const char* assembly, const char* space, const char* name)
    {
        return Scripting::FindClassOptional(assembly, space, name);
    }

    // An inactive prefab-like object; with a cube mesh when asked.
    GameObject* Prefab(const std::string& name, bool withMesh = false)
    {
        // The component names form a variable argument list, which the closing nullptr ends;
        // without it the call would read on past the last name.
        GameObject* made =
            withMesh ? CreateGameObject(name.c_str(), "Transform", "MeshFilter", "MeshRenderer", nullptr)
                     : CreateGameObject(name.c_str(), "Transform", nullptr);
        if (withMesh)
            VexelEngine_MeshFilter_set_sharedMesh_Wrapper(
                ManagedOf<VexelEngine_MeshFilter_t>(made->QueryComponent<MeshFilter>()), m_Mesh, nullptr);
        return made;
    }

    // Makes the theme the way game code would, through ScriptableObject.CreateInstance, so that it
    // starts with its own default values. Several tests lean on these, such as the near band's end
    // of 1000 and the far band's start of 850.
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

    // Puts a theme manager into the scene and makes the theme its current one. Being current is
    // not the same as being applied: the shader values are sent by a later Update or by a direct
    // call of SendShaderValues.
    Skarrow_ThemeManager_t* NewManager(Skarrow_Theme_t* theme)
    {
        auto* manager = reinterpret_cast<Skarrow_ThemeManager_t*>(
            NewObjectWith("ThemeManager", GameClass("ThemeManager")));
        Skarrow_ThemeManager_SetCurrentTheme(manager, theme, nullptr);
        return manager;
    }

    // Bundles the three prefabs of one placement. A lookup picks among them by side: 0 gives Both,
    // 1 gives Left and 2 gives Right.
    static Skarrow_ThemeAssetTriple_t* Triple(VexelEngine_GameObject_t* left, VexelEngine_GameObject_t* right,
                                              VexelEngine_GameObject_t* both)
    {
        auto* triple = qorv::codegen::New<Skarrow_ThemeAssetTriple_t>(GameClass("ThemeAssetTriple"));
        triple->Left = left;
        triple->Right = right;
        triple->Both = both;
        return triple;
    }

    // Kind entry with `variants` records whose prefabs are named "<tag> <placement> v<n>" (both
    // sides) and "<tag> <placement> v<n> L"/"R".
    void AddKindAssets(Skarrow_Theme_t* theme, int32_t groupKey, Kind kind, const std::string& tag,
                       int32_t variants)
    {
        // Looks for an existing group with this key first, so that several kinds added under one
        // key end up in the same group. When a theme is already in use, a call of
        // Skarrow_Theme_Reinit has to follow before the added kind is looked up.
        GroupList* groups = theme->EnvironmentAssets;
        Skarrow_ThemeAssetGroup_t* group = nullptr;
        for (int32_t i = 0; i < groups->_size; ++i)
            if (qorv::corlib::ListOps<GroupList, Skarrow_ThemeAssetGroup_t*>::Get(groups, i)->Key == groupKey)
                group = qorv::corlib::ListOps<GroupList, Skarrow_ThemeAssetGroup_t*>::Get(groups, i);
        if (group == nullptr)
        {
            group = qorv::codegen::New<Skarrow_ThemeAssetGroup_t>(GameClass("ThemeAssetGroup"));
            // The constructor call is needed here, unlike for the plain records below: nothing
            // else in this helper makes the Kinds list to which the entry is added at the end.
            Skarrow_ThemeAssetGroup_ctor(group, nullptr);
            group->Key = groupKey;
            qorv::corlib::ListOps<GroupList, Skarrow_ThemeAssetGroup_t*>::Add(groups, group);
        }
        auto* entry = qorv::codegen::New<Skarrow_ThemeKindAssets_t>(GameClass("ThemeKindAssets"));
        entry->Kind = kind;
        // The slots of a new array are null until the loop below puts a record into each of them.
        entry->Variants = qorv::codegen::NewArray(GameClass("ThemeVariantAssets"), variants);
        const char* placements[3] = {"start", "middle", "end"};
        for (int32_t v = 0; v < variants; ++v)
        {
            auto* record = qorv::codegen::New<Skarrow_ThemeVariantAssets_t>(GameClass("ThemeVariantAssets"));
            Skarrow_ThemeAssetTriple_t* triples[3];
            for (int p = 0; p < 3; ++p)
            {
                // Names count variants from 1, as the lookup does, while the array counts from 0.
                // With the tag "T4", p = 1 and v = 1 give "T4 middle v2", and its one-sided
                // prefabs add " L" and " R".
                const std::string base = tag + " " + placements[p] + " v" + std::to_string(v + 1);
                triples[p] = Triple(ManagedObject(Prefab(base + " L")), ManagedObject(Prefab(base + " R")),
                                    ManagedObject(Prefab(base)));
            }
            record->Start = triples[0];
            record->Middle = triples[1];
            record->End = triples[2];
            qorv::codegen::ArrayElement<Skarrow_ThemeVariantAssets_t*>(entry->Variants, v) = record;
        }
        qorv::corlib::ListOps<KindAssetsList, Skarrow_ThemeKindAssets_t*>::Add(group->Kinds, entry);
    }

    // Segment parts: the indices given get cube parts named "Part <i>".
    void SetParts(Skarrow_Theme_t* theme, int32_t first, int32_t last)
    {
        // Both ends are included: 0 to 14 fills all fifteen parts, and 12 to 14 just the last
        // three. All the parts share the one cube mesh, so 24 vertices in a built segment stand
        // for one part used.
        for (int32_t i = first; i <= last; ++i)
            Skarrow_EnvironmentSegmentParts_Set(
                theme->SegmentParts, i, TransformOf(Prefab("Part " + std::to_string(i), true)), nullptr);
    }

    // Reads a global shader float back from the engine's state. A property that was never sent
    // gives -12345, so a missing value cannot pass for the 0 that some tests expect.
    static float GlobalFloat(const char* name)
    {
        ShaderPropertySheet& sheet = GetGlobalShaderState().properties;
        const int32_t number = sheet.FindPropertyIndex(FastPropertyName(name).index, kShaderPropFloat);
        return number >= 0 ? sheet.GetFloat(number) : -12345.0f;
    }

    // The cube shared by the mesh prefabs of one test. SetUp makes it afresh each time, since
    // managed objects do not outlast the engine they were made in.
    VexelEngine_Mesh_t* m_Mesh = nullptr;
};

// --- Theme and theme manager -------------------------------------------------------------------

TEST_F(TrackEnvironment, TheManagerIsNoneWhileShuttingDownAndASecondOneReplacesTheFirst)
{
    // The first manager registers itself as the instance without any further call.
    Skarrow_ThemeManager_t* first = NewManager(NewTheme());
    EXPECT_EQ(Skarrow_ThemeManager_get_Instance(nullptr), first);
    m_Log.Clear();
    Skarrow_ThemeManager_t* second = NewManager(NewTheme());
    // Making a second manager is reported with a single error, and the newcomer still takes over
    // as the instance.
    EXPECT_EQ(Errors(), 1u) << LogText();
    EXPECT_EQ(Skarrow_ThemeManager_get_Instance(nullptr), second);

    ASSERT_TRUE(VexelEngine_Application_get_isPlaying_Wrapper(nullptr));
    // Quitting raises a flag that hides the instance: the second manager still exists here, yet
    // get_Instance gives null. Code that runs during shutdown therefore has to cope with having no
    // manager.
    Skarrow_ThemeManager_OnApplicationQuit(second, nullptr);
    EXPECT_TRUE(Skarrow_ThemeManager_get_IsShuttingDown(nullptr));
    EXPECT_EQ(Skarrow_ThemeManager_get_Instance(nullptr), nullptr);
    // Awake lowers the flag and registers the manager again, so the shutdown state does not last
    // beyond the next start.
    Skarrow_ThemeManager_Awake(second, nullptr);
    EXPECT_FALSE(Skarrow_ThemeManager_get_IsShuttingDown(nullptr));
    EXPECT_EQ(Skarrow_ThemeManager_get_Instance(nullptr), second);
}

TEST_F(TrackEnvironment, ASameThemeAppliesOnceAndNoneKeepsTheAppliedTheme)
{
    Skarrow_Theme_t* theme = NewTheme();
    theme->NearBandEnd = 1200.0f;
    Skarrow_ThemeManager_t* manager = NewManager(theme);
    // SetCurrentTheme alone sends nothing the test relies on; it is Update that applies the theme
    // and sends its band distances to the shaders.
    Skarrow_ThemeManager_Update(manager, nullptr);
    EXPECT_EQ(Skarrow_ThemeManager_get_AppliedTheme(manager, nullptr), theme);
    EXPECT_EQ(GlobalFloat("_NearBandEnd"), 1200.0f);

    // A second update with the same theme sends nothing again.
    VexelEngine_Shader_SetGlobalFloat_String_Single(qorv::codegen::NewString("_NearBandEnd"), 1.0f, nullptr);
    // The value 1 written by hand serves as a marker. If Update sent the theme a second time, it
    // would be overwritten with 1200.
    Skarrow_ThemeManager_SetCurrentTheme(manager, theme, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    EXPECT_EQ(GlobalFloat("_NearBandEnd"), 1.0f);

    // Taking the current theme away does not undo the applied one: AppliedTheme stays as it was,
    // and the marker shows that no values were sent.
    Skarrow_ThemeManager_SetCurrentTheme(manager, nullptr, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    EXPECT_EQ(Skarrow_ThemeManager_get_AppliedTheme(manager, nullptr), theme);
    EXPECT_EQ(GlobalFloat("_NearBandEnd"), 1.0f);

    // A different theme is applied at the next Update. Its untouched NearBandEnd of 1000 replaces
    // the marker, which shows that sending works again after the theme was null.
    Skarrow_Theme_t* other = NewTheme();
    Skarrow_ThemeManager_SetCurrentTheme(manager, other, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    EXPECT_EQ(Skarrow_ThemeManager_get_AppliedTheme(manager, nullptr), other);
    EXPECT_EQ(GlobalFloat("_NearBandEnd"), 1000.0f);
}

TEST_F(TrackEnvironment, StartAnnouncesTheThemeAndALaterChangeIsAnnouncedOnce)
{
    Skarrow_Theme_t* first = NewTheme();
    // The recorder writes down the theme's object name, so each theme needs a name of its own to
    // be told apart in the record.
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(first),
                                        qorv::codegen::NewString("Harbour"), nullptr);
    Skarrow_Theme_t* second = NewTheme();
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(second),
                                        qorv::codegen::NewString("Canyon"), nullptr);
    Skarrow_ThemeManager_t* manager = NewManager(first);
    // The handler is added before Start, because the first announcement is made there.
    Skarrow_ThemeManager_add_ThemeChanged(
        manager, SkarrowTests_TrackEnvironmentHandlers_ThemeRecorder(nullptr), nullptr);
    // Clears the record last, so that it holds just what is announced from Start onwards.
    SkarrowTestRecord::Calls().clear();
    Skarrow_ThemeManager_Start(manager, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    // Start announces the theme, and the two updates after it add nothing, although the first of
    // them is the first update this manager gets.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "theme Harbour;");
    // The setter and the two updates together give one announcement, so a listener may do costly
    // work for each call it receives.
    Skarrow_ThemeManager_SetCurrentTheme(manager, second, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    Skarrow_ThemeManager_Update(manager, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "theme Harbour;theme Canyon;");
    // The display name is built from the object's name, with "Theme: " in front.
    EXPECT_EQ(Utf8(Skarrow_Theme_get_DisplayName(second, nullptr)), "Theme: Canyon");
}

TEST_F(TrackEnvironment, BandInversesAreZeroForEqualDistances)
{
    Skarrow_Theme_t* theme = NewTheme();
    // With start and middle equal, the first part of the band has no length and 1 / (300 - 300)
    // would divide by zero. The manager sends 0 in that case. The second part gives 1 / (800 -
    // 300) = 1 / 500.
    theme->NearBandStart = 300.0f;
    theme->NearBandMiddle = 300.0f;
    theme->NearBandEnd = 800.0f;
    // The far band's defaults: start and middle both 850.
    Skarrow_ThemeManager_t* manager = NewManager(theme);
    // Sends the values directly, without waiting for an Update to apply the theme.
    Skarrow_ThemeManager_SendShaderValues(manager, nullptr);
    EXPECT_EQ(GlobalFloat("_NearBandInverse1"), 0.0f);
    EXPECT_FLOAT_EQ(GlobalFloat("_NearBandInverse2"), 1.0f / 500.0f);
    EXPECT_EQ(GlobalFloat("_FarBandInverse1"), 0.0f);
    // The far band's defaults follow the same rule: the middle is at 850, and the end lies 650
    // beyond it.
    EXPECT_FLOAT_EQ(GlobalFloat("_FarBandInverse2"), 1.0f / 650.0f);
    EXPECT_EQ(GlobalFloat("_FarBandStart"), 850.0f);
}

TEST_F(TrackEnvironment, TheDeviceCategoryChoosesThePrefabVariants)
{
    auto* full = ManagedObject(Prefab("Full"));
    auto* medium = ManagedObject(Prefab("Medium"));
    auto* low = ManagedObject(Prefab("Low"));
    struct Case
    {
        int32_t category;
        bool found;
        VexelEngine_GameObject_t* variant;
    };
    // Category 2 keeps the full prefab, which is reported as "not found" with a null variant, not
    // as the prefab itself. A caller has to go on with its own prefab when the answer is false.
    const Case cases[] = {{2, false, nullptr}, {1, true, medium}, {0, true, low}};
    for (const Case& c : cases)
    {
        // The category is set before the theme is made, and each case has a new theme. Whenever
        // the theme reads the category, it finds the value of this case.
        Skarrow_DeviceInfo_OverrideCategory(c.category, nullptr);
        Skarrow_Theme_t* theme = NewTheme();
        theme->PerformanceVariants = qorv::codegen::NewArray(GameClass("PerformanceVariant"), 1);
        auto* entry = qorv::codegen::New<Skarrow_PerformanceVariant_t>(GameClass("PerformanceVariant"));
        entry->Prefab = reinterpret_cast<VexelEngine_Object_t*>(full);
        entry->MediumVariant = reinterpret_cast<VexelEngine_Object_t*>(medium);
        entry->LowVariant = reinterpret_cast<VexelEngine_Object_t*>(low);
        qorv::codegen::ArrayElement<Skarrow_PerformanceVariant_t*>(theme->PerformanceVariants, 0) = entry;
        VexelEngine_Object_t* variant = nullptr;
        EXPECT_EQ(Skarrow_Theme_TryGetVariant(theme, reinterpret_cast<VexelEngine_Object_t*>(full), &variant,
                                              nullptr),
                  c.found)
            << "category " << c.category;
        EXPECT_EQ(reinterpret_cast<VexelEngine_GameObject_t*>(variant), c.variant)
            << "category " << c.category;
    }
}

TEST_F(TrackEnvironment, ThemedPrefabsComeFromTheMappingsAndMissingOnesAreRefused)
{
    auto* generic = ManagedObject(Prefab("Generic"));
    auto* themed = ManagedObject(Prefab("Themed"));
    auto* doomedGeneric = ManagedObject(Prefab("Generic B"));
    GameObject* doomed = Prefab("Themed B");
    auto* other = ManagedObject(Prefab("Other"));
    Skarrow_Theme_t* theme = NewTheme();
    theme->PrefabGroups = qorv::codegen::NewArray(GameClass("GenericAndThemePrefabGroup"), 1);
    // Groups and mappings are value types stored inside their arrays. The group is filled in a
    // local first and then copied into the theme; the copy refers to the same mapping array.
    Skarrow_GenericAndThemePrefabGroup_t group{};
    group.PrefabMappings = qorv::codegen::NewArray(GameClass("GenericAndThemePrefab"), 3);
    auto map = [&group](int i, VexelEngine_GameObject_t* g, VexelEngine_GameObject_t* t)
    {
        qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefab_t>(group.PrefabMappings, i) =
            Skarrow_GenericAndThemePrefab_t{g, t};
    };
    map(0, generic, themed);
    map(1, doomedGeneric, ManagedObject(doomed));
    // Mapped twice: the first mapping stays, with one error.
    map(2, generic, other);
    qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefabGroup_t>(theme->PrefabGroups, 0) = group;

    // The mappings were written straight into the arrays, so the theme first reads them at the
    // lookup below. The error about the prefab that is mapped twice falls into that call and is
    // the one counted.
    m_Log.Clear();
    VexelEngine_GameObject_t* result = nullptr;
    EXPECT_TRUE(Skarrow_Theme_GetThemed(theme, generic, &result, nullptr));
    EXPECT_EQ(result, themed);
    EXPECT_EQ(Errors(), 1u) << LogText();
    // A mapping that was accepted leaves a ThemedPrefabInfo component on the themed prefab.
    EXPECT_NE(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                  themed,
                  reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(
                      qorv::vm::Class::GetType(GameClass("ThemedPrefabInfo")))),
                  nullptr),
              nullptr);
    // This prefab stands only on the themed side of the refused mapping, so it is no key of the
    // lookup. The out parameter still holds the result of the earlier call and has to be reset to
    // null.
    EXPECT_FALSE(Skarrow_Theme_GetThemed(theme, other, &result, nullptr));
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(Skarrow_Theme_TryGetThemed(theme, nullptr, &result, nullptr));

    // From here on the mapping points at a destroyed object. TryGetThemed answers false with null,
    // while GetThemed falls back to the generic prefab and answers true. Together the two calls
    // log two errors.
    DestroyObjectImmediate(doomed);
    m_Log.Clear();
    EXPECT_FALSE(Skarrow_Theme_TryGetThemed(theme, doomedGeneric, &result, nullptr));
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(Skarrow_Theme_GetThemed(theme, doomedGeneric, &result, nullptr));
    EXPECT_EQ(result, doomedGeneric);
    EXPECT_EQ(Errors(), 2u) << LogText();
}

TEST_F(TrackEnvironment, PreloadCountsSumTheLevelsTheDeviceMeets)
{
    Skarrow_DeviceInfo_OverrideCategory(1, nullptr);
    GameObject* first = Prefab("Preloaded");
    GameObject* second = Prefab("Kept");
    GameObject* generic = Prefab("Pooled generic");
    GameObject* themed = Prefab("Pooled themed");
    auto* pooled = reinterpret_cast<Skarrow_PooledPrefab_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*generic, GameClass("PooledPrefab"), nullptr)));
    pooled->preloadCount = 6;
    Skarrow_Theme_t* theme = NewTheme();
    theme->PrefabGroups = qorv::codegen::NewArray(GameClass("GenericAndThemePrefabGroup"), 1);
    Skarrow_GenericAndThemePrefabGroup_t group{};
    group.PrefabMappings = qorv::codegen::NewArray(GameClass("GenericAndThemePrefab"), 1);
    qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefab_t>(group.PrefabMappings, 0) =
        Skarrow_GenericAndThemePrefab_t{ManagedObject(generic), ManagedObject(themed)};
    // The mapping has to be in the theme before the preload settings are applied, since it is the
    // link from the generic prefab's count to the themed prefab's pool.
    qorv::codegen::ArrayElement<Skarrow_GenericAndThemePrefabGroup_t>(theme->PrefabGroups, 0) = group;
    // Adds a preload entry for a prefab to the theme, with a count for each of the levels 0, 1 and
    // 2.
    auto entry = [this, theme](GameObject* prefab, int32_t high, int32_t medium, int32_t low)
    {
        auto* made = qorv::codegen::New<Skarrow_PreloadEntry_t>(GameClass("PreloadEntry"));
        Skarrow_PreloadEntry_ctor(made, TransformOf(prefab), nullptr);
        Skarrow_PreloadEntry_SetCountFor(made, 0, high, nullptr);
        Skarrow_PreloadEntry_SetCountFor(made, 1, medium, nullptr);
        Skarrow_PreloadEntry_SetCountFor(made, 2, low, nullptr);
        qorv::corlib::ListOps<PreloadList, Skarrow_PreloadEntry_t*>::Add(theme->Preload, made);
        return made;
    };
    Skarrow_PreloadEntry_t* summed = entry(first, 3, 4, 5);
    entry(second, 0, 0, 9);
    EXPECT_EQ(Utf8(summed->Name), "Preloaded");
    // Gives this pool a count beforehand. Its entry adds up to 0 for this device, and the 11 has
    // to survive that.
    Skarrow_ObjectPool_GetPool(TransformOf(second), nullptr)->PreloadCount = 11;

    Skarrow_Theme_ApplyPreloadSettings(theme, nullptr);
    // For category 1 the counts of levels 0 and 1 are added, 3 + 4 = 7; the 5 of level 2 is left
    // out. The second entry gives 0 + 0, and a sum of zero leaves the pool alone.
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(TransformOf(first), nullptr)->PreloadCount, 7);
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(TransformOf(second), nullptr)->PreloadCount, 11);
    EXPECT_EQ(Skarrow_ObjectPool_GetPool(TransformOf(themed), nullptr)->PreloadCount, 6);

    m_Log.Clear();
    // Levels outside 0 to 2 are reported but do no harm: reading level 3 gives 0, and writing
    // level -1 changes nothing, so level 2 still holds its 5.
    EXPECT_EQ(Skarrow_PreloadEntry_CountFor(summed, 3, nullptr), 0);
    Skarrow_PreloadEntry_SetCountFor(summed, -1, 8, nullptr);
    EXPECT_EQ(Errors(), 2u) << LogText();
    EXPECT_EQ(Skarrow_PreloadEntry_CountFor(summed, 2, nullptr), 5);
}

// --- Theme asset lookup -------------------------------------------------------------------------

TEST_F(TrackEnvironment, AssetLookupByKindPlacementSideAndVariant)
{
    Skarrow_Theme_t* theme = NewTheme();
    // The same theme holds two groups. Type2 exists only in group 5, so asking for it in group 0
    // has to give 0: kinds are not searched for across groups.
    AddKindAssets(theme, 0, MakeKind(Skarrow_EnvironmentType_Type4), "T4", 2);
    AddKindAssets(theme, 5, MakeKind(Skarrow_EnvironmentType_Type2), "Other group", 1);
    Skarrow_ThemeManager_t* manager = NewManager(theme);
    const Kind type4 = MakeKind(Skarrow_EnvironmentType_Type4);
    EXPECT_EQ(Skarrow_ThemeManager_GetVariantCount(manager, 0, type4, nullptr), 2);
    EXPECT_EQ(
        Skarrow_ThemeManager_GetVariantCount(manager, 0, MakeKind(Skarrow_EnvironmentType_Type2), nullptr),
        0);
    EXPECT_EQ(
        Skarrow_ThemeManager_GetVariantCount(manager, 5, MakeKind(Skarrow_EnvironmentType_Type2), nullptr),
        1);
    struct Case
    {
        int32_t placement;
        int32_t side;
        int32_t variant;
        const char* prefab;
        size_t errors;
    };
    // Placements 1, 2 and 3 are start, middle and end. An unknown side such as 7 falls back to the
    // prefab for both sides without an error. Variant 3 of 2 gives the last one, v2, and logs an
    // error. Placements 0 and 4 give nothing, silently.
    const Case cases[] = {
        {1, 0, 1, "T4 start v1", 0}, {2, 0, 2, "T4 middle v2", 0}, {3, 1, 1, "T4 end v1 L", 0},
        {3, 2, 2, "T4 end v2 R", 0}, {2, 7, 1, "T4 middle v1", 0}, {2, 0, 3, "T4 middle v2", 1},
        {4, 0, 1, "none", 0},        {0, 0, 1, "none", 0},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        EXPECT_EQ(NameOf(Skarrow_ThemeManager_GetEnvironmentAsset(manager, 0, type4, c.placement, c.side,
                                                                  c.variant, nullptr)),
                  c.prefab)
            << c.placement << "/" << c.side << "/" << c.variant;
        EXPECT_EQ(Errors(), c.errors) << LogText();
    }
    // A kind the theme has no entry for gives null, whatever the other arguments are.
    EXPECT_EQ(Skarrow_ThemeManager_GetEnvironmentAsset(manager, 0, MakeKind(Skarrow_EnvironmentType_Type16),
                                                       2, 0, 1, nullptr),
              nullptr);
    // Without a current theme the manager answers 0, so callers can ask for a count before a theme
    // is set.
    Skarrow_ThemeManager_SetCurrentTheme(manager, nullptr, nullptr);
    EXPECT_EQ(Skarrow_ThemeManager_GetVariantCount(manager, 0, type4, nullptr), 0);
}

// --- Segment builder and logic assets -----------------------------------------------------------

TEST_F(TrackEnvironment, OnlyTheMiddleOnlyPartsBuildTheirThreeKeys)
{
    Skarrow_Theme_t* theme = NewTheme();
    // Only parts 12 to 14 are there. They are enough for the last three keys, and each of the
    // other keys lacks a part.
    SetParts(theme, 12, 14);
    NewManager(theme);
    m_Log.Clear();
    // The first request makes the builder, and the builder makes its segments at once, so the
    // theme and its manager have to be ready by now. The log was cleared just before, to count the
    // errors of the building alone.
    Skarrow_EnvironmentSegmentBuilder_t* builder =
        Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(nullptr);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(Skarrow_EnvironmentSegmentBuilder_get_SegmentCount(builder, nullptr), 3);
    // There are 22 keys and 3 of them can be built, so 19 are reported, one error for each.
    EXPECT_EQ(Errors(), 19u) << LogText();
    // Keys 19, 20 and 21 have a segment, and the earlier ones give null. A missing part costs only
    // the segments that use it.
    for (int32_t key = 0; key < 22; ++key)
        EXPECT_EQ(Skarrow_EnvironmentSegmentBuilder_TryGetSegment(
                      builder, Skarrow_EnvironmentSegmentKey_Get(key, nullptr), nullptr) != nullptr,
                  key >= 19)
            << "K" << key;
    // The builder is a singleton and not tied to the test's own objects, so the test ends it
    // itself.
    Skarrow_Singleton_1_DestroyInstance_Skarrow_EnvironmentSegmentBuilder(nullptr);
}

TEST_F(TrackEnvironment, EverySegmentCarriesItsKeysNameAndPreloadCount)
{
    Skarrow_Theme_t* theme = NewTheme();
    SetParts(theme, 0, 14);
    NewManager(theme);
    m_Log.Clear();
    Skarrow_EnvironmentSegmentBuilder_t* builder =
        Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(nullptr);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(Errors(), 0u) << LogText();
    EXPECT_EQ(Skarrow_EnvironmentSegmentBuilder_get_SegmentCount(builder, nullptr), 22);
    // The expected preload counts by key number. A key that is not listed is expected to have 2,
    // so the entries for 0 and 20 merely spell that default out.
    const std::map<int32_t, int32_t> preload = {{13, 18}, {15, 15}, {9, 8}, {7, 4}, {11, 4},
                                                {12, 4},  {14, 4},  {0, 2}, {20, 2}};
    for (int32_t key = 0; key < 22; ++key)
    {
        const Skarrow_EnvironmentSegmentKey_t made = Skarrow_EnvironmentSegmentKey_Get(key, nullptr);
        VexelEngine_Transform_t* segment =
            Skarrow_EnvironmentSegmentBuilder_TryGetSegment(builder, made, nullptr);
        ASSERT_NE(segment, nullptr) << "K" << key;
        const std::string name = Utf8(Skarrow_EnvironmentSegmentKey_GetName(made, nullptr));
        // The segment and its mesh both carry the key's name. The chunk tests rely on this when
        // they recognise placed segments by name.
        EXPECT_EQ(NameOf(segment), name);
        auto* transform = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(segment)));
        GameObject& object = transform->GetGameObject();
        MeshFilter* filter = object.QueryComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr) << name;
        ASSERT_NE(filter->GetSharedMesh(), nullptr) << name;
        EXPECT_EQ(std::string(filter->GetSharedMesh()->GetName()), name);
        // No children are left: the parts have been merged into the segment's own mesh and do not
        // hang below it as separate objects.
        EXPECT_EQ(transform->GetChildrenCount(), 0u) << name;
        EXPECT_EQ(transform->GetLocalPosition().y, -500.0f);
        const auto expected = preload.find(key);
        // The count is kept on the pool that belongs to this segment's transform, so spawning
        // through the pool finds it.
        EXPECT_EQ(Skarrow_ObjectPool_GetPool(segment, nullptr)->PreloadCount,
                  expected != preload.end() ? expected->second : 2)
            << name;
    }
    // K13 (S11, 2) takes part 6 three times, from three separate clones: three cubes at -20, 0, 20.
    VexelEngine_Transform_t* k13 = Skarrow_EnvironmentSegmentBuilder_TryGetSegment(
        builder, Skarrow_EnvironmentSegmentKey_Get(13, nullptr), nullptr);
    Mesh* mesh = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(k13)))
                     ->GetGameObject()
                     .QueryComponent<MeshFilter>()
                     ->GetSharedMesh();
    // Three cubes of 24 vertices make 72. The outer ones are centred at -20 and 20 and are half a
    // unit wide on each side, which gives the range from -20.5 to 20.5.
    EXPECT_EQ(mesh->GetVertexCount(), 72);
    EXPECT_FLOAT_EQ(mesh->GetLocalAABB().GetMin().x, -20.5f);
    EXPECT_FLOAT_EQ(mesh->GetLocalAABB().GetMax().x, 20.5f);
    // Only the source part is left in the scene. The clones used for merging have been destroyed,
    // and the source itself was not used up.
    EXPECT_EQ(CountGameObjectsNamed("Part 6"), 1);
    // A key made afresh finds the same segment.
    Skarrow_EnvironmentSegmentKey_t fresh{};
    // Slot 4 with 1 block describes the same segment as key 5, and it is found through a newly
    // made key. Keys are therefore compared by their content, not by which object they are.
    Skarrow_EnvironmentSegmentKey_ctor(&fresh, Skarrow_EnvironmentSlot_Get(4, nullptr), 1, nullptr);
    EXPECT_EQ(Skarrow_EnvironmentSegmentBuilder_TryGetSegment(builder, fresh, nullptr),
              Skarrow_EnvironmentSegmentBuilder_TryGetSegment(
                  builder, Skarrow_EnvironmentSegmentKey_Get(5, nullptr), nullptr));
    // Slot 4 exists with 1 and with 2 blocks but not with 3, so this key gives null.
    Skarrow_EnvironmentSegmentKey_ctor(&fresh, Skarrow_EnvironmentSlot_Get(4, nullptr), 3, nullptr);
    EXPECT_EQ(Skarrow_EnvironmentSegmentBuilder_TryGetSegment(builder, fresh, nullptr), nullptr);
    Skarrow_Singleton_1_DestroyInstance_Skarrow_EnvironmentSegmentBuilder(nullptr);
}

TEST_F(TrackEnvironment, LogicAssetsBySupportedTypeAndPosition)
{
    Skarrow_LogicAssetsManager_t* logic = nullptr;
    // RaisedBy gives the text of a managed exception, or an empty string when none was raised. The
    // lambda fills in the manager by reference, so it can be used after the check.
    EXPECT_EQ(RaisedBy(
                  [this, &logic]
                  {
                      NewObjectWith("Logic assets", GameClass("LogicAssetsManager"));
                      logic = Skarrow_Singleton_1_get_Instance_Skarrow_LogicAssetsManager(nullptr);
                  }),
              "");
    ASSERT_NE(logic, nullptr);
    // Only three of the prefabs are set, so that the table below can tell a supported type with an
    // empty place from a type that is not supported at all.
    logic->Assets->Type4Start = TransformOf(Prefab("Logic T4 start"));
    logic->Assets->Type4Middle = TransformOf(Prefab("Logic T4 middle"));
    logic->Assets->Type2End = TransformOf(Prefab("Logic T2 end"));
    struct Case
    {
        int32_t type;
        int32_t position;
        const char* prefab;
        size_t errors;
    };
    // Positions 0 and 4 lie outside start, middle and end and give nothing, silently. Type8 is not
    // supported and logs an error. The Type4 end and the Type16 start are supported but have no
    // prefab, which is no error.
    const Case cases[] = {
        {Skarrow_EnvironmentType_Type4, 0, "none", 0},
        {Skarrow_EnvironmentType_Type4, 4, "none", 0},
        {Skarrow_EnvironmentType_Type8, 2, "none", 1},
        {Skarrow_EnvironmentType_Type4, 1, "Logic T4 start", 0},
        {Skarrow_EnvironmentType_Type4, 2, "Logic T4 middle", 0},
        {Skarrow_EnvironmentType_Type4, 3, "none", 0},
        {Skarrow_EnvironmentType_Type2, 3, "Logic T2 end", 0},
        {Skarrow_EnvironmentType_Type16, 1, "none", 0},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        VexelEngine_Transform_t* spawned =
            Skarrow_LogicAssetsManager_SpawnAsset(logic, c.type, c.position, nullptr);
        std::string prefab = "none";
        // The prefab is found through the pool's record of the instance, not through the
        // instance's own name, which need not match the prefab's.
        if (spawned != nullptr)
            prefab = NameOf(Skarrow_ObjectPool_GetInstanceInfo(IdOf(spawned), nullptr)->pool->prefab);
        EXPECT_EQ(prefab, c.prefab) << c.type << "/" << c.position;
        EXPECT_EQ(Errors(), c.errors) << LogText();
    }
    // Support depends on the type alone: Type16 is supported although none of its prefabs was set
    // here.
    EXPECT_FALSE(Skarrow_LogicAssetsManager_SupportsType(Skarrow_EnvironmentType_Type8, nullptr));
    EXPECT_TRUE(Skarrow_LogicAssetsManager_SupportsType(Skarrow_EnvironmentType_Type16, nullptr));
    Skarrow_Singleton_1_DestroyInstance_Skarrow_LogicAssetsManager(nullptr);
}

// --- Chunk environment assembly -----------------------------------------------------------------

class ChunkEnvironment : public TrackEnvironment
{
protected:
    void SetUp() override
    {
        TrackEnvironment::SetUp();
        m_Theme = NewTheme();
        SetParts(m_Theme, 0, 14);
        // Each kind gets a single variant, so the random choice has one outcome and the tests can
        // expect names that end in "v1".
        AddKindAssets(m_Theme, 0, MakeKind(Skarrow_EnvironmentType_Type4), "T4", 1);
        AddKindAssets(m_Theme, 0, MakeKind(Skarrow_EnvironmentType_Type2), "T2", 1);
        AddKindAssets(m_Theme, 0,
                      MakeKind(Skarrow_EnvironmentType_Type1, Skarrow_EnvironmentVariant_Variant1), "T1", 1);
        // The theme is complete by now. Parts added after the next line would come too late for
        // the segments, which are built as soon as the builder is made.
        NewManager(m_Theme);
        Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(nullptr);
        NewObjectWith("Logic assets", GameClass("LogicAssetsManager"));
        m_Logic = Skarrow_Singleton_1_get_Instance_Skarrow_LogicAssetsManager(nullptr);
        m_Logic->Assets->Type4Start = TransformOf(Prefab("L4 start"));
        m_Logic->Assets->Type4Middle = TransformOf(Prefab("L4 middle"));
        m_Logic->Assets->Type4End = TransformOf(Prefab("L4 end"));
        m_Logic->Assets->Type2Start = TransformOf(Prefab("L2 start"));
        m_Logic->Assets->Type2Middle = TransformOf(Prefab("L2 middle"));
        m_Logic->Assets->Type2End = TransformOf(Prefab("L2 end"));
        // Drops whatever the setup logged, so that the tests count just the errors of their own
        // chunks.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // Both singletons are ended before the base class stops the engine they live in.
        Skarrow_Singleton_1_DestroyInstance_Skarrow_EnvironmentSegmentBuilder(nullptr);
        Skarrow_Singleton_1_DestroyInstance_Skarrow_LogicAssetsManager(nullptr);
        TrackEnvironment::TearDown();
    }

    // Makes a chunk component without loading a prefab. The fields are set only after the
    // component has been added, so the blocks are collected by an explicit call once numBlocks has
    // its final value.
    Skarrow_Chunk_t* NewChunk(int32_t blocks, bool surrounding = true, bool base = true)
    {
        GameObject* made = CreateGameObject("Chunk", "Transform", nullptr);
        EngineString error;
        auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*made, GameClass("Chunk"), &error)));
        chunk->numBlocks = blocks;
        chunk->generateSurrounding = surrounding;
        chunk->generateBase = base;
        Skarrow_Chunk_CollectBlocks(chunk, nullptr);
        return chunk;
    }

    // Adds a piece of the kind over `length` blocks from block `start` and collects the blocks again.
    void AddPiece(Skarrow_Chunk_t* chunk, Kind kind, int32_t start, int32_t length)
    {
        GameObject* piece = CreateGameObject("Piece", "Transform", nullptr);
        // The chunk is known here by its managed component; its native transform is needed as the
        // parent of the piece.
        auto* root = static_cast<Transform*>(
            Native(reinterpret_cast<QorvObject*>(VexelEngine_Component_get_transform_Wrapper(
                reinterpret_cast<VexelEngine_Component_t*>(chunk), nullptr))));
        SetParent(*piece->GetTransform(), root, kSetParentKeepLocal);
        // A block is 90 units long, so a piece that starts at block 2 lies at z 180. The position
        // is set after parenting and counts from the chunk.
        SetLocalPosition(*piece->GetTransform(), Vector3f(0, 0, float(start * 90)));
        auto* component = reinterpret_cast<Skarrow_EnvironmentPiece_t*>(Scripting::GetOrCreateManagedObject(
            AddComponentFromScripting(*piece, GameClass("EnvironmentPiece"), nullptr)));
        component->kind = kind;
        component->lengthUnits = length;
        // Running Awake again makes the chunk look for its pieces. It has to come last, when the
        // piece already has its parent, position, kind and length.
        Skarrow_Chunk_Awake(chunk, nullptr);
    }

    // "<prefab>@<local z>" of the pooled instances under the chunk's environment root, in order.
    static std::vector<std::string> Placed(Skarrow_Chunk_t* chunk, const std::string& prefix)
    {
        std::vector<std::string> placed;
        // The children are read in sibling order, so the expected lists also check the order in
        // which things were placed.
        auto* root = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(chunk->environmentRoot)));
        for (int32_t i = 0; i < int32_t(root->GetChildrenCount()); ++i)
        {
            Transform& child = root->GetChild(i);
            auto* managed = ManagedOf<VexelEngine_Transform_t>(&child);
            Skarrow_PooledInstanceInfo_t* info = Skarrow_ObjectPool_GetInstanceInfo(IdOf(managed), nullptr);
            // A pooled instance is listed under its prefab's name, and a child that has no pool
            // record under its own.
            const std::string name =
                info != nullptr ? NameOf(info->pool->prefab) : std::string(child.GetName());
            // Compares only the beginning of the name; an empty prefix therefore takes every
            // child. The z value is cut to a whole number, which gives entries such as "T4 middle
            // v1@270".
            if (name.rfind(prefix, 0) == 0)
                placed.push_back(name + "@" + std::to_string(int(child.GetLocalPosition().z)));
        }
        return placed;
    }
    using Names = std::vector<std::string>;

    Skarrow_Theme_t* m_Theme = nullptr;
    // The manager whose logic prefabs the setup fills for Type4 and Type2; other supported types
    // have none in these tests.
    Skarrow_LogicAssetsManager_t* m_Logic = nullptr;
};

TEST_F(ChunkEnvironment, AType4RunGivesAStartMiddlesOfTwoUnitsAndAnEnd)
{
    // Six blocks are shared out as 1 + 2 + 2 + 1: the start on block 0, middles on blocks 1 and 3,
    // and the end on block 5. At 90 units a block this gives z 0, 90, 270 and 450.
    Skarrow_Chunk_t* chunk = NewChunk(6);
    const Kind type4 = MakeKind(Skarrow_EnvironmentType_Type4);
    Skarrow_Chunk_BuildEnvironment(chunk, type4, MakeKind(Skarrow_EnvironmentType_None), nullptr);
    EXPECT_TRUE(Skarrow_Chunk_get_EnvironmentBuilt(chunk, nullptr));
    EXPECT_EQ(Placed(chunk, "T4"),
              (Names{"T4 start v1@0", "T4 middle v1@90", "T4 middle v1@270", "T4 end v1@450"}));
    // The logic assets are placed at the same blocks as the visible ones.
    EXPECT_EQ(Placed(chunk, "L4"), (Names{"L4 start@0", "L4 middle@90", "L4 middle@270", "L4 end@450"}));
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(ChunkEnvironment, AssetsOfChunksWithoutPiecesFollowTheRouteKind)
{
    struct Case
    {
        const char* name;
        int32_t blocks;
        Kind environment;
        Kind previous;
        const char* prefix;
        Names placed;
    };
    const Kind none = MakeKind(Skarrow_EnvironmentType_None);
    const Kind type2 = MakeKind(Skarrow_EnvironmentType_Type2);
    const Kind type4 = MakeKind(Skarrow_EnvironmentType_Type4);
    const Case cases[] = {
        // No pieces: the route's kind; the same kind as before starts no run.
        {"continued route kind", 4, type4, type4, "T4", {"T4 middle v1@0", "T4 middle v1@180"}},
        // Type2 has no ends: its assets and logic assets are all middles.
        {"type2 assets", 6, type2, none, "T2", {"T2 middle v1@0", "T2 middle v1@180", "T2 middle v1@360"}},
        {"type2 logic", 6, type2, none, "L2", {"L2 middle@0", "L2 middle@180", "L2 middle@360"}},
    };
    // The expected middles cover two blocks each, so 4 blocks take two of them at 0 and 180, and 6
    // blocks take a third at 360. Each case has a new chunk, so nothing from an earlier case is
    // listed.
    for (const Case& c : cases)
    {
        Skarrow_Chunk_t* chunk = NewChunk(c.blocks);
        Skarrow_Chunk_BuildEnvironment(chunk, c.environment, c.previous, nullptr);
        EXPECT_EQ(Placed(chunk, c.prefix), c.placed) << c.name;
    }
}

TEST_F(ChunkEnvironment, BaseSegmentsFollowTheKindsSlots)
{
    const Kind none = MakeKind(Skarrow_EnvironmentType_None);
    struct Case
    {
        const char* name;
        int32_t blocks;
        Kind environment;
        Names segments;
    };
    const Case cases[] = {
        // Type2 keeps start and end slots for its base: S12, S13, S14 over two blocks each.
        {"type2", 6, MakeKind(Skarrow_EnvironmentType_Type2), {"S12x2@0", "S13x2@180", "S14x2@360"}},
        // Type4 and Type16: the start and end slots are one block long.
        {"type4", 4, MakeKind(Skarrow_EnvironmentType_Type4), {"S12x1@0", "S13x2@90", "S14x1@270"}},
        {"type8", 4, MakeKind(Skarrow_EnvironmentType_Type8), {"S16x4@0"}},
        {"type32", 4, MakeKind(Skarrow_EnvironmentType_Type32), {}},
        // Another kind keeps the block's slot; S0 without a main route section.
        {"type1", 2, MakeKind(Skarrow_EnvironmentType_Type1, Skarrow_EnvironmentVariant_Variant1), {}},
    };
    // The segment names by key, to read the placed segments back as slot and blocks.
    std::map<std::string, std::string> keyOf;
    // The slot and length of each key, by key number, in the test's own notation: "S12x1" is slot
    // 12 over one block. It makes the expected lists readable without the game's segment names.
    const char* slots[22] = {"S2x2",  "S3x2",  "S4x2",  "S5x2",  "S6x2",  "S4x1",  "S6x1",  "S7x2",
                             "S8x2",  "S9x2",  "S10x2", "S8x1",  "S10x1", "S11x2", "S12x2", "S13x2",
                             "S14x2", "S12x1", "S14x1", "S15x2", "S16x4", "S17x1"};
    for (int32_t key = 0; key < 22; ++key)
    {
        // Maps the name the game gives a segment to the notation above. This works because placed
        // segments are listed under the name of their key.
        QorvString* name =
            Skarrow_EnvironmentSegmentKey_GetName(Skarrow_EnvironmentSegmentKey_Get(key, nullptr), nullptr);
        keyOf[Utf8(name)] = slots[key];
    }
    for (const Case& c : cases)
    {
        Skarrow_Chunk_t* chunk = NewChunk(c.blocks);
        // Cleared for each case, so that the log shown with a failure belongs to that case alone.
        m_Log.Clear();
        Skarrow_Chunk_BuildEnvironment(chunk, c.environment, none, nullptr);
        Names segments;
        // The list also holds the theme's assets and the logic assets. Anything that is not a
        // known segment name is skipped. For Type4 over 4 blocks, the segments left are 1 + 2 + 1
        // blocks long, at 0, 90 and 270.
        for (const std::string& placed : Placed(chunk, ""))
        {
            // The name is cut at the "@", and the position is kept for the expected text. A prefab
            // name that contained an "@" itself would be cut in the wrong place.
            const size_t at = placed.find('@');
            const auto known = keyOf.find(placed.substr(0, at));
            if (known != keyOf.end())
                segments.push_back(known->second + placed.substr(at));
        }
        EXPECT_EQ(segments, c.segments) << c.name << "\n" << LogText();
    }
}

TEST_F(ChunkEnvironment, SlotChoiceByKindPartSetsAndPlaceInTheRun)
{
    // ChooseSlot is called directly on this chunk with made-up run positions, so the chunk never
    // has to be dressed.
    Skarrow_Chunk_t* chunk = NewChunk(6);
    const Kind none = MakeKind(Skarrow_EnvironmentType_None);
    const Kind type1 = MakeKind(Skarrow_EnvironmentType_Type1, Skarrow_EnvironmentVariant_Variant2);
    const Kind type2 = MakeKind(Skarrow_EnvironmentType_Type2);
    const Kind type16 = MakeKind(Skarrow_EnvironmentType_Type16);
    struct Case
    {
        Kind kind;
        Kind previous;
        int32_t slot;
        int32_t index;
        int32_t runEnd;
        int32_t expected;
    };
    // Slots by number: S3 and S7 are the markers' part sets 1 and 2, S11 part set 3.
    const Case cases[] = {
        {type1, none, 7, 0, 5, 7},
        {type1, none, 0, 0, 5, 0},
        {type2, none, 3, 0, 5, 4},
        {type2, type2, 3, 2, 5, 5},
        {type2, type2, 3, 4, 5, 6},
        {type16, none, 7, 0, 5, 8},
        {type16, type16, 7, 1, 5, 9},
        {type16, type16, 7, 5, 5, 10},
        {type16, type16, 11, 3, 5, 13},
        {type16, type16, 0, 4, 5, 14},
        {MakeKind(Skarrow_EnvironmentType_Type8), none, 3, 0, 0, 16},
        {MakeKind(Skarrow_EnvironmentType_Type32), none, 11, 0, 3, 0},
    };
    // With slot S3, Type2 gets S4 at the start of the run, S5 at block 2 and S6 at block 4, where
    // a two-block end reaches the run's last block 5. Type16 with slot S7 gets S8, S9 and S10 in
    // the same way, with S10 on block 5 itself.
    for (const Case& c : cases)
    {
        const Skarrow_EnvironmentSlot_t chosen = Skarrow_Chunk_ChooseSlot(
            chunk, c.kind, c.previous, c.kind, Skarrow_EnvironmentSlot_Get(c.slot, nullptr),
            Skarrow_EnvironmentSlot_Get(0, nullptr), c.index, c.runEnd, nullptr);
        // The slots are value types, so they are compared by their three fields.
        const Skarrow_EnvironmentSlot_t expected = Skarrow_EnvironmentSlot_Get(c.expected, nullptr);
        EXPECT_TRUE(chosen.Category == expected.Category && chosen.Index == expected.Index &&
                    chosen.PartSets == expected.PartSets)
            << "type " << c.kind.type << " slot S" << c.slot << " at " << c.index << " of " << c.runEnd
            << ": expected S" << c.expected;
    }
    // The length depends on the slot and the kind together: the start slot S4 covers one block for
    // Type16 but two for Type2. Middle slot S5 covers two for Type16, and S16 covers four.
    EXPECT_EQ(Skarrow_Chunk_SegmentBlocks(Skarrow_EnvironmentSlot_Get(4, nullptr), type16, nullptr), 1);
    EXPECT_EQ(Skarrow_Chunk_SegmentBlocks(Skarrow_EnvironmentSlot_Get(4, nullptr), type2, nullptr), 2);
    EXPECT_EQ(Skarrow_Chunk_SegmentBlocks(Skarrow_EnvironmentSlot_Get(5, nullptr), type16, nullptr), 2);
    EXPECT_EQ(Skarrow_Chunk_SegmentBlocks(Skarrow_EnvironmentSlot_Get(16, nullptr), type16, nullptr), 4);
}

TEST_F(ChunkEnvironment, ContinuesVariantKeepsTheFirstDrawUntilTheKindChanges)
{
    AddKindAssets(m_Theme, 0, MakeKind(Skarrow_EnvironmentType_Type16), "T16", 4);
    // The setup has already put this theme to use, so it has to read its assets again for the
    // added Type16 entry to be found.
    Skarrow_Theme_Reinit(m_Theme, nullptr);
    const Kind type16 = MakeKind(Skarrow_EnvironmentType_Type16);
    // The variant is drawn at random from four. A single run could show matching variants by
    // chance, so the check is repeated on new chunks.
    for (int run = 0; run < 8; ++run)
    {
        Skarrow_Chunk_t* chunk = NewChunk(8);
        Skarrow_Chunk_BuildEnvironment(chunk, type16, MakeKind(Skarrow_EnvironmentType_None), nullptr);
        const Names placed = Placed(chunk, "T16");
        // Eight blocks are shared out as 1 + 2 + 2 + 2 + 1, which makes five assets.
        ASSERT_EQ(placed.size(), 5u);
        // Takes the blank, the "v" and one digit: "T16 start v3@0" gives " v3". One digit is
        // enough for four variants. The rest of the run has to carry the same text as its start.
        const std::string variant = placed[0].substr(placed[0].find(" v"), 3);
        for (const std::string& name : placed)
            EXPECT_NE(name.find(variant), std::string::npos) << name << " after " << placed[0];
    }
}

TEST_F(ChunkEnvironment, ChunksWithoutGenerationFlags)
{
    const Kind type4 = MakeKind(Skarrow_EnvironmentType_Type4);
    const Kind none = MakeKind(Skarrow_EnvironmentType_None);
    // Without surroundings but with a base, the chunk still gets its theme and logic assets: a
    // start, one middle over two blocks and an end for its four blocks.
    Skarrow_Chunk_t* baseOnly = NewChunk(4, false, true);
    Skarrow_Chunk_BuildEnvironment(baseOnly, type4, none, nullptr);
    EXPECT_EQ(Placed(baseOnly, "T4").size(), 3u);
    EXPECT_EQ(Placed(baseOnly, "L4").size(), 3u);
    // With both flags off nothing is placed, yet the chunk counts as built, so code that waits for
    // EnvironmentBuilt does not hang on such a chunk.
    Skarrow_Chunk_t* bare = NewChunk(4, false, false);
    Skarrow_Chunk_BuildEnvironment(bare, type4, none, nullptr);
    EXPECT_TRUE(Skarrow_Chunk_get_EnvironmentBuilt(bare, nullptr));
    EXPECT_EQ(Placed(bare, "").size(), 0u);
}

TEST_F(ChunkEnvironment, AReleasedChunkHandsItsPiecesBackOnceAndIsDressedAgain)
{
    Skarrow_Chunk_t* chunk = NewChunk(4);
    auto* root = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(chunk->environmentRoot)));
    // The second pass checks that a chunk which has handed its pieces back can be dressed again
    // with the same result.
    for (int use = 0; use < 2; ++use)
    {
        Skarrow_Chunk_BuildEnvironment(chunk, MakeKind(Skarrow_EnvironmentType_Type4),
                                       MakeKind(Skarrow_EnvironmentType_None), nullptr);
        const size_t placed = root->GetChildrenCount();
        EXPECT_EQ(placed, 9u) << "three assets, three logic assets, three segments";
        // This call only makes the routine. The test steps it by hand, as no frames run here to
        // drive it.
        QorvObject* routine = Skarrow_Chunk_DespawnChildren(chunk, nullptr);
        int steps = 0;
        // Each successful step hands back one piece, so the step count has to equal the number of
        // children. The limit of 100 ends the loop if the routine should never finish.
        while (SkarrowTrackEnvironmentTests::MoveNext(routine) && steps < 100)
            ++steps;
        EXPECT_EQ(steps, int(placed));
        EXPECT_EQ(root->GetChildrenCount(), 0u);
    }
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(ChunkEnvironment, PiecesGiveTheirBlocksTheirKind)
{
    Skarrow_Chunk_t* chunk = NewChunk(6);
    // The piece gives blocks 0 and 1 to Type2, and the route's Type4 keeps the rest.
    AddPiece(chunk, MakeKind(Skarrow_EnvironmentType_Type2), 0, 2);
    Skarrow_Chunk_BuildEnvironment(chunk, MakeKind(Skarrow_EnvironmentType_Type4),
                                   MakeKind(Skarrow_EnvironmentType_Type2), nullptr);
    EXPECT_EQ(Placed(chunk, "T2"), (Names{"T2 middle v1@0"}));
    // The change of kind at block 2 begins a new Type4 run, so a start stands in the middle of the
    // chunk at z 180. The four blocks left are shared out as 1 + 2 + 1.
    EXPECT_EQ(Placed(chunk, "T4"), (Names{"T4 start v1@180", "T4 middle v1@270", "T4 end v1@450"}));
}

TEST_F(ChunkEnvironment, AMissingSegmentIsLoggedByItsKey)
{
    // The theme dresses Type2 itself: no segments; without a segment builder's key a block is logged.
    qorv::corlib::ListOps<KindList, Kind>::Add(m_Theme->SupportedEnvironments,
                                               MakeKind(Skarrow_EnvironmentType_Type2));
    // Two blocks are just long enough for one Type2 middle, so the chunk holds one asset and one
    // logic asset.
    Skarrow_Chunk_t* chunk = NewChunk(2);
    Skarrow_Chunk_BuildEnvironment(chunk, MakeKind(Skarrow_EnvironmentType_Type2),
                                   MakeKind(Skarrow_EnvironmentType_None), nullptr);
    // A kind listed in the theme's SupportedEnvironments gets no base segment, and leaving it out
    // is not reported as an error.
    EXPECT_EQ(Errors(), 0u) << LogText();
    EXPECT_EQ(Placed(chunk, "T2").size(), 1u);
    EXPECT_EQ(Placed(chunk, "").size(), 2u) << "asset and logic asset, no segment";
}

TEST_F(ChunkEnvironment, EachBlockIsAnnouncedWithItsKindAndAHandlerMayDestroyTheChunk)
{
    Skarrow_EnvironmentBlockHandler_t* recorder =
        SkarrowTests_TrackEnvironmentHandlers_BlockRecorder(nullptr);
    // The event belongs to the class, not to one chunk: the recorder hears every chunk that is
    // dressed until it is removed at the end of the test.
    Skarrow_Chunk_add_EnvironmentBlock(recorder, nullptr);
    Skarrow_Chunk_t* chunk = NewChunk(4);
    AddPiece(chunk, MakeKind(Skarrow_EnvironmentType_Type2), 2, 2);
    SkarrowTestRecord::Calls().clear();
    Skarrow_Chunk_BuildEnvironment(chunk, MakeKind(Skarrow_EnvironmentType_Type4),
                                   MakeKind(Skarrow_EnvironmentType_None), nullptr);
    // Block 0 (start) and block 1 (end) of the route's Type4, then block 2 of the piece's Type2,
    // whose one two-unit middle also covers block 3, which is not announced again.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "block 4/0@0;block 4/0@90;block 2/0@180;");

    // The first handler call destroys the chunk: the assembly stops there.
    Skarrow_Chunk_t* doomed = NewChunk(4);
    // The object named here is the one the handler destroys when it is called, in the midst of the
    // chunk's own assembly.
    SkarrowTestRecord::Doomed() = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(doomed), nullptr);
    SkarrowTestRecord::Calls().clear();
    Skarrow_Chunk_BuildEnvironment(doomed, MakeKind(Skarrow_EnvironmentType_Type4),
                                   MakeKind(Skarrow_EnvironmentType_None), nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "block 4/0@0;");
    // The managed object can still be reached, but its native side is gone. After each
    // announcement the assembly therefore has to check that its chunk still exists before it goes
    // on.
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(doomed)), nullptr);
    // Removing needs the same delegate object that was added, which is why it was kept in a local.
    Skarrow_Chunk_remove_EnvironmentBlock(recorder, nullptr);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(TrackEnvironment, AKeyWithoutSegmentIsLoggedAndTheBlockStaysBare)
{
    // A theme without any parts: the builder comes up but has no segments to give.
    NewManager(NewTheme());
    Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(nullptr);
    // Building without parts logs an error for each key; those are dropped, so that only the
    // chunk's own error is counted.
    m_Log.Clear();
    GameObject* made = CreateGameObject("Chunk", "Transform", nullptr);
    auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(
        Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*made, GameClass("Chunk"), nullptr)));
    chunk->numBlocks = 4;
    Skarrow_Chunk_CollectBlocks(chunk, nullptr);
    Skarrow_Chunk_BuildEnvironment(chunk, MakeKind(Skarrow_EnvironmentType_Type8),
                                   MakeKind(Skarrow_EnvironmentType_None), nullptr);
    // Type8 takes one segment of four blocks, so the four-block chunk asks for a segment once and
    // logs one error, not one for each block.
    EXPECT_EQ(Errors(), 1u) << LogText();
    EXPECT_TRUE(m_Log.Contains("no segment")) << LogText();
    EXPECT_EQ(static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(chunk->environmentRoot)))
                  ->GetChildrenCount(),
              0u);
    Skarrow_Singleton_1_DestroyInstance_Skarrow_EnvironmentSegmentBuilder(nullptr);
}
// --- The data builder's generated theme ----------------------------------------------------------

// The theme file written beside the data folder and listed as resources; the theme and the
// managers come from it as the game loads them.
class GeneratedTheme : public TrackEnvironment
{
protected:
    void TearDown() override
    {
        Skarrow_Singleton_1_DestroyInstance_Skarrow_EnvironmentSegmentBuilder(nullptr);
        Skarrow_Singleton_1_DestroyInstance_Skarrow_LogicAssetsManager(nullptr);
        TrackEnvironment::TearDown();
    }

    // Loads a resource and gives its native object. A path that does not load fails the test here
    // with the path in the message, but the caller still gets null and has to check for it.
    static Object* Load(const char* path)
    {
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        Object* native = loaded != nullptr ? Native(reinterpret_cast<QorvObject*>(loaded)) : nullptr;
        EXPECT_NE(native, nullptr) << path;
        return native;
    }
    // Places the file in the data folder once per test; the theme asset.
    Skarrow_Theme_t* LoadTheme()
    {
        // Tests call this several times, directly and through Place, but the files need placing
        // only once. The flag lives in the fixture, which gtest makes anew for each test.
        if (!m_Listed)
        {
            EXPECT_TRUE(SkarrowGeneratedThemeFile::PlaceInDataFolder(m_Temp.Path())) << LogText();
            m_Listed = true;
        }
        Object* theme = Load("Themes/Generated");
        return theme != nullptr ? ManagedOf<Skarrow_Theme_t>(theme) : nullptr;
    }
    // A scene instance of the prefab at the resource path, woken; null when it does not load.
    GameObject* Place(const char* path)
    {
        // Called for its side effect: the resource paths are known only after the generated file
        // has been placed in the data folder.
        LoadTheme();
        Object* prefab = Load(path);
        if (prefab == nullptr)
            return nullptr;
        // Works on a clone, so the loaded prefab itself stays unchanged for later loads.
        auto* clone = VexelEngine_Object_Instantiate_VexelEngine_Object(ManagedOf<VexelEngine_Object_t>(prefab), nullptr);
        return clone != nullptr ? dynamic_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(clone))) : nullptr;
    }
    // The object's script component of the game's class.
    template <class T> static T* ScriptOn(GameObject* object, const char* className)
    {
        // A null object gives null, so the result of Place can be passed in directly. The class
        // name has to match exactly: a script whose class merely derives from the wanted one is
        // not found.
        for (size_t i = 0; object != nullptr && i < object->GetComponentCount(); ++i)
            if (object->GetComponentAtIndex(i).Is<CilBehaviour>())
            {
                QorvObject* managed = Scripting::GetOrCreateManagedObject(&object->GetComponentAtIndex(i));
                if (managed != nullptr && std::string(managed->klass->name) == className)
                    return reinterpret_cast<T*>(managed);
            }
        return nullptr;
    }
    // The theme manager of the prefab, the segment builder over its theme and the logic assets
    // manager of its prefab.
    Skarrow_ThemeManager_t* StartManagers()
    {
        // The manager comes first, because the segment builder that is asked for next takes its
        // parts from the manager's current theme.
        auto* manager = ScriptOn<Skarrow_ThemeManager_t>(Place("Prefabs/ThemeManager"), "ThemeManager");
        Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(nullptr);
        Skarrow_Singleton_1_get_Instance_Skarrow_LogicAssetsManager(nullptr);
        return manager;
    }
    static std::string PrefabName(VexelEngine_Object_t* prefab) { return NameOf(prefab); }

    bool m_Listed = false;
};

TEST_F(GeneratedTheme, TwoKindsPartsAndLogicAssetsFromTheFile)
{
    Skarrow_ThemeManager_t* manager = StartManagers();
    ASSERT_NE(manager, nullptr);
    Skarrow_Theme_t* theme = LoadTheme();
    ASSERT_NE(theme, nullptr);
    // The manager's prefab and the resource path lead to the same theme object, not to two copies
    // of it.
    EXPECT_EQ(Skarrow_ThemeManager_GetCurrentTheme(manager, nullptr), theme);
    EXPECT_EQ(Skarrow_ThemeManager_get_Instance(nullptr), manager);
    struct KindCase
    {
        int32_t type;
        const char* start;
        const char* middle;
        const char* end;
    };
    const KindCase kinds[] = {{Skarrow_EnvironmentType_Type4, "T4 start", "T4 middle", "T4 end"},
                              {Skarrow_EnvironmentType_Type2, "T2 start", "T2 middle", "T2 end"}};
    for (const KindCase& c : kinds)
    {
        EXPECT_EQ(Skarrow_ThemeManager_GetVariantCount(manager, 0, MakeKind(c.type), nullptr), 1) << c.type;
        const char* names[3] = {c.start, c.middle, c.end};
        // Placements count from 1 and the name table from 0. Side 0 asks for the prefab that
        // serves both sides, and 1 is the kind's single variant.
        for (int32_t placement = 1; placement <= 3; ++placement)
            EXPECT_EQ(NameOf(Skarrow_ThemeManager_GetEnvironmentAsset(manager, 0, MakeKind(c.type), placement, 0, 1,
                                                                      nullptr)),
                      names[placement - 1])
                << c.type << " placement " << placement;
    }
    EXPECT_EQ(Skarrow_ThemeManager_GetVariantCount(manager, 0, MakeKind(Skarrow_EnvironmentType_Type8), nullptr), 0);

    struct LogicCase
    {
        int32_t type;
        int32_t position;
        const char* prefab;
    };
    const LogicCase logic[] = {{Skarrow_EnvironmentType_Type4, 1, "Logic Type4 start"},
                               {Skarrow_EnvironmentType_Type4, 2, "Logic Type4 middle"},
                               {Skarrow_EnvironmentType_Type2, 3, "Logic Type2 end"},
                               {Skarrow_EnvironmentType_Type16, 2, "Logic Type16 middle"}};
    Skarrow_LogicAssetsManager_t* assets = Skarrow_Singleton_1_get_Instance_Skarrow_LogicAssetsManager(nullptr);
    ASSERT_NE(assets, nullptr);
    for (const LogicCase& c : logic)
    {
        VexelEngine_Transform_t* spawned = Skarrow_LogicAssetsManager_SpawnAsset(assets, c.type, c.position, nullptr);
        ASSERT_NE(spawned, nullptr) << c.prefab;
        Skarrow_PooledInstanceInfo_t* info = Skarrow_ObjectPool_GetInstanceInfo(IdOf(spawned), nullptr);
        ASSERT_NE(info, nullptr) << c.prefab;
        EXPECT_EQ(NameOf(info->pool->prefab), c.prefab);
    }

    // Fifteen parts, each drawn with a material of its own.
    std::map<int32_t, int32_t> materials;
    for (int32_t i = 0; i < 15; ++i)
    {
        VexelEngine_Transform_t* part = Skarrow_EnvironmentSegmentParts_Get(theme->SegmentParts, i, nullptr);
        ASSERT_NE(part, nullptr) << "part " << i;
        auto* transform = static_cast<Transform*>(Native(reinterpret_cast<QorvObject*>(part)));
        ASSERT_NE(transform, nullptr) << "part " << i;
        MeshRenderer* renderer = transform->GetGameObject().QueryComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << "part " << i;
        // Counts the parts for each material by instance id. Fifteen different ids among fifteen
        // parts mean that no two parts share a material.
        ++materials[renderer->GetMaterial(0).GetInstanceID()];
    }
    EXPECT_EQ(materials.size(), 15u);
    // Every key has its segment.
    Skarrow_EnvironmentSegmentBuilder_t* builder =
        Skarrow_Singleton_1_get_Instance_Skarrow_EnvironmentSegmentBuilder(nullptr);
    EXPECT_EQ(Skarrow_EnvironmentSegmentBuilder_get_SegmentCount(builder, nullptr), 22);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// The run's environment zones read the file's theme: its first kind opens first-list zones, its
// second kind second-list zones.
TEST_F(GeneratedTheme, TheZoneSettingsListTheThemesTwoKinds)
{
    Skarrow_ThemeManager_t* manager = StartManagers();
    ASSERT_NE(manager, nullptr);
    Skarrow_Theme_t* theme = LoadTheme();
    ASSERT_NE(theme, nullptr);
    Skarrow_EnvironmentZoneSettings_t* settings = Skarrow_ThemeManager_get_ZoneSettings(manager, nullptr);
    ASSERT_NE(settings, nullptr);
    // The manager hands out the theme's own settings object, so both refer to the same lists.
    EXPECT_EQ(settings, theme->ZoneSettings);
    using Kinds = qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>;
    ASSERT_EQ(Kinds::Count(settings->firstKinds), 1);
    // The lists hold kinds as plain numbers: 4 for Type4 and 2 for Type2.
    EXPECT_EQ(Kinds::Get(settings->firstKinds, 0), 4);
    ASSERT_EQ(Kinds::Count(settings->secondKinds), 1);
    EXPECT_EQ(Kinds::Get(settings->secondKinds, 0), 2);
    using Entries = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ZoneVectorEntry_t,
                                          Skarrow_ZoneVectorEntry_t*>;
    EXPECT_EQ(Entries::Count(settings->fixedEntries), 0);
}

TEST_F(GeneratedTheme, MappingsVariantsPreloadsAndTheFarWorld)
{
    Skarrow_Theme_t* theme = LoadTheme();
    ASSERT_NE(theme, nullptr);
    const char* themed[3] = {"Red tower", "Green tower", "Blue tower"};
    // The row has one child for each of three lanes, and each child names a generic prefab that
    // the theme replaces with a tower of its own.
    GameObject* row = Place("Prefabs/Track/PlaceholderRow");
    ASSERT_NE(row, nullptr);
    for (int32_t lane = 0; lane < 3; ++lane)
    {
        Transform& holder = row->GetTransform()->GetChild(lane);
        auto* source =
            ScriptOn<Skarrow_SinglePrefabSource_t>(&holder.GetGameObject(), "SinglePrefabSource");
        ASSERT_NE(source, nullptr);
        VexelEngine_Transform_t* generic = Skarrow_SinglePrefabSource_get_Prefab(source, nullptr);
        ASSERT_NE(generic, nullptr);
        auto* genericObject = VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(generic), nullptr);
        EXPECT_EQ(NameOf(genericObject), "Generic tower " + std::to_string(lane));
        VexelEngine_GameObject_t* result = nullptr;
        // The mapping is looked up with the very prefab object the row refers to. An equal prefab
        // loaded as a separate object would not be found.
        ASSERT_TRUE(Skarrow_Theme_TryGetThemed(theme, genericObject, &result, nullptr)) << lane;
        EXPECT_EQ(NameOf(result), themed[lane]);
    }
    // The themed middle pillars of Type4 and their cheaper versions.
    VexelEngine_Object_t* middle = reinterpret_cast<VexelEngine_Object_t*>(
        Skarrow_Theme_GetEnvironmentAsset(theme, 0, MakeKind(Skarrow_EnvironmentType_Type4), 2, 0, 1, nullptr));
    ASSERT_NE(middle, nullptr);
    struct Case
    {
        int32_t category;
        const char* variant;
    };
    const Case cases[] = {{2, "none"}, {1, "T4 middle medium"}, {0, "T4 middle low"}};
    for (const Case& c : cases)
    {
        // This theme stays the same from case to case, so after each change of category it has to
        // be set up again for its variants to follow.
        Skarrow_DeviceInfo_OverrideCategory(c.category, nullptr);
        Skarrow_Theme_Reinit(theme, nullptr);
        VexelEngine_Object_t* variant = nullptr;
        // The answer is not needed: the variant stays null for category 2, which NameOf turns into
        // "none".
        Skarrow_Theme_TryGetVariant(theme, middle, &variant, nullptr);
        EXPECT_EQ(NameOf(variant), c.variant) << "category " << c.category;
    }
    // The far world: two layers, the towers, and a gate out of Type4 and one into Type2.
    ASSERT_EQ(qorv::codegen::ArrayLength(theme->Background->Layers), 2);
    EXPECT_EQ(Utf8(qorv::codegen::ArrayElement<Skarrow_BackgroundLayer_t*>(theme->Background->Layers, 1)->Name),
              "Houses");
    ASSERT_EQ(qorv::codegen::ArrayLength(theme->DistantEnvironmentGroups), 1);
    auto* towers = qorv::codegen::ArrayElement<Skarrow_DistantSceneryItem_t*>(theme->DistantEnvironmentGroups, 0);
    EXPECT_EQ(NameOf(Skarrow_DistantSceneryItem_RandomPrefab(towers, nullptr)), "Distant tower");
    ASSERT_EQ(qorv::codegen::ArrayLength(theme->Transitions), 2);
    const char* gates[2] = {"T4 exit gate", "T2 entry gate"};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* transitions = qorv::codegen::ArrayElement<Skarrow_EnvironmentTransitions_t*>(theme->Transitions, i);
        // The exit gate belongs to the From side of the first entry, and the entry gate to the To
        // side of the second.
        Skarrow_TransitionConfig_t* side = i == 0 ? transitions->From : transitions->To;
        ASSERT_EQ(side->Entries->_size, 1) << gates[i];
        EXPECT_EQ(NameOf(qorv::corlib::ListOps<TransitionEntries, Skarrow_TransitionPrefabEntry_t*>::Get(side->Entries, 0)
                             ->Prefab),
                  gates[i]);
    }
    ASSERT_EQ(theme->Preload->_size, 1);
    Skarrow_PreloadEntry_t* preload = qorv::corlib::ListOps<PreloadList, Skarrow_PreloadEntry_t*>::Get(theme->Preload, 0);
    // The count is read for level 2 alone, which holds 2.
    EXPECT_EQ(Skarrow_PreloadEntry_CountFor(preload, 2, nullptr), 2);
    EXPECT_EQ(NameOf(Skarrow_PreloadEntry_GetPrefab(preload, nullptr)), "T4 middle");
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// --- Dressed chunks through the OpenGL ES device --------------------------------------------------

constexpr int32_t kFrameWidth = 192;
// The golden images have to be of this size, so a change here calls for new images.
constexpr int32_t kFrameHeight = 128;

// The generated theme (segment parts of 15 hues under the track, Type4 and Type2 pillars beside
// it, the logic assets' bars and posts) dressing the data builder's chunks of 6 and 4 blocks as
// those kinds in a row, seen from behind and above the running line.
class TrackEnvironmentGLES : public GeneratedTheme
{
protected:
    void SetUp() override
    {
        GeneratedTheme::SetUp();
        // The comparison needs pictures from a real OpenGL ES device. A skip during setup keeps
        // the test body from running, so machines without such a device report a skip and not a
        // failure.
        GfxDevice* device = GetRealGfxDevice();
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
    }

    // The assertions in here leave only this helper when they fail; the calling test goes on. The
    // return type has to stay void for them to compile.
    void BuildScene(int32_t category)
    {
        // Set before the theme is loaded, so that its variants are chosen for this category from
        // the start.
        Skarrow_DeviceInfo_OverrideCategory(category, nullptr);
        ASSERT_NE(StartManagers(), nullptr);
        // The data builder's chunk prefabs of 6 and 4 blocks, placed one after the other.
        ASSERT_TRUE(WriteTrackPrefabs(m_Temp.Path().c_str())) << LogText();
        // The prefabs have to be written first and then listed; only after both steps can Place
        // load them by their resource paths.
        ASSERT_TRUE(ListTrackPrefabs(m_Temp.Path().c_str()));
        auto chunkAt = [this](float z, const char* path)
        {
            GameObject* made = Place(path);
            EXPECT_NE(made, nullptr) << path;
            if (made == nullptr)
                return static_cast<Skarrow_Chunk_t*>(nullptr);
            SetPosition(*made->GetTransform(), Vector3f(0, 0, z));
            return ScriptOn<Skarrow_Chunk_t>(made, "Chunk");
        };
        Skarrow_Chunk_t* first = chunkAt(0.0f, "Prefabs/Track/Chunk6");
        // The first chunk is 6 blocks of 90 units long, so the second one begins at 540.
        Skarrow_Chunk_t* second = chunkAt(540.0f, "Prefabs/Track/Chunk4");
        ASSERT_TRUE(first != nullptr && second != nullptr);
        ASSERT_EQ(first->numBlocks, 6);
        ASSERT_EQ(second->numBlocks, 4);
        // The chunks are linked before either is dressed, so both calls below work on a complete
        // row.
        first->next = second;
        // The first chunk starts with no kind before it. The second is told that Type4 came
        // before, so its Type2 counts as a change of kind.
        Skarrow_Chunk_BuildEnvironment(first, MakeKind(Skarrow_EnvironmentType_Type4),
                                       MakeKind(Skarrow_EnvironmentType_None), nullptr);
        Skarrow_Chunk_BuildEnvironment(second, MakeKind(Skarrow_EnvironmentType_Type2),
                                       MakeKind(Skarrow_EnvironmentType_Type4), nullptr);
    }

    void Draw(Image& frame)
    {
        // Frames run before the camera exists, so that work done once a frame, such as the theme
        // manager's Update, has happened by the time the picture is taken.
        RunFrames(2);
        GameObject* holder = CreateGameObject("Game camera", "Transform", "Camera", nullptr);
        Camera& camera = *holder->QueryComponent<Camera>();
        SetLocalPosition(*holder->GetTransform(), Vector3f(0, 70, -110));
        SetLocalRotation(*holder->GetTransform(), EulerToQuaternion(Vector3f(0.3f, 0.0f, 0.0f)));
        camera.SetFieldOfView(60.0f);
        camera.SetNear(1.0f);
        // The row ends at 540 + 4 * 90 = 900 and the camera stands at z -110, so the far end is a
        // little over 1010 away and well within this range.
        camera.SetFar(1500.0f);
        camera.SetClearFlags(Camera::kClearSolidColor);
        // A fixed colour fills what the scene does not cover, so the background is the same in
        // each run.
        camera.SetBackgroundColor(
            ColorRGBAf(kThemeSkyColour[0], kThemeSkyColour[1], kThemeSkyColour[2], kThemeSkyColour[3]));
        SkarrowUIFrames::RenderCameraFrame(camera, frame, kFrameWidth, kFrameHeight);
    }
    static std::string GoldenFile(const char* name) { return std::string(SKARROW_TESTS_DATA) + "/" + name; }
};

TEST_F(TrackEnvironmentGLES, TwoDressedChunksOfDifferentKinds)
{
    BuildScene(2);
    EXPECT_EQ(Errors(), 0u) << LogText();
    // The image is made at the size and in the format in which it is compared.
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("TrackEnvironmentGLES.png")), 0);
}

TEST_F(TrackEnvironmentGLES, ALowCategoryDeviceTakesTheLowVariants)
{
    // The same scene on the lowest category has a golden image of its own, since cheaper prefabs
    // take the place of some of the full ones.
    BuildScene(0);
    EXPECT_EQ(Errors(), 0u) << LogText();
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    Draw(frame);
    EXPECT_EQ(CompareWithGoldenImage(frame, GoldenFile("TrackEnvironmentLowGLES.png")), 0);
}
} // namespace SkarrowTrackEnvironmentTests
