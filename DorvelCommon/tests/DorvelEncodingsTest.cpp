// Encoded text files made by iconv, read back exactly; encoding detection and the
// preference reader.
#include "DorvelFileHandlers.h"
#include "DorvelUniCode.h"
#include "TempFolder.h"
#include "ui/AlertCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::string_literals;

namespace
{
// Lines of text in UTF-8 (every character exists in Windows-1252 too).
const std::string kLines[] = {"Caf\xC3\xA9 cr\xC3\xA8me \xE2\x80\x93 5 \xE2\x82\xAC",
                              "Z\xC3\xBCrich", "\xE2\x80\x9Cquoted\xE2\x80\x9D, a;b", "plain"};

// Every line gets the line end, the last one included, so the joined text closes with one. A
// reader that drops or doubles the final line end therefore fails the comparison too.
std::string Joined(std::string_view lineEnd)
{
    std::string text;
    for (const std::string& line : kLines)
        text += line + std::string(lineEnd);
    return text;
}

// The bytes iconv makes of utf8 in the target encoding.
std::string Iconv(const TempFolder& folder, const std::string& utf8, const std::string& target)
{
    // Source and result need different names: the shell empties the target of ">" before iconv
    // starts reading.
    folder.Write("source.txt", utf8);
    // The single quotes keep a folder path with spaces in one piece, so the path itself must hold
    // no single quote. The target goes in unquoted and has to be a plain encoding name.
    const std::string command = "iconv -f UTF-8 -t " + target + " '" +
                                folder.Path("source.txt").string() + "' > '" +
                                folder.Path("converted.bin").string() + "'";
    // An ASSERT cannot stand here, because it returns without a value and this function returns a
    // string. After a failed command the test goes on with whatever the shell left in
    // converted.bin.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder.Read("converted.bin");
}

// Reading turns CR, LF and CRLF alike into CR, so one text joined with "\r" is the right answer
// for all three line ends.
WideString ExpectedText()
{
    return WideString(Joined("\r"));
}

// The mark is kept apart from the iconv target because iconv writes no byte order mark for
// UTF-16LE, UTF-16BE or UTF-8. The test puts it in front of the converted bytes itself.
struct EncodingCase
{
    const char* name;
    const char* iconvTarget;
    std::string_view mark;
    const char* reportedEncoding;
};

// UTF-16 without a mark has to be recognised from its bytes alone, and Windows-1252 is reported as
// "ANSI". The marks contain no zero byte, which matters because a string_view made from a plain
// literal ends at the first one.
const EncodingCase kEncodings[] = {
    {"UTF-16LE without mark", "UTF-16LE", "", "UTF-16 Little Endian"},
    {"UTF-16LE with mark", "UTF-16LE", "\xFF\xFE", "UTF-16 Little Endian"},
    {"UTF-16BE without mark", "UTF-16BE", "", "UTF-16 Big Endian"},
    {"UTF-16BE with mark", "UTF-16BE", "\xFE\xFF", "UTF-16 Big Endian"},
    {"UTF-8 with mark", "UTF-8", "\xEF\xBB\xBF", "UTF-8"},
    {"UTF-8 without mark", "UTF-8", "", "UTF-8"},
    {"Windows-1252", "WINDOWS-1252", "", "ANSI"},
};
} // namespace

TEST(ReadMixedFile, ReadsEveryEncodingAndLineEndBack)
{
    TempFolder folder;
    for (const EncodingCase& encoding : kEncodings)
        for (std::string_view lineEnd : {"\r", "\n", "\r\n"})
        {
            const std::string bytes =
                std::string(encoding.mark) + Iconv(folder, Joined(lineEnd), encoding.iconvTarget);
            folder.Write("table.txt", bytes);
            // The old content shows that a successful read replaces the text and does not append
            // to it.
            WideString text("stale");
            ReadMixedFile(folder.PathText("table.txt"), text);
            // The number printed is the last byte of the line end: 13 for CR, but 10 for both LF
            // and CRLF.
            EXPECT_EQ(text, ExpectedText()) << encoding.name << ", line end " << int(lineEnd.back())
                                            << ": " << text.GetUTF8String();
            PMString reported("unset");
            GetFileEncoding(folder.PathText("table.txt"), reported);
            EXPECT_EQ(reported, PMString(encoding.reportedEncoding)) << encoding.name;
        }
}

TEST(ReadMixedFile, MapsLineEndsAndVerticalTabs)
{
    TempFolder folder;
    const struct
    {
        // These are std::string and not const char* because the UTF-16 cases contain zero bytes;
        // the s suffix keeps them. The marks are separate literals, since a hex escape would
        // otherwise swallow the following "a" as another digit.
        std::string bytes;
        std::string expectedUTF8;
    } cases[] = {
        {"a\r\nb\nc\vd", "a\rb\rc<br>d"},
        {"\xEF\xBB\xBF"
         "a\r\nb\nc\vd",
         "a\rb\rc\vd"},
        {"\xFF\xFE"
         "a\0\r\0\n\0b\0\n\0c\0"s,
         "a\rb\rc"},
        {"\xFE\xFF"
         "\0a\0\r\0\n\0b\0\n\0c"s,
         "a\rb\rc"},
        {"\nab", "\rab"},
        {"\xFF\xFE"
         "a\0\0\0b\0"s,
         "a"},
    };
    // A vertical tab becomes "<br>" in the file without a mark but stays a vertical tab after a
    // UTF-8 mark. CRLF gives one CR, not two. In the last case the UTF-16 units are "a", zero,
    // "b", and the text ends at the zero, leaving "a".
    for (const auto& c : cases)
    {
        folder.Write("t.txt", c.bytes);
        WideString text;
        ReadMixedFile(folder.PathText("t.txt"), text);
        EXPECT_EQ(text, WideString(c.expectedUTF8));
    }
}

