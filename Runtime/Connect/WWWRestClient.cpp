#include "Runtime/Connect/WWWRestClient.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/WWW.h"

uint32_t RestDownloader::Write(const uint8_t*, uint32_t size)
{
    return size;
}

void RestDownloader::Notify()
{
    if (m_Listener != nullptr)
        m_Listener->OnDownloadComplete(*this);
}

int RestDownloader::OnSuccess()
{
    m_Done = true;
    m_Failed = false;
    Notify();
    return 1;
}

int RestDownloader::OnFailure()
{
    m_Done = true;
    m_Failed = true;
    Notify();
    return 0;
}

namespace
{
// The leading decimal number of a text; 0 when it starts with none (or it does not fit).
int32_t LeadingStatus(const char* text, size_t length)
{
    int64_t value = 0;
    size_t i = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFFFFFF)
            return 0;
    }
    return int32_t(value);
}

void ParseRestLine(const char* line, size_t length, RestResponse& out, bool& statusFound)
{
    if (length > 0 && line[length - 1] == '\r')
        --length;
    if (length >= 4 && std::memcmp(line, "HTTP", 4) == 0)
    {
        // The second space-separated field (runs of spaces count as one separator).
        size_t i = 0;
        while (i < length && line[i] != ' ')
            ++i;
        while (i < length && line[i] == ' ')
            ++i;
        if (i < length)
        {
            out.status = LeadingStatus(line + i, length - i);
            statusFound = true;
        }
        return;
    }
    for (size_t i = 1; i + 1 < length; ++i)
    {
        if (line[i] != ':' || line[i + 1] != ' ')
            continue;
        std::string name(line, i);
        for (char& c : name)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        out.headers[EngineString(name.c_str(), name.size())] = EngineString(line + i + 2, length - i - 2);
        return;
    }
}
} // namespace

void ParseRestResponse(const char* headerText, size_t headerLength, const char* errorText, RestResponse& out)
{
    out.status = 0;
    out.headers.clear();
    bool statusFound = false;
    if (headerText != nullptr)
    {
        size_t start = 0;
        while (start <= headerLength)
        {
            const void* feed = std::memchr(headerText + start, '\n', headerLength - start);
            const size_t end = feed != nullptr ? size_t(static_cast<const char*>(feed) - headerText) : headerLength;
            ParseRestLine(headerText + start, end - start, out, statusFound);
            start = end + 1;
        }
    }
    if (errorText != nullptr && errorText[0] != '\0')
        out.status = LeadingStatus(errorText, std::strlen(errorText));
    else if (!statusFound)
        out.status = 200;
    out.responseClass = out.status >= 200 && out.status <= 204 ? kRestResponseSuccess : kRestResponseFailure;
}

WWWRestClient::~WWWRestClient()
{
    DropRequest();
}

void WWWRestClient::SetBody(const void* data, size_t size)
{
    m_Body = static_cast<const uint8_t*>(data);
    m_BodySize = size;
}

void WWWRestClient::DropRequest()
{
    if (m_Request == nullptr)
        return;
    WWW* request = m_Request;
    m_Request = nullptr;
    DestroyWWW(request, true);
}

void WWWRestClient::Reset()
{
    m_Response = RestResponse();
    m_CutOff = false;
    DropRequest();
    if (m_Downloader != nullptr)
        m_Downloader->Reset();
}

bool WWWRestClient::Start(bool withBody)
{
    Reset();
    HeaderHelper headers;
    for (const auto& [name, value] : m_RequestHeaders)
        headers.SetHeader(name.c_str(), value.c_str(), true);
    const bool hasBody = withBody && m_Body != nullptr && m_BodySize > 0 && m_BodySize <= 0x7FFFFFFF;
    m_Request = WWW::Create(m_Url.c_str(), hasBody ? m_Body : nullptr, hasBody ? int32_t(m_BodySize) : -1,
                            headers.GetHeaders());
    return m_Request != nullptr;
}

bool WWWRestClient::Get()
{
    return Start(false);
}

bool WWWRestClient::Post()
{
    return Start(true);
}

bool WWWRestClient::IsDone() const
{
    return m_Request != nullptr && m_Request->IsDone();
}

