/*
 * Maps each platform code to its raw folder name and makes a folder path one level at a time. It
 * also keeps the save folder's state: this program's folder lock, the one trouble last noted, and
 * whether the player has been told of it. Use is called for each save path and returns at once
 * while the lock already holds the resolved folder. Note logs a trouble only when it changes,
 * unless always is given, and TakeNotice hands each new trouble to the player once.
 */
#include "game/saves/SaveFolder.h"

#include <cerrno>
#include <cstring>

#include "base/FileSystem.h"
#include "base/StringHelpers.h"
#include "base/WideFormat.h"
#include "base/WideString.h"
#include "core/FileSave.h"
#include "core/Log.h"
#include "platform/win32/Win32System.h"

namespace {

bool IsSeparator(char16_t unit)
{
    return unit == u'/' || unit == u'\\';
}

} // namespace

const char16_t* GetRawFolderName(uint32_t platform)
{
    switch (platform) {
    case 0:
        return u"_raw.full.Win32/";
    case 1:
        return u"_raw.full.MacOS/";
    case 3:
        return u"_raw.full.iPhone/";
    case 4:
        return u"_raw.full.iPad/";
    case 5:
        return u"_raw.full.Android/";
    case 6:
        return u"_raw.full.FlashAS3/";
    case 10:
        return u"_raw.full.WinCE/";
    case 11:
        return u"_raw.full.S60/";
    default:
        return u"undefined/";
    }
}

Result CreateDirectoryTree(const char16_t* path)
{
    size_t length = WStrLen(path);
    if (length == 0 || length >= kMaxSavePathUnits)
        return RES_FAIL;
    char16_t prefix[kMaxSavePathUnits];
    for (size_t end = 1; end <= length; ++end) {
        // A prefix is made at each separator and at the end, but not after a separator. For
        // example, "a/b" makes "a" at end 1 and then "a/b" at end 3.
        if ((end < length && !IsSeparator(path[end])) || IsSeparator(path[end - 1]))
            continue;
        WStrCopy(prefix, end + 1, path);
        // A part that already exists is passed over, and any other failure stops the tree.
        if (!CreateDirectoryW(prefix, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return RES_FAIL;
    }
    return RES_OK;
}

Result CSaveFolder::Use(const char16_t* folder, const char16_t* logPath)
{
    const std::string resolved = ResolvePath(folder);
    // The lock is matched on the resolved path, so a folder already held skips creating and
    // locking again.
    if (m_lock.Holds(resolved))
        return RES_OK;
    if (Failed(CreateDirectoryTree(folder))) {
        Note(Trouble::CannotMake, logPath, u"# The save folder \"%s\" cannot be made (%S): nothing will be saved\n",
             folder);
        return RES_FAIL;
    }
    switch (m_lock.Take(resolved)) {
    case CFolderLock::State::Held:
        // Stale temporaries are removed only once the lock is held.
        RemoveStaleSaveTemporaries(folder, m_started);
        // A folder that takes no new file is still used: the trouble is noted, but RES_OK is
        // returned.
        if (!CanCreateFileIn(folder))
            Note(Trouble::CannotWrite, logPath, u"# The save folder \"%s\" takes no new file (%S): nothing will be saved\n",
                 folder);
        return RES_OK;
    case CFolderLock::State::TakenByAnother:
        // errno is cleared so the reason field prints empty.
        errno = 0;
        Note(Trouble::InUse, logPath, u"# Another copy of the game is using the save folder \"%s\"%S: this copy ends\n",
             folder);
        return RES_FAIL;
    default:
        Note(Trouble::CannotMake, logPath, u"# The save folder \"%s\" cannot be opened (%S): nothing will be saved\n",
             folder);
        return RES_FAIL;
    }
}

void CSaveFolder::NoteNoPlace(const char16_t* logPath)
{
    errno = 0;
    Note(Trouble::NoPlace, logPath,
         u"# No folder for saves: APPDATA, XDG_DATA_HOME and the home folder are unknown%s%S: nothing will be saved\n",
         u"");
}

void CSaveFolder::NoteSaveFailed(const char16_t* path, const char16_t* logPath)
{
    Note(Trouble::SaveFailed, logPath, u"# Saving \"%s\" failed (%S): the file keeps what it held\n", path, true);
}

void CSaveFolder::NoteSaved()
{
    // Only a save failure is cleared by a later success, and the player is then not told of it.
    if (m_trouble == Trouble::SaveFailed) {
        m_trouble = Trouble::None;
        m_bTold = true;
    }
}

bool CSaveFolder::TakeNotice()
{
    // This is true once per noted trouble, until Note sets a new one.
    const bool tell = !m_bTold;
    m_bTold = true;
    return tell;
}

// Logs a new trouble (every one with always) with the path and the system's reason (errno, none
// for 0) in format's two fields; the player has yet to be told.
void CSaveFolder::Note(Trouble trouble, const char16_t* logPath, const char16_t* format, const char16_t* path,
                       bool always)
{
    // errno is taken first, before the checks and LogPrintf can change it.
    const int error = errno;
    if (trouble == m_trouble && !always)
        return;
    m_trouble = trouble;
    m_bTold = false;
    LogPrintf(logPath, 1, format, path, error ? strerror(error) : "");
}
