// The board prefab loaders and the board model in the running engine (BoardManager and BoardModel
// of Managed/Skarrow/Store/Boards.decl): prefabs in the engine's resources under "Boards/", loads that
// make new objects every time, the one error of a missing prefab, and the pieces a board model
// builds under itself with and without a render set.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/BoardManager.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/BoardPart.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Layers.h"
#include "Skarrow/ModelComponent.h"
#include "Skarrow/PlayerProfile.h"
#include "SkarrowTests/GenericInstances.h"
#include "TestSupport/LogCapture.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Renderer.h"

namespace BoardLoadingTests
{
using RendererListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Renderer_t,
                                              VexelEngine_Renderer_t*>;

// Builds native game objects and reaches their managed scripts through the engine's scripting
// layer. A test registers a prefab under a resource path and loads it by name, or uses the
// prefab's own model directly and calls its Show methods. It then reads the result from the
// transform's children: their names in order, their layers and their renderers. The inherited log
// capture shows whether a step reported an error.
class BoardLoading : public SkarrowEngineTest
{
protected:
    // Adds the script by class name on the native side and returns its managed object. The cast is
    // unchecked, so T has to be the generated type of that same class.
    template <class T> T* Script(GameObject* host, const char* className)
    {
        EngineString error;
        auto* made = reinterpret_cast<T*>(
            Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*host, GameClass(className), &error)));
        // A failed add is reported with the engine's error text, but the null still goes back to
        // the caller.
        EXPECT_NE(made, nullptr) << className << ": " << error.c_str();
        return made;
    }
    static VexelEngine_GameObject_t* Managed(GameObject* native)
    {
        return reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(native));
    }
    // A prefab with a renderer, or a bare one.
    static GameObject* Piece(const char* name, bool withRenderer = true)
    {
        // The component names end with a null. A bare piece has no renderer, so it can appear
        // under the model without adding anything to the render set.
        return withRenderer ? CreateGameObject(name, "Transform", "MeshRenderer", nullptr)
                            : CreateGameObject(name, "Transform", nullptr);
    }
    // A board prefab of the board id, registered in the resources as "Boards/<name>".
    Skarrow_BoardModel_t* BoardPrefab(const char* name, int32_t board)
    {
        GameObject* host = CreateGameObject(name, "Transform", nullptr);
        auto* model = Script<Skarrow_BoardModel_t>(host, "BoardModel");
        model->boardId = board;
        // The resources keep their paths in lower case.
        std::string path = std::string("Boards/") + name;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF. For "Board5" the registered path is "boards/board5".
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManagerPtr()->AddResource(path.c_str(), PPtr<Object>(host));
        // This is the model on the prefab itself, not on a loaded copy, so a field set through it
        // belongs to the prefab.
        return model;
    }
    // The constructor is called explicitly because it sets the part's defaults. One test below
    // checks two of them, keepsBase and showsCharacterPart.
    static Skarrow_BoardPart_t* NewPart()
    {
        auto* part = qorv::codegen::New<Skarrow_BoardPart_t>(GameClass("BoardPart"));
        Skarrow_BoardPart_ctor(part, nullptr);
        return part;
    }
    // Takes an untyped pointer so that any generated script type fits without a cast. The caller
    // must pass a managed engine object.
    static Transform* TransformOf(void* managed)
    {
        return GameObjectOf(static_cast<QorvObject*>(managed))->GetTransform();
    }
    // The names of the children made under the model, in order.
    static std::string Children(Skarrow_BoardModel_t* model)
    {
        // Each name is followed by a semicolon, the last one too, so two children read as "A;B;".
        std::string names;
        Transform* transform = TransformOf(model);
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            names += std::string(transform->GetChild(i).GetGameObject().GetName()) + ";";
        return names;
    }
    // The index follows the order in which the pieces were built, and it must be below the child
    // count.
    static uint32_t ChildLayer(Skarrow_BoardModel_t* model, size_t index)
    {
        return TransformOf(model)->GetChild(index).GetGameObject().GetLayer();
    }
    // Asks the game for the layer, so the tests do not repeat its number.
    static uint32_t DisplayLayer() { return uint32_t(Skarrow_BoardModel_DisplayLayer(nullptr)); }
};

