/*
 * Tests the web score client against a local test HTTP server, with the fixture standing in for
 * the menu dialog. SetUp sends debug log text to a string, opens the world and its profiles,
 * installs the Win32 network engine and an account, then calls Init before SetPages registers the
 * fixture. The client then reports back through SetWebSubState and SetPage. Those calls change
 * m_subState and add to m_pages, which is what the tests check afterwards.
 */
#include "game/scores/WebScoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "backends/network/NetworkEngineWin32.h"
#include "base/WideString.h"
#include "core/BuiltinSettings.h"
#include "core/Log.h"
#include "core/ParamsReader.h"
#include "game/saves/ProfileProgress.h"
#include "platform/wininet/WinInet.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScoreClientWorld.h"
#include "tests/support/ScoreTestServer.h"
#include "tests/support/TempDir.h"

namespace {

using Reply = HttpTestServer::Reply;

// The expected URLs read the three fields as seconds, minutes and hours, so this time scores 300 +
// 1×60 = 360.
const CLevelTime kOneMinute = {300.0f, 1, 0};
// Written for a level with no time; the URL carries such a level as score -1.
const CLevelTime kNoTime = {kNoTimeUnits, kNoTimeCount, kNoTimeCount};

// The client against the loopback score server, driven as the menu dialog drives it: each frame
// of the web sub-state runs only while the client is idle, and the next sub-state is set before
// a send, so what the answer sets stays.
class WebScoringTest : public ::testing::Test, public CWebScorePages {
protected:
    void SetUp() override
    {
        s_log.clear();
        // s_log is static so this capture-free lambda can reach it; tests search it for the
        // client's log lines.
        SetLogDebugHook([](const char16_t* text) { s_log += text; });
        ASSERT_TRUE(m_server.Listening());
        ASSERT_EQ(m_world.Open(), RES_OK);
        ASSERT_EQ(m_world.GetProfiles().LoadProfiles(), RES_OK);
        m_world.UseNetwork(std::make_unique<CNetworkEngineWin32>(m_world.GetData()));
        SetAccount(m_server.BaseUrl(), u"bob", u"my pass");
        WStrCopy(Data().m_szEmail, kEmailUnits, u"bob@example.org");
        Data().m_nNormalModeVersion = 3;
        Data().m_nTimedModeVersion = 4;
        ASSERT_EQ(m_client.Init(), RES_OK);
        m_client.SetPages(this);
    }
    void TearDown() override
    {
        // Undoes the short timeouts one test sets, before the client is released.
        InternetSetTimeouts(0, 0);
        EXPECT_EQ(m_client.Release(), RES_OK);
        SetLogDebugHook(nullptr);
    }
    CGameData& Data() { return *m_world.GetGameData(); }

    void SetWebSubState(uint32_t subState) override { m_subState = subState; }
    void SetPage(uint32_t page) override { m_pages.push_back(page); }
    // Resets the client, then queues every unsent record. The 255, 255 arguments are the values
    // the tests use for mode and slot.
    void StartSendScores() override
    {
        m_client.Reset();
        EXPECT_EQ(m_client.QueueScores(255, 255), RES_OK);
        m_subState = kWebScoresWait;
        SetPage(kPageSendingScores);
    }
    // Runs for at most 64 frames and stops as soon as the client leaves kIdle. A wait state only
    // moves on to its send state; a send state moves to its sent state and sends. Any other state
    // ends the run.
    void RunDialog(uint32_t subState)
    {
        m_subState = subState;
        for (int frame = 0; frame < 64 && m_client.GetRequestState() == CWebScoring::kIdle; ++frame) {
            switch (m_subState) {
            case kWebAccountWait: m_subState = kWebAccountSend; break;
            case kWebAccountSend: m_subState = kWebAccountSent; Sent(m_client.SendSetUser()); break;
            case kWebScoresWait: m_subState = kWebScoresSend; break;
            case kWebScoresSend: m_subState = kWebScoresSent; Sent(m_client.SendNext()); break;
            default: return;
            }
        }
    }
    // A failed send returns the dialog to idle and shows the no-answer page. A successful send
    // leaves the sub-state at sent, where the answer can change it.
    void Sent(Result result)
    {
        if (Failed(result))
            m_subState = kWebIdle, SetPage(kPageNoAnswer);
    }

