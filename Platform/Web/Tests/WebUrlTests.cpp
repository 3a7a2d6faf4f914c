#include <gtest/gtest.h>
#include <string>
#include "Platform/Web/WebUrl.h"

namespace
{
struct ResolveCase
{
    const char* base;
    const char* reference;
    const char* expected; // null: refused
};

const ResolveCase kResolveCases[] = {
    {"https://a.example/x/y", "/abs/path?q=1", "https://a.example/abs/path?q=1"},
    {"https://a.example:8443/x/y", "/z", "https://a.example:8443/z"},
    {"https://a.example/x/y", "../z", "https://a.example/z"},
    {"https://a.example/x/y", "z#frag", "https://a.example/x/z#frag"},
    {"https://a.example/x/y", "//b.example/k", "https://b.example/k"},
    {"https://a.example/x/y", "http://c.example/", "http://c.example/"},
    {"http://a.example/x?old", "?new", "http://a.example/x?new"},
    {"http://a.example/x", "ftp://f.example/x", "ftp://f.example/x"},
    {"http://a.example/x", "mailto:someone@example.com", nullptr},
    {"http://a.example/x", "/bad\x01path", nullptr},
    {"not a url", "/x", nullptr},
    {"", "http://a.example/", nullptr},
};

TEST(WebUrl, ReferencesResolveAgainstTheBaseAndUnparsableTextIsRefused)
{
    for (const ResolveCase& c : kResolveCases)
    {
        std::string out = "untouched";
        const bool resolved = ResolveUrl(c.base, c.reference, out);
        if (c.expected == nullptr)
        {
            EXPECT_FALSE(resolved) << c.base << " + " << c.reference << " -> " << out;
            EXPECT_EQ(out, "untouched");
        }
        else
        {
            EXPECT_TRUE(resolved) << c.base << " + " << c.reference;
            EXPECT_EQ(out, c.expected) << c.base << " + " << c.reference;
        }
    }
    std::string out;
    EXPECT_FALSE(ResolveUrl(nullptr, "/x", out));
    EXPECT_FALSE(ResolveUrl("http://a.example/", nullptr, out));
}

struct RedirectCase
{
    const char* from;
    const char* to;
    bool followed;
};

const RedirectCase kRedirectCases[] = {
    {"http://a.example/", "http://b.example/", true},
    {"http://a.example/", "https://b.example/", true},
    {"https://a.example/", "https://b.example/", true},
    {"HTTPS://a.example/", "HTTPS://b.example/", true},
    {"https://a.example/", "http://b.example/", false},
    {"https://a.example/", "HTTP://a.example/", false},
    {"http://a.example/", "ftp://a.example/file", false},
    {"http://a.example/", "file:///etc/passwd", false},
    {"file:///tmp/a", "http://b.example/", true},
    {"http://a.example/", "not a url", false},
    {"http://a.example/", "", false},
};

TEST(WebUrl, RedirectsAreFollowedToHttpAndHttpsOnlyAndNeverDownFromHttps)
{
    for (const RedirectCase& c : kRedirectCases)
        EXPECT_EQ(IsFollowableRedirect(c.from, c.to), c.followed) << c.from << " -> " << c.to;
}

struct OriginCase
{
    const char* a;
    const char* b;
    bool same;
};

const OriginCase kOriginCases[] = {
    {"http://a.example/x", "http://a.example/y?z", true},
    {"HTTP://A.example/x", "http://a.EXAMPLE/", true},
    {"http://a.example/", "http://a.example:80/", true},
    {"https://a.example/", "https://a.example:443/x", true},
    {"http://a.example/", "https://a.example/", false},
    {"http://a.example/", "http://b.example/", false},
    {"http://a.example/", "http://a.example:8080/", false},
    {"http://127.0.0.1:1000/", "http://localhost:1000/", false},
    {"http://a.example/", "/relative", false},
    {"not a url", "not a url", false},
};

TEST(WebUrl, OriginsAreSchemeHostAndPortWithTheSchemesDefaultPort)
{
    for (const OriginCase& c : kOriginCases)
        EXPECT_EQ(IsSameOrigin(c.a, c.b), c.same) << c.a << " ~ " << c.b;
    for (const char* name : {"Authorization", "authorization", "Proxy-Authorization", "COOKIE"})
        EXPECT_TRUE(IsCredentialHeader(name)) << name;
    for (const char* name : {"Set-Cookie", "X-Authorization", "Content-Type", ""})
        EXPECT_FALSE(IsCredentialHeader(name)) << name;
}

TEST(WebUrl, SchemesAndHostsComeInLowerCase)
{
    EXPECT_EQ(GetUrlScheme("HTTPS://Example.COM/Path"), "https");
    EXPECT_EQ(GetUrlHost("HTTPS://Example.COM/Path"), "example.com");
    EXPECT_EQ(GetUrlScheme("/relative"), "");
    EXPECT_EQ(GetUrlHost("file:///tmp/x"), "");
}

TEST(WebUrl, CredentialsAreTakenOutWithTheQueryAndTheFragmentStays)
{
    std::string stripped, user, password;
    ASSERT_TRUE(
        SplitUrlCredentials("https://us%40er:pa:ss@host.example:81/p?q=1#f", stripped, user, password));
    EXPECT_EQ(stripped, "https://host.example:81/p#f");

    ASSERT_TRUE(SplitUrlCredentials("http://u:p@127.0.0.1:8080/a?q=1#f", stripped, user, password));
    EXPECT_EQ(stripped, "http://127.0.0.1:8080/a#f");
    EXPECT_EQ(user, "u");
    EXPECT_EQ(password, "p");

    // Without a port no ":" follows the host.
    ASSERT_TRUE(SplitUrlCredentials("http://u:p@127.0.0.1/a?q=1", stripped, user, password));
    EXPECT_EQ(stripped, "http://127.0.0.1/a");

    ASSERT_TRUE(
        SplitUrlCredentials("https://us%40er:pa:ss@host.example:81/p?q=1#f", stripped, user, password));
    EXPECT_EQ(user, "us@er");
    EXPECT_EQ(password, "pa:ss");

    ASSERT_TRUE(SplitUrlCredentials("https://only@host.example/p", stripped, user, password));
    EXPECT_EQ(stripped, "https://host.example/p");
    EXPECT_EQ(user, "only");
    EXPECT_EQ(password, "");

    ASSERT_TRUE(SplitUrlCredentials("http://host.example/p?a=b", stripped, user, password));
    EXPECT_EQ(stripped, "http://host.example/p?a=b");
    EXPECT_TRUE(user.empty() && password.empty());

    EXPECT_FALSE(SplitUrlCredentials("no url", stripped, user, password));
    EXPECT_EQ(stripped, "no url");
}
} // namespace
