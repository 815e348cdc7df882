// Loopback score exchanges: the median set_score round trip over the real network engine, and
// the longest frame a silent server holds a send at the default timeouts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/network/NetworkEngineWin32.h"
#include "base/WideString.h"
#include "core/BuiltinSettings.h"
#include "core/ParamsReader.h"
#include "game/VadadiDazidevWorld.h"
#include "game/scores/WebScoring.h"
#include "tests/support/ScoreTestServer.h"
#include "tests/support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

class CBenchWorld : public CVadadiDazidevWorld {
public:
    // The world's network engine is replaced by the Win32 one, so sends go over real sockets to
    // the loopback server.
    void UseNetwork() { m_pNetworkEngine.reset(new CNetworkEngineWin32(GetData())); }
    // The levels list is sized to twenty; the result of the resize is ignored.
    void SetLevels(uint32_t count) { IgnoreResult(GetLevels().Resize(count, 0)); }
};

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main()
{
    TempDir dir;
    // APPDATA points into the temporary folder, so the data folder and the profiles are made
    // there; the 1 replaces any existing value.
    setenv("APPDATA", dir.File("appdata").c_str(), 1);
    CParamsText game(kGameSettingsText, kGameSettingsLength);
    CBenchWorld world;
    if (Failed(world.SetParameters(nullptr, &game, nullptr, nullptr, 0, nullptr, nullptr)) ||
        Failed(world.GetSaves().GetDataFolder())) {
        fprintf(stderr, "cannot set up the world\n");
        return 1;
    }
    world.UseNetwork();
    world.SetLevels(20);
    if (Failed(world.GetProfiles().LoadProfiles())) {
        fprintf(stderr, "cannot load the profiles\n");
        return 1;
    }
    ScoreTestServer server;
    // The account's login and password match those copied into the game data below.
    server.AddAccount("bob", {"my pass", "bob@example.org"});
    CGameData& data = *world.GetGameData();
    WStrCopy(data.m_szWebScoringServerUrl, kUrlUnits, server.BaseUrl().c_str());
    WStrCopy(data.m_szLogin, kLoginUnits, u"bob");
    WStrCopy(data.m_szPassword, kPasswordUnits, u"my pass");
    WStrCopy(data.m_szAppName, kAppNameUnits, u"VadadiDazidev");
    CWebScoring client(&world);
    if (Failed(client.Init()))
        return 1;

    std::vector<double> trips;
    // An odd count of 41 makes the median the single middle trip, at index 20.
    for (int i = 0; i < 41; ++i) {
        // Each pass marks the record as finished and unsent again, so every queue holds one score
        // to send.
        CProfileProgress& record = data.Progress(0, 0);
        record.m_bFinished = 1;
        record.m_bSent = 0;
        record.m_nYear = 2026;
        client.Reset();
        const Result queued = client.QueueScores(255, 255);
        // The clock starts after queueing, so only SendNext is timed.
        const Clock::time_point start = Clock::now();
        const Result sent = client.SendNext();
        trips.push_back(Milliseconds(start));
        // The results are checked after the time is recorded, so the check is left out of the
        // timing.
        if (Failed(queued) || Failed(sent)) {
            fprintf(stderr, "the score was not sent\n");
            return 1;
        }
    }
    std::sort(trips.begin(), trips.end());
    printf("set_score round trip, median of %zu: %.3f ms (scores accepted: %zu)\n", trips.size(),
           trips[trips.size() / 2], server.Scores().size());

    HttpTestServer::Reply silent;
    // A silent server never answers, so SendNext waits out the client's default timeouts.
    silent.behaviour = HttpTestServer::Behaviour::Silent;
    server.SetFault(silent);
    // The record was sent in the loop, so it is marked unsent again to have something to queue.
    data.Progress(0, 0).m_bSent = 0;
    client.Reset();
    if (Failed(client.QueueScores(255, 255))) {
        fprintf(stderr, "cannot queue the score\n");
        return 1;
    }
    const Clock::time_point start = Clock::now();
    const Result result = client.SendNext();
    printf("frame held by a silent server at the default timeouts: %.0f ms (result %d)\n", Milliseconds(start),
           result < 0 ? -1 : 0);
    IgnoreResult(client.Release());  // measured: nothing is sent again
    return 0;
}
