// The message center anchor and the small label and track components in the running engine.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/ListLayout.h"
#include "Skarrow/ListScrollView.h"
#include "Skarrow/MessageCenter.h"
#include "Skarrow/ShiftedLabel.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackObjectListener.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/CountingTrackListener.h"
#include "VexelEngine/Object.h"

namespace
{
std::string Text(QorvString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += char(text->chars[i]);
    return out;
}

class ScreenComponents : public SkarrowUIScreenTest
{
protected:
    static Skarrow_MessageCenter_StaticFields* Anchor()
    {
        return Skarrow_MessageCenter_Statics(GameClass("MessageCenter"));
    }
    static void DestroyNow(void* managed)
    {
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(static_cast<VexelEngine_Object_t*>(managed), nullptr);
    }
};

// Exists never searches: an instance in the scene that nobody stored is not known until Instance
// finds it; a destroyed instance counts as none and the next Instance searches again; with no
// instance at all Instance logs an error and answers null.
TEST_F(ScreenComponents, TheMessageCenterIsFoundBySearchAndSearchedAgainOnceDestroyed)
{
    QorvObject* first = NewObjectWith("Messages", GameClass("MessageCenter"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Skarrow_MessageCenter_get_Exists(nullptr)) << "its wake stores it";
    Anchor()->instance = nullptr;
    EXPECT_FALSE(Skarrow_MessageCenter_get_Exists(nullptr));
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Skarrow_MessageCenter_get_Instance(nullptr)), first);
    EXPECT_TRUE(Skarrow_MessageCenter_get_Exists(nullptr));

    QorvObject* second = NewObjectWith("Messages 2", GameClass("MessageCenter"));
    ASSERT_NE(second, nullptr);
    DestroyNow(Managed<VexelEngine_Object_t>(GameObjectOf(second)));
    EXPECT_FALSE(Skarrow_MessageCenter_get_Exists(nullptr)) << "the stored instance was destroyed";
    EXPECT_EQ(reinterpret_cast<QorvObject*>(Skarrow_MessageCenter_get_Instance(nullptr)), first);

    DestroyNow(Managed<VexelEngine_Object_t>(GameObjectOf(first)));
    m_Log.Clear();
    EXPECT_EQ(Skarrow_MessageCenter_get_Instance(nullptr), nullptr);
    EXPECT_FALSE(Skarrow_MessageCenter_get_Exists(nullptr));
    EXPECT_TRUE(m_Log.Contains("no message center")) << "a missing anchor is reported";
}

// A listener on an object without a track object adds one on wake, and its own class's overrides
// hear the activation and the deactivation; the base listener's empty reactions are harmless.
TEST_F(ScreenComponents, ATrackObjectListenerAddsItsTrackObjectAndHearsItsOverrides)
{
    auto* listener = reinterpret_cast<SkarrowTests_CountingTrackListener_t*>(
        NewObjectWith("Listener", TestClass("CountingTrackListener")));
    ASSERT_NE(listener, nullptr);
    auto* track = SkarrowUI::ComponentOf<Skarrow_TrackObject_t>(listener, GameClass("TrackObject"));
    ASSERT_NE(track, nullptr);
    Skarrow_TrackObject_Activate(track, nullptr);
    Skarrow_TrackObject_Deactivate(track, nullptr);
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_EQ(listener->activations, 2);
    EXPECT_EQ(listener->deactivations, 1);

    QorvObject* plain = NewObjectWith("Plain", GameClass("TrackObjectListener"));
    ASSERT_NE(plain, nullptr);
    auto* plainTrack = SkarrowUI::ComponentOf<Skarrow_TrackObject_t>(plain, GameClass("TrackObject"));
    ASSERT_NE(plainTrack, nullptr);
    Skarrow_TrackObject_Activate(plainTrack, nullptr);
    Skarrow_TrackObject_Deactivate(plainTrack, nullptr);
    EXPECT_FALSE(Skarrow_TrackObject_get_IsActive(plainTrack, nullptr));
}

