/*
 * Exercises the HTTP client that the Win32 network engine creates, against a local HttpTestServer
 * whose routes give canned replies and which records each request it receives. SetUp requires the
 * server to be listening, then creates the client with Record as its callback and m_answers as its
 * context, so every callback call adds one Answer. Each test routes replies, sends requests
 * through Get or the client directly, and checks the result code, the recorded answers and the
 * requests the server saw. TearDown calls InternetSetTimeouts(0, 0) and then requires the engine
 * to unload with RES_OK.
 */
#include "backends/network/NetworkClientHTTPWin32.h"
#include "backends/network/NetworkEngineWin32.h"
#include "base/WideString.h"
#include "core/WorldData.h"
#include "platform/wininet/WinInet.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Reply = HttpTestServer::Reply;
using Behaviour = HttpTestServer::Behaviour;

// bytes keeps its own copy of what the callback delivered, so tests can read it after the request
// returns. count keeps the count the client reported, which tests check on its own; an empty body
// gives count 0.
struct Answer {
    std::string bytes;
    uint32_t count;
};

// The context is the vector passed to CreateClientHTTP. Each call appends exactly one Answer, so
// m_answers.size() equals the number of callback calls.
void Record(const uint8_t* data, uint32_t count, void* context)
{
    static_cast<std::vector<Answer>*>(context)->push_back({std::string(reinterpret_cast<const char*>(data), count), count});
}

// The status defaults to 200, and tests pass other codes to build error pages that still carry a
// body.
Reply Body(std::string body, int status = 200)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Builds a 302 whose only extra header is Location; extraHeaders is raw header text, so it must
// end in CRLF.
Reply Redirect(const std::string& location)
{
    Reply reply;
    reply.status = 302;
    reply.extraHeaders = "Location: " + location + "\r\n";
    return reply;
}

// Byte i holds i % 251, so byte 251 is 0 again and neighbouring bytes differ; a prefix copied from
// the wrong offset fails the comparison.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

class NetworkClientHTTPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must already be listening when the client is created; a failed ASSERT here
        // ends the test before its body runs.
        ASSERT_TRUE(m_server.Listening());
        m_client = m_engine.CreateClientHTTP(Record, &m_answers);
        ASSERT_NE(m_client, nullptr);
    }
    void TearDown() override
    {
        InternetSetTimeouts(0, 0);
        EXPECT_EQ(m_engine.Unload(), RES_OK);
    }

    // Turns a path and query into a full URL on the test server.
    Result Get(const std::u16string& target) { return m_client->Request(m_server.Url(target).c_str()); }

    // The engine is constructed with m_data.get(), so m_data must be declared first; members are
    // initialised in declaration order.
    std::unique_ptr<CWorldData> m_data = std::make_unique<CWorldData>();
    CNetworkEngineWin32 m_engine{m_data.get()};
    HttpTestServer m_server;
    CNetworkClientHTTP* m_client = nullptr;
    std::vector<Answer> m_answers;
};

} // namespace

TEST_F(NetworkClientHTTPTest, ShortAnswersReachTheCallbackOnceWithTheirCount)
{
    m_server.Route("/one", Body("1"));
    m_server.Route("/empty", Body(""));

    // A short body gives exactly one callback. A later empty body still gives a callback, with
    // count 0.
    EXPECT_EQ(Get(u"/one"), RES_OK);
    ASSERT_EQ(m_answers.size(), 1u);
    EXPECT_EQ(m_answers[0].count, 1u);
    EXPECT_EQ(m_answers[0].bytes, "1");

    EXPECT_EQ(Get(u"/empty"), RES_OK);
    ASSERT_EQ(m_answers.size(), 2u);
    EXPECT_EQ(m_answers[1].count, 0u);
}