TEST_F(BoardLoading, EveryLoadMakesANewBoardAndAMissingPrefabLogsOneError)
{
    BoardPrefab("Board5", 5);
    Skarrow_BoardModel_t* first = Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString("Board5"), nullptr);
    Skarrow_BoardModel_t* second = Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString("Board5"), nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The game objects are compared, not just the scripts, so a second load has to make a whole
    // new object in the scene.
    EXPECT_NE(GameObjectOf(reinterpret_cast<QorvObject*>(first)),
              GameObjectOf(reinterpret_cast<QorvObject*>(second)));
    // The suffix shows that the load returned a copy and not the registered prefab. The board id
    // on the next line came over with the copy.
    EXPECT_EQ(std::string(GameObjectOf(reinterpret_cast<QorvObject*>(first))->GetName()), "Board5(Clone)");
    EXPECT_EQ(Skarrow_BoardModel_get_BoardId(first, nullptr), 5);

    // Drops whatever was logged so far, so the count below covers the missing prefab alone.
    m_Log.Clear();
    EXPECT_EQ(Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString("Board9"), nullptr), nullptr);
    // Stops the test on a wrong count, since the next line takes the last message and needs one to
    // exist.
    ASSERT_EQ(m_Log.Count(kLogTypeError), 1u);
    const std::string message = m_Log.Messages().back().message;
    // The message gives the path in the caller's letter case, although the resources are
    // registered in lower case.
    EXPECT_NE(message.find("\"Boards/Board9\""), std::string::npos) << message;
    EXPECT_NE(message.find("board Board9"), std::string::npos) << message;
    // A failed load must not leave an empty object behind in the scene.
    EXPECT_EQ(CountGameObjectsNamed("Board9(Clone)"), 0);
}

// The selected board and the only unlocked one (board 0, owned from the start) load by their
// member names.
TEST_F(BoardLoading, TheSelectedAndTheRandomUnlockedBoardLoadByName)
{
    BoardPrefab("Board18", 18);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The profile stores the number 18, and the loader has to turn it into the name "Board18" to
    // find the prefab.
    Skarrow_PlayerProfile_set_SelectedBoard(profile, 18, nullptr);
    Skarrow_BoardModel_t* selected = Skarrow_BoardManager_LoadSelectedBoard(nullptr);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(Skarrow_BoardModel_get_BoardId(selected, nullptr), 18);

    m_Log.Clear();
    // The prefab is not registered yet, so the error message reveals which name the loader picked:
    // board 0 is looked up as "Classic", not as "Board0".
    EXPECT_EQ(Skarrow_BoardManager_LoadRandomUnlockedBoard(nullptr), nullptr);
    ASSERT_EQ(m_Log.Count(kLogTypeError), 1u);
    EXPECT_NE(m_Log.Messages().back().message.find("\"Boards/Classic\""), std::string::npos)
        << m_Log.Messages().back().message;
    // Once the prefab is registered the same call succeeds, so the earlier failure is not
    // remembered.
    BoardPrefab("Classic", 0);
    Skarrow_BoardModel_t* random = Skarrow_BoardManager_LoadRandomUnlockedBoard(nullptr);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(Skarrow_BoardModel_get_BoardId(random, nullptr), 0);
}

