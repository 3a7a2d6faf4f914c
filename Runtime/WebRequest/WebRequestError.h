#pragma once
// The status codes of the web request core. Operations answer them and a request keeps the one
// that ended it; 0 and 1 are success, 2 to 37 name a failure with a fixed message, which scripts
// see as the request's error text or as the message of the exception a refused call raises.
#include <cstdint>

enum WebRequestError : uint32_t
{
    kWebRequestOK = 0,
    kWebRequestOKCached = 1,
    kWebRequestErrorUnknown = 2,
    kWebRequestErrorSDKError = 3,
    kWebRequestErrorUnsupportedProtocol = 4,
    kWebRequestErrorMalformattedUrl = 5,
    kWebRequestErrorCannotResolveProxy = 6,
    kWebRequestErrorCannotResolveHost = 7,
    kWebRequestErrorCannotConnectToHost = 8,
    kWebRequestErrorAccessDenied = 9,
    kWebRequestErrorGenericHttpError = 10,
    kWebRequestErrorWriteError = 11,
    kWebRequestErrorReadError = 12,
    kWebRequestErrorOutOfMemory = 13,
    kWebRequestErrorTimeout = 14,
    kWebRequestErrorHTTPPostError = 15,
    kWebRequestErrorSSLCannotConnect = 16,
    kWebRequestErrorAborted = 17,
    kWebRequestErrorTooManyRedirects = 18,
    kWebRequestErrorReceivedNoData = 19,
    kWebRequestErrorSSLNotSupported = 20,
    kWebRequestErrorFailedToSendData = 21,
    kWebRequestErrorFailedToReceiveData = 22,
    kWebRequestErrorSSLCertificateError = 23,
    kWebRequestErrorSSLCipherNotAvailable = 24,
    kWebRequestErrorSSLCACertError = 25,
    kWebRequestErrorUnrecognizedContentEncoding = 26,
    kWebRequestErrorLoginFailed = 27,
    kWebRequestErrorSSLShutdownFailed = 28,
    kWebRequestErrorRedirectLimitInvalid = 29,
    kWebRequestErrorInvalidRedirect = 30,
    kWebRequestErrorCannotModifyRequest = 31,
    kWebRequestErrorHeaderNameContainsInvalidCharacters = 32,
    kWebRequestErrorHeaderValueContainsInvalidCharacters = 33,
    kWebRequestErrorCannotOverrideSystemHeaders = 34,
    kWebRequestErrorAlreadySent = 35,
    kWebRequestErrorInvalidMethod = 36,
    kWebRequestErrorNotImplemented = 37,
};

constexpr uint32_t kWebRequestErrorCount = 36; // codes 2 to 37

// The message of a code of 2 to 37 ("Redirect limit exceeded"); null for every other code.
const char* GetWebRequestErrorString(uint32_t code);
