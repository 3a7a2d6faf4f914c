#pragma once
// The services client's REST transfers: a RestDownloader receives one response (its bytes and the
// outcome), WWWRestClient sends one request at a time through the legacy download object (WWW.h)
// and parses the response's status line and headers itself, and RestFileDownloader writes a
// response body into a file.
//
//   RestDownloader sink;
//   WWWRestClient client;
//   client.SetDownloader(&sink);
//   client.SetUrl(url);
//   client.SetBody(bytes, size);          // not copied: kept alive by the caller
//   client.Post();
//   ... while (!client.Poll() && !sink.IsDone()) ...
//
// Response parsing (once per response): the header text is split at line feeds (a carriage return
// before the line feed is dropped). A line that begins with "HTTP" is the status line: its second
// space-separated field is the status. Any other line with ": " after its first character is a
// header: the name before the first ": " in upper case (ASCII letters), the value after it; a later
// line of the same name replaces the earlier. An error text, when there is one, gives the status
// (its leading decimal number, 0 without one); without either the status is 200. Status 200 to
// 204 is success (class 1), anything else failure (class 2).
//
// Thread rules: one thread at a time (the main thread, as the legacy download object asks).
#include <cstddef>
#include <cstdint>
#include <map>
#include "Runtime/Memory/EngineString.h"

class WWW;
class RestDownloader;

class IRestDownloaderListener
{
public:
    virtual void OnDownloadComplete(RestDownloader& downloader) = 0;
    virtual ~IRestDownloaderListener() = default;
};

// The receiving end of a transfer. The base takes and discards every byte.
class RestDownloader
{
public:
    virtual ~RestDownloader() = default;
    // The bytes taken.
    virtual uint32_t Write(const uint8_t* data, uint32_t size);
    virtual void SetContentLength(uint32_t) {}
    // done, not failed, then the listener; 1.
    virtual int OnSuccess();
    // done and failed, then the listener; 0.
    virtual int OnFailure();
    virtual bool IsDone() const { return m_Done; }
    virtual bool IsFailed() const { return m_Failed; }
    virtual void Reset()
    {
        m_Done = false;
        m_Failed = false;
    }
    void SetListener(IRestDownloaderListener* listener) { m_Listener = listener; }

protected:
    void Notify();
    bool m_Done = false;
    bool m_Failed = false;
    IRestDownloaderListener* m_Listener = nullptr;
};

// Header names are kept as given in requests and in upper case in responses.
using WWWRestHeaderMap = std::map<EngineString, EngineString>;

enum RestResponseClass : int32_t
{
    kRestResponseNotParsed = 0,
    kRestResponseSuccess = 1,
    kRestResponseFailure = 2,
};

// What one response gives: status and class and the headers (into `headers`).
struct RestResponse
{
    int32_t status = 0;
    int32_t responseClass = kRestResponseNotParsed;
    WWWRestHeaderMap headers;
};
// Parses a raw header text and an error text (either may be null) as described above.
void ParseRestResponse(const char* headerText, size_t headerLength, const char* errorText, RestResponse& out);

class WWWRestClient
{
public:
    WWWRestClient() = default;
    ~WWWRestClient();
    WWWRestClient(const WWWRestClient&) = delete;
    WWWRestClient& operator=(const WWWRestClient&) = delete;

    void SetUrl(const EngineString& url) { m_Url = url; }
    const EngineString& GetUrl() const { return m_Url; }
    // The bytes are not copied: they must live until the request has finished.
    void SetBody(const void* data, size_t size);
    // Status 0, the response headers emptied, a pending request cancelled and released, and the
    // downloader reset.
    void Reset();
    // Reset, then a legacy download of the URL (with the body as POST data when there is one) and
    // the request headers; false when no download could be made.
    bool Get();
    bool Post();
    // The pending request has finished (false without one).
    bool IsDone() const;
    // A request was made and its outcome not yet polled.
    bool HasRequest() const { return m_Request != nullptr; }
    void SetTimeout(uint32_t) {}
    // An answer that grows beyond this many bytes is cancelled and fails (status 0); 0: no limit.
    void SetMaxResponseBytes(size_t bytes) { m_MaxResponseBytes = bytes; }
    // The last request was cancelled for its size (until the next Get or Post).
    bool WasCutOff() const { return m_CutOff; }
    // 0 while nothing is to report (no downloader, no request, still running); else, once: the
    // bytes to the downloader's Write and its OnSuccess (its answer), or its OnFailure (its answer).
    int Poll();
    // The parsed status (parsing first when the response is there); 0 before.
    int32_t GetStatusCode();
    int32_t GetResponseClass();
    void SetDownloader(RestDownloader* downloader) { m_Downloader = downloader; }
    void SetRequestHeader(const EngineString& name, const EngineString& value) { m_RequestHeaders[name] = value; }
    // Empty when absent.
    EngineString GetRequestHeader(const EngineString& name) const;
    // Looks the name up as given, then its upper-case form; false when neither is there.
    bool GetResponseHeader(const EngineString& name, EngineString& value);
    WWWRestHeaderMap& GetRequestHeaders() { return m_RequestHeaders; }
    const WWWRestHeaderMap& GetResponseHeaders();

private:
    bool Start(bool withBody);
    void ParseOnce();
    void DropRequest();

    EngineString m_Url;
    const uint8_t* m_Body = nullptr;
    size_t m_BodySize = 0;
    RestDownloader* m_Downloader = nullptr;
    size_t m_MaxResponseBytes = 0;
    bool m_CutOff = false;
    WWW* m_Request = nullptr;
    RestResponse m_Response;
    WWWRestHeaderMap m_RequestHeaders;
};

// Writes the bytes of a response into a file. Prepare names the file (creating its parent
// folders); the first Write opens it for writing and marks it as not to be backed up; after a
// failed open every Write takes nothing.
class RestFileDownloader : public RestDownloader
{
public:
    RestFileDownloader();
    ~RestFileDownloader() override;
    uint32_t Write(const uint8_t* data, uint32_t size) override;
    void SetContentLength(uint32_t size) override { m_ExpectedSize = size; }
    int OnSuccess() override;
    int OnFailure() override;
    // Closes an open file, clears the count, stores the path and creates its parent folders and
    // the file; false when either fails.
    bool Prepare(const EngineString& path);
    uint32_t GetBytesWritten() const { return m_BytesWritten; }
    bool HasWriteError() const { return m_WriteError; }
    const EngineString& GetPath() const { return m_Path; }

private:
    void CloseFile();
    struct OpenFile;
    OpenFile* m_File;
    bool m_Ready = false;
    bool m_Opened = false;
    bool m_WriteError = false;
    EngineString m_Path;
    uint32_t m_ExpectedSize = 0;
    uint32_t m_BytesWritten = 0;
};