// The data builder's board prefabs, written beside the data folder and listed as resources, load
// through the game's resource path and build their pieces.
TEST_F(BoardLoading, TheDataBuildersBoardPrefabsLoadAndBuild)
{
    // The prefabs have to be written before they can be listed, and both steps must succeed before
    // a load can find them.
    ASSERT_TRUE(WriteBoardPrefabs(m_Temp.Path().c_str()));
    ASSERT_TRUE(ListBoardPrefabs(m_Temp.Path().c_str()));
    for (const BoardPrefabEntry& entry : kBoardPrefabs)
    {
        Skarrow_BoardModel_t* model = Skarrow_BoardManager_LoadBoard(qorv::codegen::NewString(entry.name), nullptr);
        ASSERT_NE(model, nullptr) << entry.name;
        EXPECT_EQ(Skarrow_BoardModel_get_BoardId(model, nullptr), entry.board);
        ASSERT_NE(model->parts, nullptr);
        ASSERT_EQ(qorv::codegen::ArrayLength(model->parts), 3);
        // Each entry gets a new character with a new render set, so the count of two extra
        // renderers below starts from zero every time.
        GameObject* character = CreateGameObject("Character", "Transform", nullptr);
        model->renderSet = Script<Skarrow_ModelComponent_t>(character, "ModelComponent");
        Skarrow_BoardModel_ShowBase(model, true, nullptr);
        Skarrow_BoardModel_ShowPart(model, 1, true, false, nullptr);
        Skarrow_BoardModel_ShowPart(model, 2, true, false, nullptr);
        // The board's trail and its lane-change flash come first, then the built pieces; the second
        // slot's part starts the trail.
        EXPECT_EQ(Children(model), "Trail;Lane Flash;BoardBase(Clone);BoardPartA(Clone);BoardPartB(Clone);")
            << entry.name;
        // Array index 2 holds the part whose kind is 1.
        EXPECT_EQ(qorv::codegen::ArrayElement<Skarrow_BoardPart_t*>(model->parts, 2)->kind, 1) << entry.name;
        EXPECT_NE(model->renderSet->main, nullptr);
        EXPECT_EQ(RendererListOps::Count(Skarrow_ModelComponent_get_Extras(model->renderSet, nullptr)), 2);
        // Children 0 and 1 are the trail and the flash. The base and the two parts are at 2, 3 and
        // 4, and these three are on the display layer.
        for (size_t i = 2; i < 5; ++i)
            EXPECT_EQ(ChildLayer(model, i), DisplayLayer()) << entry.name << " piece " << i;
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(BoardLoading, TheManagerKeepsTheUpgradeSelection)
{
    Skarrow_BoardManager_t* manager = Skarrow_Singleton_1_get_Instance_Skarrow_BoardManager(nullptr);
    ASSERT_NE(manager, nullptr);
    // Init runs before the check. The manager must hold the same object that the selection's own
    // get_Instance returns, so both ways lead to one state.
    Skarrow_BoardManager_Init(manager, nullptr);
    EXPECT_EQ(Skarrow_BoardManager_get_Selection(manager, nullptr), Skarrow_BoardUpgradeSelection_get_Instance(nullptr));
}

// The base, a part's model, its object and its extras land under the model at local zero; the
// display layer and the render set's main and extra renderers follow the arguments.
TEST_F(BoardLoading, TheModelBuildsItsPiecesAndHandsRenderersToTheRenderSet)
{
    Skarrow_BoardModel_t* model = BoardPrefab("Board7", 7);
    GameObject* character = CreateGameObject("Character", "Transform", nullptr);
    auto* renderSet = Script<Skarrow_ModelComponent_t>(character, "ModelComponent");
    model->renderSet = renderSet;
    model->basePrefab = Managed(Piece("Base"));
    // Two slots are used: slot 0 gets a part without prefabs and slot 1 the fully equipped one, so
    // both cases can be shown on the same model.
    QorvArray* parts = qorv::codegen::NewArray(GameClass("BoardPart"), 2);
    Skarrow_BoardPart_t* part = NewPart();
    part->modelPrefab = Managed(Piece("Model"));
    part->partObject = Managed(Piece("Object"));
    part->extraPrefab = Managed(Piece("Extra", false));
    part->extraDisplayPrefab = Managed(Piece("DisplayExtra", false));
    qorv::codegen::ArrayElement<Skarrow_BoardPart_t*>(parts, 0) = NewPart();
    qorv::codegen::ArrayElement<Skarrow_BoardPart_t*>(parts, 1) = part;
    model->parts = parts;
    EXPECT_TRUE(part->keepsBase && part->showsCharacterPart);

    Skarrow_BoardModel_ShowBase(model, true, nullptr);
    ASSERT_EQ(Children(model), "Base(Clone);");
    EXPECT_EQ(ChildLayer(model, 0), DisplayLayer());
    // The piece must sit at local zero with unit scale, so it follows the model's own placement.
    Transform& base = TransformOf(model)->GetChild(0);
    EXPECT_EQ(base.GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(base.GetLocalScale(), Vector3f(1, 1, 1));
    ASSERT_NE(renderSet->main, nullptr);
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(renderSet->main)), &base.GetGameObject());

    // With the display argument false the part uses the plain extra and layer 0. The second call
    // passes true and gets the display extra on the display layer.
    Skarrow_BoardModel_ShowPart(model, 1, false, true, nullptr);
    EXPECT_EQ(Children(model), "Base(Clone);Model(Clone);Extra(Clone);");
    EXPECT_EQ(ChildLayer(model, 1), 0u) << "no display layer";
    auto* extras = Skarrow_ModelComponent_get_Extras(renderSet, nullptr);
    // One renderer, from the part's model, because the extra piece was made without one.
    ASSERT_EQ(RendererListOps::Count(extras), 1);
    Skarrow_BoardModel_ShowPart(model, 1, true, true, nullptr);
    // Showing a part adds to what is there. The three earlier children stay and the new pieces
    // follow, so nothing is replaced on a repeated call.
    EXPECT_EQ(Children(model), "Base(Clone);Model(Clone);Extra(Clone);Model(Clone);DisplayExtra(Clone);");
    EXPECT_EQ(ChildLayer(model, 3), DisplayLayer());
    EXPECT_EQ(ChildLayer(model, 4), DisplayLayer());
    // The list fetched earlier has grown, so the render set keeps adding to the same list.
    EXPECT_EQ(RendererListOps::Count(extras), 2);

    // The part's object becomes child 5, and its renderer takes over as the main one from the
    // base.
    Skarrow_BoardModel_ShowPartObject(model, 1, true, nullptr);
    EXPECT_EQ(ChildLayer(model, 5), DisplayLayer());
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(renderSet->main)),
              &TransformOf(model)->GetChild(5).GetGameObject());
    // Without a variant the base is shown on the display layer; a part without a model still gets
    // its extra.
    Skarrow_BoardModel_ShowBaseVariant(model, nullptr);
    EXPECT_EQ(ChildLayer(model, 6), DisplayLayer());
    // Slot 0 has no prefabs, so this call adds no child and logs no error.
    Skarrow_BoardModel_ShowPart(model, 0, false, true, nullptr);
    // The prefab is taken away after earlier calls had used it, so the next call must look at the
    // part again.
    part->modelPrefab = nullptr;
    Skarrow_BoardModel_ShowPart(model, 1, false, true, nullptr);
    // Five children after the two part calls, one for the part's object, one for the base shown in
    // place of the variant, none for slot 0 and one extra make eight.
    EXPECT_EQ(TransformOf(model)->GetChildrenCount(), 8u);
    EXPECT_EQ(std::string(TransformOf(model)->GetChild(7).GetGameObject().GetName()), "Extra(Clone)");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The render set is left unassigned on purpose. Building must skip the handing over of renderers
