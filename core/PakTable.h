#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The entries of a pak's chain, read once, so that a lookup costs a search rather than a walk
// over the file. The chain ends at the end of the file. An entry that runs past the end, a run of
// empty entries (no name, no data) or more entries than a pak can hold ends the table as damage:
// the entries before it stay.
class CPakTable {
public:
    struct Entry {
        uint64_t dataOffset;  // from the start of the file
        uint32_t size;
    };

    // Reads the chain of file from startOffset; the file position is left anywhere. Null only
    // when memory runs out.
    static std::unique_ptr<CPakTable> Read(FILE* file, uint32_t startOffset);

    // The first entry in chain order whose name begins with the wanted bytes (ASCII letters in any
    // case); null when none does.
    const Entry* Find(const char* wanted, size_t length) const;

    FILE* File() const { return m_file; }
    // Why the table ended before the end of the file, and where; null when it did not.
    const char* Damage() const { return m_damage; }
    uint64_t DamageOffset() const { return m_damageOffset; }

private:
    struct Named {
        std::string folded;  // the descrambled name, letters in upper case
        uint32_t order;      // place in the chain
        Entry entry;
    };

    explicit CPakTable(FILE* file) : m_file(file) {}
    void ReadChain(uint32_t startOffset);
    void EndAsDamage(const char* reason, uint64_t offset);

    FILE* m_file;
    std::vector<Named> m_sorted;  // by folded name, then by order
    const char* m_damage = nullptr;
    uint64_t m_damageOffset = 0;
};
