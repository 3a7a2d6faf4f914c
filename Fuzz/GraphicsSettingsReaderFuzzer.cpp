// Reads arbitrary bytes as the stored fields of the graphics settings (first byte: bits 0-1 the
// read mode of ObjectTransferFuzzing.h). Every built-in shader type and tier index, in range or
// not, gives one of the records; the built-in shader materials of the references read (which
// resolve to nothing) leave their slots empty; what was read writes and reads back the same bytes.
// Seeds: Fuzz/Seeds/GraphicsSettingsReaderFuzzer, the settings as the data builder stores them.
#include <cstdint>
#include "Fuzz/ObjectTransferFuzzing.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Objects/Object.h"

namespace
{
using fuzzing::Check;

GraphicsSettings* NewSettings()
{
    return SK_NEW(GraphicsSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GraphicsSettings* settings = NewSettings();
    fuzzing::ReadObject(*settings, data + 1, size - 1, data[0] & 3);
    for (int32_t type = -2; type <= kBuiltinShaderTypeCount + 1; ++type)
    {
        BuiltinShaderSettings& record = settings->GetBuiltinShaderSettings(type);
        Material* slot = nullptr;
        Check(!EnsureBuiltinShaderMaterial(record.m_Shader, slot, 1));
        Check(slot == nullptr);
    }
    for (int32_t tier = -2; tier <= kGraphicsTierCount + 1; ++tier)
        (void)settings->GetTierSettings(tier).renderingPath;
    GraphicsSettings* copy = NewSettings();
    fuzzing::CheckWritesBackUnchanged(*settings, *copy);
    Object::DestroyAndFree(settings);
    Object::DestroyAndFree(copy);
    return 0;
}
