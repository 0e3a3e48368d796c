// The fixture of the tests of a design's items left over once the user's typing took the card's
// design block (KXSQLDesignLeftOvers.h): designs of every kind in a catalogue folder, cards of
// KX005 and K2 built by the refresh, typed over as the user types, and what the page prints
// against fresh builds.
#pragma once

#include "KXSQLDesignPages.h"

#include "CmdUtils.h"
#include "IDocument.h"
#include "ISelectionManager.h"
#include "ITableModel.h"
#include "KXSQLDesignItems.h"
#include "KXSQLIdleTask.h"
#include "KXSQLInlineGraphics.h"
#include "KXSQLItemCleanup.h"
#include "KXSQLSnippetHandler.h"
#include "KXSQLTextItems.h"
#include "ui/UIDriver.h"

#include <map>
#include <set>

namespace kxsql::test
{

// What a page item prints: a text frame its text, its tables' cells and the items anchored in it;
// a group its members; a barcode its digits, a picture frame the file it shows.
inline std::string Printed(const UIDRef& item)
{
    Utils<IPageItemTypeUtils> types;
    if (types->IsGroup(item))
    {
        std::string printed = "group";
        InterfacePtr<IHierarchy> group(item, UseDefaultIID());
        for (int32 i = 0; i < group->GetChildCount(); ++i)
            printed += " {" + Printed(UIDRef(item.GetDataBase(), group->GetChildUID(i))) + "}";
        return printed;
    }
    if (!types->IsTextFrame(item))
        return Shown(item);
    ITextModel* story = GetTextModelFromFrame(item);
    WideString text;
    story->CopyRange(0, story->TotalLength() - 1, text);
    std::string printed = "text " + text.GetUTF8String();
    const std::u16string& units = text.GetUTF16String();
    for (std::size_t at = 0; at < units.size(); ++at)
        if (InterfacePtr<ITableModel> table(Utils<ITableUtils>()->GetTableModel(story, int32(at)),
                                            UseDefaultIID());
            table != nullptr)
            for (int32 row = 0; row < table->GetTotalRows(); ++row)
                for (int32 column = 0; column < table->GetTotalCols(); ++column)
                    printed += " |" + table->GetCellText(row, column).GetUTF8String();
    for (const UIDRef& anchored : ItemsAnchoredIn(story))
        printed += " {" + Printed(anchored) + "}";
    return printed;
}

// The page items, each with what it prints: a group of the user's as its members (a design's
// group, placed as one item, as itself).
inline std::map<UID, std::string> Units(const UIDRef& document,
                                        const std::set<UID>& usersGroups = {})
{
    std::map<UID, std::string> units;
    UIDList items(document.GetDataBase());
    GetPageItemList(document.GetDataBase(), items);
    for (int32 i = 0; i < items.Length(); ++i)
    {
        if (usersGroups.count(items[i]) == 0)
        {
            units[items[i]] = Printed(items.GetRef(i));
            continue;
        }
        InterfacePtr<IHierarchy> group(items.GetRef(i), UseDefaultIID());
        for (int32 m = 0; m < group->GetChildCount(); ++m)
            units[group->GetChildUID(m)] =
                Printed(UIDRef(document.GetDataBase(), group->GetChildUID(m)));
    }
    return units;
}

struct LeftOverDesign
{
    const char* what;
    const char* file;
    bool groupedByTheUser; // its "[Price] each" grouped with a frame of the user's
};
constexpr LeftOverDesign kLeftOverDesigns[] = {
    {"plain", "set.idms", false},
    {"its price frame running an item script", "priced.idms", false},
    {"nested inside its anchored frame", "inside.idms", false},
    {"nested in a frame beside, two deep", "deep.idms", false},
    {"a table beside", "tabled.idms", false},
    {"a picture and two frames beside", "pictured.idms", false},
    {"a group beside", "grouped.idms", false},
    {"plain, its price frame grouped by the user with a frame of theirs", "set.idms", true},
};

struct BlockTyped
{
    enum How
    {
        kWhole,
        kFromTheAnchor,
        kAnchorAndBlock
    };
    const char* what;
    How how;
    const char* typed;
};
constexpr BlockTyped kBlockTypeds[] = {
    {"the whole text retyped", BlockTyped::kWhole, "Sold out"},
    {"typed over from the anchor", BlockTyped::kFromTheAnchor, "new line"},
    {"the anchor and its block deleted", BlockTyped::kAnchorAndBlock, ""}};

enum class CardsLayout
{
    kACardAPage,
    kTwoCardsAPage,
    kASpread,
};
constexpr std::pair<CardsLayout, const char*> kCardsLayouts[] = {
    {CardsLayout::kACardAPage, "a card a page"},
    {CardsLayout::kTwoCardsAPage, "two cards a page"},
    {CardsLayout::kASpread, "the facing pages of a spread"}};

// The records' values: KX005's name and price, K2's price.
struct RecordValues
{
    std::string name = "Paper Clips";
    std::string price = "7.65";
    std::string otherPrice = "12.5";
};

enum class ValueChange
{
    kNone,
    kItsPrice,
    kItsName,
    kAnothersPrice,
};
constexpr std::pair<ValueChange, const char*> kValueChanges[] = {
    {ValueChange::kNone, "no record changed"},
    {ValueChange::kItsPrice, "KX005's price"},
    {ValueChange::kItsName, "KX005's name"},
    {ValueChange::kAnothersPrice, "K2's price"}};

inline RecordValues Changed(RecordValues values, ValueChange change)
{
    if (change == ValueChange::kItsPrice)
        values.price = "5.55";
    if (change == ValueChange::kItsName)
        values.name = "Ink Pen";
    if (change == ValueChange::kAnothersPrice)
        values.otherPrice = "9.99";
    return values;
}

inline const char* const kKeys[] = {"KX005", "K2"};

class LeftOversFixture : public QuillmarkTest
{
protected:
    void SetUp() override
    {
        QuillmarkTest::SetUp();
        SettingsValues s = CatalogueFolderSettings(folder);
        TrustScriptsFolder();
        // The item script of priced.idms: writes its frame's price with a decimal comma.
        folder.Write("scripts/comma.jsx",
                     "var args = app.scriptArgs;\n"
                     "var doc = app.documents[Number(args.get('DocumentNumber'))];\n"
                     "var items = doc ? doc.allPageItems : [];\n"
                     "for (var i = 0; i < items.length; ++i)\n"
                     "    if (items[i].id == Number(args.get('ItemID')))\n"
                     "        items[i].contents = items[i].contents.replace('.', ',');\n");
        s[18] = folder.Text("scripts") + "/";
        settings = s.Text();
        WriteRecords(RecordValues());
        MakeDesigns();
    }
    void TearDown() override
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        QuillmarkTest::TearDown();
    }