// Set writes the label's text and colour and moves the companion along its local x from where it
// stands, so two calls add up.
TEST_F(ScreenComponents, AShiftedLabelMovesItsCompanionByTheOffset)
{
    GameObject* host = MakeWithPanel("Row");
    auto* label = AddScript<Skarrow_UILabel_t>(Make("Label", host), GameClass("UILabel"));
    GameObject* companion = Make("Icon", host);
    SetLocalPosition(*companion->GetTransform(), Vector3f(10.0f, 5.0f, 1.0f));
    auto* shifted = AddScript<Skarrow_ShiftedLabel_t>(host, GameClass("ShiftedLabel"));
    shifted->label = label;
    shifted->companion = Managed<VexelEngine_GameObject_t>(companion);
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    Skarrow_ShiftedLabel_Set(shifted, qorv::codegen::NewString("Row one"), red, -142.0f,
                                                             nullptr);
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(label, nullptr)), "Row one");
    EXPECT_EQ(Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), nullptr), red);
    EXPECT_EQ(companion->GetTransform()->GetLocalPosition(), Vector3f(-132.0f, 5.0f, 1.0f));
    EXPECT_EQ(Skarrow_ShiftedLabel_get_CompanionPosition(shifted, nullptr), Vector3f(-132.0f, 5.0f, 1.0f));
    Skarrow_ShiftedLabel_Set(shifted, qorv::codegen::NewString("Row two"), red, -8.0f,
                                                             nullptr);
    EXPECT_EQ(companion->GetTransform()->GetLocalPosition(), Vector3f(-140.0f, 5.0f, 1.0f));
    // Without a companion only the label changes.
    shifted->companion = nullptr;
    Skarrow_ShiftedLabel_Set(shifted, qorv::codegen::NewString("Alone"), red, -150.0f,
                                                             nullptr);
    EXPECT_EQ(Text(Skarrow_UILabel_get_text(label, nullptr)), "Alone");
}
// A 300 x 300 view over a list layout: a short list (100 high) cannot be lifted above its rest
// position, a drag from below its rest position is shortened by its offset, downward drags and a
// long list move as asked; with the lock for fitting content the view moves only when the layout's
// bounds exceed the clip region on a movable axis.
TEST_F(ScreenComponents, AShortListCannotBeDraggedUpwards)
{
    GameObject* viewObject = Make("List View");
    auto* panel = AddPlainPanel(viewObject);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
    auto* view = AddScript<Skarrow_ListScrollView_t>(viewObject, GameClass("ListScrollView"));
    auto* scroll = reinterpret_cast<Skarrow_UIScrollView_t*>(view);
    scroll->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
    GameObject* container = Make("Items", viewObject);
    auto* layout = AddScript<Skarrow_ListLayout_t>(viewObject, GameClass("ListLayout"));
    layout->limitUpwardDrag = true;
    layout->container = Managed<VexelEngine_Transform_t>(container->GetTransform());
    view->listLayout = layout;
    RunFrames(1);
    struct Case
    {
        float contentHeight;
        float restY;
        float dragY;
        float moved;
    };
    const Case cases[] = {
        {100.0f, 0.0f, 50.0f, 0.0f},
        {100.0f, -20.0f, 50.0f, 30.0f},
        {100.0f, 0.0f, -40.0f, -40.0f},
        {500.0f, 0.0f, 50.0f, 50.0f},
    };
    for (const Case& c : cases)
    {
        layout->contentHeight = c.contentHeight;
        SetLocalPosition(*container->GetTransform(), Vector3f(0.0f, c.restY, 0.0f));
        const float before = viewObject->GetTransform()->GetLocalPosition().y;
        Skarrow_ListScrollView_MoveBy(view, Vector3f(0.0f, c.dragY, 0.0f), nullptr);
        EXPECT_FLOAT_EQ(viewObject->GetTransform()->GetLocalPosition().y - before, c.moved)
            << c.contentHeight << " " << c.restY << " " << c.dragY;
    }

    scroll->lockWhenFits = false;
    EXPECT_TRUE(Skarrow_ListScrollView_get_needsScrolling(view, nullptr));
    scroll->lockWhenFits = true;
    layout->storedBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(400.0f, 100.0f, 0.0f));
    EXPECT_FALSE(Skarrow_ListScrollView_get_needsScrolling(view, nullptr)) << "wider only, and x does not move";
    layout->storedBounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(100.0f, 200.0f, 0.0f));
    EXPECT_TRUE(Skarrow_ListScrollView_get_needsScrolling(view, nullptr));
    EXPECT_EQ(Skarrow_ListScrollView_get_contentBounds(view, nullptr).m_Extent, Vector3f(100.0f, 200.0f, 0.0f));
}
} // namespace
