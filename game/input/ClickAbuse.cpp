/*
 * Counts missed clicks in frames, at 30 per second, using the window and penalty lengths from the
 * game data. m_fTimer runs from the first miss of a run and Tick caps it at the window. CountClick
 * starts a penalty and StepPenalty runs it down. For example, with 2 clicks and a 60-frame window,
 * a miss at a full timer sets misses 1 and timer 0. A second miss at timer 20 then reaches 2 and
 * starts the penalty.
 */
#include "game/input/ClickAbuse.h"

#include <algorithm>
#include <cstdint>

#include "game/GameData.h"

namespace {

constexpr float kFramesPerSecond = 30.0f;
constexpr uint32_t kSceneStateCompleting = 7;
constexpr uint32_t kSceneStateTargets = 6;

} // namespace

float CClickAbuse::Window() const
{
    return m_game.m_fIsAbusingUnderSeconds * kFramesPerSecond;
}

bool CClickAbuse::CountClick(Result result, uint32_t sceneState, bool penaltyFree)
{
    const float window = Window();
    if (Succeeded(result) || sceneState == kSceneStateCompleting || penaltyFree) {
        m_nMisses = 1;
        m_fTimer = window;
        return false;
    }
    if (sceneState == kSceneStateTargets || !(m_fTimer < window)) {
        m_nMisses = 1;
        m_fTimer = 0.0f;
        return false;
    }
    // The count stops at 255 instead of wrapping.
    if (m_nMisses < UINT8_MAX)
        ++m_nMisses;
    if (m_nMisses < m_game.m_nAbuseOverClick)
        return false;
    m_fPenaltyTime = m_game.m_fAbuseSecondsShowed * kFramesPerSecond;
    return true;
}

bool CClickAbuse::StepPenalty(float frames)
{
    m_fPenaltyTime -= frames;
    if (!(m_fPenaltyTime < 0.0f))
        return false;
    m_nMisses = 1;
    m_fPenaltyTime = 0.0f;
    m_fTimer = Window();
    return true;
}

void CClickAbuse::Tick(double frames)
{
    m_fTimer = std::min(Window(), m_fTimer + static_cast<float>(frames));
}

void CClickAbuse::FillWindow()
{
    m_fTimer = Window();
}
