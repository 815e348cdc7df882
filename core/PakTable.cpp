/*
 * Walks a pak's entry chain once into a vector of descrambled, upper-cased names, sorted by name
 * and then chain order, so a prefix lookup is a binary search. ReadChain stops at the first sign
 * of damage and records only a reason and an offset. Find then serves every later lookup without
 * touching the file.
 */
#include "core/PakTable.h"

#include <algorithm>
#include <new>

#include "core/PackerFile.h"

namespace {

// A pak holds at most this many entries: more is taken for damage, so that a table never
// outgrows memory whatever the file.
constexpr uint32_t kPakMaxEntries = 1u << 20;
// So many empty entries in a row (zero bytes) are no chain.
constexpr uint32_t kPakEmptyRun = 16;

uint32_t U32At(const uint8_t* bytes)
{
    // Little-endian: bytes 01 02 00 00 give 0x0201, that is 513.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

std::string Folded(const char* bytes, size_t length)
{
    // Only ASCII a to z change; every other byte, non-ASCII ones included, stays as it is.
    std::string folded(bytes, length);
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    }
    return folded;
}

} // namespace

std::unique_ptr<CPakTable> CPakTable::Read(FILE* file, uint32_t startOffset)
{
    std::unique_ptr<CPakTable> table(new (std::nothrow) CPakTable(file));
    if (table)
        table->ReadChain(startOffset);
    return table;
}

void CPakTable::ReadChain(uint32_t startOffset)
{
    const off_t end = fseeko(m_file, 0, SEEK_END) == 0 ? ftello(m_file) : -1;
    if (end < 0 || fseeko(m_file, startOffset, SEEK_SET) != 0) {
        EndAsDamage("the file cannot be read", startOffset);
        return;
    }
    const auto size = static_cast<uint64_t>(end);
    uint64_t position = startOffset;
    uint32_t emptyRun = 0;
    for (uint32_t order = 0; position < size; ++order) {
        uint8_t header[kPakEntryHeaderBytes];
        if (order == kPakMaxEntries) {
            EndAsDamage("more entries than a pak holds", position);
            break;
        }
        if (size - position < sizeof header || fread(header, 1, sizeof header, m_file) != sizeof header) {
            EndAsDamage("an entry runs past the end of the file", position);
            break;
        }
        const uint32_t dataSize = U32At(header);
        const uint32_t nameSize = U32At(header + 4);
        // The sum is taken in 64 bits so two large sizes cannot wrap, and position < size keeps
        // the subtraction from wrapping. With size 100 and position 90, 2 bytes follow the header,
        // so sizes 1 and 1 fit but 2 and 1 do not.
        if (uint64_t{nameSize} + dataSize > size - position - sizeof header) {
            EndAsDamage("an entry runs past the end of the file", position);
            break;
        }
        emptyRun = nameSize == 0 && dataSize == 0 ? emptyRun + 1 : 0;
        if (emptyRun == kPakEmptyRun) {
            // Each empty entry is one 8-byte header, so the run started 15 headers before this
            // one.
            EndAsDamage("a run of empty entries", position - (kPakEmptyRun - 1) * sizeof header);
            break;
        }
        const uint64_t dataOffset = position + sizeof header + nameSize;
        // An empty name is never wanted, and a longer one than a lookup can match is skipped.
        if (nameSize > 0 && nameSize <= kPakMaxStoredName) {
            char name[kPakMaxStoredName];
            if (fread(name, 1, nameSize, m_file) != nameSize) {
                EndAsDamage("the file cannot be read", position);
                break;
            }
            ScramblePakName(reinterpret_cast<uint8_t*>(name), nameSize);
            m_sorted.push_back(Named{Folded(name, nameSize), order, Entry{dataOffset, dataSize}});
        }
        // The seek skips the data and also any name too long to store, since such a name was never
        // read.
        position = dataOffset + dataSize;
        if (fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0) {
            EndAsDamage("the file cannot be read", position);
            break;
        }
    }
    // Sorting by order within equal names keeps the chain's first entry ahead of its duplicates.
    std::sort(m_sorted.begin(), m_sorted.end(), [](const Named& a, const Named& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.order < b.order;
    });
}

void CPakTable::EndAsDamage(const char* reason, uint64_t offset)
{
    m_damage = reason;
    m_damageOffset = offset;
}

const CPakTable::Entry* CPakTable::Find(const char* wanted, size_t length) const
{
    if (length == 0)
        return nullptr;
    const std::string key = Folded(wanted, length);
    auto named = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                                  [](const Named& entry, const std::string& name) { return entry.folded < name; });
    // Every name that begins with the key follows it; the first of them in the chain wins.
    const Named* first = nullptr;
    // Names that begin with the key but differ in full sort by name, not by order, so all of them
    // are scanned. With "AB" at order 5 and "ABC" at order 2, the key "AB" yields the entry of
    // order 2.
    for (; named != m_sorted.end() && named->folded.compare(0, key.size(), key) == 0; ++named) {
        if (!first || named->order < first->order)
            first = &*named;
    }
    return first ? &first->entry : nullptr;
}
