/*
 * Manages the sound bank kept in the shared game data, and the music manager. An entry goes from
 * unloaded to used when AddAudio loads its file, to unused at the next ReleaseUnusedSounds, and
 * back to unloaded and released at the sweep after that, unless AddAudio or MarkAudio reaches it
 * between sweeps. The calls that load, play or set volume do nothing without the host's audio
 * engine.
 */
#include "game/sounds/WorldSounds.h"

#include <new>

#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "game/ComponentSteps.h"
#include "game/GameData.h"
#include "game/WorldComponentFactory.h"
#include "game/levels/GameLevel.h"
#include "game/menus/MenuDialog.h"
#include "game/screens/Stars.h"
#include "game/sounds/KvoMusicManager.h"
#include "game/sounds/SoundNames.h"
#include "game/widgets/Hint.h"
#include "modules/Audio.h"
#include "modules/AudioEngine.h"

namespace {

bool IsMusicSound(const CAudio* sound)
{
    return (sound->GetFlags() & kAudioFlagMusic) != 0;
}

} // namespace

CSoundBank* SoundBankOf(const CWorldData* data)
{
    return data && data->gameData ? data->gameData->m_pSoundBank : nullptr;
}

CWorldSounds::CWorldSounds(const CSoundBankHost& host, CGameData& game) : m_host(host), m_game(game) {}

CWorldSounds::~CWorldSounds() = default;

Result CWorldSounds::MakeSoundBank(std::unique_ptr<CStream> stream)
{
    CSoundNames names;
    if (!stream || Failed(ReadSoundNames(*stream, names)))
        return RES_FAIL;
    IgnoreResult(stream->Close());
    // At least one entry is requested so the array is never zero-sized; the () value-initializes
    // the entries, and nothrow turns an allocation failure into RES_OUT_OF_MEMORY.
    std::unique_ptr<CSoundBankEntry[]> bank(new (std::nothrow) CSoundBankEntry[names.count ? names.count : 1]());
    if (!bank)
        return RES_OUT_OF_MEMORY;
    // The table and bank are installed before any sound is created, so a later CreateAudio failure
    // returns RES_FAIL with them already in the game data for ReleaseSoundBank.
    m_game.m_pSoundNames = std::move(names.units);
    m_game.m_pSoundNameOffsets = std::move(names.offsets);
    m_game.m_pSounds = std::move(bank);
    m_game.m_nSoundCount = names.count;
    CAudioEngine* engine = m_host.GetAudioEngine();
    for (uint16_t i = 0; i < names.count; ++i) {
        m_game.m_pSounds[i].m_nState = 0;
        m_game.m_pSounds[i].m_pSound = engine ? engine->CreateAudio(0, 0) : nullptr;
        if (!m_game.m_pSounds[i].m_pSound)
            return RES_FAIL;
    }
    return RES_OK;
}

void CWorldSounds::ReleaseSoundBank()
{
    CAudioEngine* engine = m_host.GetAudioEngine();
    // Sounds go back to the engine only when there is one; the arrays are freed and the count
    // zeroed either way.
    for (uint16_t i = 0; m_game.m_pSounds && i < m_game.m_nSoundCount; ++i) {
        if (m_game.m_pSounds[i].m_pSound && engine)
            IgnoreResult(engine->DestroyAudio(m_game.m_pSounds[i].m_pSound));
    }
    m_game.m_pSounds.reset();
    m_game.m_pSoundNames.reset();
    m_game.m_pSoundNameOffsets.reset();
    m_game.m_nSoundCount = 0;
}

Result CWorldSounds::MakeMusicManager(CWorldComponentFactory& factory, C3DEngine* engine)
{
    // With no engine there is no music: the call succeeds and the manager stays null.
    if (!m_host.GetAudioEngine())
        return RES_OK;
    CWorldData* data = m_host.GetData();
    if (Succeeded(MakeComponent(factory, kComponentMusic, data, engine, m_pMusicManager, u"CKvoMusicManager")))
        return RES_OK;
    WStrCopy(data->errorDetail, kMaxPathUnits, u"Missing music file");
    return RES_FAIL;
}

void CWorldSounds::ReleaseMusicManager()
{
    if (m_pMusicManager)
        IgnoreResult(m_pMusicManager->Unload());
    m_pMusicManager.reset();
}

