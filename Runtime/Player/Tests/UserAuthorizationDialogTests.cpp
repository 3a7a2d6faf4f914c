// The user-authorization dialog as the immediate-mode GUI's event handling drives it: made once
// while a request is pending, destroyed at once when none is, made again after someone else
// destroyed it.
#include <gtest/gtest.h>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Player/UserAuthorizationDialog.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A native class of the dialog's name, so that the component can be added (the engine's dialog is
// a script class without a managed class).
class UserAuthorizationDialog : public Vexel::Component
{
    SK_DECLARE_OBJECT_CLASS(UserAuthorizationDialog, Vexel::Component)
public:
    UserAuthorizationDialog(MemLabelId label, ObjectCreationMode mode) : Vexel::Component(label, mode) {}
};

void RegisterDialogClass()
{
    RegisterObjectClass<UserAuthorizationDialog>(ClassID::FirstTest + 201);
}

class UserAuthorizationDialogTest : public testing::Test
{
protected:
    void Start(void (*registerClasses)())
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices, registerClasses));
        GetUserAuthorizationDialogRecord() = UserAuthorizationDialogRecord();
    }
    void TearDown() override
    {
        GetUserAuthorizationDialogRecord() = UserAuthorizationDialogRecord();
        StopTestEngine();
    }
};
} // namespace

template <class TransferFunction> void UserAuthorizationDialog::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(UserAuthorizationDialog)

TEST_F(UserAuthorizationDialogTest, APendingRequestMakesOneHiddenDialogThatGoesWhenNoneIsPending)
{
    Start(&RegisterDialogClass);
    const UserAuthorizationDialogRecord& record = GetUserAuthorizationDialogRecord();
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr) << "nothing pending";
    EXPECT_EQ(record.dialogInstanceID, 0);

    SetUserAuthorizationRequestPending(true);
    Vexel::Component* dialog = UpdateUserAuthorizationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Is<UserAuthorizationDialog>());
    GameObject* object = GetUserAuthorizationDialogObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(record.dialogInstanceID, object->GetInstanceID());
    EXPECT_EQ(&dialog->GetGameObject(), object);
    EXPECT_STREQ(object->GetName(), "");
    EXPECT_EQ(object->GetHideFlags(), 1u);
    ASSERT_EQ(object->GetComponentCount(), 2u);
    EXPECT_STREQ(object->GetComponentAtIndex(0).GetClassName(), "Transform");

    // Every further event while the request is pending answers the same dialog.
    EXPECT_EQ(UpdateUserAuthorizationDialog(), dialog);
    EXPECT_EQ(GetUserAuthorizationDialogObject(), object);

    const int32_t id = record.dialogInstanceID;
    SetUserAuthorizationRequestPending(false);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "destroyed at once";
    EXPECT_EQ(record.dialogInstanceID, 0);
    EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
}

TEST_F(UserAuthorizationDialogTest, ADialogDestroyedBySomeoneElseIsMadeAgain)
{
    Start(&RegisterDialogClass);
    SetUserAuthorizationRequestPending(true);
    ASSERT_NE(UpdateUserAuthorizationDialog(), nullptr);
    const int32_t first = GetUserAuthorizationDialogRecord().dialogInstanceID;
    DestroyObjectImmediate(GetUserAuthorizationDialogObject());
    Vexel::Component* again = UpdateUserAuthorizationDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(GetUserAuthorizationDialogRecord().dialogInstanceID, first);
    EXPECT_EQ(&again->GetGameObject(), GetUserAuthorizationDialogObject());
}

// Without a class of that name the object still stands for the dialog (made once, destroyed when
// the request is answered); the failed add is logged as a made game object's is.
TEST_F(UserAuthorizationDialogTest, WithoutTheDialogClassTheObjectHasOnlyItsTransform)
{
    Start(nullptr);
    SetUserAuthorizationRequestPending(true);
    {
        LogCapture log;
        EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
        EXPECT_TRUE(
            log.Contains("Can't add component because class 'UserAuthorizationDialog' doesn't exist!"));
    }
    GameObject* object = GetUserAuthorizationDialogObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponentCount(), 1u);
    {
        LogCapture log;
        EXPECT_EQ(UpdateUserAuthorizationDialog(), nullptr);
        EXPECT_FALSE(log.Contains("Can't add component")) << "made once";
    }
    EXPECT_EQ(GetUserAuthorizationDialogObject(), object);
    SetUserAuthorizationRequestPending(false);
    UpdateUserAuthorizationDialog();
    EXPECT_EQ(GetUserAuthorizationDialogObject(), nullptr);
}
