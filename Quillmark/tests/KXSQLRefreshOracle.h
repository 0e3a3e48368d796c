// The whole refresh checked against a document built fresh from the current data: a catalogue of
// every linked kind (plain fields, each special-code block, a table, an inline design, a stray
// "[", values ending a paragraph, an anchored barcode and text frame, grouped items), refreshed
// by the idle task while records change, users type, items are relinked and other passes run.
// The source of the records (a file base, a MariaDB table) is the test's.
//
// Besides the frames, the items standing on the pages (an inline design's items placed beside the
// one it anchored) are counted against the fresh document's.
//
// What the user typed is part of what the fresh document must show: typed into a story's fixed
// text, the fresh document is built from the template with that edit; typed into a merged value,
// the fresh document gets the same text typed into the same value as long as the value's tag is
// the one it was typed into (its record's value unchanged), and loses it from then on. The walks
// type a lone "[" too, which stays as typed whatever field follows it.
#pragma once

#include "KXSQLTextMergeFixture.h"

#include "DorvelTextHandlers.h"
#include "IDocument.h"
#include "IKXSQLRemote.h"
#include "IKxBarsRemote.h"
#include "IPageItemTypeUtils.h"
#include "ISelectionManager.h"
#include "ITextStrand.h"
#include "KXSQLItemCleanup.h"
#include "KXSQLSharedUtils.h"
#include "KXSQLSnippetHandler.h"
#include "KXSQLTextItems.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kxsql::test
{

struct OracleRecord
{
    std::string code, name, price, lines, ean, flag;
};

// Where the records live: settings that link to them, and a writer of all of them.
struct OracleSource
{
    std::string settings;
    std::function<void(const std::vector<OracleRecord>&)> write;
    std::function<void()> idle; // one run of the idle refresh over the open documents
};

template <class Base>
class RefreshOracle : public Base
{
protected:
    // Templates of the catalogue's text frames, each linked to one record.
    static const std::vector<std::u16string>& Templates()
    {
        static const std::vector<std::u16string> templates = {
            u"[Name] costs [Price]",
            u"<KXIF>'[Flag]'=='y','new','old'</KXIF> [Name]",
            u"Price <KXFM>'[Price]','#.###,##'</KXFM>",
            u"<KXBC>[Name]-[Code]</KXBC>",
            u"<KXTB TableStyle=\"\" HeaderRow=\"false\" "
            u"FooterRow=\"false\">[Name]\t[Price]\rx\ty</KXTB> after",
            u"[Name] [ stray",
            u"[Lines]end [Name]",
            u"Card: <KXIM><Design>card.idms</Design></KXIM>",
            u"[Name] with ", // an anchored barcode and an anchored text frame follow
            u"group [Name]", // grouped with the next
            u"group [Price]",
            u"Set: <KXIM><Design>set.idms</Design></KXIM>", // one anchored, one beside the card
        };
        return templates;
    }
    static constexpr int kAnchoring = 8;
    static constexpr int kGroupFirst = 9;

    void StartOracle(OracleSource source)
    {
        m_source = std::move(source);
        m_records = {{"K1", "Apple", "1234.5", "T<br>", "400638133393", "y"},
                     {"K2", "Banana", "2.25", "two<br>", "978020137962", "n"},
                     {"K3", "Cherry", "30", "x", "501234567890", "y"}};
        m_source.write(m_records);
        MakeDesign();
    }
    void TearDown() override
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        m_live = UIDRef();
        Base::TearDown();
    }

    const std::vector<OracleRecord>& Records() const { return m_records; }
    void ChangeRecord(std::size_t record, const std::string& name, const std::string& price,
                      const std::string& flag)
    {
        m_records[record].name = name;
        m_records[record].price = price;
        m_records[record].flag = flag;
        m_source.write(m_records);
    }

    // The live document: every template for every record.
    void BuildLive()
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        m_edits.clear();
        m_afterMarker.clear();
        m_extra.clear();
        m_keys.clear();
        m_templates.clear();
        for (const OracleRecord& record : m_records)
            for (std::size_t t = 0; t < Templates().size(); ++t)
            {
                m_keys.push_back(record.code);
                m_templates.push_back({Templates()[t]});
                if (t == kAnchoring)
                    m_templates.back().push_back(u"[Price] EUR");
            }
        m_live = Build(m_liveFrames, m_templates);
    }
    IDocument* Live() const
    {
        InterfacePtr<IDocument> doc(m_live, UseDefaultIID());
        return doc.get();
    }
    const std::vector<UIDRef>& Frames() const { return m_liveFrames; }
    std::size_t FrameCount() const { return m_liveFrames.size(); }
    const std::string& KeyOf(std::size_t frame) const { return m_keys[frame]; }
    void Idle() const { m_source.idle(); }
    int32 UndoSteps() const { return CmdUtils::UndoStepCount(Live()); }

    // What each live frame shows: its text, then each anchored barcode's digits and anchored
    // frame's text.
    std::vector<std::string> Shown() const { return ShownOf(m_liveFrames); }

    // What a document built fresh from the current records with the live frames' keys and
    // templates shows, each typed value edit typed into it again while its value's tag is the
    // one it was typed into (the others are forgotten: the refresh merged their values anew).
    std::vector<std::string> Fresh()
    {
        std::vector<UIDRef> frames;
        UIDRef fresh = Build(frames, m_templates);
        m_freshItems = ItemsOnPages(fresh);
        for (auto& [frame, edits] : m_edits)
            std::erase_if(edits,
                          [&](const ValueEdit& edit) { return !TypeAgain(frames[frame], edit); });
        std::erase_if(m_edits, [](const auto& entry) { return entry.second.empty(); });
        std::vector<std::string> shown = ShownOf(frames);
        Utils<IDocumentCommands>()->Close(fresh);
        return shown;
    }

    // Every live frame against the fresh build. Text typed after an anchored design or a table's
    // opening marker stands there until the frame is merged again, which puts it before them.
    void ExpectTrueToTheRecords(const std::string& when)
    {
        const std::vector<std::string> live = Shown();
        const std::vector<std::string> fresh = Fresh();
        ASSERT_EQ(live.size(), fresh.size());
        for (std::size_t frame = 0; frame < live.size(); ++frame)
        {
            const auto pending = m_afterMarker.find(frame);
            if (pending != m_afterMarker.end() &&
                (live[frame] == fresh[frame] ||
                 live[frame] == NotMergedYet(frame, pending->second)))
                continue;
            EXPECT_EQ(live[frame], fresh[frame]) << when << ": frame " << frame;
        }
        std::erase_if(m_afterMarker,
                      [&](const auto& entry) { return live[entry.first] == fresh[entry.first]; });
        EXPECT_EQ(ItemsOnPages(m_live) - m_extra.size(), m_freshItems)
            << when << ": items on the pages";
    }

    // Types `typed` into the frame's first merged value, at its start, middle or end (0, 1, 2).
    void Type(std::size_t frame, int where, const std::string& typed)
    {
        InterfacePtr<ITextModel> story = Base::Story(m_liveFrames[frame]);
        const std::vector<SeenTag> tags = TagsOfStory(story);
        ASSERT_FALSE(tags.empty());
        const int32 length = tags[0].end - tags[0].start;
        TypeIntoValue(frame, 0, 0, where == 0 ? 0 : where == 1 ? length / 2 : length, typed);
    }

    // Types somewhere in one of the frame's stories, as a user at the keyboard would: into a
    // merged value, into the fixed text (inside a word, before a value, after an anchored design
    // or a table's marker). Nothing when the story offers no such place.
    void TypeAnywhere(std::size_t frame, std::mt19937& random, const std::string& typed)
    {
        const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
        const std::size_t storyIndex = pick(m_templates[frame].size());
        InterfacePtr<ITextModel> story = std::move(StoriesOf(m_liveFrames[frame])[storyIndex]);
        const std::vector<SeenTag> tags = TagsOfStory(story);
        const std::u16string text = StoryUnits(story.get());
        std::u16string& templ = m_templates[frame][storyIndex];
        std::vector<std::size_t> places;
        switch (pick(4))
        {
        case 0: // into a value
            for (std::size_t t = 0; t < tags.size(); ++t)
                if (IsValue(tags[t]) && !HasEdit(frame, storyIndex, tags, t))
                    places.push_back(t);
            if (!places.empty())
            {
                const SeenTag& tag = tags[places[pick(places.size())]];
                const int32 length = tag.end - tag.start;
                // At a value's start only at the story's: elsewhere the typed text is fixed text.
                const int32 offset = tag.start == 0 ? int32(pick(std::size_t(length) + 1))
                                                    : 1 + int32(pick(std::size_t(length)));
                TypeIntoValue(frame, storyIndex, std::size_t(&tag - tags.data()), offset, typed);
            }
            return;
        case 1: // inside a word of the fixed text
            for (const std::u16string word : {u"costs", u"Price", u"stray", u"end", u"with",
                                              u"group", u"after", u"Card", u"EUR"})
            {
                const std::size_t inTemplate = templ.find(word);
                const std::size_t live = text.find(word);
                if (inTemplate == std::u16string::npos || live == std::u16string::npos ||
                    (inTemplate > 0 && templ[inTemplate - 1] == u'[') ||
                    TagAt(tags, int32(live)) != nullptr)
                    continue;
                const std::size_t offset = 1 + pick(word.size() - 1);
                TypeFixedText(frame, storyIndex, int32(live + offset), inTemplate + offset, typed);
                return;
            }
            return;
        case 2: // right before a value, whose field the template holds once
            for (std::size_t t = 0; t < tags.size(); ++t)
            {
                const std::u16string field = U16(tags[t].field);
                const std::size_t at = templ.find(field);
                if (IsValue(tags[t]) && tags[t].start > 0 &&
                    TagAt(tags, tags[t].start - 1) == nullptr && at != std::u16string::npos &&
                    templ.find(field, at + 1) == std::u16string::npos)
                    places.push_back(t);
            }
            if (!places.empty())
            {
                const SeenTag& tag = tags[places[pick(places.size())]];
                TypeFixedText(frame, storyIndex, tag.start, templ.find(U16(tag.field)), typed);
            }
            return;
        default: // after an anchored design or a table's marker: fixed text from then on
            if (m_afterMarker.count(frame) != 0)
                return; // one at a time: the merge puts it before the design or the table
            for (const SeenTag& tag : tags)
            {
                std::size_t at = std::u16string::npos;
                const bool moves = tag.field.starts_with("<KXTB") ||
                                   (tag.field.empty() && U16(tag.value) == u"\uFFFC");
                if (tag.field.empty() && U16(tag.value) == u"\uFFFC")
                    at = templ.find(u"<KXIM>");
                else if (tag.field.starts_with("<KXTB"))
                    at = templ.find(u"<KXTB");
                else if (tag.field == "</KXTB>" && templ.find(u"</KXTB>") != std::u16string::npos)
                    at = templ.find(u"</KXTB>") + 7;
                if (at != std::u16string::npos && tag.end == tag.start + 1)
                {
                    TypeFixedText(frame, storyIndex, tag.end, at, typed);
                    if (moves)
                        m_afterMarker[frame] =
                            AfterMarker{storyIndex, at, tag.field, tag.value, typed};
                    return;
                }
            }
            return;
        }
    }
    // Links the frame to another record, as the palette does (its stamp asks for a merge).
    void Relink(std::size_t frame, const std::string& key)
    {
        if (key == m_keys[frame])
            return; // the same link: nothing to merge
        PMString carried, oldKey, settings, objectSettings, buildOrder, date;
        GetKXSQLData(m_liveFrames[frame], carried, oldKey, settings, objectSettings, buildOrder, date);
        SetKXSQLData(m_liveFrames[frame], carried, key.c_str(), settings, objectSettings, buildOrder,
                     date);
        m_keys[frame] = key;
        m_edits.erase(frame);
    }
    // A frame to type in: more often one whose values hold typed text than any other.
    std::size_t FrameToTypeIn(std::mt19937& random) const
    {
        if (m_edits.empty() || random() % 4 == 0)
            return random() % FrameCount();
        return std::next(m_edits.begin(), std::ptrdiff_t(random() % m_edits.size()))->first;
    }
    // The text a walk types at a step: a lone "[", and a "[" ... "]" pair, among them.
    static std::string TextTypedAt(int step)
    {
        const std::string number = std::to_string(step);
        switch (step % 4)
        {
        case 0:
            return "[" + number;
        case 2:
            return " (see [" + number + "])";
        default:
            return "#" + number;
        }
    }
    // Whether a value of the frame holds typed text.
    bool Typed(std::size_t frame) const { return m_edits.count(frame) > 0; }

    std::string SavedBytes(const char* name) const
    {
        const fs::path file = this->folder.Path(name);
        EXPECT_EQ(Utils<IDocumentCommands>()->SaveACopy(m_live, IDFile(file)), kSuccess);
        return ReadFile(file);
    }

    std::string Settings() const { return m_source.settings; }
    std::string DesignFolder() const { return this->folder.Text("Designs/"); }

    // The record's header and record text as a caller of the given-record passes holds them.
    static WideString HeaderText() { return WideString("Code\rName\rPrice\rLines\rEAN\rFlag\r"); }
    WideString RecordText(std::size_t record) const
    {
        const OracleRecord& r = m_records[record];
        return WideString((r.code + "\r" + r.name + "\r" + r.price + "\r" + r.lines + "\r" + r.ean +
                           "\r" + r.flag + "\r").c_str());
    }
    UIDList All() const
    {
        UIDList items(m_live.GetDataBase());
        for (const UIDRef& frame : m_liveFrames)
            items.Append(frame.GetUID());
        return items;
    }
    static InterfacePtr<IKXSQLRemote> TheRemote() { return Base::Remote(); }

    // (a) Nothing changed: ten idle passes save the same bytes, add no undo step and leave the
    // document unmodified.
    void CheckUnchangedPasses()
    {
        BuildLive();
        Idle();
        ExpectTrueToTheRecords("built");
        const std::string saved = SavedBytes("a.pgdoc");
        ASSERT_EQ(Utils<IDocumentCommands>()->SaveAs(m_live, IDFile(this->folder.Path("live.pgdoc"))),
                  kSuccess);
        const int32 steps = UndoSteps();
        for (int pass = 0; pass < 10; ++pass)
            Idle();
        EXPECT_EQ(UndoSteps(), steps) << CmdUtils::UndoStepName(Live()).GetUTF8String();
        EXPECT_FALSE(Live()->IsModified());
        EXPECT_TRUE(SavedBytes("b.pgdoc") == saved) << "the saved document changed";
    }

    // (b) One record changed: exactly its frames change, in one undo step, as a fresh build.
    void CheckOneRecordChange()
    {
        BuildLive();
        Idle();
        const std::vector<std::string> before = Shown();
        const int32 steps = UndoSteps();
        const std::size_t items = ItemsOnPages(m_live);
        ChangeRecord(1, "Blueberry", "7.5", "y");
        Idle();
        // The document keeps its latest steps only: the one step undone takes the whole change
        // back, the design's items placed anew with it.
        EXPECT_EQ(UndoSteps(), std::min(steps + 1, CmdUtils::kMaxUndoSteps));
        const std::vector<std::string> after = Shown();
        ASSERT_TRUE(CmdUtils::UndoLastStep(Live()));
        EXPECT_EQ(Shown(), before);
        EXPECT_EQ(ItemsOnPages(m_live), items);
        ASSERT_TRUE(CmdUtils::RedoLastStep(Live()));
        EXPECT_EQ(Shown(), after);
        for (std::size_t frame = 0; frame < after.size(); ++frame)
        {
            // Every frame of K2 shows its name or price except the table's ("after" and the
            // table's anchor) and the block of a condition that came out the other way.
            if (KeyOf(frame) != "K2")
            {
                EXPECT_EQ(after[frame], before[frame]) << "frame " << frame << " of " << KeyOf(frame);
            }
        }
        EXPECT_NE(after[RefreshOracle::Templates().size()], before[RefreshOracle::Templates().size()]);
        ExpectTrueToTheRecords("one record changed");
    }

    // (c) Typing at the start, middle and end of values survives until the record changes.
    void CheckTyping()
    {
        BuildLive();
        Idle();
        const std::size_t perRecord = Templates().size();
        Type(0, 0, "S");               // K1, start
        Type(perRecord + 0, 1, "M");   // K2, middle
        Type(2 * perRecord + 0, 2, "E"); // K3, end
        Type(5, 2, "Z");               // K1, the frame with a stray bracket, end
        for (int pass = 0; pass < 3; ++pass)
            Idle();
        ExpectTrueToTheRecords("typed");
        ChangeRecord(0, "Apricot", "9", "n");
        Idle();
        ExpectTrueToTheRecords("K1 changed after typing");
        EXPECT_FALSE(Typed(0));
    }

    // (d) After each kind of pass a changed source is seen by the next refresh.
    void CheckEveryPassKind()
    {
        BuildLive();
        Idle();
        IDocument* doc = Live();
        const PMString settings(Settings().c_str());
        const std::vector<std::pair<const char*, std::function<void()>>> passes = {
            {"refresh", [&] { TheRemote()->RemoteUpdateItemsInList(doc, All(), false, PMString(), "Quillmark"); }},
            {"new-key update", [&] {
                 TheRemote()->RemoteUpdateItemsInListNewID(doc, UIDList(m_liveFrames[0]), HeaderText(),
                                                           RecordText(0), "K1", settings, true, "Quillmark");
             }},
            {"given record", [&] {
                 TheRemote()->RemoteUpdateItemsInListNewID(doc, UIDList(m_liveFrames[1]), HeaderText(),
                                                           RecordText(0), "K1", settings, false, "Quillmark");
             }},
            {"merge", [&] {
                 const UIDRef placed = Base::NewFrame(m_live, PMRect(500, 20, 590, 40), IPathUtils::kTextFrame,
                                                      0, "placed [Name]");
                 PMString threading;
                 TheRemote()->RemotePostProcess(UIDList(placed), "K1", settings, doc, HeaderText(),
                                                RecordText(0), WideString(), "Quillmark", threading);
                 m_extra.push_back(placed);
             }},
            {"replace", [&] {
                 const UIDRef old = Base::NewFrame(m_live, PMRect(500, 60, 590, 80), IPathUtils::kTextFrame,
                                                   0, "old [Name]");
                 SetKXSQLData(old, "kKXSQLDefaultStringKey", "K1", settings, "", "", "");
                 UIDList before(m_live.GetDataBase());
                 GetPageItemList(m_live.GetDataBase(), before);
                 TheRemote()->RemoteReplaceItemsInList(doc, UIDList(old), "card", DesignFolder().c_str(),
                                                       "Quillmark");
                 UIDList after(m_live.GetDataBase());
                 GetPageItemList(m_live.GetDataBase(), after);
                 for (int32 i = 0; i < after.Length(); ++i)
                     if (before.Location(after[i]) < 0)
                         m_extra.push_back(after.GetRef(i));
             }},
            {"server", [&] {
                 const OracleRecord& r = m_records[0];
                 const std::string line = r.code + "\t" + r.name + "\t" + r.price + "\t" + r.lines + "\t" +
                                          r.ean + "\t" + r.flag + "\r";
                 TheRemote()->RemoteUpdateItemsInListNewIDServer(
                     doc, UIDList(m_liveFrames[2]), WideString("Code\tName\tPrice\tLines\tEAN\tFlag"),
                     WideString(line.c_str()), "", settings, false, "Quillmark");
             }},
        };
        int round = 0;
        for (const auto& [kind, pass] : passes)
        {
            SCOPED_TRACE(kind);
            pass();
            const std::string name = "Apple " + std::to_string(++round);
            ChangeRecord(0, name, std::to_string(round), round % 2 ? "y" : "n");
            Idle();
            ExpectTrueToTheRecords(kind);
            for (const UIDRef& extra : m_extra)
                EXPECT_NE(StoryText(Base::Story(extra)).find(name), std::string::npos)
                    << StoryText(Base::Story(extra));
        }
    }

    // A seeded walk of changes, typing anywhere in a story, relinks and idle passes, checked
    // against a fresh build after every idle pass.
    void Walk(unsigned seed, int steps)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        BuildLive();
        Idle();
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
        const char* const names[] = {"Fig", "Grape", "Kiwi", "Lime", "Mango", "Pear"};
        for (int step = 0; step < steps; ++step)
        {
            switch (pick(5))
            {
            case 0:
            {
                // Some of its values: the values typed into keep their typed text while theirs
                // stays.
                const std::size_t record = pick(m_records.size());
                const std::size_t which = 1 + pick(7);
                ChangeRecord(record,
                             which & 1 ? names[pick(std::size(names))] + std::to_string(step)
                                       : m_records[record].name,
                             which & 2 ? std::to_string(pick(1000)) + ".5"
                                       : m_records[record].price,
                             which & 4 ? (pick(2) ? "y" : "n") : m_records[record].flag);
                break;
            }
            case 1:
            case 3:
                TypeAnywhere(FrameToTypeIn(random), random, TextTypedAt(step));
                break;
            case 2:
                Relink(pick(FrameCount()), m_records[pick(m_records.size())].code);
                break;
            default:
                break;
            }
            const int32 stepsBefore = UndoSteps();
            Idle();
            EXPECT_LE(UndoSteps(), stepsBefore + 1);
            ExpectTrueToTheRecords("step " + std::to_string(step));
            if (testing::Test::HasFailure())
                return;
        }
        // Settled: another pass changes nothing.
        const int32 settled = UndoSteps();
        Idle();
        EXPECT_EQ(UndoSteps(), settled);
    }

    // A seeded walk as above with edits of the layout between the idle passes: undo and redo of
    // the last step, a frame deleted and its deletion undone, two neighbouring frames grouped,
    // typing anywhere.
    void WalkWithEdits(unsigned seed, int steps)
    {
        SCOPED_TRACE("edits, seed " + std::to_string(seed));
        BuildLive();
        Idle();
        std::mt19937 random(seed);
        const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
        const char* const names[] = {"Fig", "Grape", "Kiwi", "Lime", "Mango", "Pear"};
        for (int step = 0; step < steps; ++step)
        {
            switch (pick(7))
            {
            case 0:
                ChangeRecord(pick(m_records.size()), names[pick(std::size(names))] + std::to_string(step),
                             std::to_string(pick(1000)) + ".5", pick(2) ? "y" : "n");
                break;
            case 1:
                Relink(pick(FrameCount()), m_records[pick(m_records.size())].code);
                break;
            case 2:
                if (CmdUtils::UndoStepCount(Live()) > 0)
                {
                    ASSERT_TRUE(CmdUtils::UndoLastStep(Live()));
                    ASSERT_TRUE(CmdUtils::RedoLastStep(Live()));
                }
                break;
            case 3:
                ASSERT_EQ(DeletePageItem(m_liveFrames[pick(FrameCount())]), kSuccess);
                ASSERT_TRUE(CmdUtils::UndoLastStep(Live()));
                break;
            case 5:
                TypeAnywhere(FrameToTypeIn(random), random, TextTypedAt(step));
                break;
            case 4:
            {
                const std::size_t first = pick(FrameCount() - 1);
                if (OnALayer(first) && OnALayer(first + 1))
                {
                    UIDList members(m_liveFrames[first]);
                    members.Append(m_liveFrames[first + 1].GetUID());
                    Base::Group(members);
                }
                break;
            }
            default:
                break;
            }
            Idle();
            ExpectTrueToTheRecords("step " + std::to_string(step));
            if (testing::Test::HasFailure())
                return;
        }
    }

