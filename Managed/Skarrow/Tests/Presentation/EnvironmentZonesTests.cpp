// The environment zones from a scripted track: piece kinds and z positions go in, the two global
// shader vectors (read back from the engine's global shader properties) come out frame by frame
// (Managed/Skarrow/Presentation/EnvironmentZones.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Skarrow/Chunk.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/EnvironmentZone.h"
#include "Skarrow/EnvironmentZoneDriver.h"
#include "Skarrow/EnvironmentZoneSettings.h"
#include "Skarrow/EnvironmentZones.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeManager.h"
#include "Skarrow/ZoneVectorEntry.h"
#include "VexelEngine/ScriptableObject.h"
#include "mscorlib/Action.h"
#include "mscorlib/Type.h"

namespace EnvironmentZonesTesting
{
using KindListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Int32_t, int32_t>;
using EntryListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ZoneVectorEntry_t, Skarrow_ZoneVectorEntry_t*>;
using ZoneListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_EnvironmentZone_t, Skarrow_EnvironmentZone_t*>;

// Kinds of the scripted track: 1 of the first list, 2 of the second, 3 a fixed kind with the vector
// (-5, 2, 20, 7), 9 unlisted.
constexpr int32_t kFirst = 1;
constexpr int32_t kSecond = 2;
constexpr int32_t kFixed = 3;
// Opens no zone of its own, yet it still stretches an open zone to its z and closes it.
constexpr int32_t kUnlisted = 9;

// %g drops trailing zeros, so 400.0f prints as "400" and the expectations can be short exact
// strings. It keeps six significant digits, so finer differences do not show.
std::string Text(const Vector4f& v)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "(%g, %g, %g, %g)", v.x, v.y, v.z, v.w);
    return buffer;
}

// Drives one zones object by hand: Spawn feeds it pieces, Frame moves the character, and the
// results are read as text from the zone list or the global shader properties. Only the run-start
// test calls Initialize, so elsewhere the tests themselves make each change.
class EnvironmentZonesTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Zones = qorv::codegen::New<Skarrow_EnvironmentZones_t>(GameClass("EnvironmentZones"));
        Skarrow_EnvironmentZones_ctor(m_Zones, nullptr);
        Skarrow_EnvironmentZoneSettings_t* settings = Skarrow_EnvironmentZones_get_Settings(m_Zones, nullptr);
        KindListOps::Add(settings->firstKinds, kFirst);
        KindListOps::Add(settings->secondKinds, kSecond);
        auto* entry = qorv::codegen::New<Skarrow_ZoneVectorEntry_t>(GameClass("ZoneVectorEntry"));
        // The first and third numbers are offsets from the piece's z, the other two are sent as
        // they stand: a piece at 1000 gives (995, 2, 1020, 7).
        Skarrow_ZoneVectorEntry_ctor(entry, kFixed, Vector4f(-5.0f, 2.0f, 20.0f, 7.0f), nullptr);
        EntryListOps::Add(settings->fixedEntries, entry);
    }
    void TearDown() override
    {
        // Also runs for zones that were never initialized, and a second time after the run-start
        // test's own call, so Shutdown has to bear both.
        Skarrow_EnvironmentZones_Shutdown(m_Zones, nullptr);
        // The properties belong to the engine's global state and not to m_Zones; left in place,
        // one test's vectors would be read by the next.
        GetGlobalShaderState().properties.Clear();
        SkarrowUIScreenTest::TearDown();
    }
    static std::string Global(const char* name)
    {
        ShaderPropertySheet& sheet = GetGlobalShaderState().properties;
        const int32_t index = sheet.FindPropertyIndex(FastPropertyName(name).index, kShaderPropVector);
        // "none" means the vector was never sent, which keeps that case apart from the default
        // zone's four zeros.
        return index >= 0 ? Text(sheet.GetVector(index)) : "none";
    }
    static std::string Current() { return Global("_EnvironmentZone"); }
    static std::string Next() { return Global("_EnvironmentNextZone"); }
    // No frame is run here, so a test can tell what the spawn alone sends from what waits for the
    // next Frame.
    void Spawn(int32_t kind, float z, bool active = true)
    {
        Skarrow_EnvironmentZones_OnPieceSpawned(m_Zones, kind, z, active, nullptr);
    }
    void Frame(float characterZ, bool running = true)
    {
        Skarrow_EnvironmentZones_UpdateAt(m_Zones, characterZ, running, nullptr);
    }
    // The zone list as "(vector)c" per zone, c for closed and o for open.
    std::string List() const { return ListOf(m_Zones); }
    // Takes the zones as an argument because the driver test reads the driver's own object instead
    // of m_Zones. An empty list gives an empty string.
    static std::string ListOf(Skarrow_EnvironmentZones_t* zones)
    {
        std::string out;
        auto* list = Skarrow_EnvironmentZones_get_Zones(zones, nullptr);
        for (int32_t i = 0; i < ZoneListOps::Count(list); ++i)
        {
            Skarrow_EnvironmentZone_t* zone = ZoneListOps::Get(list, i);
            out += Text(Skarrow_EnvironmentZone_get_Vector(zone, nullptr)) + (zone->closed ? "c" : "o");
        }
        return out;
    }
    Skarrow_EnvironmentZones_t* m_Zones = nullptr;
};

