// VexelEngine.WWW, WWWForm and WWWEncoder through their managed members and the engine's bindings,
// downloads against a loopback HTTP server; and the core library's Dictionary<string,string> and
// List<T> instances the engine assembly adds for them.
#include <gtest/gtest.h>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include "EngineTests/YieldsOnce.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/VexelEngine/Tests/KeptManagedObjects.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/WebRequest/WWW.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/WWW.h"
#include "VexelEngine/WWWEncoder.h"
#include "VexelEngine/WWWForm.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/StringComparer.h"

namespace
{
using qorv::test::Utf8;
using StringMap = System_Collections_Generic_Dictionary_2_String_String_t;
using StringMapOps = qorv::corlib::DictionaryOps<StringMap, QorvString*, QorvString*>;

// The text goes through c_str(), so it ends at its first zero byte. Bytes above 127 are given as
// UTF-8, which is why the tests write é as the two bytes C3 A9.
QorvString* Text(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// Elements are read as uint8_t, so the array has to be a byte array. Zero bytes are kept and an
// empty array gives an empty string.
std::string BytesOf(QorvArray* array)
{
    std::string bytes;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(array); ++i)
        bytes += char(qorv::codegen::ArrayElement<uint8_t>(array, i));
    return bytes;
}

System_Text_Encoding_t* Utf8Encoding()
{
    return System_Text_Encoding_get_UTF8(nullptr);
}

// Lookup goes through TryGetValue, so a key that is not there gives "(absent)" and a readable
// mismatch instead of a raised KeyNotFoundException. Whether letter case matters is up to the
// map's own comparer.
std::string Get(StringMap* map, const char* key)
{
    QorvString* value = nullptr;
    if (!StringMapOps::TryGetValue(map, Text(key), &value))
        return "(absent)";
    return Utf8(value);
}

// Fixture with a loopback server whose routes cover the download cases, and with records of what
// the clean-up must destroy. Managed textures are listed in m_Textures and downloads go through
// Keep, so a test that stops at a failed assertion still has both released in TearDown.
class WWWApi : public EngineScriptsTest
{
protected:
    // Set in the constructor, because SetUp begins with the base class's SetUp and the level has
    // to be in place by then.
    WWWApi() { m_Level = kEngineLevelServices; }

