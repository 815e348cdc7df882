/*
 * Reads and writes the profile save files of each mode and slot: a header of the version and four
 * counts that must match the running world, the progress record with one time per level, then the
 * three scene indexes, the saved game state and the registered sections. LoadProfile reads the
 * record into a staged copy and stores it back, so a file refused for its level indexes leaves the
 * record untouched. Saves and resets go through the save files' replacing writer. A refused
 * non-empty file is kept aside and its record marked unreadable. Play time builds up each frame
 * until the record is finished.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "base/WideFormat.h"
#include "core/FileSave.h"
#include "core/Stream.h"
#include "game/StreamValues.h"
#include "core/Log.h"
#include "core/WorldData.h"
#include "engine3d/ObjectTypes.h"
#include "game/GameData.h"
#include "game/levels/Construction.h"
#include "game/levels/GameLevel.h"
#include "game/saves/ProfileFiles.h"
#include "game/saves/ProfileProgress.h"
#include "game/saves/SaveFiles.h"
#include "game/saves/SavedGameState.h"

// The profile files "profile_<mode>_full_<slot>.sav": a progress record, then the game state.

namespace {

// ReadProfileHeader refuses a file with any other version.
constexpr uint16_t kProfileVersion = 63;

bool IsValid(uint32_t mode, uint32_t slot)
{
    return mode < kProfileModeCount && slot < kProfileSlotCount;
}

bool WriteLevelTime(CStream& stream, const CLevelTime& time)
{
    // Units, then minutes, then hours: the order ReadLevelTime reads them in.
    return WriteValue(stream, time.m_fUnits) && WriteValue(stream, time.m_nMinutes) &&
           WriteValue(stream, time.m_nHours);
}

bool ReadLevelTime(CStream& stream, CLevelTime& time)
{
    return ReadValue(stream, time.m_fUnits) && ReadValue(stream, time.m_nMinutes) && ReadValue(stream, time.m_nHours);
}

} // namespace

Result CProfileFiles::LoadProfile(CStream& stream, CProfileProgress& record, bool withGame, bool force)
{
    // Pop-ups are cleared before anything is read, even when the header is refused.
    m_state.ClearPopups();
    if (Failed(ReadProfileHeader(stream)))
        return RES_FAIL;
    // The record is read into a copy, so that a profile refused for its level indexes stores
    // nothing, while a cut file keeps what was read before the failing field.
    CProfileProgress staged;
    // Only the CProgressFields part is copied in. The staged level times come only from a whole
    // ReadProfileRecord, and the record's own times stay when that read fails.
    static_cast<CProgressFields&>(staged) = record;
    bool read = ReadProfileRecord(stream, staged);
    // LoadBlankProfile passes force, so it reads the game state of a record that is not in use.
    bool withState = read && withGame && (staged.m_bInUse || force);
    uint32_t scenes[3];
    if (withState) {
        read = stream.Read(scenes, sizeof(uint32_t), 3);
        // The record index is checked against the queued level, or the current one when nothing is
        // queued. For example, {2, kNoIndex, 5} checks record 5 on level 2.
        if (read && (!IsLevelOrNone(scenes[0]) || !IsLevelOrNone(scenes[1]) ||
                     !IsRecordOrNone(scenes[1] != kNoIndex ? scenes[1] : scenes[0], scenes[2]))) {
            LogLine(u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile level index is out of range !!!\n");
            return RES_FAIL;
        }
    }
    // Stored even when the read failed, so a cut file keeps the fields read before the failing
    // one.
    static_cast<CProgressFields&>(record) = staged;
    if (staged.m_pLevelTimes)
        record.m_pLevelTimes = std::move(staged.m_pLevelTimes);
    if (!read)
        return RES_FAIL;
    // The version is handed to each section's LoadFromProfile.
    return withState ? ReadProfileGame(stream, kProfileVersion, scenes) : RES_OK;
}

Result CProfileFiles::ReadProfileHeader(CStream& stream)
{
    uint16_t version = 0;
    if (!ReadValue(stream, version) || version != kProfileVersion) {
        LogLine(u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile files version has changed !!!\n");
        return RES_FAIL;
    }
    const struct {
        uint32_t expected;
        const char16_t* line;
    } counts[] = {
        {m_world.GetLevels().GetSceneCount(),
         u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile levels count has changed !!!\n"},
        {m_world.GetLevels().GetTooltipCount(),
         u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile tooltips count has changed !!!\n"},
        {m_game.m_nElementTotal,
         u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile element count has changed !!!\n"},
        {m_game.m_nParamTotal, u"# CVadadiDazidevWorld::LoadProfile failed! SAVE profile param count has changed !!!\n"},
    };
    for (const auto& count : counts) {
        uint32_t value = 0;
        // Each count must equal the running world's value. A level added to the game makes every
        // older profile fail here.
        if (!ReadValue(stream, value) || value != count.expected) {
            LogLine(count.line);
            return RES_FAIL;
        }
    }
    return RES_OK;
}

// The record's fields in file order; each group is stored only when it was read whole. The level
// times, read whole, come in a new array.
bool CProfileFiles::ReadProfileRecord(CStream& stream, CProfileProgress& r)
{
    // Not zeroed, but stored in the record only after every entry was read.
    std::unique_ptr<CLevelTime[]> times(new (std::nothrow) CLevelTime[m_world.GetLevels().GetSceneCount()]);
    if (!times)
        return false;
    bool read =
        ReadField<Bytes<3>>(stream, [&](const Bytes<3>& v) { r.m_bInUse = v[0], r.m_bFinished = v[1], r.m_bSent = v[2]; }) &&
        ReadField<float>(stream, [&](float v) { r.m_fPlayUnits = v; }) &&
        ReadField<Bytes<2>>(stream, [&](const Bytes<2>& v) { r.m_nPlayMinutes = v[0], r.m_nPlayHours = v[1]; }) &&
        ReadField<float>(stream, [&](float v) { r.m_fBestUnits = v; }) &&
        ReadField<Bytes<2>>(stream, [&](const Bytes<2>& v) { r.m_nBestMinutes = v[0], r.m_nBestHours = v[1]; }) &&
        ReadField<Bytes<3>>(stream, [&](const Bytes<3>& v) { r.m_nHour = v[0], r.m_nMinute = v[1], r.m_nSecond = v[2]; }) &&
        ReadField<uint16_t>(stream, [&](uint16_t v) { r.m_nYear = v; }) &&
        ReadField<Bytes<3>>(stream, [&](const Bytes<3>& v) { r.m_nMonth = v[0], r.m_nDay = v[1], r.m_bDateSet = v[2]; }) &&
        ReadField<Bytes<4>>(stream, [&](const Bytes<4>& v) { std::copy(v.begin(), v.end(), r.m_FirstVisit); });
    // One time per scene, in scene order. Zero scenes reads none and still gives the record an
    // empty array.
    for (uint32_t i = 0; read && i < m_world.GetLevels().GetSceneCount(); ++i)
        read = ReadLevelTime(stream, times[i]);
    if (read)
        r.m_pLevelTimes = std::move(times);
    return read;
}

bool CProfileFiles::IsLevelOrNone(uint32_t level) const
{
    return level == kNoIndex || level < m_world.GetLevels().GetSceneCount();
}

// The record a level starts with: none, or one the level has (any while the level is not made).
bool CProfileFiles::IsRecordOrNone(uint32_t level, uint32_t record) const
{
    // The scene can be null while the level is not built yet, and then any record index passes.
    CGameLevel* starting = m_world.GetLevels().GetScene(level);
    return record == kNoIndex || !starting || starting->GetRecord(record) != nullptr;
}

Result CProfileFiles::WriteProfile(CStream& stream, const CProfileProgress& record)
{
    const CGameData& g = m_game;
    bool written = WriteValue(stream, kProfileVersion) && WriteValue(stream, m_world.GetLevels().GetSceneCount()) &&
                   WriteValue(stream, m_world.GetLevels().GetTooltipCount()) && WriteValue(stream, g.m_nElementTotal) &&
                   WriteValue(stream, g.m_nParamTotal) && WriteProfileRecord(stream, record) && WriteProfileGame(stream);
    return written ? RES_OK : RES_FAIL;
}

bool CProfileFiles::WriteProfileRecord(CStream& stream, const CProfileProgress& r)
{
    // Fails before the record is written when there are scenes but no times. The header has
    // already been written by then.
    if (m_world.GetLevels().GetSceneCount() && !r.m_pLevelTimes)
        return false;
    const Bytes<3> flags = {r.m_bInUse, r.m_bFinished, r.m_bSent};
    const Bytes<3> time = {r.m_nHour, r.m_nMinute, r.m_nSecond};
    const Bytes<3> date = {r.m_nMonth, r.m_nDay, r.m_bDateSet};
    bool written = WriteValue(stream, flags) && WriteValue(stream, r.m_fPlayUnits) &&
                   WriteValue(stream, Bytes<2>{r.m_nPlayMinutes, r.m_nPlayHours}) &&
                   WriteValue(stream, r.m_fBestUnits) && WriteValue(stream, Bytes<2>{r.m_nBestMinutes, r.m_nBestHours}) &&
                   WriteValue(stream, time) && WriteValue(stream, r.m_nYear) && WriteValue(stream, date) &&
                   stream.Write(r.m_FirstVisit, 1, sizeof(r.m_FirstVisit));
    for (uint32_t i = 0; written && i < m_world.GetLevels().GetSceneCount(); ++i)
        written = WriteLevelTime(stream, r.m_pLevelTimes[i]);
    return written;
}

Result CProfileFiles::ProfilePath(uint32_t mode, uint32_t slot, bool noMove, char16_t* out)
{
    char16_t name[kMaxPathUnits];
    // Mode 0 is "normal" and any other mode "timed". For example, mode 1 and slot 2 give
    // "profile_timed_full_2.sav".
    WFormat(name, kMaxPathUnits, u"profile_%s_%s_%u.sav", mode == 0 ? u"normal" : u"timed", u"full", slot);
    return m_saves.SavePath(name, noMove, out, kMaxSavePathUnits);
}

Result CProfileFiles::LoadProfileSlot(uint32_t mode, uint32_t slot, bool withGame)
{
    char16_t path[kMaxSavePathUnits];
    if (!IsValid(mode, slot) || Failed(ProfilePath(mode, slot, false, path)))
        return RES_FAIL;
    CStreamFile stream(kStreamRead, path);
    if (!m_saves.OpenSave(path, stream))
        return RES_FAIL;
    CProfileProgress& record = m_game.Progress(mode, slot);
    // Not forced: the game state is read only when the record is in use.
    Result result = LoadProfile(stream, record, withGame, false);
    // An empty file is a slot reset on purpose; any other refused file is kept before a save
    // replaces it, and its game is offered to continue, which tells the player it cannot be read.
    if (Failed(result) && (stream.Seek(0, kStreamSeekEnd) && stream.Tell() > 0)) {
        IgnoreResult(stream.Close());
        m_saves.KeepDamagedSave(path);
        MarkGameUnreadable(record);
    }
    return result;
}

Result CProfileFiles::SaveProfileSlot(uint32_t mode, uint32_t slot)
{
    char16_t path[kMaxSavePathUnits];
    // Saving asks SavePath with noMove true, unlike loading and resetting.
    if (!IsValid(mode, slot) || Failed(ProfilePath(mode, slot, true, path)))
        return RES_FAIL;
    const CProfileProgress& record = m_game.Progress(mode, slot);
    return m_saves.SaveReplacing(path, [&](CStream& stream) { return Succeeded(WriteProfile(stream, record)); });
}

Result CProfileFiles::ResetProfileSlot(uint32_t mode, uint32_t slot, bool clearName)
{
    if (!IsValid(mode, slot))
        return RES_FAIL;
    char16_t path[kMaxSavePathUnits];
    Result result = ProfilePath(mode, slot, false, path);
    if (Succeeded(result))
        result = m_saves.SaveReplacing(path, [](CStream&) { return true; });
    // The name and the record are cleared whatever the file write returned.
    if (clearName)
        memset(m_game.m_szProfileNames[slot], 0, sizeof(m_game.m_szProfileNames[slot]));
    CProfileProgress& record = m_game.Progress(mode, slot);
    ResetProgressRecord(record, m_world.GetLevels().GetSceneCount());
    memset(record.m_FirstVisit, 0, sizeof(record.m_FirstVisit));
    return result;
}

Result CProfileFiles::LoadProfiles()
{
    for (uint32_t slot = 0; slot < kProfileSlotCount; ++slot) {
        for (uint32_t mode = 0; mode < kProfileModeCount; ++mode) {
            // Times for both modes of a slot are prepared before that slot's files are read.
            if (Failed(PrepareProgressRecord(m_game.Progress(mode, slot), m_world.GetLevels().GetSceneCount())))
                return RES_OUT_OF_MEMORY;
        }
        // A slot without a readable save keeps its blank record.
        for (uint32_t mode = 0; mode < kProfileModeCount; ++mode)
            IgnoreResult(LoadProfileSlot(mode, slot, false));
    }
    return RES_OK;
}

void CProfileFiles::AddPlayTime(uint32_t mode, uint32_t slot)
{
    const CWorldData* data = m_world.GetData();
    if (!IsValid(mode, slot) || !data)
        return;
    CProfileProgress& record = m_game.Progress(mode, slot);
    // The clock stops with the finish: the finishing frame's play time is in the best time.
    if (record.m_bFinished)
        return;
    // Each call adds the world's frame factor to the record's total and to the current level's
    // entry.
    const double frames = data->frameFactor;
    AddToTime(record.m_fPlayUnits, record.m_nPlayMinutes, record.m_nPlayHours, frames);
    const uint32_t current = m_world.GetCurrentSceneIndex();
    // The level entry is skipped when no level is current (kNoIndex) or the record has no times.
    if (current < m_world.GetLevels().GetSceneCount() && record.m_pLevelTimes) {
        CLevelTime& level = record.m_pLevelTimes[current];
        AddToTime(level.m_fUnits, level.m_nMinutes, level.m_nHours, frames);
    }
}

void CProfileFiles::MarkGameFinished()
{
    // Does nothing unless the current mode and slot are valid.
    if (!IsValid(m_game.m_nMode, m_game.m_nSlot))
        return;
    CProfileProgress& record = m_game.Progress(m_game.m_nMode, m_game.m_nSlot);
    record.m_bFinished = 1;
    StampFinishDate(record);
    UpdateBestTime(record);
}

void CProfileFiles::SetProfileSection(ProfileSectionSlot slot, CProfileSection* section)
{
    // A slot out of range is ignored.
    if (slot < kProfileSectionCount)
        m_pProfileSections[slot] = section;
}

// The scene indexes, the saved game state after them, then the registered sections.
Result CProfileFiles::ReadProfileGame(CStream& stream, uint16_t version, const uint32_t scenes[3])
{
    // The queue is set before the state and sections are read, so the current-scene check below
    // sees the loaded index.
    m_world.SetSceneQueue(scenes);
    const CWorldData* data = m_world.GetData();
    if (Failed(m_state.Read(stream, data ? data->logPath : nullptr)))
        return RES_FAIL;
    for (uint32_t slot = 0; slot < kProfileSectionCount; ++slot) {
        CProfileSection* section = m_pProfileSections[slot];
        // With no current scene, the sections from the scenes slot onward are not in the file.
        // WriteProfileGame stops at the same slot, so both sides keep the same layout.
        if (slot == kProfileSectionScenes && m_world.GetCurrentSceneIndex() == kNoIndex)
            break;
        if (section && Failed(section->LoadFromProfile(stream, version)))
            return RES_FAIL;
    }
    return RES_OK;
}

bool CProfileFiles::WriteProfileGame(CStream& stream)
{
    // The same order ReadProfileGame and LoadProfile expect: current scene, queued scene, then its
    // record.
    const uint32_t scenes[3] = {m_world.GetCurrentSceneIndex(), m_world.GetNextScene(), m_world.GetSceneArgument()};
    bool written = stream.Write(scenes, sizeof(uint32_t), 3) && m_state.Write(stream);
    for (uint32_t slot = 0; written && slot < kProfileSectionCount; ++slot) {
        CProfileSection* section = m_pProfileSections[slot];
        if (slot == kProfileSectionScenes && m_world.GetCurrentSceneIndex() == kNoIndex)
            break;
        // An empty section slot writes nothing, and the reader skips that slot too.
        written = !section || Succeeded(section->SaveToProfile(stream));
    }
    return written;
}

// The blank profile: the starting state of a new game, a raw file in the profile file's layout.
Result CProfileFiles::LoadBlankProfile(uint32_t mode, uint32_t slot)
{
    if (!IsValid(mode, slot))
        return RES_FAIL;
    char16_t path[kMaxPathUnits];
    WFormat(path, kMaxPathUnits, u"%s_profile.full.raw", m_game.m_szRawFolder);
    CWorldData* data = m_world.GetData();
    std::unique_ptr<CStream> stream =
        OpenConstruction(data, path, true, u"# CVadadiDazidevWorld::OnLoadVirginProfile failed! \"%s\" is missing !!!\n");
    if (!stream)
        return RES_FAIL;
    const uint32_t scenes = m_world.GetLevels().GetSceneCount();
    CProfileProgress blank{};
    // Zeroed times, with at least one entry when there are no scenes.
    blank.m_pLevelTimes.reset(new (std::nothrow) CLevelTime[scenes ? scenes : 1]());
    if (!blank.m_pLevelTimes)
        return RES_OUT_OF_MEMORY;
    // Forced, so the game state is read even though the blank record is not in use.
    Result result = LoadProfile(*stream, blank, true, true);
    IgnoreResult(stream->Close());
    if (Failed(result))
        return result;
    CProfileProgress& record = m_game.Progress(mode, slot);
    // The copy overwrites the whole record, so the date-set flag is saved first and put back
    // after.
    const uint8_t dateSet = record.m_bDateSet;
    CopyProgressRecord(record, blank, scenes);
    record.m_bDateSet = dateSet;
    return result;
}

void CProfileFiles::LogLine(const char16_t* text)
{
    const CWorldData* data = m_world.GetData();
    // Goes to the world's log path, or null before the world is loaded.
    LogPrintf(data ? data->logPath : nullptr, 1, u"%s", text);
}