TEST_F(EnvironmentZonesTest, TheScriptedTrackGivesTheZoneVectorsFrameByFrame)
{
    // Outside a run both vectors are the idle zone.
    Frame(0.0f, false);
    EXPECT_EQ("(-1000, -1000, 1000, 1000)", Current());
    EXPECT_EQ("(-1000, -1000, 1000, 1000)", Next());
    // A run without zones sends the default zone.
    Frame(0.0f);
    EXPECT_EQ("(0, 0, 0, 0)", Current());
    EXPECT_EQ("(0, 0, 0, 0)", Next());

    // The first piece opens (100, -1000, 100, 1000). The pieces at 200 and 300 move its third
    // number, the end, and the unlisted one at 400 sets the end to 400 and closes it.
    Spawn(kFirst, 100.0f);
    Spawn(kFirst, 200.0f);
    Spawn(kFirst, 300.0f);
    Spawn(kUnlisted, 400.0f);
    EXPECT_EQ("(100, -1000, 400, 1000)c", List());
    // The zone before is already closed, so its end stays at 400 and a gap is left up to 500.
    // Zones of the second list carry 90 as their last number where those of the first carry 1000.
    Spawn(kSecond, 500.0f);
    EXPECT_EQ("(100, -1000, 400, 1000)c(500, -1000, 500, 90)o", List());
    // At 10 the character has reached neither zone; the head of the list is sent as the current
    // one all the same.
    Frame(10.0f);
    EXPECT_EQ("(100, -1000, 400, 1000)", Current());
    EXPECT_EQ("(500, -1000, 500, 90)", Next());

    // The open zone is ended at the piece's own z, 1000, although the fixed zone starts earlier,
    // at 995, so the two overlap. The fixed zone is closed from the start.
    Spawn(kFixed, 1000.0f);
    EXPECT_EQ("(100, -1000, 400, 1000)c(500, -1000, 1000, 90)c(995, 2, 1020, 7)c", List());

    // The first zone ends at 400: it stays while floor(z) - 90 is not above 400.
    Frame(490.9f);
    EXPECT_EQ("(100, -1000, 400, 1000)", Current());
    // 490 - 90 is 400, not above the end, while 491 - 90 is 401, so the zone drops and the one
    // behind it becomes current.
    Frame(491.0f);
    EXPECT_EQ("(500, -1000, 1000, 90)", Current());
    EXPECT_EQ("(995, 2, 1020, 7)", Next());
    Frame(1091.0f);
    EXPECT_EQ("(995, 2, 1020, 7)", Current());
    EXPECT_EQ("(995, 2, 1020, 7)", Next()) << "without a second zone the next one stays";
    // 1111 - 90 is 1021, just above the last zone's end of 1020.
    Frame(1111.0f);
    EXPECT_EQ("(0, 0, 0, 0)", Current()) << "the last zone dropped leaves the default zone";
    EXPECT_EQ("(0, 0, 0, 0)", Next());
    EXPECT_EQ("", List());

    Frame(1111.0f, false);
    EXPECT_EQ("(-1000, -1000, 1000, 1000)", Current());
    EXPECT_EQ("(-1000, -1000, 1000, 1000)", Next());
}

TEST_F(EnvironmentZonesTest, TheCurrentZoneIsResentAsItGrowsAndTheNextOneWhenTheCurrentChanges)
{
    // Sends the default zone as the next vector, which is the value the later check still finds
    // there.
    Frame(0.0f);
    Spawn(kFirst, 100.0f);
    Frame(10.0f);
    EXPECT_EQ("(100, -1000, 100, 1000)", Current());
    // No Frame follows before the check: the spawn itself sends the grown current zone again.
    Spawn(kFirst, 200.0f);
    EXPECT_EQ("(100, -1000, 200, 1000)", Current());
    Spawn(kSecond, 300.0f);
    EXPECT_EQ("(100, -1000, 300, 1000)", Current());
    // The second zone is in the list by now, but the current one has not changed, so the next
    // vector keeps its old value.
    Frame(20.0f);
    EXPECT_EQ("(0, 0, 0, 0)", Next()) << "the next zone goes out with a change of the current one";
    // 391 - 90 is 301, above the first zone's end of 300.
    Frame(391.0f);
    EXPECT_EQ("(300, -1000, 300, 90)", Current());
}

