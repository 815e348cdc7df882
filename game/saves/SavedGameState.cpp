#include "game/saves/SavedGameState.h"

#include <array>
#include <cmath>

#include "core/Log.h"
#include "core/Stream.h"
#include "engine3d/ObjectTypes.h"
#include "game/GameData.h"
#include "game/StreamValues.h"
#include "game/input/ClickAbuse.h"
#include "game/input/SceneCamera.h"
#include "game/widgets/PopupText.h"

// The world's share of a profile file after the scene indexes: the click-abuse state, the camera
// and the pop-ups' texts.

namespace {

// A zoom that is unset (below 0) or a finite ratio above 0, and a finite position.
bool IsCamera(const std::array<float, 3>& camera)
{
    return (camera[0] < 0.0f || (camera[0] > 0.0f && std::isfinite(camera[0]))) && std::isfinite(camera[1]) &&
           std::isfinite(camera[2]);
}

// The string index a pop-up shows; none while it holds no text.
uint32_t PopupIndex(const CPopupText* popup)
{
    return popup && popup->HoldsText() && popup->GetStringIndex() >= 0 ? static_cast<uint32_t>(popup->GetStringIndex())
                                                                        : kNoIndex;
}

} // namespace

CSavedGameState::CSavedGameState(CGameData& game, CClickAbuse& clickAbuse, CSceneCamera& camera,
                                 std::unique_ptr<CPopupText>& waiting, std::unique_ptr<CPopupText>& ingame,
                                 std::unique_ptr<CPopupText>& tutorial)
    : m_game(game), m_clickAbuse(clickAbuse), m_camera(camera), m_pWaiting(waiting), m_pIngame(ingame),
      m_pTutorial(tutorial)
{
}

void CSavedGameState::ClearPopups()
{
    for (CPopupText* popup : {m_pWaiting.get(), m_pIngame.get(), m_pTutorial.get()}) {
        if (popup)
            popup->Clear();
    }
}

Result CSavedGameState::Read(CStream& stream, const char16_t* logPath)
{
    uint32_t popups[2];  // the waiting and the in-game pop-up's string indexes
    std::array<float, 3> camera{};
    bool read = ReadField<float>(stream, [&](float v) { m_clickAbuse.SetTimer(std::isfinite(v) ? v : 0.0f); }) &&
                ReadField<uint8_t>(stream, [&](uint8_t v) { m_clickAbuse.SetMisses(v); }) && ReadValue(stream, camera);
    if (read && !IsCamera(camera)) {
        LogPrintf(logPath, 1, u"%s", u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile camera is out of range !!!\n");
        return RES_FAIL;
    }
    if (read) {
        m_camera.SetZoom(camera[0]);
        m_camera.SetPosition({camera[1], camera[2], 0.0f});
    }
    if (!read || !stream.Read(popups, sizeof(uint32_t), 2))
        return RES_FAIL;
    RestorePopup(popups);
    return RES_OK;
}

// The waiting pop-up's string, else the in-game pop-up's; an index past the game table is none.
void CSavedGameState::RestorePopup(const uint32_t popups[2])
{
    CPopupText* targets[2] = {m_pWaiting.get(), m_pIngame.get()};
    for (uint32_t i = 0; i < 2; ++i) {
        if (popups[i] == kNoIndex)
            continue;
        if (targets[i] && popups[i] < m_game.m_GameStrings.m_nCount)
            targets[i]->SetText(popups[i], kGameTable);
        return;
    }
}

bool CSavedGameState::Write(CStream& stream) const
{
    const float camera[3] = {m_camera.GetZoom(), m_camera.GetPosition().x, m_camera.GetPosition().y};
    const uint32_t popups[2] = {PopupIndex(m_pWaiting.get()), PopupIndex(m_pIngame.get())};
    return WriteValue(stream, m_clickAbuse.GetTimer()) && WriteValue(stream, m_clickAbuse.GetMisses()) &&
           stream.Write(camera, sizeof(float), 3) && stream.Write(popups, sizeof(uint32_t), 2);
}
