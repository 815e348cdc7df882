#pragma once
#include <cstddef>
#include <cstdint>

#include "base/Result.h"
#include "core/FileSave.h"
#include "game/saves/SaveFolder.h"

class CStream;
class CStreamFile;
struct CGameData;
struct CWorldData;

// What the save files read of the world: its data (null before the world is loaded).
class CSaveFilesHost {
public:
    virtual CWorldData* GetData() const = 0;

protected:
    ~CSaveFilesHost() = default;
};

// The game's files in the save folder: the folder itself (one program per folder), the save paths,
// damaged saves kept aside, the crash-safe replacing save, the options file, and the developer
// switches of "prefetch.params" beside the pak.
class CSaveFiles {
public:
    CSaveFiles(const CSaveFilesHost& host, CGameData& game) : m_host(host), m_game(game) {}

    // APP_NAME, its 8-bit form, the data folder name and the raw folder name. Result 0.
    Result GetDataFolder();
    // The save path of a file name into out: "<APPDATA>/Kvo Adventure/<APP>/<APP>.v1.<name>",
    // creating the folders. Unless noMove, a file of the old naming "<APP>.<name>" in that
    // folder is moved to the new name when none exists there yet. RES_FAIL when there is no
    // usable folder (none named, not made, or another copy of the game holds it) or the path does
    // not fit. out takes up to kMaxSavePathUnits units.
    Result SavePath(const char16_t* name, bool noMove, char16_t* out, size_t capacity);
    // The save folder's state: whether this program may use it and what went wrong with it.
    const CSaveFolder& GetSaveFolder() const { return m_SaveFolder; }
    CSaveFolder& GetSaveFolder() { return m_SaveFolder; }
    // Moves a damaged save (or what stands in its place) aside (KeepDamagedFile), with a log line
    // that gives the reason when it could not be opened (unreadable).
    void KeepDamagedSave(const char16_t* path, const char* unreadable = nullptr);
    // Opens a save for reading; false when it cannot be. Something standing there that cannot be
    // read as a file (a folder, a link that leads nowhere or round in a loop, no permission) is
    // kept aside with the reason; a missing save is no damage.
    bool OpenSave(const char16_t* path, CStreamFile& stream);
    // The save through the crash-safe replacing save; a failure is logged and noted for the player.
    Result SaveReplacing(const char16_t* path, const FileContentWriter& write);

    // Reads "options.sav" (called before the window exists; language kLanguageNone = none, else
    // the language to force). RES_OK when the whole file was read.
    Result LoadOptions(uint32_t language);
    Result SaveOptions();
    // The options file's bytes; false when a write failed.
    bool WriteOptions(CStream& stream);
    // Reads the developer switches of "prefetch.params" in the data folder. RES_OK when it opened.
    Result LoadPrefetchParams();

private:
    enum class OptionsRead { Foreign, Cut, Whole };
    Result UseSaveFolder(char16_t* folder);
    OptionsRead ReadOptionsFile(const char16_t* path);
    // sound turns false for anything the writer cannot have stored.
    OptionsRead ReadOptions(CStream& stream, bool& sound);
    bool ReadOptionFields(CStream& stream, bool& sound);
    bool ReadProfileNames(CStream& stream, bool& sound);
    const char16_t* LogPath() const;

    const CSaveFilesHost& m_host;
    CGameData& m_game;
    CSaveFolder m_SaveFolder{time(nullptr)};
};
