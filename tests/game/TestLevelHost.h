/*
 * Stands in for the game data's level host while it lives: the constructor remembers the host the
 * game data points at and installs itself, and the destructor puts the remembered host back.
 * Nested instances must therefore be destroyed in reverse order of creation. The audio engine and
 * the hint come from the public fields when they are set and from the wrapped host when they are
 * null. Every other query and command is passed straight to the wrapped host.
 */
#pragma once
#include "game/GameData.h"
#include "game/levels/LevelHost.h"

// The world's level host as the levels reach it through the game data while it lives, answering
// in place of the world's the audio engine and the hint button given (each null: the world's).
class CTestLevelHost : public CLevelHost {
public:
    explicit CTestLevelHost(CGameData& game) : m_game(game), m_world(*game.m_pLevelHost) { game.m_pLevelHost = this; }
    ~CTestLevelHost() { m_game.m_pLevelHost = &m_world; }
    // Copying is deleted because a copy never installs itself, yet its destructor would still
    // reset the game data's host to the wrapped one while the original is alive.
    CTestLevelHost(const CTestLevelHost&) = delete;
    CTestLevelHost& operator=(const CTestLevelHost&) = delete;

    CAudioEngine* GetAudioEngine() const override { return audio ? audio : m_world.GetAudioEngine(); }
    CHint* GetHint() const override { return hint ? hint : m_world.GetHint(); }

    CStars* GetStars() const override { return m_world.GetStars(); }
    CToolbar* GetToolbar() const override { return m_world.GetToolbar(); }
    Vector2 GetToolbarSize() const override { return m_world.GetToolbarSize(); }
    CPopupText* GetTutorialPopup() const override { return m_world.GetTutorialPopup(); }
    CMenuDialog* GetMenuDialog() const override { return m_world.GetMenuDialog(); }
    CKvoBackground* GetBackground() const override { return m_world.GetBackground(); }
    CVarnFont* GetMainFont() const override { return m_world.GetMainFont(); }
    CLevelObjects& GetLevels() override { return m_world.GetLevels(); }
    CGameLevel* GetCurrentLevel() const override { return m_world.GetCurrentLevel(); }
    uint32_t GetCurrentSceneIndex() const override { return m_world.GetCurrentSceneIndex(); }
    uint32_t GetState() const override { return m_world.GetState(); }
    uint32_t GetPendingState() const override { return m_world.GetPendingState(); }
    bool IsChangePending() const override { return m_world.IsChangePending(); }
    bool AreLevelObjectsBusy() const override { return m_world.AreLevelObjectsBusy(); }
    bool IsLevelIdle() const override { return m_world.IsLevelIdle(); }
    void GoToScene(uint32_t scene) override { m_world.GoToScene(scene); }
    void ReloadSceneWithArgument(uint32_t record) override { m_world.ReloadSceneWithArgument(record); }
    void ShowLevelMessage() override { m_world.ShowLevelMessage(); }
    void OnGameFinished(uint8_t skip) override { m_world.OnGameFinished(skip); }
    CLevelCamera& GetCamera() override { return m_world.GetCamera(); }

    // Each call reads these afresh, so a test may set or clear them at any time; null falls back
    // to the wrapped host's object.
    CAudioEngine* audio = nullptr;
    CHint* hint = nullptr;

private:
    CGameData& m_game;
    // The host that was installed before this one, held by reference; it must outlive this object.
    CLevelHost& m_world;
};
