#pragma once
#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "game/levels/GameLevel.h"
#include "game/levels/LevelFactory.h"
#include "game/levels/LevelObjects.h"
#include "game/widgets/PopupScreens.h"

class C3DEngine;
class CGameLabels;
struct CGameData;
struct CWorldData;

// The levels of the construction file and the objects over them: the tooltips, the labels and
// the timer, each made through the level factory and described by its raw file.
class CLevelSet : public CLevelObjects, public CPopupLabels {
public:
    explicit CLevelSet(CGameData& game) : m_game(game) {}
    CLevelSet(const CLevelSet&) = delete;
    CLevelSet& operator=(const CLevelSet&) = delete;

    // The makers of the levels and level objects, filled by the program before Load.
    CLevelFactory& GetFactory() { return m_Factory; }
    // The construction file "<raw folder>_construct.raw", then the levels, tooltips, labels and
    // timer it names and the tutorial table. Objects made before a failure stay for Release.
    // RES_FAIL on any failure, with a log line for a missing file.
    Result Prepare(CWorldData* data, C3DEngine* engine);
    // Every level and object released and deleted.
    void Release();
    // With time attack enabled, the per-level extra seconds and zoom keys into the scenes' records.
    void ReadTimeAttackKeys();

    // The slots of the levels and tooltips: those past the counts are deleted, new ones empty.
    // RES_OUT_OF_MEMORY when the slots cannot be had.
    Result Resize(uint32_t sceneCount, uint32_t tooltipCount);
    // Each object takes its slot; one past the slots is deleted.
    void SetScene(uint32_t n, std::unique_ptr<CGameLevel> level);
    void SetTooltipObject(uint32_t n, std::unique_ptr<CSceneObject3D> tooltip);
    void SetLabelsObject(std::unique_ptr<CSceneObject3D> labels) { m_pLabels = std::move(labels); }
    void SetTimerObject(std::unique_ptr<CSceneObject3D> timer) { m_pTimer = std::move(timer); }
    // The objects as made; null while none is held.
    CSceneObject3D* GetTooltipObject(uint32_t n) const;
    CSceneObject3D* GetLabelsObject() const { return m_pLabels.get(); }
    CSceneObject3D* GetTimerObject() const { return m_pTimer.get(); }
    // The labels object; null while none is held or it is no labels object.
    CGameLabels* GetLabels() const override;

    uint32_t GetSceneCount() const override { return m_nSceneCount; }
    CGameLevel* GetScene(uint32_t n) const override;
    CGameTimer* GetTimer() const override;
    uint32_t GetTooltipCount() const override { return m_nTooltipCount; }
    CGameTooltip* GetTooltip(uint32_t n) const override;
    void ShowTooltip(uint8_t index) override;
    void HideTooltip(uint8_t index) override;
    void DrawTooltips() override;
    uint32_t GetTooltipBusy() const override { return m_nTooltipBusy; }
    void SetTooltipBusy(uint32_t busy) override { m_nTooltipBusy = busy; }

    bool IsTooltipOut() const override;
    // The first pop-up page a tooltip leaves, taken from it; kNoPopupPage when none.
    int32_t TakeTooltipPage();
    // Every tooltip folds (a scene switch).
    void ResetTooltips();
    // The sounds of every tooltip object stay loaded.
    void PlayTooltipSounds();
    // The developer overlay of the in-game state with the main font: the current level's number,
    // record and scene kind, or with the level-list switch every level with its records.
    void DrawDeveloperOverlay(CWorldData* data, uint32_t currentScene) const;

private:
    Result ReadConstructFile(CWorldData* data, std::unique_ptr<uint32_t[]>& levelTypes);
    Result MakeLevels(CWorldData* data, C3DEngine* engine, const uint32_t* levelTypes);
    Result MakeTooltips(CWorldData* data, C3DEngine* engine);
    Result MakeHelperObject(CWorldData* data, C3DEngine* engine, uint32_t type, const char16_t* nameFormat,
                            std::unique_ptr<CSceneObject3D>& object);
    // Init, then the description "<raw folder><nameFormat with id>" through LoadDescription.
    Result DescribeObject(CWorldData* data, CSceneObject3D& object, const char16_t* nameFormat, uint32_t id);
    Result ReadTutorialTable(CWorldData* data);

    CGameData& m_game;
    CLevelFactory m_Factory;
    std::unique_ptr<std::unique_ptr<CGameLevel>[]> m_pScenes;  // the levels in construction order
    uint32_t m_nSceneCount = 0;
    std::unique_ptr<std::unique_ptr<CSceneObject3D>[]> m_pTooltips;
    uint32_t m_nTooltipCount = 0;
    uint32_t m_nTooltipBusy = 0;
    std::unique_ptr<CSceneObject3D> m_pLabels;
    std::unique_ptr<CSceneObject3D> m_pTimer;
};
