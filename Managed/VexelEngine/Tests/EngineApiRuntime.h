#pragma once
// A test fixture for the engine's script API: the script runtime on the engine assembly
// ("VexelEngine.dll" with the core library), the engine's object model, and a scripting manager
// in its slot that opened the engine assembly and woke (so the core scripting class table is
// built on it). Everything is stopped again when the test ends.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"

class CilManager;
struct QorvClass;
struct QorvMethod;

class EngineApiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A class of the engine assembly's "VexelEngine" namespace.
    static QorvClass* EngineClass(const char* name);
    // The method of that name and parameter count (bases searched).
    static const QorvMethod* Method(QorvClass* klass, const char* name, int32_t parameters);
    // Invokes the method; the exception it raised (null when none) goes to `raised`.
    static QorvObject* Invoke(const QorvMethod* method, void* self, void** arguments, QorvException** raised);
    // Invokes the method and fails the test when it raised.
    static QorvObject* InvokeOk(const QorvMethod* method, void* self, void** arguments);
    static QorvString* Text(const char* utf8);
    static std::string Utf8(const QorvString* text);
    static std::string Utf8(const QorvObject* text)
    {
        return Utf8(reinterpret_cast<const QorvString*>(text));
    }

private:
    CilManager* m_Manager = nullptr;
    bool m_RuntimeStarted = false;
};