TEST_F(EnvironmentZonesTest, AZoneEndingAt1021StaysAt1111Point9AndDropsAt1112)
{
    Spawn(kFirst, 900.0f);
    Spawn(kUnlisted, 1021.0f);
    Frame(1000.0f);
    EXPECT_EQ("(900, -1000, 1021, 1000)", Current());
    // Shows that z is rounded down first: 1111 - 90 is 1021, not above the end, whereas 1111.9 -
    // 90 would be 1021.9 and drop the zone too early.
    Frame(1111.9f);
    EXPECT_EQ("(900, -1000, 1021, 1000)", Current());
    Frame(1112.0f);
    EXPECT_EQ("(0, 0, 0, 0)", Current());
}

TEST_F(EnvironmentZonesTest, PiecesOpenGrowAndCloseZonesByTheirLists)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, float>> pieces;
        const char* zones;
    };
    // No frame runs in these cases, so no zone is dropped and the list shows the effect of the
    // pieces alone.
    const Case cases[] = {
        {"an unlisted piece with no zone changes nothing", {{kUnlisted, 10.0f}}, ""},
        {"a second-list piece ends and closes an open first-list zone",
         {{kFirst, 100.0f}, {kSecond, 500.0f}},
         "(100, -1000, 500, 1000)c(500, -1000, 500, 90)o"},
        {"second-list pieces grow their zone", {{kSecond, 100.0f}, {kSecond, 150.0f}}, "(100, -1000, 150, 90)o"},
        {"a fixed piece closes the open zone and adds its own",
         {{kFirst, 100.0f}, {kFixed, 1000.0f}},
         "(100, -1000, 1000, 1000)c(995, 2, 1020, 7)c"},
        {"a listed piece after a closed zone opens a new one",
         {{kFixed, 1000.0f}, {kFirst, 1100.0f}},
         "(995, 2, 1020, 7)c(1100, -1000, 1100, 1000)o"},
        {"an unlisted piece after a closed zone leaves it", {{kFixed, 1000.0f}, {kUnlisted, 1200.0f}},
         "(995, 2, 1020, 7)c"},
    };
    for (const Case& c : cases)
    {
        // The cases share m_Zones; without this the zones of one case would show up in the next,
        // and a zone left open would take its pieces.
        Skarrow_EnvironmentZones_ClearZones(m_Zones, nullptr);
        for (const auto& [kind, z] : c.pieces)
            Spawn(kind, z);
        EXPECT_EQ(c.zones, List()) << c.name;
    }
}

TEST_F(EnvironmentZonesTest, PiecesNotActiveInTheRunAndLookupOrder)
{
    // The kind is listed and would open a zone if the piece were active.
    Spawn(kFirst, 100.0f, false);
    EXPECT_EQ("", List());
    // A kind in both lists is found in the first.
    auto* settings = Skarrow_EnvironmentZones_get_Settings(m_Zones, nullptr);
    KindListOps::Add(settings->secondKinds, kFirst);
    // Starts as true so that the false expected below can only have been written by the lookup.
    bool second = true;
    Vector4f vector;
    // The result tells where the kind was found: 1 for either list, with the flag telling which, 2
    // for a fixed entry, whose raw offsets come back in the vector, and 0 for none.
    EXPECT_EQ(1, Skarrow_EnvironmentZones_LookupKind(m_Zones, kFirst, &second, &vector, nullptr));
    EXPECT_FALSE(second);
    EXPECT_EQ(2, Skarrow_EnvironmentZones_LookupKind(m_Zones, kFixed, &second, &vector, nullptr));
    EXPECT_EQ("(-5, 2, 20, 7)", Text(vector));
    EXPECT_EQ(0, Skarrow_EnvironmentZones_LookupKind(m_Zones, kUnlisted, &second, &vector, nullptr));
}