    void WriteRecords(const RecordValues& values) const
    {
        folder.Write("items.txt", "Code\tName\tPrice\tGroup\tImage\rKX005\t" + values.name + "\t" +
                                      values.price + "\tOffice\tA\rK2\tTable\t" +
                                      values.otherPrice + "\tHome\tB");
    }

    // The designs, each anchoring "[Name] ..." and placing beside it:
    // set.idms "[Price] each"; priced.idms "[Price] each" running comma.jsx; inside.idms (one
    // frame) set.idms inside; deep.idms a frame holding set.idms; tabled.idms a frame holding a
    // table of the price and the group; pictured.idms the picture "[Image]" and "[Group] grp";
    // grouped.idms a group of "[Price] each" and "[Group] grp".
    void MakeDesigns() const
    {
        fs::create_directories(folder.Path("designs"));
        const UIDRef scratch = NewDocument();
        const auto frame = [&](const PMRect& bounds, const char* text)
        {
            const UIDRef made = NewFrame(scratch, bounds, IPathUtils::kTextFrame, 0, text);
            SetKXSQLData(made, "kKXSQLDefaultStringKey", "", "", "", "", "");
            return made.GetUID();
        };
        const auto design = [&](const char* file, const std::vector<UID>& items)
        {
            UIDList list(scratch.GetDataBase());
            for (const UID uid : items)
                list.Append(uid);
            ExportToFile(list, folder.Text(std::string("designs/") + file).c_str(), false);
        };
        const PMRect anchored(0, 0, 120, 30), beside(130, 40, 250, 70), second(130, 80, 250, 110);
        design("set.idms", {frame(anchored, "[Name] set"), frame(beside, "[Price] each")});
        const UID priced = frame(beside, "[Price] each");
        std::string script;
        for (int value = 1; value <= 28; ++value)
            script += (value == 13 ? "[Code]" : value == 14 ? "comma.jsx" : "") + std::string(";");
        SetKXSQLData(UIDRef(scratch.GetDataBase(), priced), "kKXSQLDefaultStringKey", "", "",
                     script.c_str(), "", "");
        design("priced.idms", {frame(anchored, "[Name] set"), priced});
        design("inside.idms",
               {frame(PMRect(200, 0, 320, 30), "In <KXIM><Design>set.idms</Design></KXIM>")});
        design("deep.idms",
               {frame(PMRect(400, 100, 520, 120), "[Name] deep"),
                frame(PMRect(400, 130, 520, 160), "Deep <KXIM><Design>set.idms</Design></KXIM>")});
        design("tabled.idms",
               {frame(anchored, "[Name] tab"),
                frame(beside, "T <KXTB TableStyle=\"\" HeaderRow=\"false\" FooterRow=\"false\">"
                              "[Price]\t[Group]</KXTB>")});
        const UIDRef picture = NewFrame(scratch, PMRect(130, 120, 190, 160));
        SetKXSQLData(picture, "[Image]", "", "", "", "", "");
        design("pictured.idms",
               {frame(anchored, "[Name] pic"), picture.GetUID(), frame(second, "[Group] grp")});
        UIDList members(UIDRef(scratch.GetDataBase(), frame(beside, "[Price] each")));
        members.Append(frame(second, "[Group] grp"));
        design("grouped.idms", {frame(anchored, "[Name] g"), Group(members).GetUID()});
        Utils<IDocumentCommands>()->Close(scratch);
    }