TEST(ReadMixedFile, ShortAndMissingFilesLeaveTheTextAlone)
{
    TempFolder folder;
    // Zero and two bytes are both under the limit of three. Such a file gives exactly one
    // information alert and leaves the caller's text as it was.
    for (std::string_view bytes : {std::string_view(""), std::string_view("ab")})
    {
        folder.Write("short.txt", bytes);
        WideString text("kept");
        kx::ClearRecordedAlerts();
        ReadMixedFile(folder.PathText("short.txt"), text);
        // This has to stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(kx::RecordedAlerts().size(), 1u);
        EXPECT_EQ(kx::RecordedAlerts().back().kind, kx::AlertKind::Information);
        EXPECT_EQ(kx::RecordedAlerts().back().message,
                  PMString("Size of file smaller than 3 bytes!"));
        EXPECT_EQ(text, WideString("kept"));
    }
    WideString text("kept");
    kx::ClearRecordedAlerts();
    // A missing file and an empty path are silent, unlike a short file: no alert, and the text is
    // kept.
    ReadMixedFile(folder.PathText("missing.txt"), text);
    ReadMixedFile(PMString(), text);
    EXPECT_TRUE(kx::RecordedAlerts().empty());
    EXPECT_EQ(text, WideString("kept"));

    PMString encoding("UTF-8");
    GetFileEncoding(folder.PathText("missing.txt"), encoding);
    EXPECT_EQ(encoding, PMString("UTF-8"));
}

TEST(ReadUnicodeFileUTF8, SkipsOnlyARealMark)
{
    TempFolder folder;
    const struct
    {
        std::string bytes;
        std::string expectedUTF8;
    } cases[] = {
        {"\xEF\xBB\xBF<a>\xC3\xA9</a>\r\n<b/>", "<a>\xC3\xA9</a>\r<b/>"},
        {"<a>1</a>", "<a>1</a>"}, // the first three bytes are no longer lost
        {"x\ny\x01\x02z", "x\ryz"},
        {"\xEF\xBB\xBF", ""},
    };
    // In the third case the LF becomes CR and the control characters 1 and 2 are dropped, so "x",
    // LF, "y", 1, 2, "z" reads as "x\ryz". A file holding just the mark is a valid empty file and
    // clears the stale text.
    for (const auto& c : cases)
    {
        folder.Write("prefs.xml", c.bytes);
        WideString text("stale");
        ReadUnicodeFileUTF8(folder.PathText("prefs.xml"), text);
        EXPECT_EQ(text, WideString(c.expectedUTF8));
    }
    WideString kept("kept");
    ReadUnicodeFileUTF8(folder.PathText("missing.xml"), kept);
    EXPECT_EQ(kept, WideString("kept"));
}

TEST(DorvelSaveUnicodeFile, WritesEachEncodingThatReadsBack)
{
    TempFolder folder;
    const WideString text(std::u16string(u"Caf\u00E9\r\u20AC 5\r\u4E2D\U0001F600\r"));
    const struct
    {
        const char* encoding;
        // For the lossless encodings this is the byte order mark; for ANSI it is the whole
        // expected file content. Both are compared as the start of the file.
        std::string_view mark;
        bool lossless;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF", true},
        {"SNIPPET", "\xEF\xBB\xBF", true},
        {"UTF-16 Little Endian", "\xFF\xFE", true},
        {"UTF-16 Big Endian", "\xFE\xFF", true},
        {"ANSI", "Caf\xE9\r\x80 5\r??\r", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(DorvelSaveUnicodeFile(folder.PathText("out.txt"), text, c.encoding));
        EXPECT_TRUE(folder.Read("out.txt").starts_with(c.mark)) << c.encoding;
        WideString back;
        ReadMixedFile(folder.PathText("out.txt"), back);
        if (c.lossless)
        {
            EXPECT_EQ(back, text) << c.encoding;
        }
        PMString encoding;
        GetFileEncoding(folder.PathText("out.txt"), encoding);
        // The UTF-16 files report the name they were saved under. "SNIPPET" writes the same mark
        // as "UTF-8", so both are detected as "UTF-8", and the lossy case is detected as "ANSI".
        EXPECT_EQ(encoding, PMString(c.lossless && c.mark != "\xEF\xBB\xBF" ? c.encoding
                                     : c.lossless                           ? "UTF-8"
                                                                            : "ANSI"));
    }
    EXPECT_TRUE(DorvelSaveUnicodeFile(folder.PathText("prefs.xml"), text, "UTF-8"));
    WideString back;
    ReadUnicodeFileUTF8(folder.PathText("prefs.xml"), back);
    EXPECT_EQ(back, text);
}
