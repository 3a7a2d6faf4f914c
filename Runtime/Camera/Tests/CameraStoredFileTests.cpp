// Cameras in serialized files: written by the serialized-file writer in both byte orders and read
// back through the file's stored type tree. With SKARROW_WRITE_FUZZ_SEEDS set to a folder, the
// files are also written there as seeds of the serialized-file reader fuzz target (a leading flag
// byte 0, then the file).
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "TestSupport/FuzzSeed.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
class CameraStoredFileTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelServices)); }
    void TearDown() override { StopTestEngine(); }

    static Camera* NewCamera()
    {
        return static_cast<Camera*>(
            Object::Produce(Camera::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};
} // namespace

TEST_F(CameraStoredFileTest, ACameraReadsBackFromASerializedFileInEitherByteOrder)
{
    Camera* source = NewCamera();
    source->Reset();
    source->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    source->SetDepth(3.0f);
    source->SetCullingMask(0x7u);
    source->SetOrthographic(true);
    source->SetOrthographicSize(2.5f);
    source->SetNear(0.0f);
    source->SetFar(0.0f);
    source->SetRenderingPath(7);
    source->SetTargetDisplay(1);
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriter writer(bigEndian);
        ASSERT_TRUE(writer.AddObject(*source, 1));
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(writer.WriteToMemory("camera.assets", bytes));
        WriteFuzzSeed(bigEndian ? "camera-big-endian.bin" : "camera.bin", bytes);

        SerializedFile* file = SK_NEW(SerializedFile, kMemSerialization)();
        ASSERT_EQ(file->InitializeReadFromMemory(bytes.data(), bytes.size(), 0), SerializedFile::kInitReady);
        Camera* read = NewCamera();
        LogCapture log;
        file->ReadObject(1, 0, false, nullptr, nullptr, *read);
        file->Release();
        EXPECT_TRUE(log.Messages().empty());
        // The loader's consistency check follows the read.
        read->CheckConsistency();
        EXPECT_EQ(read->GetNormalizedViewportRect().x, 0.5f);
        EXPECT_EQ(read->GetDepth(), 3.0f);
        EXPECT_EQ(read->GetCullingMask(), 0x7u);
        EXPECT_TRUE(read->GetOrthographic());
        EXPECT_EQ(read->GetOrthographicSize(), 2.5f);
        EXPECT_EQ(read->GetNear(), 0.0f);
        EXPECT_FLOAT_EQ(read->GetFar(), 0.01f);
        EXPECT_EQ(read->GetStoredRenderingPath(), 3);
        EXPECT_EQ(read->GetTargetDisplay(), 1);
    }
}