void CWorldSounds::AddAudio(uint16_t index, uint8_t loop)
{
    if (!m_host.GetAudioEngine())
        return;
    const CWorldData* data = m_host.GetData();
    // An out-of-range index, or no bank at all, is logged and ignored before the arrays are read.
    if (index >= m_game.m_nSoundCount || !m_game.m_pSounds) {
        LogPrintf(data->logPath, 0, u"# CVadadiDazidevWorld::AddAudio failed! invalid index !!!\n");
        return;
    }
    CSoundBankEntry& entry = m_game.m_pSounds[index];
    CAudio* sound = entry.m_pSound;
    if (!sound)
        return;
    if (entry.m_nState == kSoundUnloaded) {
        char16_t path[kMaxPathUnits];
        const char16_t* name = m_game.m_pSoundNames.get() + m_game.m_pSoundNameOffsets[index];
        // A path that does not fit is a missing file, never a cut name.
        const bool fits = WFormat(path, kMaxPathUnits, u"%s%s", data->dataFolder, name) + 1 < kMaxPathUnits;
        // A failed load releases the sound and leaves the entry unloaded, so the next AddAudio for
        // this index tries the file again.
        IgnoreResult(sound->SetLooping(loop));
        if (!fits || Failed(sound->LoadAudioFromFile(path, 0))) {
            LogPrintf(data->logPath, 1, u"# CVadadiDazidevWorld::AddAudio failed! \"%s\" is missing !!!\n", path);
            IgnoreResult(sound->Release());
            return;
        }
        // A sound flagged as music starts as soon as it loads, unless the music volume is zero.
        if (IsMusicSound(sound) && m_game.m_fMusicVolume != 0.0f)
            IgnoreResult(sound->Play());
    } else if (sound->IsLooping() != loop) {
        IgnoreResult(sound->SetLooping(loop));
    }
    // Each use resets the volume and sets the state to used, which also replaces a mark from
    // MarkAudio.
    IgnoreResult(sound->SetVolume(m_game.m_fSoundVolume));
    entry.m_nState = kSoundUsed;
}

void CWorldSounds::PlayBankSound(uint16_t index)
{
    AddAudio(index, 0);
    // Plays only if AddAudio left the entry used, so a missing file or an absent engine plays
    // nothing.
    if (m_host.GetAudioEngine() && index < m_game.m_nSoundCount && m_game.m_pSounds[index].m_nState == kSoundUsed)
        IgnoreResult(m_game.m_pSounds[index].m_pSound->Play());
}

void CWorldSounds::MarkAudio(uint16_t index)
{
    // Only loaded entries can be marked, and the sweep leaves marked entries as they are.
    if (m_host.GetAudioEngine() && m_game.m_pSounds && index < m_game.m_nSoundCount &&
        m_game.m_pSounds[index].m_nState != kSoundUnloaded)
        m_game.m_pSounds[index].m_nState = kSoundMarked;
}

void CWorldSounds::ReleaseUnusedSounds()
{
    // For example, a sound added before one sweep and not again is unused after it and released at
    // the next; a sound added between every pair of sweeps stays loaded.
    for (uint16_t i = 0; m_game.m_pSounds && i < m_game.m_nSoundCount; ++i) {
        CSoundBankEntry& entry = m_game.m_pSounds[i];
        if (entry.m_nState == kSoundUnused) {
            entry.m_nState = kSoundUnloaded;
            if (entry.m_pSound)
                IgnoreResult(entry.m_pSound->Release());
        } else if (entry.m_nState == kSoundUsed) {
            entry.m_nState = kSoundUnused;
        }
    }
}

void CWorldSounds::ApplySoundVolume()
{
    SetBankVolume(m_game.m_fSoundVolume);
}

void CWorldSounds::SetBankVolume(float volume)
{
    if (!m_host.GetAudioEngine())
        return;
    for (uint16_t i = 0; m_game.m_pSounds && i < m_game.m_nSoundCount; ++i) {
        CSoundBankEntry& entry = m_game.m_pSounds[i];
        // Only unused, non-music entries take the new volume; a used entry gets m_fSoundVolume at
        // its next AddAudio.
        if (entry.m_nState == kSoundUnused && entry.m_pSound && !IsMusicSound(entry.m_pSound))
            IgnoreResult(entry.m_pSound->SetVolume(volume));
    }
}

void CWorldSounds::ApplyMusicVolume()
{
    if (m_host.GetAudioEngine() && m_pMusicManager)
        m_pMusicManager->SetVolume(m_game.m_fMusicVolume, 1);
}

void CWorldSounds::KeepClickSound()
{
    if (CMenuDialog* dialog = m_host.GetMenuDialog())
        dialog->PlaySound();
}

void CWorldSounds::KeepSceneSounds(CGameLevel& level)
{
    // Replays each owner's sounds so they count as used at the coming sweep: first the level, then
    // the hint and stars where the host has them, then the menu click.
    level.PlaySounds();
    if (CHint* hint = m_host.GetHint())
        hint->PlayClickSound();
    if (CStars* stars = m_host.GetStars())
        stars->PlaySound();
    KeepClickSound();
}

void CWorldSounds::ReplayStartSound(CGameLevel& level)
{
    const CLevelRecord* record = level.GetRecord(level.GetCurrentRecord());
    // Skipped without an engine, at zero sound volume, without a record or intro sound, or once
    // the record's intro pop-up has shown.
    if (!m_host.GetAudioEngine() || m_game.m_fSoundVolume == 0.0f || !record || record->introSound == kNoSound ||
        record->introPopup.shown)
        return;
    PlayBankSound(record->introSound);
}
