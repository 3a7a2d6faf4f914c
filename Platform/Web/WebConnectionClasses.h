#pragma once
// The exchangeable parts of a web connection, chosen by name at every WWWConnectionCreate: the
// connection delegate class and the request provider that builds the request from the method, the
// URL and the header fields. Two settings name the classes in use, "VexelWWWConnectionDelegate"
// and "VexelWWWRequestDefaultProvider" by default; a class registered under another name is used in
// its place once its name is set.
//
//   static const AddHeaderProvider provider;          // a VexelWWWRequestProvider
//   RegisterWWWRequestProviderClass("AddHeaderProvider", &provider);
//   SetWWWRequestProviderClassName("AddHeaderProvider");
//
// A name that is not a class of the right kind is a programming error: the assertion "You MUST
// subclass VexelWWWConnectionDelegate" or "You MUST implement VexelWWWRequestProvider protocol" is
// reported through the assertion handler (Check.h), and the connection goes on with the default
// class.
//
// Thread rules: any thread; the class table and the two settings are guarded by one mutex. A
// registered provider must outlive its registration and be callable from any thread.
#include <string>
#include "Platform/Web/WebConnection.h"

constexpr const char* kDefaultDelegateClassName = "VexelWWWConnectionDelegate";
constexpr const char* kDefaultRequestProviderClassName = "VexelWWWRequestDefaultProvider";

// The request of one connection as a provider builds it.
struct WebRequestDescription
{
    std::string method;
    std::string url;
    WebHeaderList headers;
};

class VexelWWWRequestProvider
{
public:
    virtual ~VexelWWWRequestProvider() = default;
    // The request for the method, the URL (credentials already taken out) and the header fields
    // (null: none).
    virtual WebRequestDescription AllocRequest(const char* method, const char* url,
                                               const WebHeaderList* headers) const = 0;
};

// Sets the method, the URL and every header field as given.
class VexelWWWRequestDefaultProvider : public VexelWWWRequestProvider
{
public:
    WebRequestDescription AllocRequest(const char* method, const char* url,
                                       const WebHeaderList* headers) const override;
};

// A delegate class's own answer to an authentication challenge (a 401 response with
// "WWW-Authenticate"), asked before the URL's credentials at the first challenge of a connection:
// true when it answers, with the user and password to send; the request then goes again with
// them, and a further challenge is refused. Called on the connection's thread with the host and
// the "WWW-Authenticate" value.
using WWWChallengeHandler = bool (*)(const char* host, const char* challenge, std::string& user,
                                     std::string& password);

// Registers a delegate class: a subclass of VexelWWWConnectionDelegate under its name, with its
// challenge answer (null: it answers none, as the base class).
void RegisterWWWConnectionDelegateClass(const char* name, WWWChallengeHandler handler = nullptr);
// Registers a request provider class under its name.
void RegisterWWWRequestProviderClass(const char* name, const VexelWWWRequestProvider* provider);
// Registers a class that is neither (tests of the assertions).
void RegisterWWWPlainClass(const char* name);
// Takes a registration back; the default classes stay.
void UnregisterWWWClass(const char* name);

// The two settings; null or "" restores the default name.
void SetWWWDelegateClassName(const char* name);
void SetWWWRequestProviderClassName(const char* name);
std::string GetWWWDelegateClassName();
std::string GetWWWRequestProviderClassName();

// The delegate class a new connection is made with (the setting's, or the default after the
// assertion) and the request its provider builds; used by WWWConnectionCreate.
std::string ResolveWWWDelegateClass(WWWChallengeHandler* handler = nullptr);
WebRequestDescription BuildWWWRequest(const char* method, const char* url, const WebHeaderList* headers);
