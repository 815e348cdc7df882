/*
 * Splits a saved profile file into named byte sections by walking its layout with fixed sizes and
 * with counts read from the file itself. A CCutter keeps a cursor over the file. Each section is
 * cut by marking a start, skipping that section's bytes and taking the span between. Any read or
 * skip past the end sets a failure flag that stays set, so every later take is dropped. The layout
 * also needs each level's kind and the current level's board size, which ProfileShapeOf derives
 * from the game source. SavedCurrentLevel and SavedHintChargeOffset compute single offsets from
 * the same constants.
 */
#include "tests/e2e/ProfileSections.h"

#include <cstring>

#include "game/levels/GameLevel.h"
#include "tools/MiniGameFileWriter.h"
#include "tools/vddata/GameSource.h"

namespace {

// SplitProfile reads the level count as the u32 at offset 2 and the tooltip count as the u32 at
// offset 6, both within these bytes.
constexpr uint32_t kHeaderBytes = 18;        // version, level, tooltip, element and parameter counts
// The record is followed by kLevelTimeBytes per level; for example, 3 levels make the record 27 +
// 18 = 45 bytes.
constexpr uint32_t kRecordBytes = 27;        // the progress record before its level times
constexpr uint32_t kLevelTimeBytes = 6;
// The current level is the first u32 of this block.
constexpr uint32_t kWorldBytes = 37;         // levels, abuse timer and counter, camera, pop-ups
constexpr uint32_t kHintBytes = 6;
constexpr uint32_t kToolbarBytes = 13;
constexpr uint32_t kToolbarItemBytes = 24;
constexpr uint32_t kPartBytes = 8;           // flags, alpha
constexpr uint32_t kTimerBytes = 12;
constexpr uint32_t kTooltipBytes = 14;
constexpr uint32_t kPopupGroupBytes = 10;
constexpr uint32_t kHiddenObjectStateBlocks = 4;
constexpr uint32_t kEffectBytes = 9;         // clock, period, fired; two effects
constexpr uint32_t kStarBytes = 20;
// In the world's first field, this value means no level is current.
constexpr uint32_t kNoLevel = 0xFFFFFFFFu;

// Walks the file, cutting sections off its front.
class CCutter {
public:
    explicit CCutter(const std::string& file) : m_file(file) {}

    bool Failed() const { return m_failed; }
    size_t Left() const { return m_file.size() - m_at; }

    // The u32 at offset bytes from the cursor; 0 (and failed) past the end.
    uint32_t Peek(size_t offset)
    {
        uint32_t value = 0;
        // The failure flag stays set, so after one overrun SplitProfile drops every later section
        // and reports the failure.
        if (m_at + offset + 4 > m_file.size())
            return m_failed = true, 0;
        memcpy(&value, m_file.data() + m_at + offset, 4);
        return value;
    }
    // Moves on by bytes; failed past the end.
    void Skip(uint64_t bytes)
    {
        // Comparing against Left() rather than adding to m_at keeps a large 64-bit length from
        // wrapping the sum.
        if (bytes > Left())
            m_failed = true;
        else
            m_at += bytes;
    }
    // A count field, then count elements of a size.
    void SkipCounted(uint64_t elementBytes)
    {
        const uint32_t count = Peek(0);
        Skip(4);
        // The count is widened to 64 bits so count times element size cannot overflow 32 bits.
        Skip(uint64_t{count} * elementBytes);
    }
    void Begin() { m_start = m_at; }
    // This copies from the mark set by Begin up to the cursor, and only while nothing has failed.
    void Take(const std::string& name, std::vector<SavedSection>& out)
    {
        if (!m_failed)
            out.push_back({name, m_file.substr(m_start, m_at - m_start)});
    }

private:
    // This is held by reference, so the file string must outlive the cutter.
    const std::string& m_file;
    size_t m_at = 0;
    size_t m_start = 0;
    bool m_failed = false;
};

// A level's state: its parts, the base's fields with the pop-up queue and the records' pop-ups,
// and for a hidden-object scene its own fields and each record's pop-ups.
void SkipLevelState(CCutter& c, SavedLevelKind kind)
{
    c.SkipCounted(kPartBytes);
    c.Skip(12);  // scene state, record, pop-up
    c.SkipCounted(4);
    c.Skip(2);   // done, timer shown
    c.SkipCounted(3 * kPopupGroupBytes);
    if (kind != SavedLevelKind::HiddenObject)
        return;
    c.Skip(6);  // selected part, busy, toggle drawn
    // Each element holds 1 + 2 * 4 = 9 pop-up groups, which is 90 bytes.
    c.SkipCounted((1 + 2 * kHiddenObjectStateBlocks) * kPopupGroupBytes);
}

// The current level's progress: the part snapshot and the effects, then the stars, then its board.
void SkipLevelProgress(CCutter& c)
{
    c.SkipCounted(4);
    c.Skip(2 * kEffectBytes);
}

void SkipStars(CCutter& c)
{
    // Only the low 16 bits give the star count, but the whole 4-byte field is skipped.
    const uint32_t stars = c.Peek(0) & 0xFFFF;
    c.Skip(4 + uint64_t{stars} * kStarBytes);
}

void SkipBoard(CCutter& c, SavedLevelKind kind, uint32_t cells)
{
    switch (kind) {
    // For example, a 4 by 3 jigsaw takes 12 * 6 + 24 = 96 bytes.
    case SavedLevelKind::Jigsaw: c.Skip(uint64_t{cells} * 6 + 3 + 21); break;             // cells, solved, selection, buttons
    case SavedLevelKind::Shoot: c.Skip(uint64_t{cells} * 16 + 5 + kPopupGroupBytes); break;  // slots, score, won, lose pop-up
    case SavedLevelKind::Sliding: c.Skip(uint64_t{cells} * 12 + 2 + 9); break;           // cells, easy, exit, buttons
    // A hidden-object scene adds no board bytes.
    case SavedLevelKind::HiddenObject: break;
    }
}

} // namespace

