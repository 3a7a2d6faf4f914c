/*
 * Builds a live controller scene and a clock that moves only when a test steps it. The clock is
 * installed before the scene exists and removed after the scene is gone, so no engine code in
 * between reads the real time. Screens and popups are registered as resources before the
 * controller is created, and the controller's fields are then filled by hand. Tests act on the
 * controller, let time pass with Step, and read the outcome back as short strings. The record of
 * shown screens is shared state that is emptied by each read.
 */
#pragma once
// The fixture of the screen controller's request queue, overlays, pause and prompt tests: a
// controller on its object with the tests' logging screens under the screen and popup prefixes,
// the fifteen request popups (inactive objects with a label each), on a clock the test advances,
// which drives both the frame time and the real time.
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/RequestPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowControllerScene
{
// The engine takes the clock as a plain function, which cannot carry fixture state, so the time
// lives at namespace scope. Being inline, it is one variable for every source file that includes
// this header.
inline double g_Clock = 0.0;
inline double Clock()
{
    return g_Clock;
}

// GoogleTest builds a new fixture object for each test, so the pointers below start out null every
// time. The clock and the call record are not members and have to be reset in SetUp.
class ControllerScene : public SkarrowUIScreenTest
{
protected:
    using Controller = Skarrow_ScreenController_t;
    using Popup = Skarrow_RequestPopup_t;

    void SetUp() override
    {
        // Resets what earlier tests stepped the clock to. It is done before the base SetUp so that
        // the scene starts on the test's time.
        g_Clock = 900.0;
        TimeManager::SetClock(&Clock);
        SkarrowUIScreenTest::SetUp();
        namespace Texts = SkarrowScreenTexts;
        for (const char* name : {Texts::kMainScreenName, Texts::kGameScreenName, Texts::kPauseScreenName})
            AddPrefab(Texts::kScreenPrefix, name);
        for (const char* name : {Texts::kInRunPopupName, "PopupA", "UpdatePopup", "ReplacementPopup"})
            AddPrefab(Texts::kPopupPrefix, name);
        m_Root = Make("ScreenController");
        m_Controller = AddScript<Controller>(m_Root, GameClass("ScreenController"));
        m_Controller->screenParent = Managed<VexelEngine_GameObject_t>(Make("Screens", m_Root));
        m_Controller->popupParent = Managed<VexelEngine_GameObject_t>(Make("Popups", m_Root));
        m_Controller->topBarParent = Managed<VexelEngine_GameObject_t>(Make("TopBarParent", m_Root));
        // The controller has fifteen separate fields instead of an array. This table of their
        // addresses lets the loop fill them by index, and its order has to follow the field
        // numbers because ActivePopups reports those indices.
        Popup** fields[] = {&m_Controller->requestPopup0,  &m_Controller->requestPopup1,  &m_Controller->requestPopup2,
                            &m_Controller->requestPopup3,  &m_Controller->requestPopup4,  &m_Controller->requestPopup5,
                            &m_Controller->requestPopup6,  &m_Controller->requestPopup7,  &m_Controller->requestPopup8,
                            &m_Controller->requestPopup9,  &m_Controller->requestPopup10, &m_Controller->requestPopup11,
                            &m_Controller->requestPopup12, &m_Controller->requestPopup13, &m_Controller->requestPopup14};
        for (int32_t i = 0; i < 15; ++i)
        {
            GameObject* go = Make(("RequestPopup" + std::to_string(i)).c_str(), m_Root);
            Popup* popup = AddScript<Popup>(go, GameClass("RequestPopup"));
            popup->mainLabel = AddScript<Skarrow_UILabel_t>(Make("Main", go), GameClass("UILabel"));
            popup->secondLabel = AddScript<Skarrow_UILabel_t>(Make("Second", go), GameClass("UILabel"));
            // Switched off only after its script and labels are in place, so every popup starts
            // inactive and ActivePopups starts out empty.
            go->SetActive(false);
            *fields[i] = popup;
            m_Popups[i] = popup;
        }
        // Cleared last, so calls recorded while the scene was being built do not turn up in a
        // test's first Shows().
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SkarrowUIScreenTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    // Frames of that many seconds each.
    static void Step(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            // The clock moves before the frame runs, so the frame already sees the new time.
            // Step(0.5, 3) is three frames that see +0.5, +1.0 and +1.5 s.
            g_Clock += seconds;
            RunFrames(1);
        }
    }

    // An inactive object with the logging screen under the resource path of the name.
    GameObject* AddPrefab(const char* prefix, const char* name)
    {
        GameObject* go = Make(name);
        AddScript<Skarrow_UIScreen_t>(go, TestClass("ProbeScreen"));
        go->SetActive(false);
        std::string path = std::string(prefix) + name;
        // The resource is registered under a lower-case path, so "PopupA" ends as "popupa". The
        // cast to unsigned char is needed because tolower is undefined for negative char values.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(go));
        return go;
    }

    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
    static std::string Utf8(QorvString* text)
    {
        std::string out;
        // A null string gives an empty result. Each UTF-16 unit is cut down to one char, so only
        // ASCII text comes out right.
        if (text != nullptr)
            for (char16_t c : qorv::codegen::StringView(text))
                out += char(c);
        return out;
    }
    static std::string LabelText(Skarrow_UILabel_t* label) { return Utf8(Skarrow_UILabel_get_text(label, nullptr)); }
    static bool Active(void* component)
    {
        // Alive is asked first, and the short circuit keeps the object of a dead component from
        // being read; such a component counts as inactive.
        return SkarrowUI::Alive(component) &&
               VexelEngine_GameObject_get_activeSelf_Wrapper(SkarrowUI::GameObjectOf(component), nullptr);
    }
    // The popups active now, by field index, as "0,11".
    std::string ActivePopups() const
    {
        std::string out;
        for (int32_t i = 0; i < 15; ++i)
            if (Active(m_Popups[i]))
                out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }
    void Switch(const char* name)
    {
        Skarrow_ScreenController_ShowScreenFrom(m_Controller, nullptr, Text(name), nullptr);
    }
    std::string Stack() const
    {
        std::string out;
        auto* stack = m_Controller->screenStack;
        // Runs from the bottom of the stack to the top and stops at _size, because the array
        // behind a list can be longer than its contents.
        for (int32_t i = 0; i < stack->_size; ++i)
            out += (i ? "," : "") + Utf8(qorv::codegen::ArrayElement<QorvString*>(stack->_items, i));
        return out;
    }
    // The screens shown since the last call ("Show:PauseScreen;"), the other recorded calls left out.
    static std::string Shows()
    {
        // The record is copied before it is cleared, so each call returns only what was recorded
        // since the one before.
        std::string out, all = SkarrowTestRecord::Calls();
        SkarrowTestRecord::Calls().clear();
        for (size_t start = 0; start < all.size();)
        {
            // Splits the record at the semicolons: "Show:A;Hide:A;resumed;" comes back as
            // "Show:A;resumed;".
            const size_t end = all.find(';', start);
            const std::string call = all.substr(start, end - start);
            start = end + 1;
            // rfind with position 0 can match only at the very start, which makes it a prefix
            // test; "resumed" has to match as a whole.
            if (call.rfind("Show:", 0) == 0 || call == "resumed")
                out += call + ";";
        }
        return out;
    }

    GameObject* m_Root = nullptr;
    Controller* m_Controller = nullptr;
    Popup* m_Popups[15] = {};
};
} // namespace SkarrowControllerScene
