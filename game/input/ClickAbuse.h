#pragma once
#include <cstdint>

#include "base/Result.h"

struct CGameData;

// The click-abuse count of the scenes: misses inside a short window of frames bring a penalty of
// the game data's length; a hit, or the penalty's end, starts the count afresh.
class CClickAbuse {
public:
    explicit CClickAbuse(const CGameData& game) : m_game(game) {}

    // One click on a level in sceneState with the level's result; true when the misses reached
    // the penalty, whose time is then set.
    bool CountClick(Result result, uint32_t sceneState, bool penaltyFree);
    // The penalty's frames pass; true when it is over.
    bool StepPenalty(float frames);
    // One frame of the window timer, which stops at the window's length.
    void Tick(double frames);
    // The window timer at the window's length (nothing counted yet).
    void FillWindow();

    float GetTimer() const { return m_fTimer; }
    void SetTimer(float frames) { m_fTimer = frames; }
    uint8_t GetMisses() const { return m_nMisses; }
    void SetMisses(uint8_t misses) { m_nMisses = misses; }
    float GetPenaltyTime() const { return m_fPenaltyTime; }

private:
    float Window() const;

    const CGameData& m_game;
    float m_fTimer = 0.0f;  // the window, in frame units
    float m_fPenaltyTime = 0.0f;
    uint8_t m_nMisses = 1;
};