void WWWRestClient::ParseOnce()
{
    if (m_Response.responseClass != kRestResponseNotParsed || m_Request == nullptr)
        return;
    // The response record belongs to the connection's thread until the download is done.
    if (!m_Request->IsDone())
        return;
    const EngineString error = m_Request->GetError();
    // The legacy download keeps the status apart from its header map: the raw header text gets
    // its status line back, and the error text of an HTTP status its leading code.
    const int32_t status = m_Request->GetResponseStatus();
    std::string headerText;
    if (status > 0)
        headerText = "HTTP/1.1 " + std::to_string(status) + "\n";
    const EngineString headers = m_Request->GetResponseHeaders();
    headerText.append(headers.c_str(), headers.size());
    std::string errorText;
    if (!error.empty())
        errorText = (status > 0 ? std::to_string(status) + " " : std::string()) + error.c_str();
    ParseRestResponse(headerText.data(), headerText.size(), errorText.c_str(), m_Response);
}

int WWWRestClient::Poll()
{
    if (m_Downloader == nullptr || m_Request == nullptr)
        return 0;
    if (m_MaxResponseBytes != 0 && m_Request->GetDataSize() > m_MaxResponseBytes)
    {
        DropRequest();
        m_Response = RestResponse();
        m_Response.responseClass = kRestResponseFailure;
        m_CutOff = true;
        return m_Downloader->OnFailure();
    }
    if (!m_Request->IsDone())
        return 0;
    ParseOnce();
    RestDownloader* downloader = m_Downloader;
    if (m_Response.responseClass == kRestResponseSuccess)
    {
        m_Request->ReadData([downloader](const uint8_t* bytes, uint32_t count) {
            if (count > 0)
                downloader->Write(bytes, count);
        });
        DropRequest();
        return downloader->OnSuccess();
    }
    DropRequest();
    return downloader->OnFailure();
}

int32_t WWWRestClient::GetStatusCode()
{
    ParseOnce();
    return m_Response.status;
}

int32_t WWWRestClient::GetResponseClass()
{
    ParseOnce();
    return m_Response.responseClass;
}

EngineString WWWRestClient::GetRequestHeader(const EngineString& name) const
{
    const auto found = m_RequestHeaders.find(name);
    return found != m_RequestHeaders.end() ? found->second : EngineString();
}

const WWWRestHeaderMap& WWWRestClient::GetResponseHeaders()
{
    ParseOnce();
    return m_Response.headers;
}

bool WWWRestClient::GetResponseHeader(const EngineString& name, EngineString& value)
{
    ParseOnce();
    auto found = m_Response.headers.find(name);
    if (found == m_Response.headers.end())
    {
        std::string upper(name.c_str(), name.size());
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        found = m_Response.headers.find(EngineString(upper.c_str(), upper.size()));
    }
    if (found == m_Response.headers.end())
        return false;
    value = found->second;
    return true;
}

struct RestFileDownloader::OpenFile
{
    File file;
};

RestFileDownloader::RestFileDownloader() : m_File(new OpenFile) {}

RestFileDownloader::~RestFileDownloader()
{
    CloseFile();
    delete m_File;
}

void RestFileDownloader::CloseFile()
{
    if (m_Opened)
        m_File->file.Close();
    m_Opened = false;
}

bool RestFileDownloader::Prepare(const EngineString& path)
{
    CloseFile();
    m_BytesWritten = 0;
    m_Ready = false;
    m_WriteError = false;
    m_Path = path;
    const EngineString parent = DeleteLastPathNameComponent(path);
    if (!parent.empty() && !CreateDirectoryRecursive(parent))
        return false;
    // A file left from an earlier transfer is replaced.
    if (FileExists(path) && !DeleteFileOrDirectory(path))
        return false;
    if (!EnsureFile(path.c_str()))
        return false;
    m_Ready = true;
    return true;
}

uint32_t RestFileDownloader::Write(const uint8_t* data, uint32_t size)
{
    if (m_WriteError || !m_Ready)
        return 0;
    if (!m_Opened)
    {
        SetFileFlags(m_Path, 10, 10);
        if (!m_File->file.Open(m_Path.c_str(), kWriteMode))
        {
            m_WriteError = true;
            return 0;
        }
        m_Opened = true;
    }
    if (size == 0)
        return 0;
    if (!m_File->file.Write(data, size))
    {
        m_WriteError = true;
        return 0;
    }
    m_BytesWritten += size;
    return size;
}

int RestFileDownloader::OnSuccess()
{
    if (m_Ready)
        CloseFile();
    return RestDownloader::OnSuccess();
}

int RestFileDownloader::OnFailure()
{
    if (m_Ready)
        CloseFile();
    return RestDownloader::OnFailure();
}
