// Native plug-ins as a program links them: a plug-in module that looks up the engine's graphics
// interface, registers an interface of its own and its plug-in entry when the engine starts.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/NativePlugins/NativePlugins.h"
#include "Runtime/NativePlugins/PluginInterfaceRegistry.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/NullRenderDevice.h"
#include "TestSupport/TestRuntime.h"

SK_DECLARE_MODULE(NativePlugins);

namespace
{
// What the plug-in and the device saw, in order.
std::vector<std::string> g_Events;

// ---- The test plug-in ----

struct TestPluginInterface
{
    int (*Answer)();
};
constexpr PluginInterfaceGUID kTestPluginGUID = {0x0123456789ABCDEFULL, 0xFEDCBA9876543210ULL};
const TestPluginInterface kTestPluginInterface = {[] { return 42; }};

const PluginGraphicsInterface* g_FoundGraphics = nullptr;

void OnDeviceEvent(void* device, int type, int event)
{
    g_Events.push_back("plugin device " + std::to_string(type) + " " + std::to_string(event));
}
void OnRenderEvent(int id)
{
    g_Events.push_back("plugin render " + std::to_string(id));
}
NativeAudioEffectDefinition* const kNoDefinitions = nullptr;
int OnAudioEffects(NativeAudioEffectDefinition** definitions)
{
    *definitions = kNoDefinitions;
    return 3;
}

const NativePluginEntry kTestPluginEntry = {nullptr,         &OnDeviceEvent, &OnRenderEvent,
                                            &OnAudioEffects, nullptr,        nullptr};

bool StartTestPlugin()
{
    const PluginInterfaces* table = GetPluginInterfaces();
    g_FoundGraphics =
        static_cast<const PluginGraphicsInterface*>(table->GetInterface(kPluginGraphicsInterfaceGUID));
    table->RegisterInterface(kTestPluginGUID, const_cast<TestPluginInterface*>(&kTestPluginInterface));
    return NativePlugins::RegisterPlugin(kTestPluginEntry);
}
void StopTestPlugin()
{
    NativePlugins::UnregisterPlugin(kTestPluginEntry);
}

const ModuleDescriptor* const kTestPluginNeeds[] = {&kNativePluginsModule};
const ModuleStage kTestPluginStages[] = {{kEngineLevelObjectModel, &StartTestPlugin, &StopTestPlugin}};
SK_DEFINE_MODULE(TestNativePlugin, kTestPluginNeeds, nullptr, kTestPluginStages);

// ---- A device that reports the plug-in event operations ----

class RecordingDevice : public NullRenderDevice
{
public:
    void BeforePluginEvent() override { g_Events.push_back("device before"); }
    void AfterPluginEvent() override { g_Events.push_back("device after"); }
};

void OnEngineDeviceEvent(int event)
{
    g_Events.push_back("callback " + std::to_string(event));
}

class NativePluginsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        g_FoundGraphics = nullptr;
    }
    void TearDown() override { StopTestEngine(); }

    static bool StartWithPlugin()
    {
        StopTestEngine();
        const ModuleDescriptor* const modules[] = {&kTestNativePluginModule};
        EngineStartOptions options;
        options.level = kEngineLevelObjectModel;
        options.extraModules = modules;
        return StartEngine(options);
    }
};

TEST_F(NativePluginsTest, PluginFindsTheGraphicsInterfaceAndRegistersItsOwn)
{
    const PluginInterfaces* table = GetPluginInterfaces();
    EXPECT_EQ(nullptr, table->GetInterface({0xABCDEF, 0x123456})) << "unknown identifiers answer null";
    ASSERT_TRUE(StartWithPlugin());

    ASSERT_NE(nullptr, g_FoundGraphics);
    EXPECT_EQ(g_FoundGraphics, table->GetInterface(kPluginGraphicsInterfaceGUID));
    EXPECT_EQ(&NativePlugins::GetCurrentDeviceType, g_FoundGraphics->GetDeviceType);
    auto* own = static_cast<const TestPluginInterface*>(table->GetInterface(kTestPluginGUID));
    ASSERT_EQ(&kTestPluginInterface, own);
    EXPECT_EQ(42, own->Answer());
    EXPECT_EQ(1, NativePlugins::GetCount());
    // The Metal interface exists only in a program with a Metal device.
    EXPECT_EQ(nullptr, table->GetInterface(kPluginMetalInterfaceGUID));

    StopTestEngine();
    EXPECT_EQ(0, NativePlugins::GetCount()) << "the plug-in's stop unregisters its entry";
}

TEST_F(NativePluginsTest, TheFirstRegistrationOfAnIdentifierWins)
{
    const PluginInterfaces* table = GetPluginInterfaces();
    const PluginInterfaceGUID guid = {0x1111, 0x2222};
    static int first = 0, second = 0; // registrations outlive the test
    table->RegisterInterface(guid, &first);
    table->RegisterInterface(guid, &second);
    EXPECT_EQ(&first, table->GetInterface(guid));
    // Identifiers are ordered by both words: one that differs only in its low word is another.
    EXPECT_EQ(nullptr, table->GetInterface({0x1111, 0x2223}));
    EXPECT_EQ(nullptr, table->GetInterface({0x1112, 0x2222}));
}

