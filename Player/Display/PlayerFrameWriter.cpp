#include "Player/Display/PlayerFrameWriter.h"
#include <utility>
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"

PlayerFrameWriter::PlayerFrameWriter(Settings settings) : m_Settings(std::move(settings))
{
    if (m_Settings.capacity == 0)
        m_Settings.capacity = 1;
}

PlayerFrameWriter::~PlayerFrameWriter()
{
    Finish();
}

ImageReference& PlayerFrameWriter::NextFrame(int32_t width, int32_t height)
{
    Slot* slot = nullptr;
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_Slots.empty())
        {
            for (size_t i = 0; i < m_Settings.capacity; ++i)
                m_Slots.push_back(std::make_unique<Slot>());
            m_Stopping = false;
            m_Thread.SetName("FrameWriter");
            m_ThreadStarted = m_Thread.Run(&WriterEntry, this);
            if (!m_ThreadStarted)
                SK_LOG_ERROR("The frame writer's thread cannot be started: frames are written as they come");
        }
        m_FrameWritten.wait(lock, [this] { return m_Queued < m_Slots.size(); });
        slot = m_Slots[(m_Head + m_Queued) % m_Slots.size()].get();
        m_Filling = true;
    }
    if (slot->image.GetWidth() != width || slot->image.GetHeight() != height ||
        slot->image.GetFormat() != kTexFormatRGBA32)
        slot->image.Reallocate(width, height, kTexFormatRGBA32, true);
    return slot->image;
}

void PlayerFrameWriter::QueueFrame(std::string path)
{
    Slot* slot = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Filling)
            return;
        m_Filling = false;
        slot = m_Slots[(m_Head + m_Queued) % m_Slots.size()].get();
        slot->path = std::move(path);
        ++m_Queued;
        if (m_ThreadStarted)
        {
            m_FrameQueued.notify_one();
            return;
        }
    }
    WriteFrame(*slot); // no writing thread: the frame is written here, the only one queued
}

void PlayerFrameWriter::Finish()
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Filling = false;
        m_FrameWritten.wait(lock, [this] { return m_Queued == 0; });
        m_Stopping = true;
        m_FrameQueued.notify_one();
    }
    if (m_ThreadStarted)
        m_Thread.WaitForExit(false);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ThreadStarted = false;
    m_Slots.clear();
    m_Head = 0;
}

size_t PlayerFrameWriter::GetWrittenCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Written;
}

size_t PlayerFrameWriter::GetFailedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Failed;
}

size_t PlayerFrameWriter::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Queued;
}

void* PlayerFrameWriter::WriterEntry(void* writer)
{
    static_cast<PlayerFrameWriter*>(writer)->WriteFrames();
    return nullptr;
}

void PlayerFrameWriter::WriteFrames()
{
    for (;;)
    {
        Slot* slot = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_FrameQueued.wait(lock, [this] { return m_Queued > 0 || m_Stopping; });
            if (m_Queued == 0)
                return;
            slot = m_Slots[m_Head].get();
        }
        WriteFrame(*slot);
    }
}

void PlayerFrameWriter::WriteFrame(Slot& slot)
{
    if (m_Settings.beforeWrite)
        m_Settings.beforeWrite(slot.path);
    dynamic_array<uint8_t> png(kMemTexture);
    const bool written = EncodeImageToPNG(slot.image, png, m_Settings.options) &&
                         WriteBytesToFile(png.data(), png.size(), EngineString(slot.path.c_str()));
    if (!written)
        SK_LOG_ERROR(FormatBuffer("The frame %s cannot be written", slot.path.c_str()).Text());
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++(written ? m_Written : m_Failed);
    m_Head = (m_Head + 1) % m_Slots.size();
    --m_Queued;
    m_FrameWritten.notify_one();
}