    void SetAccount(const std::u16string& server, const char16_t* login, const char16_t* password)
    {
        WStrCopy(Data().m_szWebScoringServerUrl, kUrlUnits, server.c_str());
        WStrCopy(Data().m_szLogin, kLoginUnits, login);
        WStrCopy(Data().m_szPassword, kPasswordUnits, password);
        WStrCopy(Data().m_szAppName, kAppNameUnits, u"VadadiDazidev");
    }
    // Marks the record finished with a fixed completion time and sets its first two level times.
    // The second level has no time by default.
    CProfileProgress& Finish(uint32_t mode, uint32_t slot, CLevelTime first, CLevelTime second = kNoTime)
    {
        CProfileProgress& record = Data().Progress(mode, slot);
        record.m_bFinished = 1;
        record.m_nYear = 2026, record.m_nMonth = 12, record.m_nDay = 8, record.m_nHour = 21, record.m_nMinute = 15;
        record.m_pLevelTimes[0] = first;
        record.m_pLevelTimes[1] = second;
        return record;
    }
    std::string ScoreUrl(uint32_t mode, uint32_t slot)
    {
        char16_t url[kWebScoreUrlUnits];
        EXPECT_TRUE(m_client.BuildScoreURL(static_cast<uint8_t>(slot), static_cast<uint8_t>(mode), url));
        return Utf16ToUtf8(url);
    }
    // Whether the saved profile of mode and slot says sent.
    bool SavedAsSent(uint32_t mode, uint32_t slot)
    {
        // Clears the flag in memory first, so a true result can only come from the slot read back
        // from disk.
        Data().Progress(mode, slot).m_bSent = 0;
        return Succeeded(m_world.GetProfiles().LoadProfileSlot(mode, slot, false)) && Data().Progress(mode, slot).m_bSent;
    }
    std::string LastTarget() const { return m_server.Requests().back().target; }

    // Members are built in this order, and the order matters: m_appData needs m_dir, m_world needs
    // m_game, and m_client needs m_world.
    TempDir m_dir;
    ScopedEnv m_appData{"APPDATA", m_dir.File("appdata").c_str()};
    CParamsText m_game{kGameSettingsText, kGameSettingsLength};
    CScoreClientWorld m_world{m_game, 2};
    static inline std::u16string s_log;
    ScoreTestServer m_server;
    CWebScoring m_client{&m_world};
    uint32_t m_subState = kWebIdle;
    std::vector<uint32_t> m_pages;
};

} // namespace

// The first run has an empty password and creates the account. Running the same account again
// gives pages 23 then 24 and ends idle.
TEST_F(WebScoringTest, SetUserAnswersPickThePagesAndOnlyOneOrTwoSetTheAccount)
{
    WStrCopy(Data().m_szPassword, kPasswordUnits, u"");
    RunDialog(kWebAccountWait);
    EXPECT_NE(LastTarget().find("&login=bob&password=&email=bob%40example.org"), std::string::npos);
    EXPECT_EQ(m_server.Accounts().count("bob"), 1u);
    EXPECT_EQ(Data().m_bAccount, 1);
    m_client.Reset();
    RunDialog(kWebAccountWait);  // the same account again
    EXPECT_EQ(m_pages, (std::vector<uint32_t>{23, 24}));
    EXPECT_EQ(m_subState, uint32_t{kWebIdle});

    // Each body is served as the server's answer. "-1" and "-2" each pick their own page, while a
    // trailing newline, an empty body or any other number all lead to 27. None of these answers
    // sets the account.
    const std::pair<std::string, uint32_t> answers[] = {{"-1", 25}, {"-2", 26}, {"1\n", 27}, {"", 27}, {"3", 27}};
    for (const auto& [body, page] : answers) {
        Data().m_bAccount = 0;
        m_server.SetFault(ScoreAnswer(body));
        m_client.Reset();
        RunDialog(kWebAccountWait);
        EXPECT_EQ(m_pages.back(), page) << body;
        EXPECT_EQ(Data().m_bAccount, 0) << body;
    }
}

