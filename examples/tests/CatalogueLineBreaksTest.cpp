// Descriptions edited in the built catalogue as a user types (app.ui) and written back through
// the palette menu's "Write Linked Text Back": Return typed over a blank, or beside a line end, a
// "<", a ">", a code or a TAB, and a "<" deleted before a line end. A typed break goes into the
// value in its own line end (CR, LF, CR LF, "<br>" as text; a CR, the design's, where it holds
// none; a TAB table's VT or "<br>", a comma table's quoted line end, an XML table's line end, the
// file's own where the field holds none), never as the text "<br>" beside other line ends, nor
// between the CR and the LF of a pair, and only the break typed is new: afterwards the whole
// table or file is the one before with only the edits made, byte for byte, on the server (MySQL,
// MariaDB's ODBC driver), through SQLite's ODBC driver and in TAB, comma and XML file bases.
#include "CatalogueDescriptionEdits.h"

using namespace catalogue::test;

namespace
{

// Return typed over the blank before a word. A server's values: CR, LF and CR LF ends, none,
// "<br>" as text.
const Edits kServerBreaks = {
    {"KX001", "Cahier ligné\r96 pages", "Cahier ligné\r96 pages", 15, 16, "\r",
     "Cahier ligné\r96\rpages"},
    {"KX002", "Füllfederhalter\nmit Stahlfeder", "Füllfederhalter\nmit Stahlfeder", 19, 20, "\r",
     "Füllfederhalter\nmit\nStahlfeder"},
    {"KX003", "Lámpara\r\nde escritorio", "Lámpara\rde escritorio", 10, 11, "\r",
     "Lámpara\r\nde\r\nescritorio"},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, 10, "\r",
     "Agrafeuse\rmétallique"},
    {"KX005", "Classeur<br>A4 levier", "Classeur\rA4 levier", 11, 12, "\r",
     "Classeur<br>A4<br>levier"},
};
// A TAB file base's: a VT (a line break in 8-bit text), "<br>" as text, none (a TAB table holds
// no line end in a field: "<br>").
const Edits kTabBreaks = {
    {"KX001", "Cahier ligné\v96 pages", "Cahier ligné\r96 pages", 15, 16, "\r",
     "Cahier ligné\v96\vpages"},
    {"KX003", "Lámpara<br>de escritorio", "Lámpara\rde escritorio", 10, 11, "\r",
     "Lámpara<br>de<br>escritorio"},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, 10, "\r",
     "Agrafeuse<br>métallique"},
};
// A comma file base's (its lines end with LF): quoted CR, LF and CR LF ends, and a value without
// one, which takes the file's between quotes.
const Edits kCommaBreaks = {
    {"KX001", "\"Cahier ligné\r96 pages\"", "Cahier ligné\r96 pages", 15, 16, "\r",
     "\"Cahier ligné\r96\rpages\""},
    {"KX002", "\"Füllfederhalter\nmit Stahlfeder\"", "Füllfederhalter\rmit Stahlfeder", 19, 20,
     "\r", "\"Füllfederhalter\nmit\nStahlfeder\""},
    {"KX003", "\"Lámpara\r\nde escritorio\"", "Lámpara\rde escritorio", 10, 11, "\r",
     "\"Lámpara\r\nde\r\nescritorio\""},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, 10, "\r",
     "\"Agrafeuse\nmétallique\""},
};
// An XML file base's (its lines end with LF): LF and CR LF ends, and a value without one, which
// takes the file's.
const Edits kXMLBreaks = {
    {"KX001", "Cahier ligné\n96 pages", "Cahier ligné\r96 pages", 15, 16, "\r",
     "Cahier ligné\n96\npages"},
    {"KX003", "Lámpara\r\nde escritorio", "Lámpara\rde escritorio", 10, 11, "\r",
     "Lámpara\r\nde\r\nescritorio"},
    {"KX004", "Agrafeuse métallique", "Agrafeuse métallique", 9, 10, "\r",
     "Agrafeuse\nmétallique"},
};

