// The hierarchy, layer and transform helpers (PlacementHelpers.decl, GameObjectExtensions), the
// widget fitting and layout helpers (WidgetFitUtil.decl) and the list cell (ListCell.decl) in the
// running engine, over the tests' ProbeWidget of the UI toolkit.
#include <gtest/gtest.h>
#include <cfloat>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/MiscUtil.h"
#include "Skarrow/PLIXMath.h"
#include "Skarrow/TransformExtensions.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidgetCenteredGroup.h"
#include "Skarrow/WidgetFitUtil.h"
#include "Skarrow/WidgetSpacedRow.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/ProbeWidget.h"
#include "SkarrowTests/StepHandlers.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Mesh.h"
#include "VexelEngine/MeshFilter.h"
#include "VexelEngine/Transform.h"

namespace SkarrowPlacementTests
{
// The tolerance is absolute, 1e-4 on each axis, so it tightens as values grow: near 2500
// neighbouring floats are about 0.00024 apart, and there only an exact match passes. The checks
// are EXPECT, so a mismatch reports the axis with the label and the test runs on.
void ExpectNear(Vector3f a, Vector3f b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Both quaternions must have unit length, because then the dot product is the cosine of half the
// angle between the two rotations. Its absolute value folds q and -q together. The margin of 1e-4
// lets through a difference of up to about 1.6 degrees.
void ExpectSameRotation(Quaternionf a, Quaternionf b)
{
    // q and -q are the same rotation.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
}
} // namespace SkarrowPlacementTests

namespace
{
// The tests build their scene from native GameObject pointers, while the helpers under test take
// managed objects. Go and T cross from one to the other, and the small accessors below read and
// write layers and transforms through the managed side.
class GamePlacementHelpers : public SkarrowUIScreenTest
{
protected:
    // Returns the managed widget, not the native component, so that a test can pass it straight to
    // the helpers. The error is checked with EXPECT because gtest's ASSERT macros return without a
    // value and so cannot stand in a function that returns one.
    static Skarrow_UIWidget_t* AddWidget(GameObject* go, int32_t width, int32_t height)
    {
        EngineString error;
        auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, TestClass("ProbeWidget"), &error)));
        EXPECT_TRUE(error.empty()) << error.c_str();
        Skarrow_UIWidget_SetDimensions(widget, width, height, nullptr);
        return widget;
    }
    // Tests compare these pointers directly, for example a clone's parent with T(parent), so they
    // rely on getting the same managed object each time for one native object. The native pointer
    // must still be alive when this is called.
    static VexelEngine_GameObject_t* Go(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(go));
    }
    static VexelEngine_Transform_t* T(GameObject* go)
    {
        return reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(go->GetTransform()));
    }
    static int32_t Layer(GameObject* go) { return VexelEngine_GameObject_get_layer_Wrapper(Go(go), nullptr); }
    static void SetLayer(GameObject* go, int32_t layer) { VexelEngine_GameObject_set_layer_Wrapper(Go(go), layer, nullptr); }
    static Vector3f LocalPos(GameObject* go) { return VexelEngine_Transform_get_localPosition(T(go), nullptr); }
    static void SetLocalPos(GameObject* go, Vector3f p) { VexelEngine_Transform_set_localPosition(T(go), p, nullptr); }
    static Vector3f LocalScale(GameObject* go) { return VexelEngine_Transform_get_localScale(T(go), nullptr); }
    // A child "Model" of the root holding a mesh of the eight corners of a 2 x 1 x 0.5 box.
    static GameObject* MeshUnder(GameObject* root)
    {
        GameObject* model = CreateGameObject("Model", "Transform", "MeshFilter", nullptr);
        // Keeping the local values puts the model at the root's own origin, turned and scaled with
        // the root. Keeping the world pose instead would leave the box behind at the world origin
        // when the root stands elsewhere.
        SetParent(*model->GetTransform(), root->GetTransform(), kSetParentKeepLocal);
        auto* mesh = qorv::codegen::New<VexelEngine_Mesh_t>(
            Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Mesh"));
        VexelEngine_Mesh_ctor(mesh, nullptr);
        QorvArray* vertices =
            qorv::codegen::NewArray(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Vector3"), 8);
        // The three low bits of i pick the sign on x, y and z, so the eight indices give each
        // corner once: i = 0 is (-1, -0.5, -0.25) and i = 5, binary 101, is (1, -0.5, 0.25).
        for (int32_t i = 0; i < 8; ++i)
            qorv::codegen::ArrayElement<Vector3f>(vertices, i) =
                Vector3f((i & 1) ? 1.0f : -1.0f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.25f : -0.25f);
        VexelEngine_Mesh_set_vertices(mesh, vertices, nullptr);
        VexelEngine_MeshFilter_set_sharedMesh_Wrapper(
            reinterpret_cast<VexelEngine_MeshFilter_t*>(
                Scripting::GetOrCreateManagedObject(model->QueryComponent<MeshFilter>())),
            mesh, nullptr);
        return model;
    }
    // An orthographic camera at the origin looking along +z, 10 units of height on the screen.
    static VexelEngine_Camera_t* OrthographicCamera()
    {
        GameObject* go = CreateGameObject("Fit Camera", "Transform", "Camera", nullptr);
        auto* camera =
            reinterpret_cast<VexelEngine_Camera_t*>(Scripting::GetOrCreateManagedObject(go->QueryComponent<Camera>()));
        VexelEngine_Camera_set_orthographic_Wrapper(camera, true, nullptr);
        // The orthographic size is half the visible height, so 5 gives the 10 units. The visible
        // width follows from the aspect of the screen, which is why tests avoid fixed numbers for
        // horizontal world positions at the screen's edge.
        VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 5.0f, nullptr);
        return camera;
    }
    // The child's widget bounds in the parent's space.
    static AABB BoundsIn(GameObject* parent, GameObject* child)
    {
        // The parent comes first and the child second. The box includes the child's offset from
        // the parent, so layout tests can check where a widget's edges land without knowing its
        // pivot.
        return Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform(T(parent), T(child),
                                                                                              nullptr);
    }
};

