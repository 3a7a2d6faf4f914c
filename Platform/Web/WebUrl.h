#pragma once
// URL handling of the web transport, over libcurl's URL parser: resolving a reference against a
// base URL (RFC 3986: absolute references stay as they are, "//host/x" takes the base's scheme,
// "/x" the base's scheme and host, "x" joins the base's path), the scheme of a URL, the credentials
// written into a URL, the rule that decides whether a redirect may be followed, and the origin
// check that decides whether it keeps the request's credential fields.
//
// Redirect rule: a redirect is followed only to an http or https URL, and never from an https URL
// to an http one; every other target (another scheme, a file URL, a text that is no URL) is refused.
//
//   std::string target;
//   if (ResolveUrl("https://a.example/x/y", "../z?q=1", target))   // "https://a.example/z?q=1"
//       follow = IsFollowableRedirect("https://a.example/x/y", target.c_str());
//
// Thread rules: any thread; no shared state.
#include <string>

// The reference resolved against the absolute base URL into `out`. False (out untouched) when the
// base is not an absolute URL or the reference cannot be parsed (control characters, a scheme
// without "//" such as "mailto:"); spaces of a relative reference are percent-encoded.
bool ResolveUrl(const char* base, const char* reference, std::string& out);

// The absolute URL in its normal form (the scheme in lower case, the path with "." and ".."
// segments resolved) into `out`; false (out untouched) when the text is no absolute URL.
bool NormalizeUrl(const char* url, std::string& out);

// The scheme of an absolute URL in lower case ("https"); empty when the text has none.
std::string GetUrlScheme(const char* url);

// The host of an absolute URL in lower case; empty when the text has none.
std::string GetUrlHost(const char* url);

// Whether a redirect from the absolute URL `from` to the absolute URL `to` may be followed (the
// rule above).
bool IsFollowableRedirect(const char* from, const char* to);

// Whether two absolute URLs share their origin: scheme and host (letter case ignored) and port
// (the scheme's default when none is written). False when either is no absolute URL.
bool IsSameOrigin(const char* a, const char* b);

// The request fields that carry the sender's credentials ("Authorization", "Proxy-Authorization",
// "Cookie", letter case ignored). A redirect to another origin goes on without them, so that a
// server cannot send a request's secrets elsewhere by redirecting it.
bool IsCredentialHeader(const char* name);

// Splits the user and password written into a URL ("https://user:secret@host/x") off: `user` and
// `password` become the decoded parts (empty when absent). A URL with user information becomes
// `stripped` rebuilt from its scheme, host, ":" and the port when one is written, path, and "#" and
// the fragment when it has one: its query is dropped. A URL without user information stays whole. False when
// the URL cannot be parsed; the outputs are then the URL itself and two empty texts.
bool SplitUrlCredentials(const char* url, std::string& stripped, std::string& user, std::string& password);