CProfileShape ProfileShapeOf(const CGameSource& source, int64_t current)
{
    CProfileShape shape;
    // Any type other than the three mini-game types counts as a hidden-object level.
    for (const CLevelSource& level : source.levels)
        shape.levels.push_back(level.type == kLevelTypeJigsaw    ? SavedLevelKind::Jigsaw
                               : level.type == kLevelTypeShoot   ? SavedLevelKind::Shoot
                               : level.type == kLevelTypeSliding ? SavedLevelKind::Sliding
                                                                 : SavedLevelKind::HiddenObject);
    // A negative or out-of-range current level leaves boardCells at 0.
    if (current < 0 || size_t(current) >= source.levels.size())
        return shape;
    const CLevelSource& level = source.levels[size_t(current)];
    // The board size comes from the level's start record; a record index past the model's records
    // leaves it at 0.
    const size_t record = level.model.startRecord;
    if (const auto* jigsaw = std::any_cast<CJigsawModel>(&level.part); jigsaw && record < jigsaw->records.size())
        shape.boardCells = uint32_t{jigsaw->records[record].columns} * jigsaw->records[record].rows;
    if (const auto* sliding = std::any_cast<CSlidingModel>(&level.part); sliding && record < sliding->records.size())
        shape.boardCells = uint32_t{sliding->records[record].gridColumns} * sliding->records[record].gridRows;
    // In grid mode SHOOT's slots are the grid's cells; otherwise there is one slot per target.
    if (const auto* shoot = std::any_cast<CShootModel>(&level.part); shoot && record < shoot->records.size())
        shape.boardCells = shoot->records[record].gridMode
                               ? uint32_t{shoot->records[record].gridColumns} * shoot->records[record].gridRows
                               : uint32_t(shoot->targets.size());
    return shape;
}

std::vector<SavedSection> SplitProfile(const std::string& file, const CProfileShape& shape, std::string* error)
{
    std::vector<SavedSection> sections;
    CCutter c(file);
    // On a mismatch nothing is cut, because every level section below depends on shape.levels.
    const uint32_t levels = c.Peek(2), tooltips = c.Peek(6);
    if (levels != shape.levels.size()) {
        *error = "the file holds " + std::to_string(levels) + " levels";
        return {};
    }
    // Because Take adds nothing after a failure, sections.size() afterwards is the index of the
    // section in which the file ended.
    auto cut = [&](const std::string& name, auto&& skip) {
        c.Begin();
        skip();
        c.Take(name, sections);
    };
    cut("header", [&] { c.Skip(kHeaderBytes); });
    cut("record", [&] { c.Skip(kRecordBytes + uint64_t{levels} * kLevelTimeBytes); });
    // This is read before the world is cut, while the cursor stands on the world's first field.
    const uint32_t current = c.Peek(0);
    cut("world", [&] { c.Skip(kWorldBytes); });
    cut("hint", [&] { c.Skip(kHintBytes); });
    cut("toolbar", [&] {
        const uint32_t items = c.Peek(0);
        c.Skip(kToolbarBytes + uint64_t{items} * kToolbarItemBytes);
    });
    cut("timer", [&] {
        c.SkipCounted(kPartBytes);
        c.Skip(kTimerBytes);
    });
    for (uint32_t t = 0; t < tooltips; ++t)
        cut("tooltip " + std::to_string(t), [&] {
            c.SkipCounted(kPartBytes);
            c.Skip(kTooltipBytes);
        });
    for (uint32_t l = 0; l < levels; ++l)
        cut("level " + std::to_string(l), [&] { SkipLevelState(c, shape.levels[l]); });
    // The check against levels also guards the shape.levels[current] lookup below.
    if (current != kNoLevel && current < levels) {
        cut("scene", [&] { SkipLevelProgress(c); });
        cut("scene stars", [&] { SkipStars(c); });
        cut("scene board", [&] { SkipBoard(c, shape.levels[current], shape.boardCells); });
        for (uint32_t t = 0; t < tooltips; ++t)
            cut("scene tooltip " + std::to_string(t), [&] { c.SkipCounted(4); });
    }
    // Bytes left over after the last section reject the split just as a short file does.
    if (c.Failed() || c.Left() != 0) {
        *error = c.Failed() ? "the file ends inside section " + std::to_string(sections.size())
                            : std::to_string(c.Left()) + " bytes follow the last section";
        return {};
    }
    return sections;
}

int64_t SavedCurrentLevel(const std::string& file)
{
    CCutter c(file);
    const uint32_t levels = c.Peek(2);
    // This is the same offset at which SplitProfile starts the world section.
    const uint32_t level = c.Peek(kHeaderBytes + kRecordBytes + uint64_t{levels} * kLevelTimeBytes);
    return c.Failed() || level == kNoLevel ? -1 : int64_t{level};
}

size_t SavedHintChargeOffset(const std::string& file)
{
    CCutter c(file);
    const uint64_t at = kHeaderBytes + kRecordBytes + uint64_t{c.Peek(2)} * kLevelTimeBytes + kWorldBytes;
    // The result 0 can stand for failure because the charge always lies after the header, record
    // and world.
    return c.Failed() || at + kHintBytes > file.size() ? 0 : static_cast<size_t>(at);
}
