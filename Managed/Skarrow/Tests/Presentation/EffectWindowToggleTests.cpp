// The board presenter's effect window and the toggle that follows it, in the running engine: the
// window's begin and end swap the toggle's objects for its renderers, a disabled toggle stops
// following, and a toggle disabled after its presenter was destroyed does not fail
// (Managed/Skarrow/Presentation/BoardPresenter.decl, EffectWindowToggle.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Device/PlatformClock.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/BoardPresenter.h"
#include "Skarrow/EffectWindowToggle.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Renderer.h"

namespace EffectWindowToggleTesting
{
double g_EffectClock = 100.0;
double EffectClock()
{
    return g_EffectClock;
}

using RendererList = System_Collections_Generic_List_1_VexelEngine_Renderer_t;
using RendererListOps = qorv::corlib::ListOps<RendererList, VexelEngine_Renderer_t*>;
using ComponentList = System_Collections_Generic_List_1_VexelEngine_Component_t;
using ComponentListOps = qorv::corlib::ListOps<ComponentList, VexelEngine_Component_t*>;

class EffectWindows : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        TimeManager::SetClock(nullptr);
        g_EffectClock =
            PlatformClock::SecondsSinceStartup() - GetTimeManager().GetRealtimeSinceStartup() + 10.0;
        TimeManager::SetClock(&EffectClock);
        m_PresenterObject = Make("BoardPresenter");
        m_Presenter = AddScript<Skarrow_BoardPresenter_t>(m_PresenterObject, GameClass("BoardPresenter"));
        m_Shown = Make("Shown");
        m_Rendered[0] = AddRenderer(Make("RendererA"));
        m_Rendered[1] = AddRenderer(Make("RendererB"));
        m_ToggleObject = Make("Toggle");
        m_ToggleObject->SetActive(false);
        m_Toggle = AddScript<Skarrow_EffectWindowToggle_t>(m_ToggleObject, GameClass("EffectWindowToggle"));
        m_Toggle->objects = ComponentListOps::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[VexelEngine.Component, VexelEngine]], mscorlib"));
        ComponentListOps::Add(m_Toggle->objects, Managed<VexelEngine_Component_t>(m_Shown->GetTransform()));
        m_Toggle->renderersA = NewRenderers(m_Rendered[0]);
        m_Toggle->renderersB = NewRenderers(m_Rendered[1]);
    }
    void TearDown() override
    {
        TimeManager::SetClock(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static ::Renderer* AddRenderer(GameObject* go)
    {
        return static_cast<::Renderer*>(AddComponentByName(*go, "MeshRenderer"));
    }
    static RendererList* NewRenderers(::Renderer* renderer)
    {
        RendererList* list = RendererListOps::New(qorv::codegen::ClassFromName(
            "System.Collections.Generic.List`1[[VexelEngine.Renderer, VexelEngine]], mscorlib"));
        RendererListOps::Add(list, Managed<VexelEngine_Renderer_t>(renderer));
        return list;
    }
    static void Frames(int32_t frames, double step)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            g_EffectClock += step;
            RunFrames(1);
        }
    }
    // True when the object is active and both renderers are off (the window closed).
    void ExpectClosed()
    {
        EXPECT_TRUE(m_Shown->IsActive());
        EXPECT_FALSE(m_Rendered[0]->GetEnabled());
        EXPECT_FALSE(m_Rendered[1]->GetEnabled());
    }
    void ExpectOpen()
    {
        EXPECT_FALSE(m_Shown->IsActive());
        EXPECT_TRUE(m_Rendered[0]->GetEnabled());
        EXPECT_TRUE(m_Rendered[1]->GetEnabled());
    }

    GameObject* m_PresenterObject = nullptr;
    Skarrow_BoardPresenter_t* m_Presenter = nullptr;
    GameObject* m_Shown = nullptr;
    ::Renderer* m_Rendered[2] = {};
    GameObject* m_ToggleObject = nullptr;
    Skarrow_EffectWindowToggle_t* m_Toggle = nullptr;
};

// Enabling switches both renderer lists off; the window's begin hides the objects and shows the
// renderers, and its end (effectSeconds of game time later) turns them back.
TEST_F(EffectWindows, TheWindowSwapsTheObjectsForTheRenderersUntilItEnds)
{
    m_Presenter->effectSeconds = 0.5f;
    EXPECT_TRUE(m_Rendered[0]->GetEnabled()) << "a new renderer is on";
    m_ToggleObject->SetActive(true);
    ExpectClosed();
    EXPECT_EQ(Skarrow_BoardPresenter_get_Instance(nullptr), m_Presenter);

    Skarrow_BoardPresenter_PlayEffect(m_Presenter, nullptr);
    ExpectOpen();
    Frames(3, 0.1);
    ExpectOpen();
    Frames(4, 0.1);
    ExpectClosed();

    // The same through the notifications themselves.
    Skarrow_BoardPresenter_RaiseEffectBegan(m_Presenter, nullptr);
    ExpectOpen();
    Skarrow_BoardPresenter_RaiseEffectEnded(m_Presenter, nullptr);
    ExpectClosed();
}

// A disabled toggle no longer follows the window; enabled again it follows it anew.
TEST_F(EffectWindows, ADisabledToggleStopsFollowing)
{
    m_ToggleObject->SetActive(true);
    m_ToggleObject->SetActive(false);
    Skarrow_BoardPresenter_RaiseEffectBegan(m_Presenter, nullptr);
    EXPECT_TRUE(m_Shown->IsActive());
    EXPECT_FALSE(m_Rendered[0]->GetEnabled());

    m_ToggleObject->SetActive(true);
    Skarrow_BoardPresenter_RaiseEffectBegan(m_Presenter, nullptr);
    ExpectOpen();
    // Enabled again it only switches the renderers off; the end brings the objects back.
    m_ToggleObject->SetActive(false);
    m_ToggleObject->SetActive(true);
    EXPECT_FALSE(m_Shown->IsActive());
    EXPECT_FALSE(m_Rendered[0]->GetEnabled());
    EXPECT_FALSE(m_Rendered[1]->GetEnabled());
    Skarrow_BoardPresenter_RaiseEffectEnded(m_Presenter, nullptr);
    ExpectClosed();
}

// The presenter destroyed first (a scene change): disabling and destroying the toggle afterwards
// neither fails nor logs, and the next presenter is found anew.
TEST_F(EffectWindows, ADestroyedPresenterDoesNotFailTheToggle)
{
    m_ToggleObject->SetActive(true);
    DestroyObjectImmediate(m_PresenterObject);
    EXPECT_EQ(Skarrow_BoardPresenter_get_Instance(nullptr), nullptr);
    m_ToggleObject->SetActive(false);
    DestroyObjectImmediate(m_ToggleObject);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeException), 0u);

    auto* next = AddScript<Skarrow_BoardPresenter_t>(Make("NextPresenter"), GameClass("BoardPresenter"));
    EXPECT_EQ(Skarrow_BoardPresenter_get_Instance(nullptr), next);
}

// A presenter destroyed while its window is open ends the window without its end and without a fault.
TEST_F(EffectWindows, APresenterDestroyedDuringTheWindowEndsItQuietly)
{
    m_ToggleObject->SetActive(true);
    Skarrow_BoardPresenter_PlayEffect(m_Presenter, nullptr);
    ExpectOpen();
    DestroyObjectImmediate(m_PresenterObject);
    Frames(20, 0.1);
    ExpectOpen();
    EXPECT_EQ(m_Log.Count(kLogTypeException), 0u);
}
} // namespace EffectWindowToggleTesting