// and still place every piece.
TEST_F(BoardLoading, AModelWithoutARenderSetStillBuildsEveryPiece)
{
    Skarrow_BoardModel_t* model = BoardPrefab("Board8", 8);
    model->basePrefab = Managed(Piece("Base"));
    model->baseVariantPrefab = Managed(Piece("Variant"));
    // With a single part, index 0 is the only valid one. The call with index 1 at the end is one
    // past it and must raise an error instead of being ignored.
    QorvArray* parts = qorv::codegen::NewArray(GameClass("BoardPart"), 1);
    Skarrow_BoardPart_t* part = NewPart();
    part->modelPrefab = Managed(Piece("Model"));
    part->partObject = Managed(Piece("Object"));
    part->extraDisplayPrefab = Managed(Piece("DisplayExtra", false));
    qorv::codegen::ArrayElement<Skarrow_BoardPart_t*>(parts, 0) = part;
    model->parts = parts;
    Skarrow_BoardModel_ShowBase(model, false, nullptr);
    // Takes no layer argument: the variant lands on the display layer, although the base just
    // before it was asked for without.
    Skarrow_BoardModel_ShowBaseVariant(model, nullptr);
    Skarrow_BoardModel_ShowPartObject(model, 0, false, nullptr);
    Skarrow_BoardModel_ShowPart(model, 0, true, true, nullptr);
    // The children follow the order of the four calls, and the last call adds two: the part's
    // model and its display extra.
    EXPECT_EQ(Children(model), "Base(Clone);Variant(Clone);Object(Clone);Model(Clone);DisplayExtra(Clone);");
    EXPECT_EQ(ChildLayer(model, 0), 0u);
    EXPECT_EQ(ChildLayer(model, 1), DisplayLayer());
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    // A part index outside the parts raises the index error.
    EXPECT_EQ(RaisedBy([&] { Skarrow_BoardModel_ShowPart(model, 1, false, false, nullptr); }).rfind(
                  "System.IndexOutOfRangeException", 0),
              0u);
}
} // namespace BoardLoadingTests
