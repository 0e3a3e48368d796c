// The whole refresh checked against a document built fresh from the current data: a catalogue of
// every linked kind (plain fields, each special-code block, a table, an inline design, a stray
// "[", values ending a paragraph, an anchored barcode and text frame, grouped items), refreshed
// by the idle task while records change, users type, items are relinked and other passes run.
// The source of the records (a file base, a MariaDB table) is the test's.
#pragma once

#include "QuillmarkFixture.h"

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
            u"<KXTB TableStyle=\"\" HeaderRow=\"false\" FooterRow=\"false\">[Name]\t[Price]\rx\ty</KXTB> after",
            u"[Name] [ stray",
            u"[Lines]end [Name]",
            u"Card: <KXIM><Design>card.idms</Design></KXIM>",
            u"[Name] with ",   // an anchored barcode and an anchored text frame follow
            u"group [Name]",   // grouped with the next
            u"group [Price]",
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
        for (std::size_t frame = 0; frame < m_keys.size(); ++frame)
            if (m_keys[frame] == m_records[record].code)
                m_typed.erase(frame);
    }

    // The live document: every template for every record.
    void BuildLive()
    {
        if (m_live.GetDataBase() != nullptr)
            Utils<IDocumentCommands>()->Close(m_live);
        m_typed.clear();
        m_extra.clear();
        m_keys.clear();
        for (const OracleRecord& record : m_records)
            for (std::size_t t = 0; t < Templates().size(); ++t)
                m_keys.push_back(record.code);
        m_live = Build(m_liveFrames, m_keys);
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

    // What a document built fresh from the current records with the live frames' keys shows.
    std::vector<std::string> Fresh()
    {
        std::vector<UIDRef> frames;
        UIDRef fresh = Build(frames, m_keys);
        std::vector<std::string> shown = ShownOf(frames);
        Utils<IDocumentCommands>()->Close(fresh);
        return shown;
    }

    // Live frames against the fresh build, those with a typed edit left out; each typed edit is
    // still there.
    void ExpectTrueToTheRecords(const std::string& when)
    {
        const std::vector<std::string> live = Shown();
        const std::vector<std::string> fresh = Fresh();
        ASSERT_EQ(live.size(), fresh.size());
        for (std::size_t frame = 0; frame < live.size(); ++frame)
        {
            if (const auto typed = m_typed.find(frame); typed != m_typed.end())
            {
                EXPECT_NE(live[frame].find(typed->second), std::string::npos)
                    << when << ": frame " << frame << " lost its edit: " << live[frame];
                continue;
            }
            EXPECT_EQ(live[frame], fresh[frame]) << when << ": frame " << frame;
        }
    }

    // Types `typed` into the frame's first merged value, at its start, middle or end (0, 1, 2),
    // as a user at the keyboard would (the text selection in the story).
    void Type(std::size_t frame, int where, const std::string& typed)
    {
        InterfacePtr<ITextModel> story = Base::Story(m_liveFrames[frame]);
        const std::string first = FirstValueOf(frame);
        const TextIndex at = where == 0 ? 0 : where == 1 ? TextIndex(first.size() / 2)
                                                         : TextIndex(first.size());
        Utils<ISelectionUtils>()->GetActiveSelection()->SelectTextRange(::GetUIDRef(story.get()), at, at);
        Base::Insert(story, at, WideString(typed.c_str()).GetUTF16String());
        Utils<ISelectionUtils>()->GetActiveSelection()->DeselectAll();
        m_typed[frame] = typed;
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
        m_typed.erase(frame);
    }
    bool Typed(std::size_t frame) const { return m_typed.count(frame) > 0; }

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
        ChangeRecord(1, "Blueberry", "7.5", "y");
        Idle();
        EXPECT_EQ(UndoSteps(), steps + 1);
        const std::vector<std::string> after = Shown();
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
        EXPECT_FALSE(Typed(0));
        ExpectTrueToTheRecords("K1 changed after typing");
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

    // A seeded walk of changes, typing, relinks and idle passes, checked against a fresh build
    // after every idle pass.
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
            switch (pick(4))
            {
            case 0:
                ChangeRecord(pick(m_records.size()), names[pick(std::size(names))] + std::to_string(step),
                             std::to_string(pick(1000)) + ".5", pick(2) ? "y" : "n");
                break;
            case 1:
            {
                // Typing goes into the frames that start with the name.
                const std::size_t frame = pick(m_records.size()) * Templates().size() +
                                          std::size_t(std::array<int, 3>{0, 5, kAnchoring}[pick(3)]);
                if (!Typed(frame))
                    Type(frame, int(pick(3)), "#" + std::to_string(step));
                break;
            }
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
    // the last step, a frame deleted and its deletion undone, two neighbouring frames grouped.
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
            switch (pick(6))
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
    std::string FirstValueOf(std::size_t frame) const
    {
        const OracleRecord* record = nullptr;
        for (const OracleRecord& r : m_records)
            if (r.code == m_keys[frame])
                record = &r;
        return record != nullptr ? record->name : std::string();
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
            InterfacePtr<IOwnedItemStrand> owned(static_cast<IOwnedItemStrand*>(
                story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
            OwnedItemDataList entries;
            owned->CollectOwnedItems(0, story->TotalLength(), &entries);
            for (const OwnedItemData& entry : entries)
            {
                if (entry.fClassID != kInlineBoss)
                    continue;
                InterfacePtr<IHierarchy> inlineObject(frame.GetDataBase(), entry.fUID, UseDefaultIID());
                const UIDRef item(frame.GetDataBase(), inlineObject->GetChildUID(0));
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
        Utils<IDocumentCommands>()->Close(scratch);
    }

    static void TakeOut(const UIDRef& item)
    {
        InterfacePtr<ICommand> take(CmdUtils::CreateCommand(kRemoveFromHierarchyCmdBoss));
        take->SetItemList(UIDList(item));
        EXPECT_EQ(CmdUtils::ProcessCommand(take), kSuccess);
    }

    // A document of the templates for the given keys (one frame per key, templates in turn),
    // merged by one idle refresh. Answers the frames.
    UIDRef Build(std::vector<UIDRef>& frames, const std::vector<std::string>& keys)
    {
        UIDRef document;
        Utils<IDocumentCommands>()->New(document, 1);
        frames.clear();
        const std::size_t count = Templates().size();
        UIDList group(document.GetDataBase());
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            const std::size_t t = i % count;
            const PMReal top = 20 + 30 * PMReal(int32(i % 25));
            const PMReal left = 20 + 200 * PMReal(int32(i / 25));
            const UIDRef frame = Base::NewFrame(document, PMRect(left, top, left + 190, top + 28),
                                                         IPathUtils::kTextFrame);
            InterfacePtr<ITextModel> story = Base::Story(frame);
            Base::Insert(story, 0, Templates()[t]);
            SetKXSQLData(frame, "kKXSQLDefaultStringKey", keys[i].c_str(), m_source.settings.c_str(),
                         "", "", "");
            frames.push_back(frame);
            if (t == kAnchoring)
            {
                UIDRef barcode;
                UIDRef layer = Base::SpreadLayer(document);
                InterfacePtr<IKxBarsRemote> engine(
                    static_cast<IKxBarsRemote*>(::CreateObject(kKxBarsRemoteBoss, IID_IKXBARSREMOTE)));
                engine->CreateBarCode("EAN-13;DejaVu Sans;Book;kFalse;kFalse;kFalse;kFalse;kFalse;100;",
                                      "400638133393", 10, 10, 110, 50, barcode, layer, 1, "");
                SetKXSQLData(barcode, "[EAN]", keys[i].c_str(), m_source.settings.c_str(), "", "", "");
                TakeOut(barcode);
                Base::Anchor(story, story->TotalLength() - 1, barcode);
                const UIDRef inner = Base::NewFrame(document, PMRect(0, 0, 80, 20),
                                                             IPathUtils::kTextFrame, 0, "[Price] EUR");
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
        return document;
    }

    OracleSource m_source;
    std::vector<OracleRecord> m_records;
    UIDRef m_live;
    std::vector<UIDRef> m_liveFrames;
    std::vector<std::string> m_keys;
    std::map<std::size_t, std::string> m_typed;
    std::vector<UIDRef> m_extra; // placed by the merge and replace passes, linked to K1
};

} // namespace kxsql::test
