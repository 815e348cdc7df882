/*
 * Drives the WinInet-style functions against a local HTTP test server. Each test routes replies on
 * the server and opens a URL through the session that SetUp makes with agent "Tester 2". It then
 * reads or queries the returned handle and checks both what arrived and which requests the server
 * logged. Open always asks for INTERNET_FLAG_RELOAD, and ReadAll gathers a body until a read fails
 * or returns zero bytes.
 */
#include "platform/wininet/WinInet.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Reply = HttpTestServer::Reply;

// A reply that sets only the body; every other field keeps the default of Reply.
Reply Body(std::string body)
{
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

// Byte i is i*7 mod 256, so the pattern repeats every 256 bytes and a dropped, repeated or
// reordered chunk breaks the comparison (byte 1 is 7, byte 37 is 3).
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 % 256);
    return bytes;
}

class WinInetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be up before the session opens; a fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_TRUE(m_server.Listening());
        m_session = InternetOpenW(u"Tester 2", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        ASSERT_NE(m_session, nullptr);
    }
    void TearDown() override { InternetCloseHandle(m_session); }

    HINTERNET Open(const std::u16string& target)
    {
        return InternetOpenUrlW(m_session, m_server.Url(target).c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    }

    // Reads the whole body in reads of at most chunk bytes.
    std::string ReadAll(HINTERNET file, uint32_t chunk)
    {
        std::string all;
        std::string buffer(chunk, '\0');
        uint32_t read = 0;
        // A failing read also ends the loop, so a broken transfer returns a partial body that the
        // caller's comparison then rejects.
        while (InternetReadFile(file, buffer.data(), chunk, &read) && read > 0)
            all.append(buffer, 0, read);
        return all;
    }

    HttpTestServer m_server;
    HINTERNET m_session = nullptr;
};

} // namespace