TEST_F(WebScoringTest, ScoreUrlCarriesTheScoresModesDateAndCrcOfTheUnencodedText)
{
    SetAccount(u"http://127.0.0.1:8765/score", u"bob", u"my pass");
    Finish(1, 0, kOneMinute).m_nSecond = 0;
    std::string url = ScoreUrl(1, 0);
    // score1 is 360 from kOneMinute and score2 is -1 from kNoTime. The space in the password is
    // sent as %20.
    EXPECT_EQ(url, "http://127.0.0.1:8765/score?action=set_score&login=bob&password=my%20pass&plateforme=WIN32"
                   "&jeu=VadadiDazidev&version=4&score1=360&score2=-1&mode1=timeattack&mode2=timeattack"
                   "&date=2026-12-08_211500&crc=c67ff6772a8b493af026db613bbdd137");

    char16_t crc[kWebScoreCrcUnits];
    CWebScoring::Crc(u"", crc);
    EXPECT_EQ(Utf16ToUtf8(crc), "90b76fd1da02c8664c6d92a584eea883");
    // Changing one second of the completion time changes the crc, so the time text is part of what
    // the crc covers.
    Data().Progress(1, 0).m_nSecond = 1;
    EXPECT_EQ(ScoreUrl(1, 0).find("c67ff6772a8b493af026db613bbdd137"), std::string::npos);

    // Times no server can read are sent as no time.
    const CLevelTime unreadable[] = {{INFINITY, 0, 0}, {NAN, 0, 0}, {-1.0f, 0, 0}, {2147483648.0f, 0, 0},
                                     {1.0f, 255, 0}, {1.0f, 0, 255}, {2147483520.0f, 254, 254}};
    for (const CLevelTime& time : unreadable) {
        // The second time gives 1799 + 59×60 + 254×3600 = 919739. Each unreadable first time is
        // sent as -1.
        Finish(0, 1, time, {1799.0f, 59, 254});
        EXPECT_NE(ScoreUrl(0, 1).find("&score1=-1&score2=919739&mode1=story&mode2=story&"), std::string::npos);
    }
}

TEST_F(WebScoringTest, UnsentRecordsGoOneByOneInModeAndSlotOrderAndAreSavedAsSent)
{
    // The login holds +, &, = and a non-ASCII character, so escaping must bring it back to the
    // server as the same UTF-8 bytes.
    m_server.AddAccount("b+o&b=\xC3\xA9", {"my pass", "bob@example.org"});
    SetAccount(m_server.BaseUrl(), u"b+o&b=\u00E9", u"my pass");
    Finish(1, 2, kOneMinute);
    Finish(0, 1, {10.0f, 2, 0});
    Finish(0, 0, kOneMinute, kOneMinute);
    // One hour added to the second time gives 360 + 3600 = 3960.
    Data().Progress(0, 0).m_pLevelTimes[1].m_nHours = 1;
    EXPECT_TRUE(m_client.HasUnsentScores());

    StartSendScores();
    RunDialog(m_subState);

    // The records were finished in reverse order, yet the server receives mode 0 slot 0, then mode
    // 0 slot 1, then mode 1 slot 2.
    EXPECT_EQ(m_pages, (std::vector<uint32_t>{19, 19, 19, 21}));
    auto scores = m_server.Scores();
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].scores, (std::vector<long long>{360, 3960}));
    EXPECT_EQ(scores[1].scores, (std::vector<long long>{130, -1}));
    EXPECT_EQ(scores[2].mode, "timeattack");
    EXPECT_EQ(scores[2].version, "4");
    EXPECT_EQ(scores[0].login, "b+o&b=\xC3\xA9");
    EXPECT_FALSE(m_client.HasUnsentScores());
    EXPECT_TRUE(SavedAsSent(0, 0) && SavedAsSent(0, 1) && SavedAsSent(1, 2));
}

