#pragma once
#include <memory>

#include "base/Result.h"

class CClickAbuse;
class CPopupText;
class CSceneCamera;
class CStream;
struct CGameData;

// The world's share of a profile file after the scene indexes: the click-abuse state, the camera
// and the strings of the waiting and in-game pop-ups.
class CSavedGameState {
public:
    CSavedGameState(CGameData& game, CClickAbuse& clickAbuse, CSceneCamera& camera,
                    std::unique_ptr<CPopupText>& waiting, std::unique_ptr<CPopupText>& ingame,
                    std::unique_ptr<CPopupText>& tutorial);

    // The pop-ups drop their texts before a profile is read.
    void ClearPopups();
    // RES_FAIL for a short stream, or for a camera out of range after its line in the log.
    Result Read(CStream& stream, const char16_t* logPath);
    bool Write(CStream& stream) const;

private:
    // The saved string of the waiting pop-up (or, without one, of the in-game pop-up) shown again.
    void RestorePopup(const uint32_t popups[2]);

    CGameData& m_game;
    CClickAbuse& m_clickAbuse;
    CSceneCamera& m_camera;
    std::unique_ptr<CPopupText>& m_pWaiting;
    std::unique_ptr<CPopupText>& m_pIngame;
    std::unique_ptr<CPopupText>& m_pTutorial;
};