// The arguments after the object are the new layer, 5, and the layer to keep, 9. An object on
// layer 9 is left alone but the walk still goes through it: the root stays on 9 while its child
// moves from 0 to 5.
TEST_F(GamePlacementHelpers, SetLayerRecursivelyKeepsObjectsOnTheKeptLayer)
{
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    GameObject* grandchild = Make("Grandchild", child);
    GameObject* sibling = Make("Sibling", root);
    SetLayer(root, 9);
    SetLayer(child, 0);
    SetLayer(grandchild, 9);
    SetLayer(sibling, 3);
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32_Int32(Go(root), 5, 9, nullptr);
    EXPECT_EQ(Layer(root), 9);
    EXPECT_EQ(Layer(child), 5);
    EXPECT_EQ(Layer(grandchild), 9) << "kept, though below a changed object";
    EXPECT_EQ(Layer(sibling), 5);

    // The overload without a kept layer changes the root and the grandchild too, both of which
    // were still on 9 after the first call.
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(Go(root), 7, nullptr);
    for (GameObject* go : {root, child, grandchild, sibling})
        EXPECT_EQ(Layer(go), 7);
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with the exception's type name. Whatever message follows the name does not matter.
    EXPECT_EQ(RaisedBy([] {
                  Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(nullptr, 1, nullptr);
              }).rfind("System.NullReferenceException", 0),
              0u);
}

