/*
 * Opens pak archives and finds entries in them through their CPakTable. Opening reads the table
 * once; a lookup rebuilds it only when it is missing or was read for another FILE. FindPackerEntry
 * then moves the shared FILE to the entry's data and records the entry, so the caller reads the
 * data from there.
 */
#include "core/PackerFile.h"

#include "base/FileSystem.h"
#include "base/StringHelpers.h"
#include "base/WideString.h"
#include "core/Log.h"

void ScramblePakName(uint8_t* bytes, size_t count)
{
    // Byte i takes key byte i mod 4: for i = 5 the shift is 8, so it takes the second-lowest byte.
    for (size_t i = 0; i < count; ++i)
        bytes[i] ^= static_cast<uint8_t>(kPakNameKey >> (8 * (i % 4)));
}

const CPakTable::Entry* FindPackerTableEntry(const char16_t* name, CPackerFile* pak)
{
    if (!pak || !pak->file || !name || !*name)
        return nullptr;
    const size_t wantedLength = WStrLen(name);
    // The length is checked before narrowing, so the name plus its terminator fits in wanted.
    if (wantedLength > kPakMaxWantedName)
        return nullptr;
    char wanted[kPakMaxWantedName + 1];
    NarrowString(name, wanted, sizeof wanted);
    if (!pak->table || pak->table->File() != pak->file)
        pak->table = CPakTable::Read(pak->file, pak->startOffset);
    return pak->table ? pak->table->Find(wanted, wantedLength) : nullptr;
}

Result FindPackerEntry(const char16_t* name, CPackerFile* pak)
{
    const CPakTable::Entry* entry = FindPackerTableEntry(name, pak);
    if (!entry || fseeko(pak->file, static_cast<off_t>(entry->dataOffset), SEEK_SET) != 0)
        return RES_FAIL;
    pak->foundSize = entry->size;
    WStrCopy(pak->foundName, kMaxPathUnits, name);
    return RES_OK;
}

Result OpenPackerFile(CPackerFile* pak, const char16_t* path, uint32_t startOffset, const char16_t* logPath)
{
    if (!pak)
        return RES_PAK_NOT_OPENED;
    // Closing first frees the previous FILE and table before the record is reused.
    ClosePackerFile(pak);
    WStrCopy(pak->path, kMaxPathUnits, path);
    pak->startOffset = startOffset;
    pak->file = OpenFile(path, "rb");
    if (!pak->file)
        return RES_PAK_NOT_OPENED;
    pak->table = CPakTable::Read(pak->file, startOffset);
    if (pak->table && pak->table->Damage())
        LogPrintf(logPath, 1, u"# The pak \"%s\" is damaged at byte %llu (%S): only the entries before it are read\n",
                  path, static_cast<unsigned long long>(pak->table->DamageOffset()), pak->table->Damage());
    return RES_OK;
}

void ClosePackerFile(CPackerFile* pak)
{
    if (!pak || !pak->file)
        return;
    fclose(pak->file);
    pak->file = nullptr;
    pak->table.reset();
}
