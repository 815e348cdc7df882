#pragma once
#include <cstdint>

struct CWorldData;

// The world's sound bank as the menus, widgets, levels and screens reach it.
class CSoundBank {
public:
    // Readies an entry: loaded on first use, loop mode and sound volume set, marked used, so that
    // the next sweep keeps it.
    virtual void AddAudio(uint16_t sound, uint8_t loop) = 0;
    // A loaded entry is kept by the sweeps until it is used again.
    virtual void MarkAudio(uint16_t sound) = 0;
    // Hands the game data's volumes to the music and the sounds.
    virtual void ApplyMusicVolume() = 0;
    virtual void ApplySoundVolume() = 0;
    // Every loaded sound not used since the last sweep that is no music, as the loading fade sets it.
    virtual void SetBankVolume(float volume) = 0;

protected:
    ~CSoundBank() = default;
};

// The bank of the game world that the engine data block belongs to; null without one.
CSoundBank* SoundBankOf(const CWorldData* data);