TEST_F(WebScoringTest, RefusedOrUnreadAnswersLeaveTheRecordUnsent)
{
    m_server.AddAccount("bob", {"another", "bob@example.org"});
    Finish(0, 0, kOneMinute);
    StartSendScores();
    // The server already holds this login with another password.
    RunDialog(m_subState);  // "-2": wrong password
    EXPECT_EQ(m_pages.back(), kPageScoreRefused);

    // A silent server fails the send once the timeout is over; an answer cut off in its body, or
    // whole under an error status, is no answer either.
    InternetSetTimeouts(100, 200);
    Reply silent;
    silent.behaviour = HttpTestServer::Behaviour::Silent;
    Reply cut = ScoreAnswer("1");
    // The declared length is longer than the one-character body, so the connection closes before
    // the body is complete.
    cut.contentLength = 5;
    for (const Reply& fault : {silent, cut, ScoreAnswer("1", 404), ScoreAnswer("1", 500)}) {
        m_server.SetFault(fault);
        StartSendScores();
        RunDialog(m_subState);
        EXPECT_EQ(m_pages.back(), kPageNoAnswer) << fault.status;
        EXPECT_EQ(m_client.GetRequestState(), CWebScoring::kIdle);
        EXPECT_EQ(Data().Progress(0, 0).m_bSent, 0);
        EXPECT_FALSE(SavedAsSent(0, 0));
    }
    m_server.SetFault(ScoreAnswer("1"));
    StartSendScores();
    RunDialog(m_subState);
    EXPECT_EQ(m_pages.back(), kPageScoresSent);
    EXPECT_TRUE(SavedAsSent(0, 0));
}

TEST_F(WebScoringTest, SendsThatCannotGoOutFailWithoutTouchingTheRecords)
{
    // A port that refuses connections, so the request fails before any answer.
    RefusingPort refusing;
    SetAccount(HttpTestServer::LoopbackUrl(refusing.Port(), u"/score"), u"bob", u"my pass");
    RunDialog(kWebAccountWait);
    EXPECT_EQ(m_pages.back(), kPageNoAnswer);
    EXPECT_EQ(m_client.GetRequestState(), CWebScoring::kIdle);

    // The trailing space makes the URL unusable. The client logs the failure and the server
    // receives no request.
    SetAccount(m_server.BaseUrl() + u" x", u"bob", u"my pass");
    RunDialog(kWebAccountWait);
    EXPECT_EQ(m_pages.back(), kPageNoAnswer);
    EXPECT_NE(s_log.find(u"# CWebScoring"), std::u16string::npos);
    EXPECT_TRUE(m_server.Requests().empty());

    // A record whose URL would pass its buffer is not queued.
    SetAccount(u"http://127.0.0.1:1/" + std::u16string(230, u'a'), u"bob", std::u16string(12, u'\u00E9').c_str());
    // One hundred levels at the largest time, a 230-character path and twelve non-ASCII password
    // characters, each percent-encoded into several bytes. QueueScores still succeeds, but
    // SendNext fails and the record stays unsent.
    ASSERT_EQ(m_world.SetLevels(100), RES_OK);
    CProfileProgress& record = Data().Progress(1, 0);
    ASSERT_EQ(PrepareProgressRecord(record, 100), RES_OK);
    record.m_bFinished = 1;
    for (uint32_t level = 0; level < 100; ++level)
        record.m_pLevelTimes[level] = {2147483520.0f, 0, 0};
    EXPECT_EQ(m_client.QueueScores(255, 255), RES_OK);
    EXPECT_EQ(m_client.SendNext(), RES_FAIL);
    EXPECT_NE(s_log.find(u"does not fit a URL"), std::u16string::npos);
    EXPECT_EQ(record.m_bSent, 0);

    // Once the network engine is removed, a new client fails Init.
    CWebScoring offline(&m_world);
    EXPECT_EQ(m_client.Release(), RES_OK);
    m_world.UseNetwork(nullptr);
    EXPECT_EQ(offline.Init(), RES_FAIL);
}