// Return typed beside a line end, a "<", a ">", a code or a TAB, and a "<" deleted before a line
// end. A server's values: Return at the end and the start of a line of CR LF ends, before a "<",
// before a code in a value of LF ends, in a line's middle before a TAB in a value of CR ends and
// after a ">" in one of "<br>" as text; a "<" deleted before a CR and before an LF.
const Edits kServerBesides = {
    {"KX001", "Intro\r\nMore", "Intro\rMore", 5, 5, "\r", "Intro\r\n\r\nMore"},
    {"KX002", "Start\r\nNext", "Start\rNext", 6, 6, "\r", "Start\r\n\r\nNext"},
    {"KX003", "Power<5W", "Power<5W", 5, 5, "\r", "Power\r<5W"},
    {"KX004", "Lamp\nDesk<b>x</b>", "Lamp\nDeskx", 9, 9, "\r", "Lamp\nDesk\n<b>x</b>"},
    {"KX005", "Pen<\rcil", "Pen<\rcil", 3, 4, "", "Pen\rcil"},
    {"KX006", "Cup<\nMug", "Cup<\nMug", 3, 4, "", "Cup\nMug"},
    {"KX007", "Volt>\r230\tV", "Volt>\r230\tV", 9, 9, "\r", "Volt>\r230\r\tV"},
    {"KX008", "Size<br>A4>B5", "Size\rA4>B5", 8, 8, "\r", "Size<br>A4><br>B5"},
};
// A TAB file base's: a VT at a line's end, before a "<" and a code where a field has none
// ("<br>"), a "<" deleted before a VT.
const Edits kTabBesides = {
    {"KX001", "Intro\vMore", "Intro\rMore", 5, 5, "\r", "Intro\v\vMore"},
    {"KX003", "Power<5W", "Power<5W", 5, 5, "\r", "Power<br><5W"},
    {"KX004", "Lamp<br>Desk<b>x</b>", "Lamp\rDeskx", 9, 9, "\r", "Lamp<br>Desk<br><b>x</b>"},
    {"KX005", "Pen<\vcil", "Pen<\rcil", 3, 4, "", "Pen\vcil"},
};
// A comma file base's, between quotes: CR LF, LF and CR ends, and a value without one, which
// takes the file's.
const Edits kCommaBesides = {
    {"KX001", "\"Intro\r\nMore\"", "Intro\rMore", 5, 5, "\r", "\"Intro\r\n\r\nMore\""},
    {"KX003", "Power<5W", "Power<5W", 5, 5, "\r", "\"Power\n<5W\""},
    {"KX004", "\"Lamp\nDesk<b>x</b>\"", "Lamp\rDeskx", 9, 9, "\r", "\"Lamp\nDesk\n<b>x</b>\""},
    {"KX005", "\"Pen<\rcil\"", "Pen<\rcil", 3, 4, "", "\"Pen\rcil\""},
};
// An XML file base's: CR LF and LF ends, and a value without one, which takes the file's; "<" and
// the code as entities.
const Edits kXMLBesides = {
    {"KX001", "Intro\r\nMore", "Intro\rMore", 5, 5, "\r", "Intro\r\n\r\nMore"},
    {"KX003", "Power&lt;5W", "Power<5W", 5, 5, "\r", "Power\n&lt;5W"},
    {"KX004", "Lamp\nDesk&lt;b&gt;x&lt;/b&gt;", "Lamp\rDeskx", 9, 9, "\r",
     "Lamp\nDesk\n&lt;b&gt;x&lt;/b&gt;"},
    {"KX005", "Pen&lt;\ncil", "Pen<\rcil", 3, 4, "", "Pen\ncil"},
};

class CatalogueLineBreaks : public CatalogueMariaDB
{
protected:
    // The catalogue built from the server's table on each road, the edits made and written back:
    // the table holds the descriptions after them, every other byte as before.
    void EditOnEveryRoad(const Edits& edits)
    {
        std::string said;
        ASSERT_EQ(Load("--table products", &said), 0) << said;
        const std::string sqlite = server->Folder() + "/test.db";
        for (const ServerRoad& road : ServerRoads(
                 ServerSetting(), [&] { return Rows("SELECT * FROM products ORDER BY ID"); },
                 sqlite))
        {
            SCOPED_TRACE(road.road);
            ASSERT_TRUE(HoldDescriptions(*server, sqlite, RowsWith(edits, false)));
            ASSERT_EQ(road.table(), Joined(RowsWith(edits, false)));
            CatalogueBuild build(road.setting);
            ASSERT_EQ(
                build.Build(&said, {"Catalogue", Design(), "", build.Pdf(), build.Document()}), 0)
                << said;
            EXPECT_EQ(EditAndWriteBack(build, edits), WrittenBack(edits.size(), road.toldSource));
            EXPECT_EQ(road.table(), Joined(RowsWith(edits, true)));
        }
    }
};

// The catalogue built from a TAB, a comma and an XML file base, each holding its edits' values,
// the edits made and written back: the file afterwards is the one before with only the edits.
void EditInEveryFileBase(const Edits& tab, const Edits& comma, const Edits& xml)
{
    for (const FileBaseEdits& kind : EditsOfFileBases(tab, comma, xml))
    {
        SCOPED_TRACE(kind.kind);
        CatalogueBuild build;
        BuildFromFileBase(build, kind);
        EXPECT_EQ(EditAndWriteBack(build, kind.edits),
                  WrittenBack(kind.edits.size(), "the file base \"" + build.FileBase() + "\""));
        EXPECT_EQ(build.folder.Read("products.txt"), kind.file(RowsWith(kind.edits, true)));
    }
}

} // namespace

TEST_F(CatalogueLineBreaks, ALineBreakTypedIsWrittenInTheValuesOwnLineEnd)
{
    EditOnEveryRoad(kServerBreaks);
}

TEST(CatalogueRecordBytes, ALineBreakTypedIsWrittenInTheFieldsOwnLineEnd)
{
    EditInEveryFileBase(kTabBreaks, kCommaBreaks, kXMLBreaks);
}

TEST_F(CatalogueLineBreaks, ALineBreakTypedBesideALineEndACodeOrAMarkerIsTheOneTyped)
{
    EditOnEveryRoad(kServerBesides);
}

TEST(CatalogueRecordBytes, ALineBreakTypedBesideALineEndACodeOrAMarkerIsTheOneTypedInFiles)
{
    EditInEveryFileBase(kTabBesides, kCommaBesides, kXMLBesides);
}