TEST_F(NetworkClientHTTPTest, LongAnswerIsCutToOneBufferInOneCallback)
{
    // The callback receives the first kAnswerBytes bytes of the 20000 in a single call; the rest
    // of the body is dropped.
    std::string body = Pattern(20000);
    m_server.Route("/long", Body(body));

    EXPECT_EQ(Get(u"/long"), RES_OK);
    ASSERT_EQ(m_answers.size(), 1u);
    EXPECT_EQ(m_answers[0].count, CNetworkClientHTTPWin32::kAnswerBytes);
    EXPECT_EQ(m_answers[0].bytes, body.substr(0, CNetworkClientHTTPWin32::kAnswerBytes));
}

TEST_F(NetworkClientHTTPTest, AnswerSentInPiecesArrivesWhole)
{
    Reply reply = Body(Pattern(3000));
    // 3000 bytes sent in 700-byte writes arrive as four full pieces and one piece of 200; the
    // client must join them into one callback.
    reply.pieceBytes = 700;
    m_server.Route("/pieces", reply);

    EXPECT_EQ(Get(u"/pieces"), RES_OK);
    ASSERT_EQ(m_answers.size(), 1u);
    EXPECT_EQ(m_answers[0].bytes, reply.body);
}

TEST_F(NetworkClientHTTPTest, OnlyA2xxStatusIsAnAnswer)
{
    // 404 and 500 replies fail even though they carry a body, while 202 succeeds.
    m_server.Route("/missing", Body("-2", 404));
    m_server.Route("/broken", Body("1", 500));
    m_server.Route("/accepted", Body("1", 202));

    EXPECT_EQ(Get(u"/missing"), RES_FAIL);
    EXPECT_EQ(Get(u"/broken"), RES_FAIL);
    EXPECT_TRUE(m_answers.empty()) << "an error page's body is not the server's word";
    EXPECT_EQ(Get(u"/accepted"), RES_OK);
    ASSERT_EQ(m_answers.size(), 1u);
    EXPECT_EQ(m_answers[0].bytes, "1");
}

// A redirect is no answer, wherever it leads: the query (a login, a password) reaches no other
// server, nor another path of the same one.
TEST_F(NetworkClientHTTPTest, ARedirectIsNoAnswerAndItsTargetIsNeverAsked)
{
    HttpTestServer other;
    other.Route("/score", Body("1"));
    m_server.Route("/new", Body("2"));
    const std::string away = Utf16ToUtf8(other.Url(u"/score"));
    const char* const targets[] = {"/new", "/loop", away.c_str()};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        // /moved is routed to each target in turn: a routed path, an unrouted one, and the second
        // server.
        m_server.Route("/moved", Redirect(target));
        const size_t before = m_server.Requests().size();
        EXPECT_EQ(Get(u"/moved?action=set_user&login=ada&password=pw"), RES_FAIL);
        // Exactly one more request per iteration means the redirect was never followed.
        EXPECT_EQ(m_server.Requests().size(), before + 1);
    }
    EXPECT_TRUE(m_answers.empty());
    EXPECT_TRUE(other.Requests().empty());
}

TEST_F(NetworkClientHTTPTest, OnlyHttpAndHttpsAreFetched)
{
    m_server.Route("/away", Redirect("ftp://127.0.0.1/file"));
    std::u16string ftp = u"ftp" + m_server.Url(u"/x").substr(4);

    EXPECT_EQ(m_client->Request(ftp.c_str()), RES_FAIL);
    EXPECT_EQ(m_client->Request(u"file:///etc/hostname"), RES_FAIL);
    EXPECT_EQ(m_client->Request(nullptr), RES_FAIL);
    EXPECT_EQ(Get(u"/away"), RES_FAIL);
    EXPECT_TRUE(m_answers.empty());
    // Only the /away request reached the server; the refused schemes and the null URL sent
    // nothing.
    EXPECT_EQ(m_server.Requests().size(), 1u);
}

TEST_F(NetworkClientHTTPTest, RefusedConnectionFailsWithoutCallback)
{
    RefusingPort port;
    ASSERT_NE(port.Port(), 0);

    EXPECT_EQ(m_client->Request(HttpTestServer::LoopbackUrl(port.Port(), u"/score").c_str()), RES_FAIL);
    EXPECT_TRUE(m_answers.empty());
}

