// A setting's DataQuery on a file base and on a script base: each form either selects the records
// it says, or is refused by the base check with one sentence (and then selects none).
#include "ConnectorFixture.h"
#include "DorvelTrustedScripts.h"
#include "IKXCOBaseCheck.h"

using namespace kxco::test;

namespace
{

// The same five records in a file base and from a data script.
constexpr const char* kHeader = "ID\tName\tPrice\tGroup";
constexpr const char* kRecords[] = {"1\tPen\t39.13\tOffice", "2\tCup\t12.00\tKitchen",
                                    "3\tInk\t60.50\tOffice", "4\tPad\t75.00\tTools",
                                    "5\tO'Neil Mug\t8.00\tKitchen"};

const std::string kFields = "Its fields are \"ID\", \"Name\", \"Price\" and \"Group\".";

// What a DataQuery builds: the keys of the records selected, or the sentence that refuses it
// (after "The DataQuery "Q" of the base setting "Shop" "; "{base}" stands for "file base" or
// "script base").
struct Form
{
    const char* query;
    const char* keys;
    std::string refusal;
};

std::string NotAForm(const std::string& why)
{
    return "is not a condition a {base} can read: " + why +
           ". A {base} takes one comparison after WHERE, field = 'value' or field LIKE 'value' "
           "(\"%\" a wildcard at either end of the value, letter case ignored), or a text "
           "without the word WHERE, looked for in every field.";
}

const std::vector<Form>& Forms()
{
    static const std::vector<Form> forms = {
        {"", "1 2 3 4 5", ""},
        {"WHERE Group = 'Office'", "1 3", ""},
        {"WHERE Group='Office'", "1 3", ""},
        {"WHERE Group= 'Office'", "1 3", ""},
        {"WHERE Group ='Office'", "1 3", ""},
        {"  where group = 'OFFICE'  ", "1 3", ""},
        {"WHERE Name LIKE '%mug'", "5", ""},
        {"WHERE Name like'P%'", "1 4", ""},
        {"WHERE Name = 'O''Neil Mug'", "5", ""},
        {"WHERE Price = '%%'", "1 2 3 4 5", ""},
        // One comparison that no record meets: it ran, and matches none.
        {"WHERE Group = ''", "", ""},
        {"office", "1 3", ""},
        {"Group=Office", "", ""}, // a text looked for in every field
        {"WHERE Grp='Office'", "",
         "names the field \"Grp\", which its data does not have. " + kFields},
        {"WHERE Gruop = ''", "",
         "names the field \"Gruop\", which its data does not have: did you mean \"Group\"? " +
             kFields},
        {"WHERE Group <> 'Office'", "",
         NotAForm("its operator \"<>\" is neither \"=\" nor \"LIKE\"")},
        {"WHERE Group != 'Office'", "",
         NotAForm("its operator \"!=\" is neither \"=\" nor \"LIKE\"")},
        {"WHERE Price > '50'", "", NotAForm("its operator \">\" is neither \"=\" nor \"LIKE\"")},
        {"WHERE Name NOT LIKE 'P%'", "",
         NotAForm("its operator \"NOT LIKE\" is neither \"=\" nor \"LIKE\"")},
        {"WHERE Group = 'Office' AND Price = '39.13'", "",
         NotAForm("it holds more than one comparison (\"AND Price = '39.13'\")")},
        {"WHERE Group = 'Office' OR Group = 'Tools'", "",
         NotAForm("it holds more than one comparison (\"OR Group = 'Tools'\")")},
        {"WHERE Group = 'Office' ORDER BY Name", "",
         NotAForm("text follows its value (\"ORDER BY Name\")")},
        {"WHERE Price = 39.13", "", NotAForm("its value is not between single quotes")},
        {"WHERE Group = 'Office", "", NotAForm("its value has no closing quote")},
        {"Pens WHERE Group = 'Office'", "", NotAForm("text stands before its WHERE (\"Pens \")")},
        {"\t Where Group = 'Office'", "1 3", ""},
        // Read as SQL reads it: comments before the first word are no text.
        {"-- the office\nWHERE Group = 'Office'", "1 3", ""},
        {"/* the office */ where Group='Office'", "1 3", ""},
        {"# the office\r\n  WHERE Group = 'Office'", "1 3", ""},
        // Only a condition has comments: a text of only a note is looked for as written.
        {"-- nothing but a note", "", ""},
        {"#5", "", ""},
        {"-- 'Office'", "", ""},
        {"/* a note */ Pens WHERE Group = 'Office'", "",
         NotAForm("text stands before its WHERE (\"Pens \")")},
        // SQLite reads a comment never closed to the end: nothing but a note, looked for.
        {"/* never closed WHERE Group = 'Office'", "", ""},
        // As SQLite reads them: "--" before any character opens a note; comments between the
        // words of the comparison are blanks, one never closed after it a note to the end.
        {"--the office\nWHERE Group = 'Office'", "1 3", ""},
        {"WHERE /* a */ Group /* b */ = 'Office' /* c */", "1 3", ""},
        {"WHERE Group = 'Office' /* never closed", "1 3", ""},
        {"WHERE Group = 'Office' --c", "1 3", ""},
        {"WHERE Name = '--x' OR Group = 'Office'", "",
         NotAForm("it holds more than one comparison (\"OR Group = 'Office'\")")},
        // A statement of the SQL bases is told as one, never searched for as a text.
        {"select * from products", "",
         NotAForm("it is an SQL statement, which only a MySQL or ODBC base runs")},
        {" SELECT ID FROM products WHERE Group = 'Office'", "",
         NotAForm("it is an SQL statement, which only a MySQL or ODBC base runs")},
        {"selected", "", ""}, // a text looked for in every field
        {"WHERE", "", NotAForm("no field follows its WHERE")},
        {"WHERE Group", "", NotAForm("no operator follows its field \"Group\"")},
        {"WHERE Group 'Office'", "", NotAForm("no operator follows its field \"Group\"")},
        {"WHERE Group =", "", NotAForm("no value follows its operator")},
    };
    return forms;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// The keys (first values) of the lines of a grouped loop's answer, between spaces.
std::string Keys(const std::string& answer)
{
    std::string keys;
    std::stringstream lines(answer);
    for (std::string line; std::getline(lines, line, '\r');)
        if (!line.empty())
            keys += (keys.empty() ? "" : " ") + line.substr(0, line.find('\t'));
    return keys;
}

class DataQuery : public ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        std::string table = kHeader;
        std::string data;
        for (const char* record : kRecords)
        {
            table += std::string("\n") + record;
            data += Replaced(record, "'", "\\'") + "\\r";
        }
        folder.Write("shop.txt", table + "\n");
        std::filesystem::create_directories(folder.Path("scripts"));
        folder.Write("scripts/shop.jsx", "app.scriptArgs.set('HeaderData', '" +
                                             Replaced(kHeader, "\t", "\\t") +
                                             "');\napp.scriptArgs.set('ProductionData', '" +
                                             Replaced(data, "\t", "\\t") + "');\n");
        // The user's own settings name the script folder, which makes it trusted.
        std::filesystem::create_directories(TrustedScriptsPrefFolder().GetUTF8String());
        std::ofstream(TrustedScriptsPrefFolder().GetUTF8String() + "Dorvel Kestrix Prefs.xml")
            << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<SelectedBase>Shop"
               "</SelectedBase>\r<BaseSettings>\r<BaseSettingName>Shop</BaseSettingName>\r"
               "<ScriptPath>"
            << folder.Text("scripts") << "/</ScriptPath>\r</BaseSettings>\r";
    }

