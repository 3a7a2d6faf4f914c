#pragma once
// Upload handlers give a web request its body (WebRequestHandler.h: reference counting and the
// script wrapper). The request rewinds the handler before every send, so a body can go again
// after a redirect; the transport asks for what remains and reads it.
//
// UploadHandlerRaw holds its own copy of a payload. Read (element size, count) copies the smaller
// of their product and what remains and advances; it answers 0 at the end and -1 for a handler
// without a payload. Progress is position / length, 1 for an empty one.
//
// Thread rules: Rewind, Read and OnBytesSent run on the request's job or the transport's
// connection thread; the position is an atomic that progress reads from any thread.
#include <atomic>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/WebRequest/WebRequestHandler.h"

class UploadHandler : public WebRequestHandler
{
public:
    virtual void Rewind() = 0;
    virtual int32_t Read(uint8_t* destination, uint32_t elementSize, uint32_t count) = 0;
    virtual uint32_t GetRemaining() const = 0;
    virtual uint32_t GetPosition() const = 0;
    virtual float GetProgress() const = 0;
    // Total bytes the platform has written so far.
    virtual void OnBytesSent(uint32_t) {}

    // Used for "Content-Type" when the request has none; empty unless set.
    const EngineString& GetContentType() const { return m_ContentType; }
    void SetContentType(const char* type) { m_ContentType.assign(type); }

private:
    EngineString m_ContentType{kMemWebRequest};
};

class UploadHandlerRaw : public UploadHandler
{
public:
    // Copies the payload (none for null or 0 bytes).
    UploadHandlerRaw(const uint8_t* bytes, uint32_t length);
    ~UploadHandlerRaw() override;

    void Rewind() override { m_Position.store(0, std::memory_order_release); }
    int32_t Read(uint8_t* destination, uint32_t elementSize, uint32_t count) override;
    uint32_t GetRemaining() const override;
    uint32_t GetPosition() const override { return m_Position.load(std::memory_order_acquire); }
    float GetProgress() const override;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetLength() const { return m_Length; }

private:
    uint8_t* m_Data = nullptr; // kMemWebRequest, 16-byte aligned
    uint32_t m_Length = 0;
    std::atomic<uint32_t> m_Position{0};
};