// The engine takes an interface out of the table when its service goes; an entry that is another
// interface under the same identifier stays.
TEST_F(NativePluginsTest, UnregisteringRemovesOnlyTheGivenInterface)
{
    const PluginInterfaces* table = GetPluginInterfaces();
    const PluginInterfaceGUID guid = {0x3333, 0x4444};
    static int mine = 0, other = 0;
    table->RegisterInterface(guid, &mine);
    UnregisterPluginInterface(guid, &other);
    EXPECT_EQ(&mine, table->GetInterface(guid));
    UnregisterPluginInterface(guid, &mine);
    EXPECT_EQ(nullptr, table->GetInterface(guid));
    // Registering again after the removal takes effect.
    table->RegisterInterface(guid, &other);
    EXPECT_EQ(&other, table->GetInterface(guid));
    UnregisterPluginInterface(guid, &other);
}

TEST_F(NativePluginsTest, RenderEventsReachThePluginInOrderBetweenTheDeviceOperations)
{
    ASSERT_TRUE(StartWithPlugin());
    RecordingDevice device;
    {
        ScopedEngineService<GfxDevice*> slot(&EngineServices::gfxDevice, &device);
        NativePlugins::InvokeRenderEvent(7);
        NativePlugins::InvokeRenderEvent(-3);
    }
    const std::vector<std::string> expected = {"device before", "plugin render 7",  "device after",
                                               "device before", "plugin render -3", "device after"};
    EXPECT_EQ(expected, g_Events);

    g_Events.clear();
    NativePlugins::InvokeRenderEvent(8);
    EXPECT_TRUE(g_Events.empty()) << "no render device, no render events";
}

TEST_F(NativePluginsTest, DeviceEventsRecordTheTypeAndReachCallbacksThenPlugins)
{
    ASSERT_TRUE(StartWithPlugin());
    ASSERT_NE(nullptr, g_FoundGraphics);
    g_FoundGraphics->RegisterDeviceEventCallback(&OnEngineDeviceEvent);

    // The devices' notification reaches the plug-ins through the list's forwarder, registered once.
    NotifyGfxDeviceEvent(nullptr, 16, kGfxDeviceEventInitialize);
    EXPECT_EQ(16, g_FoundGraphics->GetDeviceType());
    NativePlugins::CreatePluginList();
    NotifyGfxDeviceEvent(nullptr, 11, kGfxDeviceEventShutdown);
    EXPECT_EQ(16, g_FoundGraphics->GetDeviceType()) << "a shutdown keeps the type";
    const std::vector<std::string> expected = {"callback 0", "plugin device 16 0", "callback 1",
                                               "plugin device 11 1"};
    EXPECT_EQ(expected, g_Events);

    g_FoundGraphics->UnregisterDeviceEventCallback(&OnEngineDeviceEvent);
    EXPECT_FALSE(EngineCallbacks::Get().gfxDeviceEvent.IsRegistered(&OnEngineDeviceEvent));
}

TEST_F(NativePluginsTest, WithoutPluginsDispatchTouchesNoDevice)
{
    ASSERT_EQ(0, NativePlugins::GetCount());
    RecordingDevice device;
    ScopedEngineService<GfxDevice*> slot(&EngineServices::gfxDevice, &device);
    NativePlugins::InvokeRenderEvent(1);
    EXPECT_TRUE(g_Events.empty());

    EngineCallbacks::Get().gfxDeviceEvent.Register(&OnEngineDeviceEvent);
    NativePlugins::InvokeGfxDeviceEvent(nullptr, 8, kGfxDeviceEventInitialize);
    EngineCallbacks::Get().gfxDeviceEvent.Unregister(&OnEngineDeviceEvent);
    EXPECT_EQ(8, NativePlugins::GetCurrentDeviceType());
    EXPECT_EQ(std::vector<std::string>{"callback 0"}, g_Events);
}

TEST_F(NativePluginsTest, AudioEffectDefinitionsByIndex)
{
    ASSERT_TRUE(StartWithPlugin());
    NativeAudioEffectDefinition* definitions = reinterpret_cast<NativeAudioEffectDefinition*>(&g_Events);
    EXPECT_EQ(3, NativePlugins::GetAudioEffectDefinitions(0, &definitions));
    EXPECT_EQ(kNoDefinitions, definitions);

    definitions = reinterpret_cast<NativeAudioEffectDefinition*>(&g_Events);
    EXPECT_EQ(0, NativePlugins::GetAudioEffectDefinitions(1, &definitions)) << "index equal to the count";
    EXPECT_EQ(0, NativePlugins::GetAudioEffectDefinitions(-1, &definitions));
    EXPECT_EQ(reinterpret_cast<NativeAudioEffectDefinition*>(&g_Events), definitions);
}

TEST_F(NativePluginsTest, AFullDeviceEventArrayRefusesThe65thRegistration)
{
    CallbackArray<void(int)>& callbacks = EngineCallbacks::Get().gfxDeviceEvent;
    const PluginGraphicsInterface* graphics = static_cast<const PluginGraphicsInterface*>(
        GetPluginInterfaces()->GetInterface(kPluginGraphicsInterfaceGUID));
    ASSERT_NE(nullptr, graphics);
    const int before = callbacks.GetCount();
    LogCapture log;
    for (int i = before; i < CallbackArrayBase::kMaxCallback + 1; ++i)
        graphics->RegisterDeviceEventCallback(&OnEngineDeviceEvent);
    EXPECT_EQ(CallbackArrayBase::kMaxCallback, callbacks.GetCount());
    EXPECT_TRUE(log.Contains("Callback registration failed. Increase kMaxCallback."));
    while (callbacks.Unregister(&OnEngineDeviceEvent))
    {
    }
    EXPECT_EQ(before, callbacks.GetCount());
}
} // namespace