    void SetUp() override
    {
        // The base comes first: EncodedImage below creates a managed texture and needs the running
        // script engine.
        EngineScriptsTest::SetUp();
        // Answers with the method, a colon and the body, so a plain GET gives "GET:". Set-Cookie
        // is sent twice to exercise the joining of repeated headers.
        m_Server.Route("/echo",
                       [](const LoopbackRequest& request, LoopbackResponse& response)
                       {
                           response.body = request.method + ":" + request.body;
                           response.headers = {{"Set-Cookie", "a=1"},
                                               {"Set-Cookie", "b=2"},
                                               {"X-Type", request.Header("Content-Type")}};
                       });
        // E9 alone is é in ISO-8859-1 but not valid UTF-8, so the text is right when the charset
        // was really used. The charset stands in quotes with another parameter behind it, so its
        // reader must strip the quotes and stop at the semicolon.
        m_Server.Route("/latin1",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.body = "caf\xE9";
                           response.contentType = "text/plain; charset=\"ISO-8859-1\"; format=flowed";
                       });
        // The body is UTF-8 here, so the fallback for a charset that no encoding matches still
        // gives readable text.
        m_Server.Route("/unknown-charset",
                       [](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.body = "caf\xC3\xA9";
                           response.contentType = "text/plain; charset=klingon";
                       });
        // Tests wait on m_Arrived to know that the request is under way and open m_Release to let
        // it finish, which makes "still running" a stable state instead of a race. The complete
        // body is "firstsecond".
        m_Server.Route("/slow", LoopbackHeldBody(m_Arrived, m_Release));
        // Encoded before the server starts, because the image route reads m_Png from then on.
        m_Png = EncodedImage();
        m_Server.Route("/image.png",
                       [this](const LoopbackRequest&, LoopbackResponse& response)
                       {
                           response.body = m_Png;
                           response.contentType = "image/png";
                       });
        m_Server.Start();
    }
    // An 8 x 4 ARGB32 image of distinct pixels, as PNG bytes.
    std::string EncodedImage()
    {
        Texture2D& source = NativeTexture(NewTexture(8, 4, kARGB32));
        std::vector<ColorRGBA32> pixels;
        // The values stay inside a byte without wrapping: the last pixel, i = 31, is (217, 224,
        // 93, 159). Each channel changes from pixel to pixel, so swapped channels, rows or columns
        // show up in the comparison.
        for (int i = 0; i < 32; ++i)
            pixels.push_back(ColorRGBA32(uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3), uint8_t(128 + i)));
        source.SetPixels32(0, pixels.data(), int32_t(pixels.size()));
        dynamic_array<uint8_t> png(kMemTempAlloc);
        EXPECT_TRUE(source.EncodeToPNG(png));
        // Taken from the texture's storage and not from `pixels`, so later comparisons are between
        // bytes in the same stored layout.
        m_Pixels.assign(source.GetTextureData()->GetData().begin(), source.GetTextureData()->GetData().end());
        return std::string(png.begin(), png.end());
    }
    VexelEngine_Texture2D_t* NewTexture(int32_t width, int32_t height, int32_t format)
    {
        auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(EngineClass("Texture2D"));
        // Listed before the constructor runs, so the clean-up knows the wrapper whatever the
        // constructor does. TearDown skips wrappers that have no native object.
        m_Textures.push_back(&texture->object);
        VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(texture, width, height,
                                                                                 format, false, nullptr);
        return texture;
    }
    Texture2D& NativeTexture(void* wrapper)
    {
        // The wrapper must belong to a live Texture2D: the static_cast below does not check the
        // type.
        Object* object = ScriptingWrapper::GetCachedPointer(static_cast<QorvObject*>(wrapper));
        EXPECT_NE(object, nullptr);
        return *static_cast<Texture2D*>(object);
    }
    // The texture holds the served image's size and pixels.
    void ExpectServedImage(Texture2D& texture)
    {
        const SharedTextureData* data = texture.GetTextureData();
        // A failed ASSERT leaves this helper but not the test that called it, so the caller goes
        // on with its next line.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetWidth(), 8);
        EXPECT_EQ(data->GetHeight(), 4);
        EXPECT_EQ(data->GetFormat(), kARGB32);
        EXPECT_EQ(std::vector<uint8_t>(data->GetData().begin(), data->GetData().end()), m_Pixels);
    }
    void TearDown() override
    {
        // Opened first, so a request still held on /slow can finish when a test stopped before
        // opening the gate itself. Objects are destroyed next, and the base's TearDown comes last
        // because destroying them needs the engine it takes down.
        m_Release.Open();
        // A wrapper whose texture is already gone has a null cached pointer and is passed over.
        for (QorvObject* wrapper : m_Textures)
            if (Object* object = ScriptingWrapper::GetCachedPointer(wrapper))
                DestroyObjectImmediate(object);
        m_Textures.clear();
        ReleaseKeptObjects(Scripting::FindClassOptional("mscorlib.dll", "System", "IDisposable"));
        EngineScriptsTest::TearDown();
    }

    VexelEngine_WWW_t* Download(const std::string& path)
    {
        // Kept before the constructor gets the address, so the download is known to the clean-up
        // from the start. The tests never start it separately: constructing the WWW is enough.
        auto* www = Keep(qorv::codegen::New<VexelEngine_WWW_t>(EngineClass("WWW")));
        VexelEngine_WWW_ctor_String(www, Text(m_Server.Url(path)), nullptr);
        return www;
    }
    // Polls once a millisecond for at most 30 seconds, so a download that hangs fails the test
    // instead of blocking the run. The function returns void because ASSERT_TRUE needs that, and
    // its failure ends this helper, not the calling test.
    static void WaitUntilDone(VexelEngine_WWW_t* www)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!VexelEngine_WWW_get_isDone_Wrapper(www, nullptr) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(VexelEngine_WWW_get_isDone_Wrapper(www, nullptr));
    }
    static VexelEngine_WWWForm_t* NewForm()
    {
        // The constructor has to run before the form is used, as tests read the form's boundary
        // straight after this call. The form is not kept, unlike a download.
        auto* form = qorv::codegen::New<VexelEngine_WWWForm_t>(EngineClass("WWWForm"));
        VexelEngine_WWWForm_ctor(form, nullptr);
        return form;
    }

    // Passed to the managed constructor as a plain integer and compared with the native texture's
    // GetFormat, so both sides have to agree on the number.
    static constexpr int32_t kARGB32 = 5;
    LoopbackHttpServer m_Server;
    Gate m_Arrived, m_Release;
    std::string m_Png;
    // The stored bytes of the source image, which ExpectServedImage compares with each decoded
    // texture.
    std::vector<uint8_t> m_Pixels;
    std::vector<QorvObject*> m_Textures;
};

