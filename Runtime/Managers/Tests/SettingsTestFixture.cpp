#include "Runtime/Managers/Tests/SettingsTestFixture.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Managers/PlayerSettings.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Managers/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/TestRuntime.h"

#define SK_SETTINGS_TEST_EMPTY_TRANSFER(ClassName)                                                           \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)
SK_SETTINGS_TEST_EMPTY_TRANSFER(Texture2D)
namespace TextRendering
{
// A member of a class in TextRendering cannot be defined by its bare class name from the global
// namespace, so this expansion has to sit inside it.
SK_SETTINGS_TEST_EMPTY_TRANSFER(Font)
}
SK_SETTINGS_TEST_EMPTY_TRANSFER(Shader)
SK_SETTINGS_TEST_EMPTY_TRANSFER(Material)
SK_SETTINGS_TEST_EMPTY_TRANSFER(CilScript)
#undef SK_SETTINGS_TEST_EMPTY_TRANSFER

namespace SettingsTest
{
// Stand-ins for the asset classes the settings refer to, at their engine ids.
void RegisterSettingsTestClasses()
{
    RegisterObjectClass<Texture2D>(kTexture2DID);
    RegisterObjectClass<TextRendering::Font>(kFontID);
    RegisterObjectClass<Shader>(kShaderID);
    RegisterObjectClass<Material>(kMaterialID);
    RegisterObjectClass<CilScript>(kCilScriptID);
}

void StartObjectModel()
{
    EXPECT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterSettingsTestClasses));
}

void StopObjectModel()
{
    StopTestEngine();
}
} // namespace SettingsTest
