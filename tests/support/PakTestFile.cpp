/*
 * Writes the given bytes as test.pak in a temporary directory, opens that file as a pak record
 * from startOffset and closes the record on destruction.
 */
#include "tests/support/PakTestFile.h"

#include <gtest/gtest.h>

#include "base/WideString.h"

PakTestFile::PakTestFile(const std::string& bytes, uint32_t startOffset, const char16_t* logPath)
{
    m_path = m_dir.Write("test.pak", bytes);
    EXPECT_EQ(OpenPackerFile(&m_pak, Utf8ToUtf16(m_path).c_str(), startOffset, logPath), RES_OK);
}

PakTestFile::~PakTestFile()
{
    ClosePackerFile(&m_pak);
}

std::string PakTestFile::ReadHere(size_t count)
{
    std::string bytes(count, '\0');
    // Empty when the record has no open file.
    size_t got = m_pak.file ? fread(bytes.data(), 1, count, m_pak.file) : 0;
    bytes.resize(got);
    return bytes;
}
