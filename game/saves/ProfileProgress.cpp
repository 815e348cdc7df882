/*
 * Keeps the play, best and per-level times of a progress record as units, minutes and hours, with
 * a no-time marker that every time update leaves alone. PrepareProgressRecord is called once to
 * allocate the level times. Play time then grows through AddToTime, and a finish calls
 * UpdateBestTime after the date is stamped. ResetProgressRecord and CopyProgressRecord touch the
 * level times only when the array exists, and their levelCount must not exceed the count that was
 * allocated.
 */
#include "game/saves/ProfileProgress.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/win32/Win32System.h"

namespace {

constexpr double kMinutesPerHour = 60.0;
// The cap stays below the no-time count 255, so a very long time can never turn into no time.
constexpr double kMaxHours = 254.0;

void SetNoTime(float& units, uint8_t& minutes, uint8_t& hours)
{
    units = kNoTimeUnits;
    minutes = kNoTimeCount;
    hours = kNoTimeCount;
}

// How many whole steps of size carry out of value, keeping a remainder of exactly size in place
// (the count a "while value > size, value -= size" loop reaches).
double CarriedSteps(double value, double size)
{
    // Example: value 3700 with size 1800 gives ceil(2.06) - 1 = 1... rather ceil(2.06) is 3, minus
    // 1 is 2, leaving 100. Value 3600 gives 1, leaving exactly 1800, and value 1800 gives 0.
    return value > size ? std::ceil(value / size) - 1.0 : 0.0;
}

void SetLevelTimesToNoTime(CProfileProgress& record, uint32_t levelCount)
{
    // Before PrepareProgressRecord the array is null, and then nothing is set.
    if (!record.m_pLevelTimes)
        return;
    for (uint32_t i = 0; i < levelCount; ++i) {
        CLevelTime& time = record.m_pLevelTimes[i];
        SetNoTime(time.m_fUnits, time.m_nMinutes, time.m_nHours);
    }
}

bool IsLonger(const CProfileProgress& r)
{
    // Hours are compared first, then minutes, then units. Equal times are not longer, which is why
    // UpdateBestTime replaces on a tie.
    if (r.m_nPlayHours != r.m_nBestHours)
        return r.m_nPlayHours > r.m_nBestHours;
    if (r.m_nPlayMinutes != r.m_nBestMinutes)
        return r.m_nPlayMinutes > r.m_nBestMinutes;
    return r.m_fPlayUnits > r.m_fBestUnits;
}

} // namespace

void AddToTime(float& units, uint8_t& minutes, uint8_t& hours, double frames)
{
    // !(frames >= 0.0) turns away NaN as well as negative frame counts.
    if (hours == kNoTimeCount || units == kNoTimeUnits || !(frames >= 0.0) || !std::isfinite(frames))
        return;
    double total = static_cast<double>(units) + frames;
    // Example: 1700 units plus 200 frames make 1900, which carries 1 minute and keeps 100 units.
    // 59 minutes plus 1 makes 60, which stays 60 because it is not above 60.
    double carried = CarriedSteps(total, kUnitsPerMinute);
    double allMinutes = minutes + carried;
    double carriedHours = CarriedSteps(allMinutes, kMinutesPerHour);
    units = static_cast<float>(total - carried * kUnitsPerMinute);
    minutes = static_cast<uint8_t>(allMinutes - carriedHours * kMinutesPerHour);
    // The sum is capped in double before the cast, so it cannot wrap past 255.
    hours = static_cast<uint8_t>(std::min(hours + carriedHours, kMaxHours));
}

bool UpdateBestTime(CProfileProgress& record)
{
    if (IsLonger(record))
        return false;
    record.m_fBestUnits = record.m_fPlayUnits;
    record.m_nBestMinutes = record.m_nPlayMinutes;
    record.m_nBestHours = record.m_nPlayHours;
    return true;
}

void CopyProgressRecord(CProfileProgress& to, const CProfileProgress& from, uint32_t levelCount)
{
    to.m_bDateSet = from.m_bDateSet;
    to.m_fPlayUnits = from.m_fPlayUnits;
    to.m_nPlayMinutes = from.m_nPlayMinutes;
    to.m_nPlayHours = from.m_nPlayHours;
    // The plain fields are copied before this check, so a record without level times still gets
    // the play time and the date flag.
    if (!to.m_pLevelTimes || !from.m_pLevelTimes)
        return;
    for (uint32_t i = 0; i < levelCount; ++i)
        to.m_pLevelTimes[i] = from.m_pLevelTimes[i];
}

void StampFinishDate(CProfileProgress& record)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    record.m_nYear = now.wYear;
    record.m_nMonth = static_cast<uint8_t>(now.wMonth);
    record.m_nDay = static_cast<uint8_t>(now.wDay);
    record.m_nHour = static_cast<uint8_t>(now.wHour);
    record.m_nMinute = static_cast<uint8_t>(now.wMinute);
    record.m_nSecond = static_cast<uint8_t>(now.wSecond);
    record.m_bDateSet = 1;
}

void ResetProgressRecord(CProfileProgress& record, uint32_t levelCount)
{
    record.m_bInUse = record.m_bFinished = record.m_bSent = 0;
    record.m_nHour = record.m_nMinute = record.m_nSecond = 0;
    record.m_nYear = 0;
    record.m_nMonth = record.m_nDay = 0;
    record.m_bDateSet = 0;
    SetNoTime(record.m_fPlayUnits, record.m_nPlayMinutes, record.m_nPlayHours);
    SetLevelTimesToNoTime(record, levelCount);
}

void MarkGameUnreadable(CProfileProgress& record)
{
    record.m_bInUse = 1;
    // A play time still at no time becomes zero, so later AddToTime calls count from there instead
    // of skipping it.
    if (record.m_nPlayHours == kNoTimeCount || record.m_fPlayUnits == kNoTimeUnits) {
        record.m_fPlayUnits = 0.0f;
        record.m_nPlayMinutes = record.m_nPlayHours = 0;
    }
}

Result PrepareProgressRecord(CProfileProgress& record, uint32_t levelCount)
{
    // Any earlier array is freed. On failure the record is left with no level times, and its play
    // and best times are unchanged.
    record.m_pLevelTimes.reset(new (std::nothrow) CLevelTime[levelCount]);
    if (!record.m_pLevelTimes)
        return RES_OUT_OF_MEMORY;
    SetLevelTimesToNoTime(record, levelCount);
    SetNoTime(record.m_fPlayUnits, record.m_nPlayMinutes, record.m_nPlayHours);
    SetNoTime(record.m_fBestUnits, record.m_nBestMinutes, record.m_nBestHours);
    return RES_OK;
}