TEST_F(WWWApi, AFormWithTwoFieldsGivesAUrlEncodedBodyAndItsContentType)
{
    VexelEngine_WWWForm_t* form = NewForm();
    VexelEngine_WWWForm_AddField_String_String(form, Text("player name"), Text("Ann & Bob"), nullptr);
    VexelEngine_WWWForm_AddField_String_String(form, Text("score"), Text("caf\xC3\xA9=1"), nullptr);
    // Traced: the space becomes "+", "&" becomes %26, é becomes its two UTF-8 bytes %c3%a9 and "="
    // becomes %3d, in lower-case hex. The "&" and "=" left bare are the separators, so an escaped
    // one in a value cannot be taken for them.
    EXPECT_EQ(BytesOf(VexelEngine_WWWForm_get_data(form, nullptr)),
              "player+name=Ann+%26+Bob&score=caf%c3%a9%3d1");
    StringMap* headers = VexelEngine_WWWForm_get_headers(form, nullptr);
    EXPECT_EQ(StringMapOps::Count(headers), 1);
    EXPECT_EQ(Get(headers, "Content-Type"), "application/x-www-form-urlencoded");

    // Posted as a WWW: the body and the content type reach the server.
    auto* www = Keep(qorv::codegen::New<VexelEngine_WWW_t>(EngineClass("WWW")));
    VexelEngine_WWW_ctor_String_VexelEngine_WWWForm(www, Text(m_Server.Url("/echo")), form, nullptr);
    WaitUntilDone(www);
    EXPECT_EQ(Utf8(VexelEngine_WWW_get_text(www, nullptr)),
              "POST:player+name=Ann+%26+Bob&score=caf%c3%a9%3d1");
    // The content type is read from the request the server recorded, which shows that the form's
    // headers were sent and not just built.
    EXPECT_EQ(m_Server.Requests().back().Header("Content-Type"), "application/x-www-form-urlencoded");
    VexelEngine_WWW_Dispose(www, nullptr);
}

TEST_F(WWWApi, AMultipartFormFramesEachFieldWithTheBoundary)
{
    VexelEngine_WWWForm_t* form = NewForm();
    VexelEngine_WWWForm_AddField_String_String(form, Text("plain"), Text("v"), nullptr);
    VexelEngine_WWWForm_AddField_String_String(form, Text("caf\xC3\xA9 name"), Text("w"), nullptr);
    form->hasFiles = true; // no member of this build sets it; the framing is still defined
    // The boundary differs from form to form, so the expected body is put together from this
    // form's own one.
    const std::string boundary = BytesOf(form->boundary);
    // Each part opens with a line break, "--" and the boundary, the first part included, and the
    // closing delimiter carries a further "--". A plain name is written as it is, while "café
    // name" becomes a quoted-printable encoded word, with =C3=A9 for é and "_" for the space.
    EXPECT_EQ(BytesOf(VexelEngine_WWWForm_get_data(form, nullptr)),
              "\r\n--" + boundary +
                  "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                  "Content-disposition: form-data; name=\"plain\"\r\n\r\nv"
                  "\r\n--" +
                  boundary +
                  "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                  "Content-disposition: form-data; name=\"=?utf-8?Q?caf=C3=A9_name?=\"\r\n\r\nw"
                  "\r\n--" +
                  boundary + "--\r\n");
    EXPECT_EQ(Get(VexelEngine_WWWForm_get_headers(form, nullptr), "Content-Type"),
              "multipart/form-data; boundary=\"" + boundary + "\"");
}

