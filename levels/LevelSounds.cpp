/*
 * Looks up and plays sound bank entries through the engine data block. LoadedBankSound is the
 * gate: it returns a sound only when the level host has an audio engine and the index names a
 * loaded entry inside the bank, and PlayLoadedBankSound builds on it. The other two pass the index
 * to the sound bank.
 */
#include "levels/LevelSounds.h"

#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/levels/LevelHost.h"
#include "game/levels/LevelRecord.h"
#include "game/sounds/SoundBank.h"
#include "modules/Audio.h"
#include "modules/AudioEngine.h"

namespace {

CLevelHost* WorldOf(CWorldData* data)
{
    return data && data->gameData ? data->gameData->m_pLevelHost : nullptr;
}

} // namespace

CAudio* LoadedBankSound(CWorldData* data, uint16_t sound)
{
    CLevelHost* world = WorldOf(data);
    // The game data is read only once a host was found, which already proved that data and its
    // game data are non-null.
    const CGameData* game = world ? data->gameData : nullptr;
    if (!game || !world->GetAudioEngine() || sound == kNoSound || sound >= game->m_nSoundCount || !game->m_pSounds ||
        game->m_pSounds[sound].m_nState == kSoundUnloaded)
        return nullptr;
    return game->m_pSounds[sound].m_pSound;
}

void PlayLoadedBankSound(CWorldData* data, uint16_t sound)
{
    CAudio* audio = LoadedBankSound(data, sound);
    // Data is non-null here, because LoadedBankSound returns a sound only after finding the game
    // data.
    if (audio && data->gameData->m_fSoundVolume != 0.0f)
        IgnoreResult(audio->Play());
}

void PrepareBankSound(CWorldData* data, uint16_t sound, uint8_t loop)
{
    CSoundBank* bank = SoundBankOf(data);
    if (bank && sound != kNoSound)
        bank->AddAudio(sound, loop);
}

void MarkBankSound(CWorldData* data, uint16_t sound)
{
    if (CSoundBank* bank = SoundBankOf(data))
        bank->MarkAudio(sound);
}