TEST_F(GamePlacementHelpers, DestroySafelySkipsDeadObjectsAndDestroysAtTheEndOfTheFrameInPlay)
{
    GameObject* doomed = Make("Doomed");
    // The managed object has to be fetched while the native one is alive. After
    // DestroyObjectImmediate the pointer doomed dangles, and only the wrapper can still be handed
    // to DestroySafely.
    VexelEngine_GameObject_t* wrapper = Go(doomed);
    DestroyObjectImmediate(doomed);
    EXPECT_EQ(RaisedBy([wrapper] {
                  Skarrow_MiscUtil_DestroySafely(reinterpret_cast<VexelEngine_Object_t*>(wrapper), nullptr);
                  Skarrow_MiscUtil_DestroySafely(nullptr, nullptr);
              }),
              "");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);

    GameObject* live = Make("Live");
    // The wrapper outlives the native object, so it is what the test holds on to: Native(managed)
    // is non-null right after the call and null once a frame has run. The pointer live must not be
    // used after that frame.
    auto* managed = reinterpret_cast<QorvObject*>(Go(live));
    Skarrow_MiscUtil_DestroySafely(reinterpret_cast<VexelEngine_Object_t*>(managed), nullptr);
    EXPECT_NE(Native(managed), nullptr) << "Object.Destroy waits for the end of the frame while playing";
    RunFrames(1);
    EXPECT_EQ(Native(managed), nullptr);
}

TEST_F(GamePlacementHelpers, InstantiateInPlaceKeepsTheWorldPoseAndLocalScaleUnderAScaledParent)
{
    GameObject* parent = Make("Parent");
    // The parent has an uneven scale, an offset and a 45 degree turn about y, so local and world
    // values differ clearly. The source at local (1, 2, 3) scales to (2, 6, 12), turns to about
    // (9.9, 6, 7.07) and ends at about (14.9, 5, 9.07) in the world. A clone that mixed up the two
    // spaces would miss that point.
    VexelEngine_Transform_set_localScale(T(parent), Vector3f(2, 3, 4), nullptr);
    VexelEngine_Transform_set_position(T(parent), Vector3f(5, -1, 2), nullptr);
    VexelEngine_Transform_set_rotation(T(parent), Quaternionf(0, 0.3826834f, 0, 0.9238795f), nullptr);
    GameObject* source = Make("Source", parent);
    SetLocalPos(source, Vector3f(1, 2, 3));
    VexelEngine_Transform_set_localScale(T(source), Vector3f(0.5f, 0.25f, 2), nullptr);
    VexelEngine_Transform_set_localRotation(T(source), Quaternionf(0.2588190f, 0, 0, 0.9659258f), nullptr);

    VexelEngine_GameObject_t* clone = Skarrow_GameObjectExtensions_InstantiateInPlace(Go(source), nullptr);
    // ASSERT stops the test here, since the lines below read the clone's transform and would
    // otherwise work on null.
    ASSERT_NE(clone, nullptr);
    VexelEngine_Transform_t* placed = VexelEngine_GameObject_get_transform_Wrapper(clone, nullptr);
    EXPECT_EQ(VexelEngine_Transform_get_parent(placed, nullptr), T(parent)) << "a sibling of the source";
    SkarrowPlacementTests::ExpectNear(VexelEngine_Transform_get_position(placed, nullptr),
                                      VexelEngine_Transform_get_position(T(source), nullptr), "world position");
    SkarrowPlacementTests::ExpectNear(VexelEngine_Transform_get_localScale(placed, nullptr), LocalScale(source),
                                      "local scale");
    SkarrowPlacementTests::ExpectSameRotation(VexelEngine_Transform_get_rotation(placed, nullptr),
                                              VexelEngine_Transform_get_rotation(T(source), nullptr));
}

TEST_F(GamePlacementHelpers, TransformExtensionsReplaceOneComponent)
{
    GameObject* parent = Make("Parent");
    SetLocalPos(parent, Vector3f(10, 20, 30));
    GameObject* go = Make("Moved", parent);
    SetLocalPos(go, Vector3f(1, 2, 3));
    Skarrow_TransformExtensions_SetLocalPositionY(T(go), 7, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalPos(go), Vector3f(1, 7, 3), "local y");
    // This setter works in world space, unlike the one for y above. The parent stands at z = 30
    // without turn or scale, so world z = 0 becomes local z = 0 - 30 = -30, and x and y keep 1 and
    // 7.
    Skarrow_TransformExtensions_SetPositionZ(T(go), 0, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalPos(go), Vector3f(1, 7, -30), "world z");
    Skarrow_TransformExtensions_SetLocalScaleX(T(go), 4, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalScale(go), Vector3f(4, 1, 1), "scale x");
    Skarrow_TransformExtensions_ResetLocal(T(go), nullptr);
    SkarrowPlacementTests::ExpectNear(LocalPos(go), Vector3f(0, 0, 0), "reset position");
    SkarrowPlacementTests::ExpectNear(LocalScale(go), Vector3f(1, 1, 1), "reset scale");
}

