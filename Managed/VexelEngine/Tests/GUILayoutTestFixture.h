#pragma once
// The fixture of the automatic layout's, scroll views' and sliders' tests: the GUI fixture with
// helpers that make layout items, containers and parameters, run GUI passes of an owner the way the
// engine does (BeginGUI, the callback, EndGUI), and fix the GUI's clock. The containers made here
// and those of the layout caches after each pass are kept until the test ends (GUITestFixture.h).
#include <functional>
#include <optional>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/VexelEngine/GUIShared.h"
#include "Managed/VexelEngine/Tests/GUITestFixture.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Player/ScreenManager.h"
#include "TestSupport/FakeScreenManager.h"
#include "VexelEngine/EngineStack.h"
#include "VexelEngine/GUIContent.h"
#include "VexelEngine/GUILayoutContainer.h"
#include "VexelEngine/GUILayoutItem.h"
#include "VexelEngine/GUILayoutParam.h"
#include "VexelEngine/GUILayoutParamKind.h"
#include "VexelEngine/GUILayoutScrollContainer.h"
#include "VexelEngine/GUILayoutState.h"
#include "VexelEngine/GUILayoutUtility.h"
#include "VexelEngine/GUIUtility.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/RectOffset.h"

class GUILayoutTest : public GUITest
{
protected:
    using Item = VexelEngine_GUILayoutItem_t;
    using Container = VexelEngine_GUILayoutContainer_t;
    using Scroll = VexelEngine_GUILayoutScrollContainer_t;

    void SetUp() override
    {
        GUITest::SetUp();
        m_Skin = NewSkin();
        VexelEngine_GUISkin_Apply(m_Skin, nullptr);
        GUI().builtinSkin = ScriptingWrapper::GetCachedPointer(&m_Skin->object);
        SetScreen(320, 200);
    }
    void TearDown() override
    {
        vexel::gui::SetFixedLocalTime(std::nullopt);
        ReleaseScreenManager();
        GUITest::TearDown();
    }

    static VexelEngine_GUILayoutUtility_StaticFields* UtilityStatics()
    {
        QorvClass* klass = EngineClass("GUILayoutUtility");
        qorv::vm::Class::Init(klass);
        return VexelEngine_GUILayoutUtility_Statics(klass);
    }
    static VexelEngine_GUIStyle_t* None() { return VexelEngine_GUIStyle_get_none(nullptr); }
    static const RectOffset& Edges(VexelEngine_RectOffset_t* offset) { return vexel::gui::EdgesOf(offset); }
    static RectOffset& MarginOf(VexelEngine_GUIStyle_t* style) { return Native(style).offsets[1]; }
    static RectOffset& PaddingOf(VexelEngine_GUIStyle_t* style) { return Native(style).offsets[2]; }
    // A style with that margin on every side (and stretching off unless asked).
    VexelEngine_GUIStyle_t* StyleWithMargin(int32_t margin, bool stretchWidth = false)
    {
        VexelEngine_GUIStyle_t* style = NewStyle();
        MarginOf(style) = RectOffset{margin, margin, margin, margin};
        Native(style).stretchWidth = stretchWidth ? 1 : 0;
        return style;
    }

    // GUILayoutParam(kind, boxed value): floats for sizes, ints for stretch and spacing.
    static VexelEngine_GUILayoutParam_t* Param(int32_t kind, float value)
    {
        return NewParam(kind, qorv::codegen::Box(qorv_defaults.singleClass, value));
    }
    static VexelEngine_GUILayoutParam_t* IntParam(int32_t kind, int32_t value)
    {
        return NewParam(kind, qorv::codegen::Box(qorv_defaults.int32Class, value));
    }
    static VexelEngine_GUILayoutParam_t* NewParam(int32_t kind, QorvObject* value)
    {
        auto* param = qorv::codegen::New<VexelEngine_GUILayoutParam_t>(EngineClass("GUILayoutParam"));
        VexelEngine_GUILayoutParam_ctor(param, kind, value, nullptr);
        return param;
    }
    static QorvArray* Params(std::initializer_list<VexelEngine_GUILayoutParam_t*> params)
    {
        QorvArray* array = qorv::codegen::NewArray(EngineClass("GUILayoutParam"), int32_t(params.size()));
        int32_t i = 0;
        for (VexelEngine_GUILayoutParam_t* p : params)
            qorv::codegen::ArrayElement<VexelEngine_GUILayoutParam_t*>(array, i++) = p;
        return array;
    }

