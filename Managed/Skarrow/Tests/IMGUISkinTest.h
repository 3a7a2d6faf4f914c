#pragma once
// The fixture of the game's immediate-mode GUI tests: the toolkit's engine fixture with the GUI
// module's calls recorded by a Recorder (a RecordingIMGUI over the module) and a new built-in skin
// drawing with DejaVu Sans 13, the player's resource file with the built-in skin not being loaded.
// A derived SetUp returns when this one failed. Main thread only.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "TestSupport/DynamicFonts.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/TextRendering/Font.h"
#include "TestSupport/IMGUI/RecordingIMGUI.h"
#include "VexelEngine/GUISkin.h"

template <class Recorder> class SkarrowIMGUISkinTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(GetIMGUIModulePtr(), nullptr);
        ASSERT_NE(GetGUIManagerPtr(), nullptr);
        m_Recorder = std::make_unique<Recorder>(*GetIMGUIModulePtr());
        m_Font = MakeFont(13);
        GetIMGUIModulePtr()->SetDefaultFont(m_Font);
        QorvClass* skinClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GUISkin");
        ASSERT_NE(skinClass, nullptr);
        auto* skin = qorv::codegen::New<VexelEngine_GUISkin_t>(skinClass);
        VexelEngine_GUISkin_ctor(skin, nullptr);
        skin->m_Font = reinterpret_cast<VexelEngine_Font_t*>(Scripting::GetOrCreateManagedObject(m_Font));
        m_SkinHandle = Scripting::NewGCHandle(&skin->object);
        m_Skin = skin;
        m_Recorder->builtinSkin = ScriptingWrapper::GetCachedPointer(&skin->object);
        ASSERT_NE(m_Recorder->builtinSkin, nullptr);
    }
    void TearDown() override
    {
        if (m_SkinHandle != 0)
            Scripting::FreeGCHandle(m_SkinHandle);
        if (GetIMGUIModulePtr() != nullptr)
            GetIMGUIModulePtr()->SetDefaultFont(nullptr);
        m_Recorder.reset();
        SkarrowUIScreenTest::TearDown();
    }
    static TextRendering::Font* MakeFont(int32_t size)
    {
        return TestFonts::MakeDynamicFont(TestFonts::kDejaVuSansFile, "DejaVu Sans", size);
    }

    std::unique_ptr<Recorder> m_Recorder;
    TextRendering::Font* m_Font = nullptr;
    int32_t m_SkinHandle = 0;
    VexelEngine_GUISkin_t* m_Skin = nullptr;
};