TEST_F(WinInetTest, ReadsFillTheBufferThenSignalTheEnd)
{
    m_server.Route("/text", Body("hello world"));
    HINTERNET file = Open(u"/text");
    ASSERT_NE(file, nullptr);

    char buffer[5];
    // Starts at 99 so that each check proves the call wrote the count.
    uint32_t read = 99;
    ASSERT_TRUE(InternetReadFile(file, buffer, 5, &read));
    EXPECT_EQ(std::string(buffer, read), "hello");
    // The 11 bytes come in reads of 5: first 5, then 5, then 1, and after that a successful read
    // of 0 marks the end.
    ASSERT_TRUE(InternetReadFile(file, buffer, 5, &read));
    EXPECT_EQ(std::string(buffer, read), " worl");
    ASSERT_TRUE(InternetReadFile(file, buffer, 5, &read));
    EXPECT_EQ(std::string(buffer, read), "d");
    ASSERT_TRUE(InternetReadFile(file, buffer, 5, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(InternetCloseHandle(file));
}

TEST_F(WinInetTest, LargeBodyArrivesWholeInSmallAndLargeReads)
{
    // 300000 bytes, read first as 300 reads of 1000 and then into a 400000-byte buffer, which is
    // larger than the whole body.
    std::string body = Pattern(300000);
    m_server.Route("/large", Body(body));

    HINTERNET small = Open(u"/large");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ReadAll(small, 1000), body);
    InternetCloseHandle(small);

    HINTERNET whole = Open(u"/large");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(ReadAll(whole, 400000), body);
    InternetCloseHandle(whole);
}

TEST_F(WinInetTest, AnswerCutShortFailsTheRead)
{
    Reply cut = Body("0123456789");
    // The header promises 50 bytes but only 10 are sent, so the body ends 40 bytes short.
    cut.contentLength = 50;
    m_server.Route("/cut", cut);
    HINTERNET file = Open(u"/cut");
    ASSERT_NE(file, nullptr);

    char buffer[8];
    uint32_t read = 99;
    EXPECT_TRUE(InternetReadFile(file, buffer, 8, &read));
    EXPECT_EQ(std::string(buffer, read), "01234567");
    // The last 2 sent bytes are not handed over; the read that meets the cut fails and reports 0.
    EXPECT_FALSE(InternetReadFile(file, buffer, 8, &read));
    EXPECT_EQ(read, 0u);
    InternetCloseHandle(file);
}

TEST_F(WinInetTest, SessionAgentIsSentAndOnlyWhenGiven)
{
    m_server.Route("/a", Body(""));
    HINTERNET file = Open(u"/a");
    ASSERT_NE(file, nullptr);
    InternetCloseHandle(file);
    // A null agent gives a session whose requests carry no User-Agent header at all.
    HINTERNET anonymous = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(anonymous, nullptr);
    HINTERNET second = InternetOpenUrlW(anonymous, m_server.Url(u"/a").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(second, nullptr);
    InternetCloseHandle(anonymous);

    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The log keeps arrival order, and the agent line is matched between line ends so that a
    // longer or shorter value would not pass.
    EXPECT_NE(requests[0].head.find("\r\nUser-Agent: Tester 2\r\n"), std::string::npos);
    EXPECT_EQ(requests[1].head.find("User-Agent"), std::string::npos);
}

TEST_F(WinInetTest, ClosedAndWrongHandlesAreRefused)
{
    m_server.Route("/a", Body("x"));
    HINTERNET file = Open(u"/a");
    ASSERT_NE(file, nullptr);
    char buffer[4];
    uint32_t read = 99;

    // A session handle is not a URL handle, so reading it fails and still clears the count.
    EXPECT_FALSE(InternetReadFile(m_session, buffer, 4, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(InternetOpenUrlW(file, m_server.Url(u"/a").c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_FALSE(InternetReadFile(file, buffer, 4, nullptr));
    EXPECT_TRUE(InternetCloseHandle(file));
    // A second close of the same handle fails, and so does any later use of that handle.
    EXPECT_FALSE(InternetCloseHandle(file));
    EXPECT_FALSE(InternetReadFile(file, buffer, 4, &read));
    EXPECT_FALSE(InternetCloseHandle(nullptr));
}

TEST_F(WinInetTest, ClosingTheSessionClosesItsUrls)
{
    m_server.Route("/a", Body("x"));
    HINTERNET session = InternetOpenW(u"A", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(session, nullptr);
    HINTERNET file = InternetOpenUrlW(session, m_server.Url(u"/a").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(file, nullptr);

    // Closing the session ends its URL handles, so the later read and close of file both fail.
    EXPECT_TRUE(InternetCloseHandle(session));
    char buffer[4];
    uint32_t read = 0;
    EXPECT_FALSE(InternetReadFile(file, buffer, 4, &read));
    EXPECT_FALSE(InternetCloseHandle(file));
}

TEST_F(WinInetTest, UnsupportedArgumentsAreRefused)
{
    m_server.Route("/a", Body("x"));
    std::u16string url = m_server.Url(u"/a");
    // A session accepts only INTERNET_OPEN_TYPE_PRECONFIG, with no proxy and zero flags.
    EXPECT_EQ(InternetOpenW(u"A", 1, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(InternetOpenW(u"A", INTERNET_OPEN_TYPE_PRECONFIG, u"proxy:80", nullptr, 0), nullptr);
    EXPECT_EQ(InternetOpenW(u"A", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 1), nullptr);
    // A URL open needs a session, and it refuses extra headers and the flag value given below.
    EXPECT_EQ(InternetOpenUrlW(nullptr, url.c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(InternetOpenUrlW(m_session, url.c_str(), u"X-A: 1", 6, 0, 0), nullptr);
    EXPECT_EQ(InternetOpenUrlW(m_session, url.c_str(), nullptr, 0, 0x04000000u, 0), nullptr);
    // The empty log shows that every refusal happened before any request reached the server.
    EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(WinInetTest, TheStatusQueryGivesTheAnswersCodeARedirectsToo)
{
    Reply missing = Body("-1");
    missing.status = 404;
    Reply moved;
    moved.status = 302;
    moved.extraHeaders = "Location: /text\r\n";
    m_server.Route("/missing", missing);
    m_server.Route("/moved", moved);
    m_server.Route("/text", Body("1"));
    // Returns 0 when the query fails or when the length written back is not 4 bytes; no route here
    // answers 0.
    const auto status = [](HINTERNET file) {
        uint32_t code = 0, length = sizeof code;
        return HttpQueryInfoW(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &length, nullptr) &&
                       length == sizeof code
                   ? code
                   : 0u;
    };
    HINTERNET notFound = Open(u"/missing");
    HINTERNET redirected = Open(u"/moved");
    ASSERT_TRUE(notFound && redirected);
    EXPECT_EQ(status(notFound), 404u);
    EXPECT_EQ(status(redirected), 302u);
    // Only /missing and /moved were requested, so the 302 came back to the caller and /text was
    // never fetched.
    EXPECT_EQ(m_server.Requests().size(), 2u) << "the redirect is not followed";
    EXPECT_EQ(ReadAll(notFound, 16), "-1") << "the body of an error status is still read";

    // Only the numeric status is answered, into a buffer that holds it, for an open URL.
    uint32_t code = 0, length = sizeof code, index = 0;
    // Each of these is refused in turn: the text form, an index pointer, a 2-byte buffer and a
    // session handle.
    EXPECT_FALSE(HttpQueryInfoW(notFound, HTTP_QUERY_STATUS_CODE, &code, &length, nullptr));
    EXPECT_FALSE(HttpQueryInfoW(notFound, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &length, &index));
    length = 2;
    EXPECT_FALSE(HttpQueryInfoW(notFound, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &length, nullptr));
    length = sizeof code;
    EXPECT_FALSE(HttpQueryInfoW(m_session, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &length, nullptr));
    InternetCloseHandle(notFound);
    // Once the handle is closed the query fails, so the lambda gives 0.
    EXPECT_EQ(status(notFound), 0u);
    InternetCloseHandle(redirected);
}
