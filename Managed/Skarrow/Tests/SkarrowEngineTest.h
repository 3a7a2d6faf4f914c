#pragma once
// The fixture of the game classes' tests in the running engine: the engine started as the player
// starts it (the script runtime on the tests' program, which holds the game assembly and the tests'
// "SkarrowTests.dll"; the data builder's folder as the working folder; the global managers and the
// first scene loaded), with the scripting manager opening the tests' assembly beside the game's.
// Game objects, prefabs, scene loads and coroutines are the engine's own; frames run as the
// batch-mode player runs them. Everything stops again when the test ends.
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <string>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"

class GameObject;
class Object;
struct QorvClass;
struct QorvObject;

class SkarrowEngineTest : public testing::Test
{
protected:
    // With `withGameData` the data folder also holds the game's data files (the data builder's
    // program writes them), listed by its resource manager.
    explicit SkarrowEngineTest(bool withGameData = false) : m_WithGameData(withGameData) {}
    // A suite whose tests need stand-ins of engine classes registers them when the engine starts.
    SkarrowEngineTest(bool withGameData, void (*registerExtraClasses)())
        : m_WithGameData(withGameData), m_ExtraClasses(registerExtraClasses)
    {
    }
    void SetUp() override;
    void TearDown() override;

    // A class of the tests' assembly ("SkarrowTests" namespace) or of the game's ("Skarrow").
    static QorvClass* TestClass(const char* name);
    static QorvClass* GameClass(const char* name);
    // One frame of the batch-mode player.
    static void RunFrames(int32_t count = 1);
    // Loads the scene of the build index in place of the loaded ones and waits for it.
    static void LoadScene(int32_t buildIndex);
    // A new active game object of the active scene with a component of the script class, added the
    // way scripts add one (its Awake and OnEnable run); the component's managed object, null when
    // the add failed.
    static QorvObject* NewObjectWith(const char* name, QorvClass* script);
    // The engine object behind a managed one, looked up by its instance id; null once destroyed.
    static Object* Native(QorvObject* managed);
    static GameObject* GameObjectOf(QorvObject* component);
    // The live game objects of that name.
    static int32_t CountGameObjectsNamed(const char* name);
    // A managed exception the body raised, as "Namespace.Class: message"; empty when none.
    static std::string RaisedBy(const std::function<void()>& body);

    TempFolder m_Temp;
    bool m_DeviceRootSet = false;
    EngineString m_PreviousFolder;
    LogCapture m_Log;
    bool m_Started = false;
    StackTraceLogType m_StackTraces[kStackTraceLogTypeCount] = {};
    bool m_WasPlaying = false;
    bool m_RuntimeStarted = false;
    bool m_WithGameData = false;
    void (*m_ExtraClasses)() = nullptr;
};