TEST_F(NetworkClientHTTPTest, ConnectionDroppedAfterTheHeadersFailsWithoutCallback)
{
    // Each reply announces a Content-Length longer than the body it sends: 0 of 100, 1 of 20, and
    // 1 of 4 sent a byte at a time. The client must fail instead of delivering the short body.
    Reply nothing = Body("");
    nothing.contentLength = 100;
    Reply half = Body("1");
    half.contentLength = 20;
    Reply trickle = Body("1");
    trickle.contentLength = 4;
    trickle.pieceBytes = 1;
    m_server.Route("/nothing", nothing);
    m_server.Route("/half", half);
    m_server.Route("/trickle", trickle);

    EXPECT_EQ(Get(u"/nothing"), RES_FAIL);
    EXPECT_EQ(Get(u"/half"), RES_FAIL);
    EXPECT_EQ(Get(u"/trickle"), RES_FAIL);
    EXPECT_TRUE(m_answers.empty());
}

TEST_F(NetworkClientHTTPTest, SlowServerEndsAtTheTimeout)
{
    InternetSetTimeouts(2000, 300);
    Reply silent;
    silent.behaviour = Behaviour::Silent;
    Reply stalled = Body("ab");
    stalled.contentLength = 100;
    stalled.behaviour = Behaviour::StallAfterHeaders;
    m_server.Route("/silent", silent);
    m_server.Route("/stalled", stalled);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(u"/silent"), RES_FAIL);
    auto silentTime = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(Get(u"/stalled"), RES_FAIL);
    auto bothTime = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(m_answers.empty());
    // The lower bound shows the silent request waited instead of failing at once; the upper bound
    // shows that neither request outlasted the timeouts set above.
    EXPECT_GE(silentTime, std::chrono::milliseconds(250));
    EXPECT_LT(bothTime, std::chrono::seconds(4));
}

TEST_F(NetworkClientHTTPTest, UrlReachesTheServerPercentEncoded)
{
    // The route is the encoded form: the space becomes %20, and each é becomes its UTF-8 bytes,
    // %C3%A9.
    m_server.Route("/find%20me/%C3%A9t%C3%A9", Body("1"));

    EXPECT_EQ(Get(u"/find me/\u00e9t\u00e9?login=J\u00f6 B\tx&password=%41|{}&email=a@b"), RES_OK);
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // ö, the space and the tab are encoded, while the existing %41 and the characters | { } @ pass
    // unchanged.
    EXPECT_EQ(requests[0].target, "/find%20me/%C3%A9t%C3%A9?login=J%C3%B6%20B%09x&password=%41|{}&email=a@b");
}

TEST_F(NetworkClientHTTPTest, RequestCarriesTheUserAgent)
{
    m_server.Route("/score", Body("1"));

    EXPECT_EQ(Get(u"/score"), RES_OK);
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The head must hold the exact User-Agent line and begin with "GET "; rfind at position 0
    // checks only the prefix.
    EXPECT_NE(requests[0].head.find("\r\nUser-Agent: VadEdoz 1\r\n"), std::string::npos) << requests[0].head;
    EXPECT_EQ(requests[0].head.rfind("GET ", 0), 0u);
}

TEST_F(NetworkClientHTTPTest, ClientWithoutCallbackStillRequests)
{
    m_server.Route("/score", Body("1"));
    // A null callback and a null context are accepted: the request still reaches the server and
    // returns RES_OK.
    CNetworkClientHTTP* silent = m_engine.CreateClientHTTP(nullptr, nullptr);
    ASSERT_NE(silent, nullptr);

    EXPECT_EQ(silent->Request(m_server.Url(u"/score").c_str()), RES_OK);
    EXPECT_EQ(m_server.Requests().size(), 1u);
    EXPECT_EQ(m_engine.DestroyClientHTTP(silent), RES_OK);
}
