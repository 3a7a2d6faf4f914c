/*
 * Runs one job at a time on a thread that encodes the image and writes the file. Start joins the
 * previous job before it touches the shared path and image, which therefore need no lock.
 */
#include "Runtime/Screenshot/ScreenshotWriter.h"
#include <utility>
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Screenshot/ScreenshotPNG.h"

ScreenshotWriter::ScreenshotWriter() : m_Path(kMemTexture)
{
    m_Thread.SetName("ScreenshotWriter");
}

ScreenshotWriter::~ScreenshotWriter()
{
    Wait();
}

bool ScreenshotWriter::Start(const EngineString& path, ScreenshotImage& image)
{
    Wait();
    m_Path = path;
    // Takes the pixels without copying; the caller is left with the empty image.
    std::swap(m_Image, image); // the previous job left m_Image empty
    if (m_Thread.Run(&ScreenshotWriter::Run, this))
        return true;
    // No thread took the job, so the pixels are freed here.
    m_Image.Clear();
    m_Path.clear();
    SK_LOG_ERROR("Failed to store screen shot");
    return false;
}

void ScreenshotWriter::Wait()
{
    // The job ends by itself: joining without the quit signal lets it finish the file.
    m_Thread.WaitForExit(false);
}

void* ScreenshotWriter::Run(void* writer)
{
    ScreenshotWriter& self = *static_cast<ScreenshotWriter*>(writer);
    WriteImage(self.m_Path, self.m_Image);
    self.m_Path.clear();
    self.m_Path.ShrinkToFit();
    return nullptr;
}

bool ScreenshotWriter::WriteImage(const EngineString& path, ScreenshotImage& image)
{
    bool written = false;
    dynamic_array<uint8_t> bytes(kMemTexture);
    if (image.GetFormat() == ScreenshotImageFormat::kRGB24)
    {
        written = EncodeImageAsPNG(image, bytes);
    }
    else
    {
        ScreenshotImage rgb;
        written = ConvertToRGB24(image, rgb) && EncodeImageAsPNG(rgb, bytes);
    }
    // Frees the raw pixels before the file is written, and leaves the image empty for the next
    // Start, on failure too.
    image.Clear();
    written = written && WriteBytesToFile(bytes.data(), bytes.size(), path);
    if (!written)
        SK_LOG_ERROR("Failed to store screen shot");
    return written;
}
