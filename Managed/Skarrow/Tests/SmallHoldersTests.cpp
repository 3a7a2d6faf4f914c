// The integer holder, the operation base's completion and the component's position record
// (Holders.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/ComponentPosition.h"
#include "Skarrow/ComponentPositionHolder.h"
#include "Skarrow/IntHolder.h"
#include "Skarrow/OperationBase.h"
#include "SkarrowTests/Handlers.h"
#include "VexelEngine/Component.h"

namespace SmallHoldersTesting
{
// Checks three small game types through their generated functions, which take the object first and
// a trailing null. The holder and operation tests allocate a managed object, run its constructor
// as a separate call and then use it. The operation test sees its callback only through the shared
// text that SkarrowTestRecord::Calls gives out, so it clears that text before and after. The
// position test needs live transforms and compares a plain record with one inside a managed
// holder.
class SmallHoldersTest : public GameServicesTest
{
};

TEST_F(SmallHoldersTest, IntHolderKeepsItsValue)
{
    auto* holder = qorv::codegen::New<Skarrow_IntHolder_t>(GameClass("IntHolder"));
    Skarrow_IntHolder_ctor(holder, -5, nullptr);
    EXPECT_EQ(Skarrow_IntHolder_get_Value(holder, nullptr), -5);
    Skarrow_IntHolder_set_Value(holder, 7, nullptr);
    EXPECT_EQ(Skarrow_IntHolder_get_Value(holder, nullptr), 7);
}

// Without a callback Complete does nothing; with one, the callback gets exactly the result.
TEST_F(SmallHoldersTest, OperationCompletionTellsTheCallbackTheResult)
{
    SkarrowTestRecord::Calls().clear();
    auto* operation = qorv::codegen::New<Skarrow_OperationBase_t>(GameClass("OperationBase"));
    Skarrow_OperationBase_ctor(operation, nullptr);
    EXPECT_EQ(operation->completed, nullptr);
    Skarrow_OperationBase_Complete(operation, 0, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    operation->completed = SkarrowTests_Handlers_IntHandler(0, nullptr);
    // The handler made with index 0 appends "first", the result and ";" on each call. The three
    // runs therefore add up to one text, which also proves their order and that the largest int
    // arrives unchanged.
    for (int32_t result : {0, -1, 2147483647})
        Skarrow_OperationBase_Complete(operation, result, nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "first0;first-1;first2147483647;");
    SkarrowTestRecord::Calls().clear();
}

class ComponentPositionTest : public SkarrowEngineTest
{
};

// The record holds the component and its transform's world position at the time of the fill.
TEST_F(ComponentPositionTest, FillStoresTheComponentAndItsWorldPosition)
{
    GameObject* parent = CreateGameObject("Parent", "Transform", nullptr);
    GameObject* child = CreateGameObject("Child", "Transform", nullptr);
    // Keeping the local position makes the sum below plain: the parent at (1, 2, 3) and the child
    // at local (10, 0, 0) give world (11, 2, 3).
    SetParent(*child->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
    SetPosition(*parent->GetTransform(), Vector3f(1, 2, 3));
    SetLocalPosition(*child->GetTransform(), Vector3f(10, 0, 0));
    auto* component = reinterpret_cast<VexelEngine_Component_t*>(
        Scripting::GetOrCreateManagedObject(child->GetTransform()));

    Skarrow_ComponentPosition_t record{};
    Skarrow_ComponentPosition_Fill(&record, component, nullptr);
    EXPECT_EQ(record.component, component);
    EXPECT_FLOAT_EQ(record.position.x, 11);
    EXPECT_FLOAT_EQ(record.position.y, 2);
    EXPECT_FLOAT_EQ(record.position.z, 3);

    auto* holder =
        qorv::codegen::New<Skarrow_ComponentPositionHolder_t>(GameClass("ComponentPositionHolder"));
    Skarrow_ComponentPositionHolder_ctor(holder, nullptr);
    // Moving only the parent takes the child's world position to (10, 0, 0), so this second fill
    // must read 10 while the first record still holds 11.
    SetPosition(*parent->GetTransform(), Vector3f(0, 0, 0));
    Skarrow_ComponentPositionHolder_Fill(holder, component, nullptr);
    EXPECT_EQ(holder->record.component, component);
    EXPECT_FLOAT_EQ(holder->record.position.x, 10);
    // A moved object changes no record filled before.
    EXPECT_FLOAT_EQ(record.position.x, 11);

    // rfind with start 0 gives 0 only for a text that begins with the class name. RaisedBy returns
    // an empty text when nothing was raised, so a missing exception fails here too.
    EXPECT_EQ(RaisedBy([&] { Skarrow_ComponentPosition_Fill(&record, nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    // The child goes with its parent. The managed component is still a non-null pointer, but the
    // transform behind it is gone, and the fill must raise just as it does for null.
    DestroyObjectImmediate(parent);
    EXPECT_EQ(RaisedBy([&] { Skarrow_ComponentPositionHolder_Fill(holder, component, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}
} // namespace SmallHoldersTesting