TEST_F(WWWApi, TheBoundaryIsFortyLettersAndDigitsAndDiffersBetweenForms)
{
    std::set<std::string> seen;
    for (int round = 0; round < 20; ++round)
    {
        const std::string boundary = BytesOf(NewForm()->boundary);
        ASSERT_EQ(boundary.size(), 40u);
        for (char c : boundary)
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << int(c);
        // The set stores equal boundaries once, so 20 entries after 20 rounds mean that no two
        // forms shared a boundary.
        seen.insert(boundary);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(WWWApi, EscapeUrlAndQuotedPrintableEncoding)
{
    // Null and empty differ: a null text gives null, an empty text gives a string of length 0, and
    // a null encoding gives null even for a text that has characters.
    EXPECT_EQ(VexelEngine_WWW_EscapeURL_String(nullptr, nullptr), nullptr);
    QorvString* empty = VexelEngine_WWW_EscapeURL_String(Text(""), nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(VexelEngine_WWW_EscapeURL_String_System_Text_Encoding(Text("x"), nullptr, nullptr), nullptr);
    // Traced: space to "+", "/" to %2f, "?" to %3f, "=" to %3d, the control character 7F to %7f
    // and "~" to %7e, while "-", "_", "." and "*" pass unchanged.
    EXPECT_EQ(Utf8(VexelEngine_WWW_EscapeURL_String(Text("a b/c?d=\x7F~-_.*"), nullptr)),
              "a+b%2fc%3fd%3d%7f%7e-_.*");
    EXPECT_EQ(Utf8(VexelEngine_WWW_EscapeURL_String(Text("\xC3\xA9"), nullptr)), "%c3%a9");
    // The space becomes "_", so a real underscore must be escaped as =5F to stay distinct, and "="
    // as =3D because it starts an escape. The hex digits are upper case, unlike those of
    // EscapeURL.
    EXPECT_EQ(Utf8(VexelEngine_WWWEncoder_QPEncode(Text("a b=c_d?\xC3\xA9"), Utf8Encoding(), nullptr)),
              "a_b=3Dc=5Fd=3F=C3=A9");
    // "~" is 126, near the top of the seven-bit range, and still counts as clean, as does the
    // space. The tab below is a seven-bit character too, but a control character, and is not.
    EXPECT_TRUE(VexelEngine_WWWEncoder_IsSevenBitClean_String_System_Text_Encoding(Text("plain ~"),
                                                                                   Utf8Encoding(), nullptr));
    EXPECT_FALSE(VexelEngine_WWWEncoder_IsSevenBitClean_String_System_Text_Encoding(Text("tab\t"),
                                                                                    Utf8Encoding(), nullptr));
}

TEST_F(WWWApi, HeaderTextIsParsedIntoUpperCaseKeysWithRepeatedValuesJoined)
{
    // The input mixes "\r\n" and a bare "\n", and both end a line. The first line is stored under
    // STATUS, the two cookie lines share one key despite their letter case, and the line without a
    // colon is dropped, which leaves three entries.
    StringMap* headers =
        VexelEngine_WWW_ParseHeaderText(Text("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: "
                                             "a=1\nset-cookie: b=2\r\nno separator\r\n"),
                                        nullptr);
    EXPECT_EQ(Get(headers, "STATUS"), "HTTP/1.1 200 OK");
    EXPECT_EQ(Get(headers, "content-type"), "text/html");
    EXPECT_EQ(Get(headers, "SET-COOKIE"), "a=1, b=2");
    EXPECT_EQ(StringMapOps::Count(headers), 3);
    // rfind with position 0 can match at the start alone, so comparing it with 0 means "begins
    // with". The rest of the message is left open.
    EXPECT_EQ(RaisedBy([] { VexelEngine_WWW_ParseHeaderText(nullptr, nullptr); })
                  .rfind("System.ArgumentException", 0),
              0u);
}

TEST_F(WWWApi, ADownloadGivesItsHeadersWithAHeaderReceivedTwiceJoined)
{
    VexelEngine_WWW_t* www = Download("/echo");
    WaitUntilDone(www);
    // No error is a null string, not an empty one.
    EXPECT_EQ(VexelEngine_WWW_get_error_Wrapper(www, nullptr), nullptr);
    StringMap* headers = VexelEngine_WWW_get_responseHeaders(www, nullptr);
    // Joined by a bare comma, while ParseHeaderText joins repeated lines with a comma and a space.
    EXPECT_EQ(Get(headers, "set-cookie"), "a=1,b=2");
    EXPECT_EQ(Get(headers, "STATUS"), "HTTP/1.1 200 no error");
    EXPECT_EQ(BytesOf(VexelEngine_WWW_get_bytes_Wrapper(www, nullptr)), "GET:");
    // This header is on the request although the test never set it.
    EXPECT_EQ(m_Server.Requests().back().Header("X-Vexel-Version"), "5.5.1v1");
    VexelEngine_WWW_Dispose(www, nullptr);
}

TEST_F(WWWApi, TheCharsetOfTheContentTypeDecodesTheTextAndAnUnknownOneFallsBackToUtf8)
{
    VexelEngine_WWW_t* latin = Download("/latin1");
    WaitUntilDone(latin);
    EXPECT_EQ(Utf8(VexelEngine_WWW_get_text(latin, nullptr)), "caf\xE9");
    VexelEngine_WWW_Dispose(latin, nullptr);

    VexelEngine_WWW_t* unknown = Download("/unknown-charset");
    WaitUntilDone(unknown);
    // Capturing starts after the download has ended, so the message found below comes from
    // get_text: the charset is looked up when the text is asked for.
    LogCapture log;
    QorvString* text = VexelEngine_WWW_get_text(unknown, nullptr);
    EXPECT_EQ(Utf8(text), "caf\xE9");
    // "caf" and é make four UTF-16 units. Reading C3 and A9 as two characters would give five.
    EXPECT_EQ(text->length, 4);
    EXPECT_TRUE(log.Contains("Unsupported encoding: 'klingon'"));
    VexelEngine_WWW_Dispose(unknown, nullptr);
}

TEST_F(WWWApi, BytesBeforeCompletionAreAnEmptyArrayAndTextRaises)
{
    VexelEngine_WWW_t* www = Download("/slow");
    m_Arrived.Wait();
    EXPECT_FALSE(VexelEngine_WWW_get_isDone_Wrapper(www, nullptr));
    // Asking for the bytes too early raises nothing and gives an array of length 0, whereas the
    // text and the headers raise, each with its own wording.
    QorvArray* bytes = VexelEngine_WWW_get_bytes_Wrapper(www, nullptr);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayLength(bytes), 0);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_WWW_get_text(www, nullptr); }),
              "VexelEngine.VexelException: WWW is not ready downloading yet");
    EXPECT_EQ(RaisedBy([&] { VexelEngine_WWW_get_responseHeaders(www, nullptr); }),
              "VexelEngine.VexelException: WWW is not finished downloading yet");
    // The gate has to open before the wait, which would otherwise run into its 30 second limit.
    m_Release.Open();
    WaitUntilDone(www);
    EXPECT_EQ(BytesOf(VexelEngine_WWW_get_bytes_Wrapper(www, nullptr)), "firstsecond");
    VexelEngine_WWW_Dispose(www, nullptr);
}

