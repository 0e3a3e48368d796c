// Random bytes through every decoder and reader of the base types: nothing crashes, and what
// comes out is well-formed.
#include "PMString.h"
#include "StreamUtil.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
std::string randomBytes(std::mt19937& random, std::size_t maxLength)
{
    // Bias towards UTF-8 lead and continuation bytes so that near-valid sequences are common.
    static constexpr uint8 kInteresting[] = {0x00, 0x0A, 0x0D, 0x41, 0x7F, 0x80, 0xBF, 0xC2,
                                             0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length(random), '\0');
    for (char& b : bytes)
    {
        const int r = byte(random);
        b = char(r < 128 ? kInteresting[r % sizeof kInteresting] : byte(random));
    }
    return bytes;
}

TEST(RandomInput, Utf8DecodingGivesTextThatReEncodesStably)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round)
    {
        const std::string bytes = randomBytes(random, 40);
        WideString strict;
        StringUtils::ConvertUTF8RangeToWideString(bytes, strict);
        const std::string encoded = StringUtils::ConvertWideStringToUTF8(strict);
        WideString again;
        StringUtils::ConvertUTF8RangeToWideString(encoded, again);
        ASSERT_EQ(again, strict);

        // The C-string reading loses nothing before the first NUL: valid UTF-8 stays, every
        // other byte is one Windows-1252 character.
        const WideString lenient(bytes.c_str());
        ASSERT_LE(lenient.CharCount(), int32(bytes.size()));
        const PMString asPM(bytes);
        ASSERT_EQ(asPM.GetUTF16String(), lenient.GetUTF16String());
        (void)asPM.GetAsNumber();
        (void)asPM.GetAsDouble();
    }
}

TEST(RandomInput, StreamReadsOfRandomBytesEndInADefinedState)
{
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round)
    {
        const std::string bytes = randomBytes(random, 24);
        IPMStreamPtr reader(
            BufferStream::CreateRead(std::vector<uint8>(bytes.begin(), bytes.end())));
        reader->SetSwapping(round % 2 ? kTrue : kFalse);
        PMString text;
        reader->XferString(text);
        int32 n = 0;
        reader->XferInt32(n);
        WideString wide;
        reader->XferString(wide);
        if (reader->GetStreamState() != kStreamStateGood)
        {
            ASSERT_TRUE(wide.IsEmpty());
        }
        ASSERT_LE(text.NumUTF16TextChars(), int32(bytes.size() / 2));
    }
}
} // namespace