    // new GUILayoutItem(min, max, min, max, style[, params]).
    static Item* NewItem(float minWidth, float maxWidth, float minHeight, float maxHeight,
                         VexelEngine_GUIStyle_t* style, QorvArray* params = nullptr)
    {
        auto* item = qorv::codegen::New<Item>(EngineClass("GUILayoutItem"));
        if (params == nullptr)
            VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle(
                item, minWidth, maxWidth, minHeight, maxHeight, style, nullptr);
        else
            VexelEngine_GUILayoutItem_ctor_Single_Single_Single_Single_VexelEngine_GUIStyle_VexelEngine_GUILayoutParamArray(
                item, minWidth, maxWidth, minHeight, maxHeight, style, params, nullptr);
        return item;
    }
    Container* NewContainer(bool vertical = true)
    {
        auto* c = qorv::codegen::New<Container>(EngineClass("GUILayoutContainer"));
        VexelEngine_GUILayoutContainer_ctor(c, nullptr);
        c->isVertical = vertical;
        KeepTree(c);
        return c;
    }
    Scroll* NewScroll()
    {
        auto* s = qorv::codegen::New<Scroll>(EngineClass("GUILayoutScrollContainer"));
        VexelEngine_GUILayoutScrollContainer_ctor(s, nullptr);
        KeepTree(reinterpret_cast<Container*>(s));
        return s;
    }
    static void Add(Container* c, void* item)
    {
        VexelEngine_GUILayoutContainer_Add(c, static_cast<Item*>(item), nullptr);
    }
    static Item* AsItem(void* object) { return static_cast<Item*>(object); }
    static int32_t Count(Container* c) { return c->entries->_size; }
    static Item* Entry(Container* c, int32_t i)
    {
        return qorv::codegen::ArrayElement<Item*>(c->entries->_items, i);
    }

    // Both axes the way Layout measures and places a root: widths, then heights.
    static void LayOut(Container* c, float width, float height)
    {
        qorv::codegen::CallVirtual<void>(c, VexelEngine_GUILayoutItem_CalcWidth_Slot);
        qorv::codegen::CallVirtual<void>(c, VexelEngine_GUILayoutItem_SetHorizontal_Slot, 0.0f, width);
        qorv::codegen::CallVirtual<void>(c, VexelEngine_GUILayoutItem_CalcHeight_Slot);
        qorv::codegen::CallVirtual<void>(c, VexelEngine_GUILayoutItem_SetVertical_Slot, 0.0f, height);
    }

    // One GUI callback of owner `owner` in an event of that type, as the engine runs it; `layoutType`
    // is what EndGUI gets (1: lay out within the screen).
    void Pass(int32_t type, const std::function<void()>& callback, Vector2f mouse = Vector2f(0.0f, 0.0f),
              int32_t owner = 1, int32_t layoutType = 1)
    {
        VexelEngine_Event_t* event = EventOf(type, mouse);
        Native(event).delta = m_PassDelta;
        MakeCurrent(event);
        // The owner's cache exists before the pass, so that the containers its Layout event replaces
        // are kept too.
        VexelEngine_GUILayoutUtility_SelectCache(owner, false, nullptr);
        KeepLayoutCaches();
        GUI().BeginPass(0);
        VexelEngine_GUIUtility_BeginGUI(0, owner, 1, nullptr);
        callback();
        VexelEngine_GUIUtility_EndGUI(layoutType, nullptr);
        GUI().EndPass();
        KeepLayoutCaches();
        m_LastEvent = event;
    }
    VexelEngine_Event_t* m_LastEvent = nullptr;
    Vector2f m_PassDelta{0.0f, 0.0f}; // the wheel delta of the passes' events
    // The engine's built-in skin of these tests, its slots filled.
    VexelEngine_GUISkin_t* m_Skin = nullptr;

    // The screen in pixels, as Screen.width and height read it.
    static void SetScreen(int32_t width, int32_t height)
    {
        ReleaseScreenManager();
        SetScreenManager(new (LabelNewTag{kMemManager, alignof(FakeScreenManager), __FILE__, __LINE__})
                             FakeScreenManager(width, height));
    }

    // The local time SystemClock.now gives, in milliseconds from a fixed day.
    static void SetClock(int64_t milliseconds)
    {
        vexel::gui::SetFixedLocalTime(int64_t(630000000000000000) + milliseconds * 10000);
    }
};