TEST_F(WWWApi, ADownloadedImageBecomesANewTextureOrLoadsIntoAGivenOne)
{
    VexelEngine_WWW_t* www = Download("/image.png");
    WaitUntilDone(www);
    auto* made = VexelEngine_WWW_get_texture(www, nullptr);
    ASSERT_NE(made, nullptr);
    // get_texture creates the texture itself, so it has to be added to the list that TearDown
    // destroys. NewTexture does this for the others.
    m_Textures.push_back(&made->object);
    ExpectServedImage(NativeTexture(made));
    EXPECT_TRUE(NativeTexture(made).IsReadable());

    // Starts as 2 x 2 and must end as 8 x 4, so loading replaces the size along with the pixels.
    VexelEngine_Texture2D_t* given = NewTexture(2, 2, kARGB32);
    VexelEngine_WWW_LoadImageIntoTexture_Wrapper(www, given, nullptr);
    ExpectServedImage(NativeTexture(given));
    EXPECT_EQ(RaisedBy([&] { VexelEngine_WWW_LoadImageIntoTexture_Wrapper(www, nullptr, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    VexelEngine_WWW_Dispose(www, nullptr);
}

TEST_F(WWWApi, LoadImageIntoTextureBeforeCompletionLeavesTheTextureUnchanged)
{
    VexelEngine_WWW_t* www = Download("/slow");
    m_Arrived.Wait();
    VexelEngine_Texture2D_t* given = NewTexture(2, 2, kARGB32);
    // Loading too early raises nothing: the texture simply keeps its 2 x 2 size.
    VexelEngine_WWW_LoadImageIntoTexture_Wrapper(www, given, nullptr);
    EXPECT_EQ(NativeTexture(given).GetTextureData()->GetWidth(), 2);
    EXPECT_EQ(NativeTexture(given).GetTextureData()->GetHeight(), 2);
    m_Release.Open();
    WaitUntilDone(www);
    VexelEngine_WWW_Dispose(www, nullptr);
}

TEST_F(WWWApi, ADisposedDownloadRaisesOnEveryCallAndASecondDisposeDoesNothing)
{
    VexelEngine_WWW_t* www = Download("/echo");
    VexelEngine_WWW_Dispose(www, nullptr);
    // Dispose clears the wrapper's native pointer, and the calls below then raise instead of
    // reaching a native object.
    EXPECT_EQ(www->m_Ptr, 0);
    // An empty result from RaisedBy means that nothing was raised.
    EXPECT_EQ(RaisedBy([&] { VexelEngine_WWW_Dispose(www, nullptr); }), "");
    const std::string disposed = "System.NullReferenceException: WWW class has already been disposed.";
    EXPECT_EQ(RaisedBy([&] { VexelEngine_WWW_get_isDone_Wrapper(www, nullptr); }), disposed);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_WWW_get_bytes_Wrapper(www, nullptr); }), disposed);
    EXPECT_EQ(RaisedBy([&] { VexelEngine_WWW_get_error_Wrapper(www, nullptr); }), disposed);
}

TEST_F(WWWApi, AFlattenedHeaderArrayOfThreeEntriesSendsTheFirstPairOnly)
{
    // Names and values alternate, so index 0 and 1 form a header and index 2 is a name without a
    // value. Such a name is left out, and the download still succeeds.
    QorvArray* flat = qorv::codegen::NewArray(qorv_defaults.stringClass, 3);
    qorv::codegen::ArrayElement<QorvString*>(flat, 0) = Text("X-Extra");
    qorv::codegen::ArrayElement<QorvString*>(flat, 1) = Text("yes");
    qorv::codegen::ArrayElement<QorvString*>(flat, 2) = Text("X-Dangling");
    auto* www = Keep(qorv::codegen::New<VexelEngine_WWW_t>(EngineClass("WWW")));
    VexelEngine_WWW_InitWWW_Wrapper(www, Text(m_Server.Url("/echo")), nullptr, flat, nullptr);
    WaitUntilDone(www);
    const LoopbackRequest request = m_Server.Requests().back();
    EXPECT_EQ(request.Header("X-Extra"), "yes");
    EXPECT_FALSE(request.HasHeader("X-Dangling"));
    VexelEngine_WWW_Dispose(www, nullptr);
}

TEST_F(WWWApi, DictionariesKeepTheOrderOfAddingAndFindKeysThroughTheirComparer)
{
    // An empty header text gives a new dictionary with the ordinal case-insensitive comparer.
    StringMap* map = VexelEngine_WWW_ParseHeaderText(Text(""), nullptr);
    ASSERT_EQ(map->_comparer,
              reinterpret_cast<QorvObject*>(System_StringComparer_get_OrdinalIgnoreCase(nullptr)));
    // Twenty entries make the table grow several times over, so order and lookup are checked
    // across moves of the entries.
    for (int i = 0; i < 20; ++i)
        StringMapOps::Add(map, Text("Key" + std::to_string(i)), Text(std::to_string(i)));
    EXPECT_EQ(Get(map, "KEY7"), "7");
    EXPECT_TRUE(StringMapOps::Remove(map, Text("key3")));
    EXPECT_FALSE(StringMapOps::ContainsKey(map, Text("Key3")));
    EXPECT_FALSE(StringMapOps::Remove(map, Text("key3")));
    EXPECT_EQ(StringMapOps::Count(map), 19);
    // "KEY1" equals the stored "Key1" under this comparer, so Add raises where Set would replace
    // the value.
    EXPECT_EQ(RaisedBy([&] { StringMapOps::Add(map, Text("KEY1"), Text("x")); })
                  .rfind("System.ArgumentException", 0),
              0u);
    EXPECT_EQ(
        RaisedBy([&] { StringMapOps::Get(map, Text("none")); }),
        "System.Collections.Generic.KeyNotFoundException: The given key was not present in the dictionary.");
    EXPECT_EQ(RaisedBy([&] { StringMapOps::Set(map, nullptr, Text("x")); })
                  .rfind("System.ArgumentNullException", 0),
              0u);
    // The removed key's hole stays until the table grows; a key set again keeps its place.
    StringMapOps::Set(map, Text("key5"), Text("five"));
    // Traced: 3 is missing because key3 was removed, and "five" stands where 5 stood, since
    // setting an existing key changes the value and not the position.
    std::string order;
    StringMapOps::ForEach(map, [&](QorvString*, QorvString* value) { order += Utf8(value) + ","; });
    EXPECT_EQ(order, "0,1,2,4,five,6,7,8,9,10,11,12,13,14,15,16,17,18,19,");

    // Without a comparer the keys' own Equals decides: letter case counts.
    StringMap* exact = StringMapOps::New(map->object.klass, 0, nullptr);
    StringMapOps::Set(exact, Text("a"), Text("1"));
    StringMapOps::Set(exact, Text("A"), Text("2"));
    EXPECT_EQ(StringMapOps::Count(exact), 2);
    EXPECT_EQ(Get(exact, "a"), "1");
}
} // namespace

