#pragma once
#include <cstdint>
#include <memory>

#include "base/Result.h"
#include "game/sounds/SoundBank.h"

class C3DEngine;
class CAudioEngine;
class CGameLevel;
class CHint;
class CKvoMusicManager;
class CMenuDialog;
class CStars;
class CStream;
class CWorldComponentFactory;
struct CGameData;

// What the sound bank reaches of the world: the engine data (log and data folder), the audio
// engine, and the widgets whose sounds a switch keeps loaded; each null while the world holds none.
class CSoundBankHost {
public:
    virtual CWorldData* GetData() const = 0;
    virtual CAudioEngine* GetAudioEngine() const = 0;
    virtual CMenuDialog* GetMenuDialog() const = 0;
    virtual CHint* GetHint() const = 0;
    virtual CStars* GetStars() const = 0;

protected:
    ~CSoundBankHost() = default;
};

// The world's sounds: the bank of the game data (sounds loaded on first use, kept while used,
// released by the sweeps of the screen and scene switches) and the background music. Nothing
// sounds without an audio engine.
class CWorldSounds : public CSoundBank {
public:
    CWorldSounds(const CSoundBankHost& host, CGameData& game);
    ~CWorldSounds();

    // The sound-name table, then one empty sound of the audio engine per name; RES_FAIL without
    // the table or a sound.
    Result MakeSoundBank(std::unique_ptr<CStream> names);
    // Gives every sound back to the engine and empties the bank.
    void ReleaseSoundBank();
    // The music component of the factory, loaded; RES_FAIL, logged, when it cannot be had.
    Result MakeMusicManager(CWorldComponentFactory& factory, C3DEngine* engine);
    void ReleaseMusicManager();
    CKvoMusicManager* GetMusicManager() const { return m_pMusicManager.get(); }

    // Loads the bank entry on first use (a missing file is tried again next time), sets its loop
    // mode and the sound volume and marks it used.
    void AddAudio(uint16_t index, uint8_t loop) override;
    // AddAudio, then the entry's sound starts.
    void PlayBankSound(uint16_t index);
    void MarkAudio(uint16_t index) override;
    // Entries unused since the last sweep are unloaded; used ones become unused.
    void ReleaseUnusedSounds();
    void ApplySoundVolume() override;
    void ApplyMusicVolume() override;
    void SetBankVolume(float volume) override;

    // What the switches keep loaded before their sweep: the menu dialog's click sound; the sounds
    // of a scene and of the hint and stars over it (the click sound too; the tooltips' are the
    // level set's).
    void KeepClickSound();
    void KeepSceneSounds(CGameLevel& level);
    // A resumed level replays the start sound of its record while its intro pop-up is still to show.
    void ReplayStartSound(CGameLevel& level);

private:
    const CSoundBankHost& m_host;
    CGameData& m_game;
    std::unique_ptr<CKvoMusicManager> m_pMusicManager;
};
