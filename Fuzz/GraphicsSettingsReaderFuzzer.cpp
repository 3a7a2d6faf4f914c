// Reads arbitrary bytes as the stored fields of the graphics settings (first byte: bits 0-1 the
// read mode of ObjectTransferFuzzing.h). Every built-in shader type and tier index, in range or
// not, gives one of the records; the built-in shader materials of the references read (which
// resolve to nothing) leave their slots empty; what was read writes and reads back the same bytes.
// Seeds: Fuzz/Seeds/GraphicsSettingsReaderFuzzer, the settings as the data builder stores them.
#include <cstdint>
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Objects/Object.h"

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    GraphicsSettings* settings = fuzzing::ReadNewObject<GraphicsSettings>(data + 1, size - 1, data[0] & 3);
    for (int32_t type = -2; type <= kBuiltinShaderTypeCount + 1; ++type)
    {
        BuiltinShaderSettings& record = settings->GetBuiltinShaderSettings(type);
        Material* slot = nullptr;
        Check(!EnsureBuiltinShaderMaterial(record.m_Shader, slot, 1));
        Check(slot == nullptr);
    }
    for (int32_t tier = -2; tier <= kGraphicsTierCount + 1; ++tier)
        (void)settings->GetTierSettings(tier).renderingPath;
    fuzzing::CheckWritesBackUnchanged(*settings);
    Object::DestroyAndFree(settings);
    return 0;
}
