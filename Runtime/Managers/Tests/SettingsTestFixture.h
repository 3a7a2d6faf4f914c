#pragma once
// The object model as the settings and resource tests need it: a fresh model around each test
// with the managers of this module registered and numbered, plus small stand-ins for the asset
// classes that built-in resources, cursors and resource loads refer to (Texture2D, Font, Shader,
// Material, CilScript). The stand-ins carry the engine's persistent type ids and no fields; they
// live in the namespaces of the real classes so that the managers' references to these classes
// resolve to them. They go when the real classes land.
#include <gtest/gtest.h>
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Object.h"

#define SK_SETTINGS_TEST_ASSET(Name)                                                                         \
    class Name : public NamedObject                                                                          \
    {                                                                                                        \
        SK_DECLARE_OBJECT_CLASS(Name, NamedObject)                                                           \
    public:                                                                                                  \
        Name(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}                        \
    };
SK_SETTINGS_TEST_ASSET(Texture2D)
namespace TextRendering
{
SK_SETTINGS_TEST_ASSET(Font)
}
SK_SETTINGS_TEST_ASSET(Shader)
SK_SETTINGS_TEST_ASSET(Material)
SK_SETTINGS_TEST_ASSET(CilScript)
#undef SK_SETTINGS_TEST_ASSET

namespace SettingsTest
{
// Persistent ids of the stand-ins (the engine's ids of these classes).
enum StandInClassID : int32_t
{
    kMaterialID = 21,
    kTexture2DID = 28,
    kShaderID = 48,
    kCilScriptID = 115,
    kFontID = 128,
};

// Starts the object model afresh with the object model's classes, this module's managers and
// the stand-ins; StopObjectModel destroys every live object and leaves an empty model.
void StartObjectModel();
void StopObjectModel();

class SettingsTest : public testing::Test
{
protected:
    void SetUp() override { StartObjectModel(); }
    void TearDown() override { StopObjectModel(); }

    template <class T> T* Create(MemLabelId label = kMemBaseObject)
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, label, kCreateObjectDefault));
    }
};
} // namespace SettingsTest
