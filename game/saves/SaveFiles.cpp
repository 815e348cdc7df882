/*
 * Builds save paths under the APPDATA folder for the game's APP_NAME, opens saves for reading, and
 * writes them through the replacing save. Troubles are sent to the save folder's notices and to
 * the world's log. The folder is taken through CSaveFolder::Use each time a path is made, so
 * GetDataFolder must have set the app name first; an empty name gives no path. Damaged saves are
 * moved aside and logged with their reason.
 */
#include "game/saves/SaveFiles.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/FileSystem.h"
#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/Log.h"
#include "core/Stream.h"
#include "core/ParamsReader.h"
#include "core/WorldData.h"
#include "game/GameData.h"
#include "platform/win32/Win32System.h"

namespace {

const char16_t kDataFolderName[] = u"Data_full_Win32\\";
const char16_t kSaveFolderName[] = u"Kvo Adventure";

// Whether a formatted text of written units fitted its buffer whole.
bool Fits(size_t written, size_t capacity)
{
    // The extra unit is for the terminator. With capacity 10, 8 written units fit and 9 do not, so
    // a text that may have been cut counts as failed.
    return written + 1 < capacity;
}

} // namespace

const char16_t* CSaveFiles::LogPath() const
{
    const CWorldData* data = m_host.GetData();
    return data ? data->logPath : nullptr;
}

Result CSaveFiles::GetDataFolder()
{
    CWorldData* data = m_host.GetData();
    const CParamsReader* game = data ? data->gameParams : nullptr;
    // When the key is missing, GetString's default "undefined" is used, and its result is not
    // checked.
    if (game)
        IgnoreResult(game->GetString(u"PATH", u"APP_NAME", u"undefined", m_game.m_szAppName, kAppNameUnits));
    else
        WStrCopy(m_game.m_szAppName, kAppNameUnits, u"undefined");
    NarrowString(m_game.m_szAppName, m_game.m_szAppNameA, kAppNameUnits);
    if (data)
        WStrCopy(data->dataFolder, kMaxPathUnits, kDataFolderName);
    // Platform codes without a folder of their own give "undefined/".
    WStrCopy(m_game.m_szRawFolder, kRawFolderUnits, GetRawFolderName(m_game.m_nPlatform));
    return RES_OK;
}

Result CSaveFiles::SavePath(const char16_t* name, bool noMove, char16_t* out, size_t capacity)
{
    char16_t folder[kMaxSavePathUnits];
    const char16_t* app = m_game.m_szAppName;
    if (!app[0] || Failed(UseSaveFolder(folder)) ||
        !Fits(WFormat(out, capacity, u"%s/%s.v1.%s", folder, app, name), capacity))
        return RES_FAIL;
    char16_t old[kMaxSavePathUnits];
    // MoveFileW fails when the new name already exists, so an existing new-named save is never
    // replaced by the old one. Its result is not checked.
    if (!noMove && Fits(WFormat(old, kMaxSavePathUnits, u"%s/%s.%s", folder, app, name), kMaxSavePathUnits))
        MoveFileW(old, out);
    return RES_OK;
}

// "<APPDATA>/Kvo Adventure/<APP>" into folder (kMaxSavePathUnits units), made and taken.
Result CSaveFiles::UseSaveFolder(char16_t* folder)
{
    const char16_t* log = LogPath();
    char16_t appData[kMaxSavePathUnits];
    DWORD length = GetEnvironmentVariableW(u"APPDATA", appData, kMaxSavePathUnits);
    // GetEnvironmentVariableW gives 0 when APPDATA is unset and the needed size when the buffer is
    // too small, so both count as no place.
    if (length == 0 || length >= kMaxSavePathUnits ||
        !Fits(WFormat(folder, kMaxSavePathUnits, u"%s/%s/%s", appData, kSaveFolderName, m_game.m_szAppName),
              kMaxSavePathUnits)) {
        m_SaveFolder.NoteNoPlace(log);
        return RES_FAIL;
    }
    return m_SaveFolder.Use(folder, log);
}

void CSaveFiles::KeepDamagedSave(const char16_t* path, const char* unreadable)
{
    const char16_t* log = LogPath();
    // The reason is printed through %S, since these are 8-bit strings in a wide log line.
    const std::string what = unreadable ? std::string("cannot be opened (") + unreadable + ")" : "is damaged";
    std::string kept;
    // On failure, strerror reads errno as KeepDamagedFile left it.
    if (Succeeded(KeepDamagedFile(path, &kept)))
        LogPrintf(log, 1, u"# The save \"%s\" %S: kept as \"%S\"\n", path, what.c_str(), kept.c_str());
    else
        LogPrintf(log, 1, u"# The save \"%s\" %S and cannot be kept aside (%S): it is left in place\n", path,
                  what.c_str(), strerror(errno));
}

bool CSaveFiles::OpenSave(const char16_t* path, CStreamFile& stream)
{
    const std::string unreadable = WhyUnreadable(path);
    if (!unreadable.empty()) {
        KeepDamagedSave(path, unreadable.c_str());
        return false;
    }
    return Succeeded(stream.Open());
}

// A save that is a link is replaced by a file of its own: the link's target is never written.
Result CSaveFiles::SaveReplacing(const char16_t* path, const FileContentWriter& write)
{
    // An empty target means the path is not a link.
    const std::string target = LinkTarget(path);
    if (!target.empty())
        LogPrintf(LogPath(), 1,
                  u"# The save \"%s\" is a link to \"%S\": a file of its own replaces the link, what it leads to stays "
                  u"as it is\n",
                  path, target.c_str());
    // A success clears a pending save-failure notice. A failure is noted and logged for every
    // path, not only the first.
    if (Succeeded(SaveFileReplacing(path, write))) {
        m_SaveFolder.NoteSaved();
        return RES_OK;
    }
    m_SaveFolder.NoteSaveFailed(path, LogPath());
    return RES_FAIL;
}
