// Loopback score exchanges: the median set_score round trip over the real network engine, and
// the longest frame a silent server holds a send at the default timeouts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/network/NetworkEngineWin32.h"
#include "base/WideString.h"
#include "core/BuiltinSettings.h"
#include "core/ParamsReader.h"
#include "core/Stream.h"
#include "engine3d/ObjectTypes.h"
#include "game/GameData.h"
#include "game/saves/ProfileFiles.h"
#include "game/saves/SaveFiles.h"
#include "game/scores/ScoreWorld.h"
#include "game/scores/WebScoring.h"
#include "tests/support/ScoreTestServer.h"
#include "tests/support/TempDir.h"
#include "world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLevels = 20;

// What the score client reaches: the engine's world for the data block, the real network engine,
// and the game's save and profile files built alone over 20 levels and an empty game state.
class CBenchScoreWorld : public CScoreWorld, public CSaveFilesHost, public CProfileGame {
public:
    explicit CBenchScoreWorld(CParamsReader& game)
    {
        m_world.GetData()->gameData = &m_game;
        m_ready = Succeeded(m_world.SetParameters(nullptr, &game, nullptr, nullptr, 0, nullptr, nullptr)) &&
                  Succeeded(m_saves.GetDataFolder()) && Succeeded(m_profiles.LoadProfiles());
    }
    bool IsReady() const { return m_ready; }

    CWorldData* GetData() const override { return m_world.GetData(); }
    CNetworkEngine* GetNetworkEngine() const override { return m_network.get(); }
    CGameData* GetGameData() override { return &m_game; }
    uint32_t GetSceneCount() const override { return kLevels; }
    Result SaveOptions() override { return m_saves.SaveOptions(); }
    Result SaveProfile(uint32_t slot, uint32_t mode) override { return m_profiles.SaveProfileSlot(mode, slot); }

    uint32_t GetTooltipCount() const override { return 0; }
    uint32_t GetCurrentSceneIndex() const override { return kNoIndex; }
    CGameLevel* GetScene(uint32_t) const override { return nullptr; }
    void ClearPopups() override {}
    Result ReadGameState(CStream&, const uint32_t*) override { return RES_OK; }
    bool WriteGameState(CStream& stream) override
    {
        const uint32_t scenes[3] = {kNoIndex, kNoIndex, kNoIndex};
        return stream.Write(scenes, sizeof(uint32_t), 3);
    }

private:
    CWorld m_world;
    CGameData m_game{};
    std::unique_ptr<CNetworkEngineWin32> m_network = std::make_unique<CNetworkEngineWin32>(m_world.GetData());
    CSaveFiles m_saves{*this, m_game};
    CProfileFiles m_profiles{*this, m_game, m_saves};
    bool m_ready = false;
};

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main()
{
    TempDir dir;
    setenv("APPDATA", dir.File("appdata").c_str(), 1);
    CParamsText game(kGameSettingsText, kGameSettingsLength);
    CBenchScoreWorld world(game);
    if (!world.IsReady()) {
        fprintf(stderr, "cannot set up the saves and profiles\n");
        return 1;
    }
    ScoreTestServer server;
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
    for (int i = 0; i < 41; ++i) {
        CProfileProgress& record = data.Progress(0, 0);
        record.m_bFinished = 1;
        record.m_bSent = 0;
        record.m_nYear = 2026;
        client.Reset();
        const Result queued = client.QueueScores(255, 255);
        const Clock::time_point start = Clock::now();
        const Result sent = client.SendNext();
        trips.push_back(Milliseconds(start));
        if (Failed(queued) || Failed(sent)) {
            fprintf(stderr, "the score was not sent\n");
            return 1;
        }
    }
    std::sort(trips.begin(), trips.end());
    printf("set_score round trip, median of %zu: %.3f ms (scores accepted: %zu)\n", trips.size(),
           trips[trips.size() / 2], server.Scores().size());

    HttpTestServer::Reply silent;
    silent.behaviour = HttpTestServer::Behaviour::Silent;
    server.SetFault(silent);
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