// The rect holds the minima in x and y and the maxima in z and w. Starting from the opposite
// extremes lets the first point merged in replace them. With nothing merged the minimum stays
// above the maximum, which is how a caller can tell an empty result; using it as a size would
// overflow.
TEST_F(GamePlacementHelpers, WithoutRenderersTheRendererRectIsInverted)
{
    GameObject* empty = Make("Empty");
    const Vector4f rect =
        Skarrow_WidgetFitUtil_GetRendererRect_VexelEngine_Component(
            reinterpret_cast<VexelEngine_Component_t*>(T(empty)), nullptr);
    EXPECT_EQ(rect.x, FLT_MAX);
    EXPECT_EQ(rect.y, FLT_MAX);
    EXPECT_EQ(rect.z, -FLT_MAX);
    EXPECT_EQ(rect.w, -FLT_MAX);
}

// Two active 10-wide children with a gap of 2 make a row of 22 centred on the parent; an inactive
// child takes no part. The column stacks downwards from the top.
TEST_F(GamePlacementHelpers, RowsAndColumnsPlaceTheActiveChildrenByTheirWidgets)
{
    GameObject* row = Make("Row");
    GameObject* first = Make("First", row);
    GameObject* hidden = Make("Hidden", row);
    GameObject* second = Make("Second", row);
    AddWidget(first, 10, 4);
    AddWidget(hidden, 50, 4);
    AddWidget(second, 10, 6);
    // The far x shows that the layout overwrites it, and z = 1 is there to show that the other
    // axes survive.
    SetLocalPos(second, Vector3f(100, 0, 1));
    hidden->SetActive(false);

    // The total is 10 + 2 + 10 = 22, so the row starts at -11: the first child covers -11 to -1
    // and the second 1 to 11. If the hidden child of 50 counted, the total would be 74.
    EXPECT_FLOAT_EQ(Skarrow_WidgetFitUtil_LayoutRowCentered(T(row), 2, nullptr), 22.0f);
    EXPECT_FLOAT_EQ(BoundsIn(row, first).GetMin().x, -11.0f);
    EXPECT_FLOAT_EQ(BoundsIn(row, first).GetMax().x, -1.0f);
    EXPECT_FLOAT_EQ(BoundsIn(row, second).GetMin().x, 1.0f);
    EXPECT_FLOAT_EQ(LocalPos(second).z, 1.0f) << "only x moves";

    // With false the row grows towards negative x from the parent's origin: the first child covers
    // -10 to 0, then comes the gap of 2, and the second covers -22 to -12.
    EXPECT_FLOAT_EQ(Skarrow_WidgetFitUtil_LayoutRowFromEdge(T(row), 2, false, nullptr), 22.0f);
    EXPECT_FLOAT_EQ(BoundsIn(row, first).GetMax().x, 0.0f) << "backwards the first child ends at the origin";
    EXPECT_FLOAT_EQ(BoundsIn(row, second).GetMax().x, -12.0f);

    // The column uses heights: 4 + 2 + 6 = 12, so it runs from 6 down to -6. The first child
    // covers 6 to 2 and the second 0 to -6.
    EXPECT_FLOAT_EQ(Skarrow_WidgetFitUtil_LayoutColumnCentered(T(row), 2, nullptr), 12.0f);
    EXPECT_FLOAT_EQ(BoundsIn(row, first).GetMax().y, 6.0f) << "first on top";
    EXPECT_FLOAT_EQ(BoundsIn(row, second).GetMin().y, -6.0f);
}

