// The code-built character drawn through the real OpenGL ES device: the rig builds the body, the
// model and its outfit come through the asset loader (an orange body of the outfit's main
// material, a blue hat on part renderer 1), a board under slot 1 and prop A beside the body,
// compared with its golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterPartsMap.h"
#include "Skarrow/CharacterRig.h"
#include "Skarrow/OutfitAsset.h"
#include "Skarrow/OutfitDefinition.h"
#include "Skarrow/OutfitLoader.h"
#include "Skarrow/OutfitMaterialEntry.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/SkinnedMeshRenderer.h"
#include "VexelEngine/Transform.h"

namespace characterrig_gles_tests
{
// Time in seconds that the engine's clock reads during the test. Only SetUp and Frames write it,
// so engine time doesn't depend on how fast the machine runs.
double g_PictureClock = 0.0;

// SetClock is given a plain function pointer, which can't carry state, so the time lives in a
// global.
double PictureClock()
{
    return g_PictureClock;
}

// Width and height of the rendered frame in pixels. The golden image is tied to this size, so a
// change here needs a new one.
constexpr int32_t kFrameSize = 128;
// Length of the part map's slot array. Slots are numbered from 1, so slot n sits at index n - 1.
constexpr int32_t kSlots = 16;
// Length of the part renderer array, numbered from 1 like the slots.
constexpr int32_t kParts = 5;

class CharacterRigPicture : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // Set again for each test because the global outlives the fixture, and before the base
        // SetUp so that engine start-up already reads the fixed time.
        g_PictureClock = 1000.0;
        TimeManager::SetClock(&PictureClock);
        SkarrowEngineTest::SetUp();
        GfxDevice* device = GetRealGfxDevice();
        // A skip here leaves m_Shader and m_Cube null. The test body doesn't run then, but
        // TearDown still does.
        if (device == nullptr || device->GetRenderer() != kGfxRendererOpenGLES3x)
            GTEST_SKIP() << "no OpenGL ES device";
        LoadScene(SkarrowUIFrames::kSceneWithoutDrawings);
        m_Shader = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(m_Shader, nullptr) << "the player data has no unlit texture shader";
        m_Cube = MakeCubeMesh();
        ASSERT_NE(m_Cube, nullptr);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base class shuts down while the fixed clock is still
        // installed, and the clock is taken off last.
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    // Runs frames one at a time and moves the clock 1/60 s before each, so each frame sees its own
    // time step. Frames(2) from 1000.0 ends near 1000.033. A single RunFrames(count) would leave
    // the clock standing still for the whole batch.
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            g_PictureClock += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    // The cast is unchecked: T must be the generated struct of the object's real managed class. A
    // null native object gives null.
    template <class T> static T* ManagedOf(Object* native)
    {
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native))
                                 : nullptr;
    }
    // Adds the script by its managed class name and returns it as T, so className and T must name
    // the same class. EXPECT is used because ASSERT can't appear in a function that returns a
    // value.
    template <class T> T* AddScript(GameObject& host, const char* className)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(host, GameClass(className), &error);
        EXPECT_NE(added, nullptr) << error.c_str();
        return ManagedOf<T>(added);
    }
    // Takes the path by value because it is lower-cased in place: "Textures/RunnerHat_tex" is
    // registered as "textures/runnerhat_tex". The cast to unsigned char is needed because tolower
    // is undefined for negative char values.
    static void AddResource(std::string path, Object* object)
    {
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManagerPtr()->AddResource(path.c_str(), PPtr<Object>(object));
    }
    static GameObject* Child(const char* name, GameObject* parent, const Vector3f& position,
                             float scale = 1.0f)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        // The parent is set before the position and scale, so both are relative to it. With a null
        // parent the object stays a root.
        if (parent != nullptr)
            SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*made->GetTransform(), position);
        SetLocalScale(*made->GetTransform(), Vector3f(scale, scale, scale));
        return made;
    }
    // A 2 x 2 texture of one colour under "Textures/<name>_tex".
    static void RegisterTexture(const char* name, const ColorRGBAf& colour)
    {
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(2, 2, kTexFormatRGBA32, 0);
        // All four texels are equal, so neither filtering nor the mesh's texture coordinates can
        // change the drawn colour.
        const ColorRGBAf pixels[4] = {colour, colour, colour, colour};
        texture->SetPixels(0, 0, 2, 2, 4, pixels);
        texture->Apply(false, false);
        texture->SetName(name);
        AddResource(std::string("Textures/") + name + "_tex", texture);
    }
    // An object holding a cube drawn in one colour at that scale (the rig places the holder at
    // unit scale).
    GameObject* ColouredCube(const char* name, const ColorRGBAf& colour, const Vector3f& scale)
    {
        GameObject* holder = CreateGameObject(name, "Transform", nullptr);
        GameObject* cube = CreateGameObject("Cube", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        SetParent(*cube->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
        cube->QueryComponent<MeshFilter>()->SetSharedMesh(m_Cube);
        SkarrowUIFrames::PaintRenderer(*cube, SkarrowUIFrames::ColouredMaterial(m_Shader, colour));
        SetLocalScale(*cube->GetTransform(), scale);
        return holder;
    }

    Shader* m_Shader = nullptr;
    Mesh* m_Cube = nullptr;
};

// The body (the model's cube in the outfit's orange), the outfit's blue hat above it, the board's
// flat green slab under it in slot 1 and prop A's small red cube on its right in slot 16.
TEST_F(CharacterRigPicture, TheCharacterWearsItsOutfitWithBoardAndProp)
{
    // All six paths lead to the same unlit shader, so whichever one the outfit asks for, its
    // texture colour is drawn without lighting.
    for (const char* path : {"Shaders/Character/OutfitBasicLow", "Shaders/Character/OutfitBasicMedium",
                             "Shaders/Character/OutfitBasicHigh", "Shaders/Character/OutfitShinyLow",
                             "Shaders/Character/OutfitShinyMedium", "Shaders/Character/OutfitShinyHigh"})
        AddResource(path, m_Shader);
    // The names must match mainTextureName and textureName in the outfit definition below, which
    // hold them without the folder and the "_tex" ending.
    RegisterTexture("RunnerSkin", ColorRGBAf(0.95f, 0.55f, 0.15f, 1.0f));
    RegisterTexture("RunnerHat", ColorRGBAf(0.15f, 0.35f, 0.9f, 1.0f));

    // The model: the cube as its main mesh.
    GameObject* model = CreateGameObject("RunnerModel", "Transform", nullptr);
    auto* data = AddScript<Skarrow_CharacterModelData_t>(*model, "CharacterModelData");
    data->mainMesh = ManagedOf<VexelEngine_Mesh_t>(m_Cube);
    // This path and the outfit's "Outfits/runner_outfit0" go with the "Runner" and 0 passed to
    // ChangeModel, so both must be registered before that call.
    AddResource("CharacterModels/Runner", model);
    // Its outfit 0: the orange main material and the hat's cube with the blue one.
    GameObject* outfit = CreateGameObject("RunnerOutfit", "Transform", nullptr);
    auto* asset = AddScript<Skarrow_OutfitAsset_t>(*outfit, "OutfitAsset");
    auto* definition = qorv::codegen::New<Skarrow_OutfitDefinition_t>(GameClass("OutfitDefinition"));
    definition->mainTextureName = qorv::codegen::NewString("RunnerSkin");
    definition->partMaterials = qorv::codegen::NewArray(GameClass("OutfitMaterialEntry"), 1);
    auto* hat = qorv::codegen::New<Skarrow_OutfitMaterialEntry_t>(GameClass("OutfitMaterialEntry"));
    hat->textureName = qorv::codegen::NewString("RunnerHat");
    qorv::codegen::ArrayElement<Skarrow_OutfitMaterialEntry_t*>(definition->partMaterials, 0) = hat;
    definition->partMesh = ManagedOf<VexelEngine_Mesh_t>(m_Cube);
    definition->extraResourceName = qorv::codegen::NewString("");
    asset->definition = definition;
    AddResource("Outfits/runner_outfit0", outfit);

    // The body: its renderer, the part map with the outfit loader, part renderer 1 (the hat) above,
    // slot 1 below and slot 16 on the right.
    GameObject* body = CreateGameObject("Body", "Transform", "SkinnedMeshRenderer", nullptr);
    body->QueryComponent<SkinnedMeshRenderer>()->SetUpdateWhenOffscreen(true);
    auto* map = AddScript<Skarrow_CharacterPartsMap_t>(*body, "CharacterPartsMap");
    AddScript<Skarrow_OutfitLoader_t>(*body, "OutfitLoader");
    // The body is built in code, so the references of its part map are filled in by hand here and
    // in the two loops below.
    map->bodyRenderer =
        ManagedOf<VexelEngine_SkinnedMeshRenderer_t>(body->QueryComponent<SkinnedMeshRenderer>());
    for (int32_t slot = 1; slot <= kSlots; ++slot)
    {
        const Vector3f place = slot == 1    ? Vector3f(0.0f, -0.6f, 0.0f)
                               : slot == 16 ? Vector3f(0.85f, 0.0f, 0.0f)
                                            : Vector3f(0.0f, 0.0f, 0.0f);
        QorvObject* transform = Scripting::GetOrCreateManagedObject(
            Child(("Slot" + std::to_string(slot)).c_str(), body, place)->GetTransform());
        // The array is made on the first pass because its element class is taken from the first
        // slot's managed transform.
        if (map->slots == nullptr)
            map->slots = qorv::codegen::NewArray(transform->klass, kSlots);
        qorv::codegen::ArrayElement<QorvObject*>(map->slots, slot - 1) = transform;
    }
    for (int32_t part = 1; part <= kParts; ++part)
    {
        GameObject* host =
            Child(("Part" + std::to_string(part)).c_str(), body,
                  part == 1 ? Vector3f(0.0f, 0.7f, 0.0f) : Vector3f(0, 0, 0), part == 1 ? 0.45f : 1.0f);
        // Parts 1 and 2 get skinned renderers, parts 3 to 5 plain mesh renderers. The cast below
        // is valid only because it repeats the same test.
        Vexel::Component* renderer =
            AddComponentByName(*host, part <= 2 ? "SkinnedMeshRenderer" : "MeshRenderer");
        if (part <= 2)
            static_cast<SkinnedMeshRenderer*>(renderer)->SetUpdateWhenOffscreen(true);
        QorvObject* managed = Scripting::GetOrCreateManagedObject(renderer);
        if (map->partRenderers == nullptr)
            map->partRenderers = qorv::codegen::NewArray(
                Scripting::GetOrCreateManagedObject(body->QueryComponent<SkinnedMeshRenderer>())->klass,
                kParts);
        qorv::codegen::ArrayElement<QorvObject*>(map->partRenderers, part - 1) = managed;
    }

    GameObject* holder = CreateGameObject("Holder", "Transform", nullptr);
    auto* rig = AddScript<Skarrow_CharacterRig_t>(*holder, "CharacterRig");
    // The prefab fields are filled before Frames(1), the first frame the rig lives through. The
    // assert after that frame checks that the rig has its part map before anything is loaded.
    rig->bodyPrefab = ManagedOf<VexelEngine_GameObject_t>(body);
    GameObject* propA = ColouredCube("PropA", ColorRGBAf(0.85f, 0.1f, 0.1f, 1), Vector3f(0.3f, 0.3f, 0.3f));
    rig->propPrefabA = ManagedOf<VexelEngine_GameObject_t>(propA);
    // The prefabs stay out of the picture.
    SetPosition(*body->GetTransform(), Vector3f(0.0f, 0.0f, 50.0f));
    // At z = 50 these objects are 55 units from the camera at z = -5, well past its far plane of
    // 30.
    SetPosition(*model->GetTransform(), Vector3f(0.0f, 0.0f, 50.0f));
    SetPosition(*outfit->GetTransform(), Vector3f(0.0f, 0.0f, 50.0f));
    SetPosition(*propA->GetTransform(), Vector3f(0.0f, 0.0f, 50.0f));
    Frames(1);
    ASSERT_NE(rig->partsMap, nullptr);

    Skarrow_CharacterRig_ChangeModel(rig, qorv::codegen::NewString("Runner"), 0, false, true, nullptr);
    ASSERT_NE(rig->currentModel, nullptr);
    GameObject* board = ColouredCube("Board", ColorRGBAf(0.2f, 0.75f, 0.3f, 1), Vector3f(1.3f, 0.15f, 0.5f));
    auto* boardModel = AddScript<VexelEngine_Behaviour_t>(*board, "BoardModel");
    Skarrow_CharacterRig_AttachBoard(rig, boardModel, nullptr);
    // The prop is switched on through the rig's getter and not through propA, which stays out of
    // the camera's range.
    VexelEngine_GameObject_SetActive_Wrapper(Skarrow_CharacterRig_GetPropA(rig, nullptr), true, nullptr);
    Frames(2);
    // Checked after the two frames so that errors logged while they run count too, and before
    // drawing so that a failed load shows up as such and not as a picture mismatch.
    ASSERT_EQ(m_Log.Count(kLogTypeError), 0u);

    GameObject* cameraHolder = CreateGameObject("Picture Camera", "Transform", "Camera", nullptr);
    SetPosition(*cameraHolder->GetTransform(), Vector3f(0.3f, 0.6f, -5.0f));
    Camera& camera = *cameraHolder->QueryComponent<Camera>();
    // At distance 5 a 35 degree view reaches 5 * tan(17.5°), about 1.58, each way. Around the
    // camera's (0.3, 0.6) that covers x from -1.28 to 1.88 and y from -0.98 to 2.18, which takes
    // in the hat at y = 0.7, the board at y = -0.6 and the prop at x = 0.85.
    camera.SetFieldOfView(35.0f);
    camera.SetNear(0.5f);
    camera.SetFar(30.0f);
    camera.SetClearFlags(Camera::kClearSolidColor);
    // The background fills the pixels no object covers, so it is part of the golden image too.
    camera.SetBackgroundColor(ColorRGBAf(0.55f, 0.75f, 0.95f, 1.0f));
    Image frame(kFrameSize, kFrameSize, kTexFormatRGBA32);
    SkarrowUIFrames::RenderCameraFrame(camera, frame, kFrameSize, kFrameSize);
    // EXPECT and not ASSERT, so the camera is still destroyed after a mismatch.
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("CharacterRigGLES.png")), 0);
    DestroyObjectImmediate(cameraHolder);
}
} // namespace characterrig_gles_tests