namespace
{
// A clock whose frame count the test moves.
class WWWFrameClocks : public ITimeClocks
{
public:
    // The three times stand still, so the frame count is what tells one pass from the next.
    double GetFixedStepTime() const override { return 0.0; }
    double GetFrameTime() const override { return 0.0; }
    double GetActiveTime() const override { return 0.0; }
    int32_t GetFrameCount() const override { return frame; }
    int32_t frame = 0;
};
} // namespace

// A coroutine that yields a WWW waits until the download is done, then goes on in the next pass;
// the download's wait holds a reference that goes with it.
TEST_F(WWWApi, ACoroutineThatYieldsAWWWWaitsUntilTheDownloadIsDone)
{
    // Declared before the scope that installs it, so it is destroyed after that scope and the
    // engine never holds a clock that is gone.
    WWWFrameClocks clocks;
    ScopedEngineService<ITimeClocks*> useClocks(&EngineServices::timeClocks, &clocks);
    GameObject* gameObject = CreateGameObject("Downloading", "Transform", nullptr);
    auto* behaviour = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(*behaviour);
    // The behaviour gets a bare managed Waiter as its script object, since the coroutine belongs
    // to a behaviour that has one.
    behaviour->SetCachedScriptingObject(qorv::vm::Object::New(TestClass("Waiter")));

    VexelEngine_WWW_t* www = Download("/slow");
    // Read from the wrapper's native pointer field, to watch the reference count. The wrapper is
    // not disposed in this test, so its reference keeps the object alive for the checks.
    WWW* native = *reinterpret_cast<WWW**>(reinterpret_cast<char*>(www) + kNativePointerOffset);
    auto* steps = qorv::codegen::New<EngineTests_YieldsOnce_t>(TestClass("YieldsOnce"));
    steps->yielded = &www->object;
    Coroutine* record = nullptr;
    // Starting runs the enumerator up to its first yield at once, which is why moves is 1 before
    // any pass has run.
    ASSERT_TRUE(StartCoroutineWithEnumerator(*behaviour, &steps->object, ScriptingMethodHandle(), &record));
    EXPECT_EQ(steps->moves, 1);
    EXPECT_EQ(native->GetRefCount(), 2); // the wrapper's and the wait's
    m_Arrived.Wait();
    // Three passes with the body still held: each could resume the coroutine, and none may.
    for (int frame = 1; frame <= 3; ++frame)
    {
        ++clocks.frame;
        m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    EXPECT_EQ(steps->moves, 1) << "the download is still running";
    m_Release.Open();
    WaitUntilDone(www);
    // The end of the download does not resume the coroutine by itself. It takes a new frame and a
    // pass of the delayed calls.
    ++clocks.frame;
    m_Delayed->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(steps->moves, 2);
    EXPECT_EQ(behaviour->GetCoroutineList().Size(), 0u);
    // The wait's reference is gone and the wrapper's is left. The download itself is released by
    // the clean-up, because Download kept it.
    EXPECT_EQ(native->GetRefCount(), 1);
    DestroyObjectImmediate(gameObject);
    m_Delayed->Clear();
    EXPECT_EQ(Coroutine::GetLiveCount(), 0);
}