    static std::string CardOf(const LeftOverDesign& design)
    {
        return std::string("[Name] <KXIM><Design>") + design.file + "</Design></KXIM> grp [Group]";
    }

    // A document of the cards of KX005 and K2, merged by a refresh (which refreshes every open
    // document). The user's own frames, when the design says so, each grouped with the card's
    // "[Price] each".
    UIDRef Build(const LeftOverDesign& design, CardsLayout layout, std::vector<UIDRef>& cards)
    {
        const UIDRef document = NewDocument(layout == CardsLayout::kASpread ? 2 : 1);
        if (layout == CardsLayout::kACardAPage)
            AddSpread(document, 1);
        cards.clear();
        m_usersGroups.clear();
        for (int32 c = 0; c < 2; ++c)
        {
            const bool apart = c == 1 && layout == CardsLayout::kACardAPage;
            const PMReal left = c == 1 && layout == CardsLayout::kASpread ? 632 : 20;
            const PMReal top = c == 1 && layout == CardsLayout::kTwoCardsAPage ? 400 : 300;
            const UIDRef card =
                NewFrame(document, PMRect(left, top, left + 400, top + 50), IPathUtils::kTextFrame,
                         apart ? 1 : 0, CardOf(design).c_str());
            SetKXSQLData(card, "kKXSQLDefaultStringKey", kKeys[c], settings.c_str(), "", "", "");
            cards.push_back(card);
        }
        RefreshOpenDocuments();
        if (design.groupedByTheUser)
            for (std::size_t c = 0; c < cards.size(); ++c)
            {
                const std::vector<UIDRef> anchored =
                    ItemsAnchoredIn(GetTextModelFromFrame(cards[c]));
                EXPECT_EQ(anchored.size(), 1u);
                const std::vector<UIDRef> beside =
                    anchored.empty() ? std::vector<UIDRef>() : ItemsPlacedBeside(anchored.front());
                EXPECT_EQ(beside.size(), 1u);
                if (beside.empty())
                    continue;
                UIDList members(beside.front());
                members.Append(NewFrame(document,
                                        PMRect(450, 300 + 100 * PMReal(int32(c)), 550,
                                               340 + 100 * PMReal(int32(c))),
                                        IPathUtils::kTextFrame,
                                        c == 1 && layout == CardsLayout::kACardAPage ? 1 : 0,
                                        c == 0 ? "Mine A" : "Mine B")
                                   .GetUID());
                m_usersGroups.insert(Group(members).GetUID());
            }
        return document;
    }