private:
    // Text typed into a merged value: where, and the value's tag as it was then.
    struct ValueEdit
    {
        std::size_t story; // among StoriesOf the frame
        std::string field; // the value's tag
        std::string value;
        int occurrence; // among the story's values of that field
        int32 offset;   // in the value
        std::string typed;
    };

    // Typed after an anchored design or a table's opening marker, not merged since.
    struct AfterMarker
    {
        std::size_t story;
        std::size_t templateAt;   // where the template took it
        std::string field, value; // the marker's tag
        std::string typed;
    };
    // The frame as a fresh build shows it with that text typed after the marker instead.
    std::string NotMergedYet(std::size_t frame, const AfterMarker& pending)
    {
        std::vector<std::vector<std::u16string>> templates = m_templates;
        templates[frame][pending.story].erase(pending.templateAt, U16(pending.typed).size());
        std::vector<UIDRef> frames;
        UIDRef fresh = Build(frames, templates);
        if (const auto edits = m_edits.find(frame); edits != m_edits.end())
            for (const ValueEdit& edit : edits->second)
                TypeAgain(frames[frame], edit);
        InterfacePtr<ITextModel> story = std::move(StoriesOf(frames[frame])[pending.story]);
        for (const SeenTag& tag : TagsOfStory(story))
            if (tag.field == pending.field && tag.value == pending.value)
            {
                Base::Insert(story, tag.end, U16(pending.typed));
                break;
            }
        const std::string shown = ShownOf({frames[frame]}).front();
        Utils<IDocumentCommands>()->Close(fresh);
        return shown;
    }

    static std::u16string U16(const std::string& text)
    {
        return WideString(text.c_str()).GetUTF16String();
    }
    // Text typed into the fixed text stays as typed, brackets too, whatever field comes after
    // it: in a template, where a build would read them as a field's, they stand as
    // kTypedBracket and kTypedCloseBracket, which the fresh document shows as the brackets typed
    // once built.
    static constexpr char16_t kTypedBracket = u'\uE05B', kTypedCloseBracket = u'\uE05D';
    static std::u16string AsTypedInTemplate(std::u16string typed)
    {
        std::replace(typed.begin(), typed.end(), u'[', kTypedBracket);
        std::replace(typed.begin(), typed.end(), u']', kTypedCloseBracket);
        return typed;
    }
    static void ShowTypedBrackets(ITextModel* story)
    {
        const std::u16string text = StoryUnits(story);
        InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
        for (std::size_t at = text.find_first_of(u"\uE05B\uE05D"); at != std::u16string::npos;
             at = text.find_first_of(u"\uE05B\uE05D", at + 1))
        {
            InterfacePtr<ICommand> replace(commands->ReplaceCmd(
                int32(at), 1,
                std::make_shared<WideString>(
                    std::u16string(1, text[at] == kTypedBracket ? u'[' : u']'))));
            EXPECT_EQ(CmdUtils::ProcessCommand(replace), kSuccess);
        }
    }
    static bool IsValue(const SeenTag& tag)
    {
        return !tag.field.empty() && !tag.field.starts_with("<KXTB") && tag.field != "</KXTB>";
    }
    static const SeenTag* TagAt(const std::vector<SeenTag>& tags, int32 at)
    {
        for (const SeenTag& tag : tags)
            if (tag.start <= at && at < tag.end)
                return &tag;
        return nullptr;
    }
    static int OccurrenceOf(const std::vector<SeenTag>& tags, std::size_t index)
    {
        return int(std::count_if(tags.begin(), tags.begin() + std::ptrdiff_t(index),
                                 [&](const SeenTag& tag)
                                 { return tag.field == tags[index].field; }));
    }
    bool HasEdit(std::size_t frame, std::size_t story, const std::vector<SeenTag>& tags,
                 std::size_t index) const
    {
        const auto edits = m_edits.find(frame);
        return edits != m_edits.end() &&
               std::any_of(edits->second.begin(), edits->second.end(),
                           [&](const ValueEdit& edit)
                           {
                               return edit.story == story && edit.field == tags[index].field &&
                                      edit.occurrence == OccurrenceOf(tags, index);
                           });
    }
    // A frame's stories: its own, then those of the text frames anchored in it.
    std::vector<InterfacePtr<ITextModel>> StoriesOf(const UIDRef& frame) const
    {
        std::vector<InterfacePtr<ITextModel>> stories;
        stories.push_back(Base::Story(frame));
        for (const UIDRef& item : AnchoredIn(frame, stories.front()))
            if (Utils<IPageItemTypeUtils>()->IsTextFrame(item))
                stories.push_back(Base::Story(item));
        return stories;
    }
    static std::vector<UIDRef> AnchoredIn(const UIDRef& frame, ITextModel* story)
    {
        std::vector<UIDRef> items;
        InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
            story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        OwnedItemDataList entries;
        owned->CollectOwnedItems(0, story->TotalLength(), &entries);
        for (const OwnedItemData& entry : entries)
        {
            if (entry.fClassID != kInlineBoss)
                continue;
            InterfacePtr<IHierarchy> inlineObject(frame.GetDataBase(), entry.fUID, UseDefaultIID());
            items.emplace_back(frame.GetDataBase(), inlineObject->GetChildUID(0));
        }
        return items;
    }
    // Types at `at` of the story as a user at the keyboard would (the text selection in it).
    static void TypeAt(ITextModel* story, TextIndex at, const std::string& typed)
    {
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story), at, at);
        Base::Insert(story, at, U16(typed));
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
    }
    void TypeIntoValue(std::size_t frame, std::size_t storyIndex, std::size_t tagIndex,
                       int32 offset, const std::string& typed)
    {
        InterfacePtr<ITextModel> story = std::move(StoriesOf(m_liveFrames[frame])[storyIndex]);
        const std::vector<SeenTag> tags = TagsOfStory(story);
        const SeenTag& tag = tags[tagIndex];
        m_edits[frame].push_back(ValueEdit{storyIndex, tag.field, tag.value,
                                           OccurrenceOf(tags, tagIndex), offset, typed});
        TypeAt(story, tag.start + offset, typed);
    }
    // Typed into the fixed text: the template at templateAt takes it too.
    void TypeFixedText(std::size_t frame, std::size_t storyIndex, int32 liveAt,
                       std::size_t templateAt, const std::string& typed)
    {
        TypeAt(StoriesOf(m_liveFrames[frame])[storyIndex], liveAt, typed);
        m_templates[frame][storyIndex].insert(templateAt, AsTypedInTemplate(U16(typed)));
        if (const auto pending = m_afterMarker.find(frame);
            pending != m_afterMarker.end() && pending->second.story == storyIndex &&
            templateAt <= pending->second.templateAt)
            pending->second.templateAt += U16(typed).size();
    }
    // Types the edit into the fresh frame's value again; false when the value's tag is not the
    // one it was typed into.
    bool TypeAgain(const UIDRef& freshFrame, const ValueEdit& edit) const
    {
        const std::vector<InterfacePtr<ITextModel>> stories = StoriesOf(freshFrame);
        if (edit.story >= stories.size())
            return false;
        const std::vector<SeenTag> tags = TagsOfStory(stories[edit.story]);
        for (std::size_t t = 0; t < tags.size(); ++t)
            if (tags[t].field == edit.field && OccurrenceOf(tags, t) == edit.occurrence)
            {
                if (tags[t].value != edit.value)
                    return false;
                Base::Insert(stories[edit.story], tags[t].start + edit.offset, U16(edit.typed));
                return true;
            }
        return false;
    }

    bool OnALayer(std::size_t frame) const
    {
        InterfacePtr<IHierarchy> item(m_liveFrames[frame], UseDefaultIID());
        return item != nullptr &&
               m_live.GetDataBase()->GetClass(item->GetParentUID()) == kSpreadLayerBoss;
    }
    static std::string StoryText(ITextModel* story)
    {
        WideString text;
        story->CopyRange(0, story->TotalLength() - 1, text);
        return text.GetUTF8String();
    }
    std::vector<std::string> ShownOf(const std::vector<UIDRef>& frames) const
    {
        std::vector<std::string> shown;
        InterfacePtr<IKxBarsRemote> engine(
            static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
        for (const UIDRef& frame : frames)
        {
            InterfacePtr<ITextModel> story = Base::Story(frame);
            std::string text = StoryText(story);
            for (const UIDRef& item : AnchoredIn(frame, story))
            {
                PMString data;
                if (engine != nullptr)
                    engine->GetPersistBarVarData(item, data);
                if (!data.IsEmpty())
                    text += " |digits " + std::string(myGetLine(data, ';', 10).GetUTF8String());
                else if (Utils<IPageItemTypeUtils>()->IsTextFrame(item))
                    text += " |frame " + StoryText(Base::Story(item));
            }
            shown.push_back(text);
        }
        return shown;
    }

    void MakeDesign()
    {
        UIDRef scratch;
        Utils<IDocumentCommands>()->New(scratch, 1);
        const UIDRef design = Base::NewFrame(scratch, PMRect(0, 0, 120, 30),
                                                      IPathUtils::kTextFrame, 0, "[Name] card");
        fs::create_directories(this->folder.Path("Designs"));
        ExportToFile(UIDList(design), this->folder.Text("Designs/card.idms").c_str(), false);
        // Two frames, not grouped: the first is anchored, the second stands beside the card.
        UIDList set(Base::NewFrame(scratch, PMRect(0, 40, 120, 70), IPathUtils::kTextFrame, 0,
                                   "[Name] set"));
        set.Append(Base::NewFrame(scratch, PMRect(0, 80, 120, 110), IPathUtils::kTextFrame, 0,
                                  "[Price] each")
                       .GetUID());
        ExportToFile(set, this->folder.Text("Designs/set.idms").c_str(), false);
        Utils<IDocumentCommands>()->Close(scratch);
    }
    // The page items of the document's spreads, each group counted as its members.
    static std::size_t ItemsOnPages(const UIDRef& document)
    {
        UIDList items(document.GetDataBase());
        GetPageItemList(document.GetDataBase(), items);
        releaseGroup(items);
        return std::size_t(items.Length());
    }

    static void TakeOut(const UIDRef& item)
    {
        InterfacePtr<ICommand> take(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        take->SetItemList(UIDList(item));
        EXPECT_EQ(CmdUtils::ProcessCommand(take), kSuccess);
    }

    // A document of the frames' keys and these templates, merged by one idle refresh. Answers
    // the frames.
    UIDRef Build(std::vector<UIDRef>& frames,
                 const std::vector<std::vector<std::u16string>>& templates)
    {
        UIDRef document;
        Utils<IDocumentCommands>()->New(document, 1);
        frames.clear();
        const std::size_t count = Templates().size();
        UIDList group(document.GetDataBase());
        for (std::size_t i = 0; i < m_keys.size(); ++i)
        {
            const std::size_t t = i % count;
            const PMReal top = 20 + 30 * PMReal(int32(i % 25));
            const PMReal left = 20 + 200 * PMReal(int32(i / 25));
            const UIDRef frame = Base::NewFrame(document, PMRect(left, top, left + 190, top + 28),
                                                         IPathUtils::kTextFrame);
            InterfacePtr<ITextModel> story = Base::Story(frame);
            Base::Insert(story, 0, templates[i][0]);
            SetKXSQLData(frame, "kKXSQLDefaultStringKey", m_keys[i].c_str(),
                         m_source.settings.c_str(), "", "", "");
            frames.push_back(frame);
            if (t == kAnchoring)
            {
                UIDRef barcode;
                UIDRef layer = Base::SpreadLayer(document);
                InterfacePtr<IKxBarsRemote> engine(
                    static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
                engine->CreateBarCode("EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                                      "400638133393", 10, 10, 110, 50, barcode, layer, 1, "");
                SetKXSQLData(barcode, "[EAN]", m_keys[i].c_str(), m_source.settings.c_str(), "", "",
                             "");
                TakeOut(barcode);
                Base::Anchor(story, story->TotalLength() - 1, barcode);
                const UIDRef inner =
                    Base::NewFrame(document, PMRect(0, 0, 80, 20), IPathUtils::kTextFrame);
                Base::Insert(Base::Story(inner), 0, templates[i][1]);
                TakeOut(inner);
                Base::Anchor(story, story->TotalLength() - 1, inner);
            }
            if (t == kGroupFirst)
                group = UIDList(frame);
            if (t == kGroupFirst + 1)
            {
                group.Append(frame.GetUID());
                Base::Group(group);
            }
        }
        m_source.idle();
        for (const UIDRef& frame : frames)
            for (const InterfacePtr<ITextModel>& story : StoriesOf(frame))
                ShowTypedBrackets(story);
        return document;
    }

    OracleSource m_source;
    std::vector<OracleRecord> m_records;
    UIDRef m_live;
    std::vector<UIDRef> m_liveFrames;
    std::vector<std::string> m_keys;
    std::vector<std::vector<std::u16string>>
        m_templates; // per frame: its story's, its anchored frame's
    std::map<std::size_t, std::vector<ValueEdit>> m_edits;
    std::map<std::size_t, AfterMarker> m_afterMarker;
    std::vector<UIDRef> m_extra; // placed by the merge and replace passes, linked to K1
    std::size_t m_freshItems = 0; // the items on the pages of the last fresh document
};

} // namespace kxsql::test