// Fixed-width items centred on 0: three items of 10 with a gap of 2, one of them inactive.
TEST_F(GamePlacementHelpers, AFixedRowCentresTheActiveItems)
{
    GameObject* parent = Make("Fixed");
    GameObject* items[] = {Make("A", parent), Make("B", parent), Make("C", parent)};
    SetLocalPos(items[2], Vector3f(0, 4, 5));
    items[1]->SetActive(false);
    QorvArray* array = qorv::codegen::NewArray(
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Transform"), 3);
    for (int32_t i = 0; i < 3; ++i)
        qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(array, i) = T(items[i]);
    // The width comes from the argument, as these items have no widgets. Two active items take 10
    // + 2 + 10 = 22, which puts their centres at -11 + 5 = -6 and 11 - 5 = 6. The inactive item in
    // the middle of the array leaves no hole.
    EXPECT_FLOAT_EQ(Skarrow_WidgetFitUtil_LayoutRowFixed(array, 10, 2, nullptr), 22.0f);
    SkarrowPlacementTests::ExpectNear(LocalPos(items[0]), Vector3f(-6, 0, 0), "first");
    SkarrowPlacementTests::ExpectNear(LocalPos(items[2]), Vector3f(6, 4, 5), "last keeps y and z");
}

TEST_F(GamePlacementHelpers, FitIntoWidgetWithoutIterationsLeavesTheStartScaleTimesTheFinalScale)
{
    GameObject* widgetObject = Make("Frame");
    Skarrow_UIWidget_t* widget = AddWidget(widgetObject, 200, 100);
    GameObject* model = Make("Model");
    // With zero iterations nothing is measured on the screen, so a null camera is accepted and the
    // widget's size has no influence. What remains is the start scale of 5000 times the final
    // scale of 0.5.
    Skarrow_WidgetFitUtil_FitIntoWidget(T(model), nullptr, widget, 0.5f, 0, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalScale(model), Vector3f(2500, 2500, 2500), "5000 x 0.5");
}

// The pivot kinds' points of a 100 x 50 widget centred on the origin; kind 6 (bottom-left) is the
// bottom-left corner.
TEST_F(GamePlacementHelpers, EachPivotKindTakesItsPointOfTheWidget)
{
    // Kinds 0 to 8 run left to right and then top to bottom, so x is (kind % 3 - 1) * 50 and y is
    // (1 - kind / 3) * 25. Kind 5 gives column 2 and row 1, the point (50, 0). Kind 9 lies past
    // the grid and gives the centre.
    Skarrow_UIWidget_t* widget = AddWidget(Make("Pivots"), 100, 50);
    const struct
    {
        int32_t kind;
        Vector3f point;
    } cases[] = {{0, {-50, 25, 0}}, {1, {0, 25, 0}},  {2, {50, 25, 0}},   {3, {-50, 0, 0}}, {4, {0, 0, 0}},
                 {5, {50, 0, 0}},   {6, {-50, -25, 0}}, {7, {0, -25, 0}}, {8, {50, -25, 0}}, {9, {0, 0, 0}}};
    // The kind serves as the label, so a failure names its case. The string from to_string lives
    // until the end of the whole call, which keeps the pointer from c_str valid inside ExpectNear.
    for (const auto& c : cases)
        SkarrowPlacementTests::ExpectNear(Skarrow_WidgetFitUtil_GetWidgetPoint(widget, c.kind, nullptr), c.point,
                                          std::to_string(c.kind).c_str());
}

// The box is taken as if the root were not turned, then turned about the root's position: a 90
// degree turn about z swaps the extents in x and y; the root's rotation is put back.
TEST_F(GamePlacementHelpers, RotatedMeshBoundsTurnTheUnrotatedBoxAboutTheRoot)
{
    GameObject* root = Make("Turned");
    VexelEngine_Transform_set_position(T(root), Vector3f(10, 0, 0), nullptr);
    const Quaternionf turn(0, 0, 0.7071068f, 0.7071068f);
    VexelEngine_Transform_set_rotation(T(root), turn, nullptr);
    GameObject* model = MeshUnder(root);
    // Doubling the box makes its half sizes 2, 1 and 0.5. The quarter turn swaps the first two,
    // giving the expected (1, 2, 0.5). The box is centred on the root, so the turn about the root
    // leaves the centre at x = 10.
    VexelEngine_Transform_set_localScale(T(model), Vector3f(2, 2, 2), nullptr);
    model->SetActive(false);
    const AABB bounds = Skarrow_WidgetFitUtil_GetRotatedMeshBounds(T(root), nullptr);
    SkarrowPlacementTests::ExpectNear(bounds.GetCenter(), Vector3f(10, 0, 0), "centre");
    SkarrowPlacementTests::ExpectNear(bounds.GetExtent(), Vector3f(1, 2, 0.5f), "extent, inactive meshes included");
    SkarrowPlacementTests::ExpectSameRotation(VexelEngine_Transform_get_rotation(T(root), nullptr), turn);
}

// Two iterations bring the model to 0.95 of the widget's width on the screen (the second factor is
// within 0.01 of 1 and changes nothing); the screen bounds measure active meshes only.
TEST_F(GamePlacementHelpers, FitIntoWidgetScalesTheModelToTheWidgetOnTheScreen)
{
    VexelEngine_Camera_t* camera = OrthographicCamera();
    Skarrow_UIWidget_t* widget = AddWidget(Make("Frame"), 200, 100);
    GameObject* target = Make("Target");
    // The target lies in front of the camera, but an orthographic view makes its size on the
    // screen independent of this distance.
    VexelEngine_Transform_set_position(T(target), Vector3f(0, 0, 10), nullptr);
    MeshUnder(target);
    Skarrow_WidgetFitUtil_FitIntoWidget(T(target), camera, widget, 1.0f, 2, nullptr);
    const AABB screen = Skarrow_WidgetFitUtil_GetScreenBounds(T(target), camera, nullptr);
    // An extent is half a size, hence the factor 2. The box is 2 by 1 and the widget 200 by 100,
    // the same proportions, so one uniform scale brings both axes to 0.95: 190 and 95.
    EXPECT_NEAR(screen.GetExtent().x * 2.0f, 190.0f, 0.5f);
    EXPECT_NEAR(screen.GetExtent().y * 2.0f, 95.0f, 0.5f);

    GameObject* empty = Make("Empty");
    VexelEngine_Transform_set_localScale(T(empty), Vector3f(3, 3, 3), nullptr);
    const AABB none = Skarrow_WidgetFitUtil_GetScreenBounds(T(empty), camera, nullptr);
    EXPECT_EQ(none.GetExtent().x, 0.0f);
    // Nothing to measure: the scale is kept instead of becoming infinite.
    Skarrow_WidgetFitUtil_ScaleToFitWidget(T(empty), widget, camera, nullptr);
    // One check of the scale covers both this call and ScaleToFitWidget before it. The measured
    // size is 0 here, and dividing the widget's size by it would give an infinite factor.
    Skarrow_WidgetFitUtil_FitToWidget(T(empty), widget, true, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalScale(empty), Vector3f(3, 3, 3), "kept");
}

TEST_F(GamePlacementHelpers, TheLayoutComponentsCentreTheirChildren)
{
    GameObject* rowObject = Make("SpacedRow");
    for (const char* name : {"A", "B", "C"})
        Make(name, rowObject);
    rowObject->GetTransform()->GetChild(2).GetGameObject().SetActive(false);
    SetLocalPos(rowObject, Vector3f(0, 7, 8));
    EngineString error;
    auto* row = reinterpret_cast<Skarrow_WidgetSpacedRow_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*rowObject, GameClass("WidgetSpacedRow"), &error)));
    ASSERT_NE(row, nullptr) << error.c_str();
    // Reposition moves the row object itself by half the span between its first and last child:
    // three children span 2 * 10, giving x = -10, and the two active ones span 10, giving -5. Its
    // y and z stay at 7 and 8.
    row->Spacing = 10;
    Skarrow_WidgetSpacedRow_Reposition(row, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalPos(rowObject), Vector3f(-10, 7, 8), "inactive children counted");
    row->SkipInactive = true;
    Skarrow_WidgetSpacedRow_Reposition(row, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalPos(rowObject), Vector3f(-5, 7, 8), "active children only");

    GameObject* groupObject = Make("Group");
    AddWidget(Make("Narrow", groupObject), 10, 4);
    AddWidget(Make("Wide", groupObject), 20, 6);
    GameObject* off = Make("Off", groupObject);
    AddWidget(off, 50, 50);
    off->SetActive(false);
    auto* group = reinterpret_cast<Skarrow_WidgetCenteredGroup_t*>(Scripting::GetOrCreateManagedObject(
        AddComponentFromScripting(*groupObject, GameClass("WidgetCenteredGroup"), &error)));
    ASSERT_NE(group, nullptr) << error.c_str();
    // Only the widgets of 10 and 20 count, so the widths sum to 30 and the tallest height is 6.
    // Were the inactive 50 by 50 widget counted, the height alone would move y from 3 to 25.
    group->OnlyActive = true;
    group->Padding = 1;
    Skarrow_WidgetCenteredGroup_Reposition(group, nullptr);
    SkarrowPlacementTests::ExpectNear(LocalPos(groupObject), Vector3f(-17, 3, 0), "-(30 + 2) / 2 - 1, 6 / 2");
}