    // What the items of the design print in a card of the key built fresh with the records'
    // values (taken once for each design and values).
    const std::multiset<std::string>& FreshDesignItems(const LeftOverDesign& design,
                                                       const char* key, const RecordValues& values)
    {
        const std::string which = std::string(design.file) + "|" + key + "|" + values.name + "|" +
                                  values.price + "|" + values.otherPrice;
        const auto known = m_fresh.find(which);
        if (known != m_fresh.end())
            return known->second;
        EXPECT_EQ(m_live.GetDataBase(), nullptr) << "a fresh build refreshes the live document";
        WriteRecords(values);
        const UIDRef document = NewDocument();
        const UIDRef card = NewFrame(document, PMRect(20, 300, 420, 350), IPathUtils::kTextFrame, 0,
                                     CardOf(design).c_str());
        SetKXSQLData(card, "kKXSQLDefaultStringKey", key, settings.c_str(), "", "", "");
        RefreshOpenDocuments();
        std::multiset<std::string> items;
        for (const auto& [uid, printed] : Units(document))
            if (uid != card.GetUID())
                items.insert(printed);
        Utils<IDocumentCommands>()->Close(document);
        return m_fresh[which] = items;
    }
    void BuildFresh(const LeftOverDesign& design)
    {
        for (const ValueChange change : {ValueChange::kNone, ValueChange::kItsPrice,
                                         ValueChange::kItsName, ValueChange::kAnothersPrice})
            for (const bool later : {false, true})
            {
                RecordValues values = Changed(RecordValues(), change);
                if (later)
                    values.price = "4.44";
                for (const char* key : kKeys)
                    FreshDesignItems(design, key, values);
            }
        WriteRecords(RecordValues());
    }

    // Types over the card's text as the user types.
    static void TypeAsTheUser(const UIDRef& card, const BlockTyped& typing)
    {
        ITextModel* story = GetTextModelFromFrame(card);
        const std::u16string text = StoryUnits(story);
        const int32 anchor = int32(text.find(u'\uFFFC'));
        const int32 from = typing.how == BlockTyped::kWhole ? 0 : anchor;
        const int32 to = typing.how == BlockTyped::kAnchorAndBlock
                             ? int32(text.find(u"</KXIM>") + 7)
                             : int32(text.size());
        ASSERT_GE(anchor, 0);
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story), from,
                                                                        to);
        EXPECT_TRUE(kx::ui::TypeIntoTextSelection(typing.typed));
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
    }
    int32 UndoSteps() const
    {
        InterfacePtr<IDocument> document(m_live, UseDefaultIID());
        return CmdUtils::UndoStepCount(document.get());
    }

    // The page against the fresh builds: the cards and the user's frames as they stand, and of
    // the items each card's typing left over those (and only those) that print what an item of
    // the card's design built fresh with its record prints, as the user left them.
    void ExpectPrintedAsTheRecords(const LeftOverDesign& design, const RecordValues& values,
                                   const std::string& when)
    {
        SCOPED_TRACE(when);
        const std::map<UID, std::string> live = Units(m_live, m_usersGroups);
        for (std::size_t c = 0; c < m_cards.size(); ++c)
        {
            std::multiset<std::string> fresh = FreshDesignItems(design, kKeys[c], values);
            for (const auto& [uid, printed] : m_leftOver[c])
            {
                const auto item = fresh.find(printed);
                const bool current = item != fresh.end();
                if (current)
                    fresh.erase(item);
                const auto standing = live.find(uid);
                EXPECT_EQ(standing != live.end(), current)
                    << kKeys[c] << "'s " << printed << (current ? ": gone, current" : ": stale");
                if (standing != live.end())
                {
                    EXPECT_EQ(standing->second, printed) << "as the user left it";
                }
            }
        }
        // Nothing else stands but the cards and the user's own frames.
        std::size_t others = 0;
        for (const auto& [uid, printed] : live)
        {
            const bool card = std::any_of(m_cards.begin(), m_cards.end(),
                                          [uid](const UIDRef& c) { return c.GetUID() == uid; });
            const bool leftOver =
                std::any_of(m_leftOver.begin(), m_leftOver.end(),
                            [uid](const auto& items) { return items.count(uid) > 0; });
            if (!card && !leftOver)
            {
                ++others;
                EXPECT_EQ(printed.rfind("text Mine ", 0), 0u) << printed;
            }
        }
        EXPECT_EQ(others, design.groupedByTheUser ? 2u : 0u);
    }

    std::string settings;
    UIDRef m_live;
    std::vector<UIDRef> m_cards;
    // Each card's items that its typing left over, with what each printed then.
    std::vector<std::map<UID, std::string>> m_leftOver;
    std::map<std::string, std::multiset<std::string>> m_fresh;
    std::set<UID> m_usersGroups;
};

} // namespace kxsql::test