TEST_F(EnvironmentZonesTest, TheRunStartClearsTheZonesAndTheResetSendsTheDefaultNextZone)
{
    // Joins the zones to the session's events, which the raises below depend on.
    Skarrow_EnvironmentZones_Initialize(m_Zones, nullptr);
    Spawn(kFirst, 100.0f);
    Spawn(kSecond, 200.0f);
    Frame(0.0f);
    EXPECT_EQ("(200, -1000, 200, 90)", Next());
    // The default goes out at once, with no Frame in between.
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_EQ("(0, 0, 0, 0)", Next());
    auto* started = Skarrow_GameSession_Statics(GameClass("GameSession"))->runStarted;
    ASSERT_NE(nullptr, started);
    // Invokes the event's delegate directly to stand for the start of a run.
    System_Action_Invoke(started, nullptr);
    EXPECT_EQ("", List());
    // After Shutdown the session's events reach the zones no more.
    Skarrow_EnvironmentZones_Shutdown(m_Zones, nullptr);
    // Shutdown cuts off the events only; a piece handed over directly still opens a zone.
    Spawn(kFirst, 300.0f);
    Skarrow_GameSession_RaiseRunReset(nullptr);
    EXPECT_EQ("(300, -1000, 300, 1000)o", List());
}

// The scene's driver reads the current theme's zone settings and hears the track's environment
// blocks; only the blocks that a section of the route laid open or close zones.
TEST_F(EnvironmentZonesTest, TheDriverTakesTheThemesSettingsAndTheBlocksOfTheRoutesSections)
{
    auto* theme = reinterpret_cast<Skarrow_Theme_t*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("Theme")))),
        nullptr));
    ASSERT_NE(nullptr, theme);
    ASSERT_NE(nullptr, theme->ZoneSettings);
    const Skarrow_EnvironmentKind_t listed = Skarrow_EnvironmentKind_get_Type4Kind(nullptr);
    const Skarrow_EnvironmentKind_t unlisted = Skarrow_EnvironmentKind_get_Type2Kind(nullptr);
    // The settings hold plain numbers, so the kind is converted the same way before it is listed.
    KindListOps::Add(theme->ZoneSettings->firstKinds, Skarrow_EnvironmentZones_KindNumber(listed, nullptr));
    EXPECT_EQ(4, Skarrow_EnvironmentZones_KindNumber(listed, nullptr));
    auto* manager = reinterpret_cast<Skarrow_ThemeManager_t*>(NewObjectWith("ThemeManager", GameClass("ThemeManager")));
    // The theme has to be current before the driver starts. The checks compare pointers: manager
    // and driver hand out the theme's own settings object, not a copy.
    Skarrow_ThemeManager_SetCurrentTheme(manager, theme, nullptr);
    EXPECT_EQ(theme->ZoneSettings, Skarrow_ThemeManager_get_ZoneSettings(manager, nullptr));

    auto* driver = reinterpret_cast<Skarrow_EnvironmentZoneDriver_t*>(
        NewObjectWith("Zones", GameClass("EnvironmentZoneDriver")));
    Skarrow_EnvironmentZoneDriver_Start(driver, nullptr);
    Skarrow_EnvironmentZones_t* zones = Skarrow_EnvironmentZoneDriver_get_Zones(driver, nullptr);
    ASSERT_NE(nullptr, zones);
    EXPECT_EQ(theme->ZoneSettings, Skarrow_EnvironmentZones_get_Settings(zones, nullptr));
    auto* section = reinterpret_cast<Skarrow_RouteSection_t*>(NewObjectWith("Section", GameClass("BuilderRouteSection")));
    // The handlers are read anew for each block. A failed ASSERT leaves only this lambda, so the
    // test would go on to the list check.
    auto block = [&](Skarrow_EnvironmentKind_t kind, int32_t z, Skarrow_RouteSection_t* owner) {
        auto* handlers = Skarrow_Chunk_Statics(GameClass("Chunk"))->environmentBlock;
        ASSERT_NE(nullptr, handlers);
        Skarrow_EnvironmentBlockHandler_Invoke(handlers, kind, z, owner, nullptr);
    };
    block(listed, 100, section);
    // A block that no section of the route laid (a preview's) changes nothing.
    block(unlisted, 200, nullptr);
    // Had the preview block counted, it would have closed the zone at 200 and this one would have
    // opened a second zone at 300. Instead the first zone grows to 300 and is closed at 400.
    block(listed, 300, section);
    block(unlisted, 400, section);
    EXPECT_EQ("(100, -1000, 400, 1000)c", ListOf(zones));

    // Destroyed, the driver leaves the track's event.
    Skarrow_EnvironmentZoneDriver_OnDestroy(driver, nullptr);
    // The event is null only when no handler is left, so this also requires that nothing else is
    // still joined to it.
    EXPECT_EQ(nullptr, Skarrow_Chunk_Statics(GameClass("Chunk"))->environmentBlock);
}
} // namespace EnvironmentZonesTesting