TEST_F(GamePlacementHelpers, PlacingAtTheViewportTakesHalfTheClipRange)
{
    VexelEngine_Camera_t* camera = OrthographicCamera();
    VexelEngine_Camera_set_nearClipPlane_Wrapper(camera, 1, nullptr);
    VexelEngine_Camera_set_farClipPlane_Wrapper(camera, 101, nullptr);
    GameObject* target = Make("Placed");
    // The clip planes at 1 and 101 put the middle of the range at 1 + 100 / 2 = 51. The camera
    // sits at the origin and looks along +z, so this depth is also the world z.
    Skarrow_WidgetFitUtil_PlaceAtViewportCenter(T(target), camera, nullptr);
    SkarrowPlacementTests::ExpectNear(VexelEngine_Transform_get_position(T(target), nullptr), Vector3f(0, 0, 51),
                                      "centre");
    // The two numbers are offsets from the centre of the viewport: 0.5 is half a screen to the
    // right, whereas a plain viewport coordinate of 0.5 would give x = 0. Only the sign is checked
    // because the distance depends on the screen's aspect.
    Skarrow_WidgetFitUtil_PlaceAtViewport(T(target), camera, 0.5f, 0, nullptr);
    EXPECT_GT(VexelEngine_Transform_get_position(T(target), nullptr).x, 0.0f) << "the right edge";
}

