/*
 * Test doubles and a setup helper shared by the world input tests. CInputLevel and CInputTooltip
 * write what reaches them into a caller-owned log string as space-separated words, and their
 * public fields let the test choose their answers. PlayInputLevel sizes the level set to one scene
 * with the given number of tooltip slots, installs a new CInputLevel as scene 0, makes it current
 * and enters the in-game state. Only after that does it fill the tooltip slots.
 */
#pragma once
#include <string>

#include "game/levels/GameTooltip.h"
#include "tests/game/GameWorldFixture.h"
#include "tests/support/LevelTestKit.h"

// A hidden-object level whose click answer the test sets; what reaches it goes to the log.
struct CInputLevel : CTestLevel {
    CInputLevel(CWorldData* data, std::string& log) : CTestLevel(data, nullptr, 0, kLevelTypeHiddenObject), log(log) {}
    // A release that reaches the level answers RES_FAIL, so the drag path reports a failure to its
    // caller.
    Result OnRelease(float x, float y) override { return Note("release", x, y, RES_FAIL); }
    Result OnClick(float x, float y) override { return Note("click", x, y, clickResult); }
    bool IsDragEnabled() override { return dragEnabled; }
    bool IsClickPenaltyFree() override { return penaltyFree; }
    bool IsSceneOptionSet() override { return pageUp; }
    void UseHint() override { log += "hint "; }
    void OnKeyShortcuts(bool control) override { log += control ? "shortcut+ctrl " : "shortcut "; }
    Result Note(const char* what, float x, float y, Result result)
    {
        // Coordinates are truncated to integers, so 102.9 is logged as 102.
        log += std::string(what) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " ";
        return result;
    }

    // Refers to the caller's string, which must outlive this object.
    std::string& log;
    Result clickResult = RES_FAIL;
    bool dragEnabled = false, penaltyFree = false, pageUp = false;
};

// A folded tooltip panel whose slide state and click answer the test sets.
struct CInputTooltip : CGameTooltip {
    CInputTooltip(CWorldData* data, uint32_t id, std::string& log) : CGameTooltip(data, nullptr, id), log(log) {}
    bool IsHidden() const override { return false; }
    void SetHidden(bool) override {}
    bool IsDone() const override { return false; }
    Result Update() override { return RES_OK; }
    void Reset() override {}
    bool OnObjectEvent(uint32_t, uint32_t) override { return false; }
    bool AllStepsDone() override { return false; }
    void Draw() override {}
    void RenderObject() override {}
    int32_t GetPendingPage() const override { return kNoPopupPage; }
    void SetPendingPage(int32_t) override {}
    uint32_t GetSlideState() const override { return slide; }
    void SetSlideState(uint32_t state) override { slide = state; }
    // The step sound is logged with the tooltip's id, for example step1.
    void PlayStepSound() override { log += "step" + std::to_string(GetId()) + " "; }
    Result OnClick(float, float) override
    {
        log += "tooltip" + std::to_string(GetId()) + " ";
        return clickResult;
    }

    std::string& log;
    uint32_t slide = kTooltipFolded;
    Result clickResult = RES_FAIL;
};

// The world in game on a new input level with that many tooltips; returns the level.
inline CInputLevel& PlayInputLevel(CVadadiDazidevWorld& world, uint32_t tooltips, std::string& log)
{
    CLevelSet& levels = world.GetLevels();
    EXPECT_EQ(levels.Resize(1, tooltips), RES_OK);
    levels.SetScene(0, std::make_unique<CInputLevel>(world.GetData(), log));
    SetCurrentScene(world, 0);
    world.SetState(GS_IN_GAME, 0);
    for (uint32_t i = 0; i < tooltips; ++i)
        levels.SetTooltipObject(i, std::make_unique<CInputTooltip>(world.GetData(), i, log));
    // The reference stays valid only while scene 0 holds this level.
    return static_cast<CInputLevel&>(*levels.GetScene(0));
}
