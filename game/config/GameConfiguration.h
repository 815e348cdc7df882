#pragma once
#include <memory>

#include "base/Result.h"

class CClickAbuse;
class CPackedParams;
class CParamsReader;
class CSceneCamera;
struct CGameData;
struct CWorldData;

// What the configuration reads of the world: its data (null before loading).
class CConfigurationHost {
public:
    virtual CWorldData* GetData() const = 0;

protected:
    ~CConfigurationHost() = default;
};

// The game's configuration as the world loads it: the external pak and the platform's
// configuration file, then the keys of the game settings and of that file into the game data,
// the camera and the click-abuse count, and the more-games file.
class CGameConfiguration {
public:
    CGameConfiguration(const CConfigurationHost& host, CGameData& game, CSceneCamera& camera, CClickAbuse& clickAbuse);

    // The external pak and the platform's configuration file (from it, else from the main pak),
    // then the game configuration keys and the more-games file. RES_FAIL, logged, without a
    // configuration file.
    Result Read();
    // The built-in game settings (an empty reader without them).
    const CParamsReader& GameParams() const;
    // The charset font when "prefetch.params" (or start-up) asks for it, else the configured type.
    void ReadFontType();

private:
    Result Open();
    void ReadGameSettings();
    void ReadWebKeys(const CParamsReader& external);
    void ReadPlayKeys(const CParamsReader& game);
    void ReadTimeAttackKeys(const CParamsReader& external);
    void ReadMoreGames();
    void ReadFontStyles(const CParamsReader& game);
    void ReadLogoKeys(const CParamsReader& game);
    std::unique_ptr<CPackedParams> OpenPackedParams(const char16_t* name);

    const CConfigurationHost& m_host;
    CGameData& m_game;
    CSceneCamera& m_camera;
    CClickAbuse& m_clickAbuse;
};
