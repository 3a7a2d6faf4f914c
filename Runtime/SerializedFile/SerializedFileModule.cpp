// Serialized data of engine objects: the object entry points and the text asset. The class-id
// conversions of the converting reader are registered with the object model; the serialization
// module forgets every conversion when it stops.
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/SerializedFile/ClassIDTypeConversions.h"
#include "Runtime/SerializedFile/TextAsset.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Files);
SK_DECLARE_MODULE(Serialize);

namespace
{
void RegisterSerializedFileClasses()
{
    RegisterClass_TextAsset();
}

bool StartConversions()
{
    RegisterClassIDTypeTreeConversions();
    return true;
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kFilesModule, &kSerializeModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartConversions, nullptr}};
} // namespace

SK_DEFINE_MODULE(SerializedFile, kNeeds, &RegisterSerializedFileClasses, kStages);
