#include <array>
#include <cmath>

#include "core/Stream.h"
#include "game/StreamValues.h"
#include "game/VadadiDazidevWorld.h"
#include "game/widgets/PopupText.h"

// The world's share of a profile file: the scene indexes, the click-abuse state, the camera and
// the pop-ups' texts.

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

void CVadadiDazidevWorld::ClearPopups()
{
    for (CPopupText* popup : {m_pPopupWaiting.get(), m_pPopupIngame.get(), m_pPopupTuto.get()}) {
        if (popup)
            popup->Clear();
    }
}

Result CVadadiDazidevWorld::ReadGameState(CStream& stream, const uint32_t scenes[3])
{
    m_nCurrentScene = scenes[0];
    m_nNextScene = scenes[1];
    m_nSceneArgument = scenes[2];
    uint32_t popups[2];  // the waiting and the in-game pop-up's string indexes
    std::array<float, 3> camera{};
    bool read = ReadField<float>(stream, [&](float v) { m_ClickAbuse.SetTimer(std::isfinite(v) ? v : 0.0f); }) &&
                ReadField<uint8_t>(stream, [&](uint8_t v) { m_ClickAbuse.SetMisses(v); }) && ReadValue(stream, camera);
    if (read && !IsCamera(camera)) {
        LogLine(u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile camera is out of range !!!\n");
        return RES_FAIL;
    }
    if (read) {
        m_Camera.SetZoom(camera[0]);
        m_Camera.SetPosition({camera[1], camera[2], 0.0f});
    }
    if (!read || !stream.Read(popups, sizeof(uint32_t), 2))
        return RES_FAIL;
    RestorePopup(popups);
    return RES_OK;
}

// The waiting pop-up's string, else the in-game pop-up's; an index past the game table is none.
void CVadadiDazidevWorld::RestorePopup(const uint32_t popups[2])
{
    CPopupText* targets[2] = {m_pPopupWaiting.get(), m_pPopupIngame.get()};
    for (uint32_t i = 0; i < 2; ++i) {
        if (popups[i] == kNoIndex)
            continue;
        if (targets[i] && popups[i] < m_GameData.m_GameStrings.m_nCount)
            targets[i]->SetText(popups[i], kGameTable);
        return;
    }
}

bool CVadadiDazidevWorld::WriteGameState(CStream& stream)
{
    const uint32_t scenes[3] = {m_nCurrentScene, m_nNextScene, m_nSceneArgument};
    const float camera[3] = {m_Camera.GetZoom(), m_Camera.GetPosition().x, m_Camera.GetPosition().y};
    const uint32_t popups[2] = {PopupIndex(m_pPopupWaiting.get()), PopupIndex(m_pPopupIngame.get())};
    return stream.Write(scenes, sizeof(uint32_t), 3) && WriteValue(stream, m_ClickAbuse.GetTimer()) &&
           WriteValue(stream, m_ClickAbuse.GetMisses()) && stream.Write(camera, sizeof(float), 3) &&
           stream.Write(popups, sizeof(uint32_t), 2);
}