    std::string Settings(bool fileBase, const std::string& query) const
    {
        SettingsValues s;
        s[7] = "ID";
        s[10] = fileBase ? "File" : "Custom";
        s[12] = fileBase ? folder.Text("shop.txt") : "";
        s[16] = query;
        s[19] = fileBase ? "" : folder.Text("scripts/shop.jsx");
        s[21] = "Name";
        return s.Text();
    }
};

} // namespace

TEST_F(DataQuery, EachFormSelectsWhatItSaysOrIsRefused)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    ASSERT_NE(check, nullptr);
    for (const bool fileBase : {true, false})
        for (const Form& form : Forms())
        {
            const std::string base = fileBase ? "file base" : "script base";
            SCOPED_TRACE(base + ": " + form.query);
            const PMString settings(Settings(fileBase, form.query).c_str());
            // The data of a build (GetData): field names and the records of the query.
            WideString header, data;
            Remote()->GetColumnsAndGroupDataLoop(settings, WideString(), header, data, PMString());
            EXPECT_EQ(Keys(U8(data)), form.keys);
            // A file base that refuses the condition gives no field names either, as a base
            // that cannot be read: the refresh then names it with the base check's sentence.
            EXPECT_EQ(U8(header).empty(), fileBase && !form.refusal.empty()) << U8(header);

            const std::string sentence = Replaced(form.refusal, "{base}", base);
            EXPECT_EQ(check->WhyUnreadableWithQuery(settings, "Shop").GetUTF8String(),
                      sentence.empty() ? ""
                                       : "The DataQuery \"" + std::string(form.query) +
                                             "\" of the base setting \"Shop\" " + sentence);
            // Without the setting's name the sentence names the base; the check of the base
            // alone does not look at the query.
            const std::string named =
                fileBase ? "the file base \"" + folder.Text("shop.txt") + "\""
                         : "the script base \"" + folder.Text("scripts/shop.jsx") + "\"";
            EXPECT_EQ(check->WhyUnreadableWithQuery(settings, "").GetUTF8String(),
                      sentence.empty() ? ""
                                       : "The DataQuery \"" + std::string(form.query) + "\" of " +
                                             named + " " + sentence);
            EXPECT_EQ(check->WhyUnreadable(settings).GetUTF8String(), "");
        }
    EXPECT_TRUE(Alerts().empty()) << testing::PrintToString(Alerts());
}

// The record loop and the grouped loop read the same forms: a refused one selects nothing, where
// a comparison whose field was not found selected every line (an empty cell equals an empty
// value) and a not-equal operator selected the equal ones.
TEST_F(DataQuery, TheLoopsSelectNothingForARefusedCondition)
{
    const struct
    {
        const char* condition;
        const char* keys;
    } cases[] = {
        {"WHERE Gruop = ''", ""},
        {"WHERE Group <> 'Office'", ""},
        {"WHERE Group = 'Office' AND Price = '39.13'", ""},
        {"WHERE Group='Kitchen'", "2 5"},
    };
    for (const bool fileBase : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(fileBase ? "file base: " : "script base: ") + c.condition);
            WideString loop, grouped;
            Remote()->GetRecordLoop(Settings(fileBase, ""), loop, c.condition);
            EXPECT_EQ(Keys(U8(loop)), c.keys);
            Remote()->GetGroupDataLoop(Settings(fileBase, ""), WideString(), grouped, c.condition);
            EXPECT_EQ(Keys(U8(grouped)), c.keys);
        }
}
