#pragma once
#include <cstdint>

#include "base/Result.h"
#include "game/levels/LevelObjects.h"
#include "game/saves/ProfileSection.h"

class CSavedGameState;
class CSaveFiles;
class CStream;
struct CGameData;
struct CProfileProgress;
struct CWorldData;

// The world as a profile file reads and carries it: its levels and scene indexes.
class CProfileGame {
public:
    // Null before the world is loaded.
    virtual CWorldData* GetData() const = 0;
    // The levels and tooltips, counted in the file, and the level a record starts in.
    virtual CLevelObjects& GetLevels() = 0;
    virtual uint32_t GetCurrentSceneIndex() const = 0;
    // The queued level and its record (kNoIndex: none).
    virtual uint32_t GetNextScene() const = 0;
    virtual uint32_t GetSceneArgument() const = 0;
    // The scene indexes a profile file carries: current, next and argument.
    virtual void SetSceneQueue(const uint32_t scenes[3]) = 0;

protected:
    ~CProfileGame() = default;
};

// The profile slots as the menus, the screens and the score client keep them.
class CProfileSlots {
public:
    virtual Result SaveProfileSlot(uint32_t mode, uint32_t slot) = 0;
    // Leaves an empty profile file, clears the record and, with clearName, the slot's name.
    virtual Result ResetProfileSlot(uint32_t mode, uint32_t slot, bool clearName) = 0;
    // One frame of play time for the record and the current level's entry.
    virtual void AddPlayTime(uint32_t mode, uint32_t slot) = 0;

protected:
    ~CProfileSlots() = default;
};

// The profile files "profile_<mode>_full_<slot>.sav" in the save folder: a progress record, then
// the scene indexes, the saved game state and the registered sections; the play time and the
// finish of the records.
class CProfileFiles : public CProfileSlots {
public:
    CProfileFiles(CProfileGame& world, CGameData& game, CSaveFiles& saves, CSavedGameState& state)
        : m_world(world), m_game(game), m_saves(saves), m_state(state)
    {
    }

    // One profile file: the record, and with withGame (and the record in use, or force) the game
    // state of the world and the registered sections.
    Result LoadProfile(CStream& stream, CProfileProgress& record, bool withGame, bool force);
    Result WriteProfile(CStream& stream, const CProfileProgress& record);
    Result LoadProfileSlot(uint32_t mode, uint32_t slot, bool withGame);
    Result SaveProfileSlot(uint32_t mode, uint32_t slot) override;
    Result ResetProfileSlot(uint32_t mode, uint32_t slot, bool clearName) override;
    // Gives every record its per-level times, then reads both files of every slot without the
    // game state. RES_OUT_OF_MEMORY when the times cannot be had.
    Result LoadProfiles();
    void AddPlayTime(uint32_t mode, uint32_t slot) override;
    // Loads the blank profile "<raw folder>_profile.full.raw" with its game state into the world
    // and the record of mode and slot, whose date-set flag stays as it was. The record is left
    // alone when the blank profile cannot be read.
    Result LoadBlankProfile(uint32_t mode, uint32_t slot);
    // Unless no mode is chosen: the current record is finished, dated and its best time updated.
    void MarkGameFinished();
    // Registers (or with null removes) the section that a profile file carries at slot.
    void SetProfileSection(ProfileSectionSlot slot, CProfileSection* section);

private:
    Result ReadProfileHeader(CStream& stream);
    bool ReadProfileRecord(CStream& stream, CProfileProgress& record);
    Result ReadProfileGame(CStream& stream, uint16_t version, const uint32_t scenes[3]);
    bool IsLevelOrNone(uint32_t level) const;
    bool IsRecordOrNone(uint32_t level, uint32_t record) const;
    bool WriteProfileRecord(CStream& stream, const CProfileProgress& record);
    bool WriteProfileGame(CStream& stream);
    Result ProfilePath(uint32_t mode, uint32_t slot, bool noMove, char16_t* out);
    void LogLine(const char16_t* text);

    CProfileGame& m_world;
    CGameData& m_game;
    CSaveFiles& m_saves;
    CSavedGameState& m_state;
    CProfileSection* m_pProfileSections[kProfileSectionCount] = {};
};
