#pragma once
// The fixture of the game services' tests: the script runtime on the game's test program
// ("VexelEngine.dll", "Skarrow.dll", "SkarrowTests.dll"), the engine's object model with a
// scripting manager that knows the game's behaviours, a time manager on a clock the test sets,
// the player preferences in a temporary device folder, and the engine's resources holding the
// language fixtures of Tests/Data as "Localization/Strings_<language>" text assets.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Objects/TimeClocks.h"
#include "TestSupport/TempFolder.h"

class CilManager;
class ResourceManager;
class TimeManager;

class GameServicesTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A class of "Skarrow.dll".
    static QorvClass* GameClass(const char* name);
    // A text asset of those bytes in the resources under the path (any letter case finds it).
    void AddTextResource(const std::string& path, const std::string& bytes);
    // The bytes of a fixture file of Tests/Data.
    static std::string FixtureBytes(const char* name);
    // Advances the time manager's clock and runs one frame of it.
    void Frame(double seconds);
    void AdvanceClock(double seconds);

    static QorvString* Text(const char* utf8) { return qorv::codegen::NewString(utf8); }
    // UTF-8 of the text; "" for null.
    static std::string Utf8(QorvString* text);
    // A logged message without the stack trace that follows its first line.
    static std::string FirstLine(const std::string& text);
    // A managed exception the body raised, as "Namespace.Class: message"; empty when none.
    template <class Body> static std::string RaisedBy(Body&& body)
    {
        try
        {
            body();
        }
        catch (const QorvExceptionWrapper& wrapper)
        {
            return RaisedText(wrapper.ex);
        }
        return "";
    }
    static std::string RaisedText(QorvException* raised);

    CilManager* m_Manager = nullptr;
    ResourceManager* m_Resources = nullptr;
    TimeManager* m_Time = nullptr;
    // The instance ids of the text assets made, the English fixture first.
    std::vector<int32_t> m_Assets;

private:
    class StillClocks : public ITimeClocks
    {
    public:
        double GetFixedStepTime() const override { return 0.0; }
        double GetFrameTime() const override { return 0.0; }
        double GetActiveTime() const override { return 0.0; }
        int32_t GetFrameCount() const override { return 0; }
    };
    StillClocks m_Clocks;
    TempFolder m_Device;
};