class GameListCells : public GamePlacementHelpers
{
protected:
    // The cell is a plain managed object, not a component, so it is allocated and then constructed
    // by a separate call. The constructor makes the cell's own instance from the prefab, which the
    // test reaches through cell->instance and cell->transform.
    Skarrow_ListCell_t* NewCell(GameObject* prefab)
    {
        auto* cell = qorv::codegen::New<Skarrow_ListCell_t>(GameClass("ListCell"));
        Skarrow_ListCell_ctor(cell, Go(prefab), nullptr);
        return cell;
    }
};

// Measure, AttachTo and SetScaleOnce act the first time only; ApplyPosition always writes z = 0
// and then runs the positioned callback.
TEST_F(GameListCells, TheOnceOnlyStepsActOnceAndPositionsAreFlat)
{
    GameObject* prefab = Make("CellPrefab");
    AddWidget(prefab, 100, 100);
    Skarrow_ListCell_t* cell = NewCell(prefab);
    ASSERT_NE(cell->instance, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(cell->instance), reinterpret_cast<void*>(Go(prefab))) << "a copy";
    EXPECT_EQ(Skarrow_ListCell_get_Transform(cell, nullptr),
              VexelEngine_GameObject_get_transform_Wrapper(cell->instance, nullptr));

    // The widget is looked up on the cell's copy, because the one AddWidget made belongs to the
    // prefab. Resizing only the copy to 120 by 40 shows that Measure reads the instance and not
    // the prefab's 100 by 100.
    auto* instanceWidget = reinterpret_cast<Skarrow_UIWidget_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(cell->transform), SkarrowUI::TypeOf(TestClass("ProbeWidget")),
        nullptr));
    ASSERT_NE(instanceWidget, nullptr);
    Skarrow_UIWidget_SetDimensions(instanceWidget, 120, 40, nullptr);
    Skarrow_ListCell_Measure(cell, true, nullptr);
    EXPECT_FLOAT_EQ(cell->width, 120.0f);
    EXPECT_FLOAT_EQ(cell->height, 40.0f);
    Skarrow_UIWidget_SetDimensions(instanceWidget, 300, 300, nullptr);
    Skarrow_ListCell_Measure(cell, true, nullptr);
    EXPECT_FLOAT_EQ(cell->width, 120.0f) << "measured once";

    GameObject* content = Make("Content");
    GameObject* other = Make("Other");
    // A quarter turn about y before attaching makes the reset visible: AttachTo leaves the cell
    // with no local rotation under its new parent.
    VexelEngine_Transform_set_rotation(cell->transform, Quaternionf(0, 0.7071068f, 0, 0.7071068f), nullptr);
    EXPECT_TRUE(Skarrow_ListCell_AttachTo(cell, T(content), nullptr));
    EXPECT_EQ(VexelEngine_Transform_get_parent(cell->transform, nullptr), T(content));
    SkarrowPlacementTests::ExpectSameRotation(VexelEngine_Transform_get_localRotation(cell->transform, nullptr),
                                              Quaternionf(0, 0, 0, 1));
    // The second call also returns true although the parent stays the same, so the result does not
    // tell a caller whether the cell was moved.
    EXPECT_TRUE(Skarrow_ListCell_AttachTo(cell, T(other), nullptr));
    EXPECT_EQ(VexelEngine_Transform_get_parent(cell->transform, nullptr), T(content)) << "attached once";

    Skarrow_ListCell_SetScaleOnce(cell, Vector3f(2, 2, 2), nullptr);
    Skarrow_ListCell_SetScaleOnce(cell, Vector3f(3, 3, 3), nullptr);
    SkarrowPlacementTests::ExpectNear(VexelEngine_Transform_get_localScale(cell->transform, nullptr),
                                      Vector3f(2, 2, 2), "scaled once");

    // The record of calls is shared, so it is emptied first; the text found afterwards then comes
    // from the positioned callback alone, and a single "done;" means that it ran once.
    SkarrowTestRecord::Calls().clear();
    cell->positioned = SkarrowTests_StepHandlers_Completion(nullptr);
    VexelEngine_Transform_set_localPosition(cell->transform, Vector3f(0, 0, 9), nullptr);
    // The stored position has only x and y. The transform's z was set to 9 just before, so a z of
    // 0 afterwards must have been written by ApplyPosition.
    cell->position = Vector2f(15, -30);
    Skarrow_ListCell_ApplyPosition(cell, nullptr);
    SkarrowPlacementTests::ExpectNear(VexelEngine_Transform_get_localPosition(cell->transform, nullptr),
                                      Vector3f(15, -30, 0), "z is 0");
    EXPECT_EQ(SkarrowTestRecord::Calls(), "done;");

    cell->index = 3;
    Skarrow_ListCell_set_Kind(cell, 2, nullptr);
    Skarrow_ListCell_set_UserFlag(cell, true, nullptr);
    EXPECT_TRUE(Skarrow_ListCell_get_UserFlag(cell, nullptr));
    const std::string described =
        qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(Skarrow_ListCell_Describe(cell, nullptr)));
    // The search looks for a part of the text, so whatever Describe writes around it is left open.
    // The height of 40 and width of 120 are those of the first Measure, not the later 300 by 300.
    EXPECT_NE(described.find("height 40 width 120 index 3 kind 2"), std::string::npos) << described;
}

} // namespace
