#include "KXSQLWriteBackPass.h"

#include "CAlert.h"
#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IApplication.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IKXCOBaseCheck.h"
#include "IKXCORecordSession.h"
#include "IKXCORemote.h"
#include "IKXSQLDataTagTextAttr.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLOpenDocuments.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace
{

const PMString kMySQL("mySQL"), kFile("File"), kODBC("ODBC");

// An edit of a file base another program is writing (open for writing, or written in place while
// the write-back made its edits): that program's save is left whole.
constexpr const char* kBeingWritten =
    "the base is being written by another program: not written; write back again once that "
    "program has saved it";

PMString WhyUnreadable(const PMString& settings)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    return check != nullptr ? check->WhyUnreadable(settings) : PMString();
}

// The same, telling a lock held past the check's wait from a source that cannot be reached.
PMString WhyUnreadableOrLocked(const PMString& settings, bool& locked)
{
    locked = false;
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    return check != nullptr ? check->WhyUnreadableOrLocked(settings, locked) : PMString();
}

// A header of nothing but the pseudo-fields the gateway appends: the source gave no field names.
bool HoldsNoField(const WideString& header)
{
    const std::u16string& text = header.GetUTF16String();
    return text.empty() || text == u"LOOP\rLINECOUNTER\r" || text == u"\rLOOP\rLINECOUNTER\r";
}

// A value quoted on one line: each line break in it (CR LF, CR, LF, a line or paragraph
// separator) as "↵", since the item's outcome (`kxsqlWrittenBack`) is one line an edit.
std::string Quoted(const PMString& text)
{
    const std::string utf8 = text.GetUTF8String();
    std::string oneLine;
    oneLine.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] == '\r' || utf8[i] == '\n')
        {
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
            oneLine += "\u21b5";
        }
        else if (utf8.compare(i, 3, "\u2028") == 0 || utf8.compare(i, 3, "\u2029") == 0)
        {
            i += 2;
            oneLine += "\u21b5";
        }
        else
            oneLine += utf8[i];
    }
    return "\"" + kx::Excerpt(oneLine) + "\"";
}

// A value: one merged empty shows as nothing, not as its mark.
std::string Quoted(const WideString& text)
{
    return Quoted(PMString(WideString(WithoutEmptyValueMarks(text.GetUTF16String()))));
}

std::string Edits(int32 count)
{
    return count == 1 ? "1 edit was" : std::to_string(count) + " edits were";
}

// Why an edit over a value someone else changed was not written, and how the user's value gets
// in: an edit undone back onto the page is still one over the value the page showed before, and
// is refused again; one made over the newer value, once the refresh shows it, is written.
std::string ChangedBySomeoneElse(const WideString& held)
{
    return "the base holds " + Quoted(held) +
           ", changed by someone else since the page showed its value: the edit was not "
           "written; the next refresh shows that value, and the edit made again over it is "
           "written back";
}

// Who holds a lock the pass met, as far as the suite knows: a file base's lock is taken by the
// suite's updates alone (another pagehost's), a server's or data source's by any connection.
std::string LockHolder(const PMString& settings)
{
    return myGetLine(settings, ';', 10) == kFile ? "another pagehost" : "another connection";
}

// "page 3" for an item whose middle lies on the document's third page; "the pasteboard" else.
std::string PageOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IGeometry> geometry(db != nullptr ? item : UIDRef(), UseDefaultIID());
    InterfacePtr<IPageList> pages(db != nullptr ? UIDRef(db, db->GetRootUID()) : UIDRef(),
                                  UseDefaultIID());
    if (geometry == nullptr || pages == nullptr)
        return "the pasteboard";
    const PMPoint middle = PasteboardBounds(geometry.get()).GetCenter();
    for (int32 i = 0; i < pages->GetPageCount(); ++i)
    {
        InterfacePtr<IGeometry> page(db, pages->GetNthPageUID(i), UseDefaultIID());
        if (page != nullptr && PasteboardBounds(page.get()).PointIn(middle))
            return "page " + std::to_string(i + 1);
    }
    return "the pasteboard";
}

// The outcomes of each open document's last write-back, by item.
using DocumentOutcomes = std::map<UID, std::vector<std::string>>;
KXSQLPerOpenDocument<DocumentOutcomes>& KeptOutcomes()
{
    static KXSQLPerOpenDocument<DocumentOutcomes> kept;
    return kept;
}

// The record text with the entry of field (value markers and all) replaced.
WideString RecordHoldingEntry(const WideString& header, const WideString& record,
                              const PMString& field, const WideString& entry)
{
    const int32 position = GetIndexOfHeaderField(header, WideString(field));
    if (position < 1)
        return record;
    std::u16string text = record.GetUTF16String();
    std::size_t start = 0;
    for (int32 n = 1; n < position; ++n)
    {
        const std::size_t end = text.find(u'\r', start);
        if (end == std::u16string::npos)
            return record;
        start = end + 1;
    }
    const std::size_t end = text.find(u'\r', start);
    text.replace(start, end == std::u16string::npos ? text.size() - start : end - start,
                 entry.GetUTF16String());
    return WideString(text);
}

// A value in the record text's own form (its entities and markers as they stand) as the gateway
// gives it in a file base's record: a CR, LF or TAB as its marker.
WideString FileBaseEntry(const WideString& value)
{
    std::u16string entry;
    for (const char16_t c : value.GetUTF16String())
        entry += c == u'\r'   ? u"<br>"
                 : c == u'\n' ? u"<sr>"
                 : c == u'\t' ? u"<tb>"
                              : std::u16string(1, c);
    return WideString(entry);
}

} // namespace

KXSQLWriteBackPass*& KXSQLWriteBackPass::Innermost()
{
    static KXSQLWriteBackPass* innermost = nullptr;
    return innermost;
}

KXSQLWriteBackPass::KXSQLWriteBackPass() = default;
KXSQLWriteBackPass::~KXSQLWriteBackPass() = default;

void KXSQLWriteBackPass::SetItem(const UIDRef& item, const PMString& settings, const PMString& key,
                                 FirstRead firstRead)
{
    m_item = item;
    if (item.GetDataBase() != nullptr)
        m_document = item.GetDataBase();
    m_itemSettings = settings;
    m_itemKey = key;
    m_itemFirstRead = std::move(firstRead);
    m_itemOwnEdits = m_itemEditsLeft = false;
    m_turns.clear();
}

KXSQLWriteBackPass::Source& KXSQLWriteBackPass::SourceOf(const PMString& settings)
{
    for (Source& source : m_sources)
        if (source.settings == settings)
            return source;
    Source& source = m_sources.emplace_back();
    source.settings = settings;
    bool locked = false;
    if (const PMString why = WhyUnreadableOrLocked(settings, locked); locked)
        source.lockedAtCheck = why;
    else if (!why.empty())
        NotReached(source, why);
    return source;
}

bool KXSQLWriteBackPass::LockedAtCheck(Source& source, const PMString& key)
{
    if (source.lockedAtCheck.empty())
        return false;
    // A lock, not a source that cannot be reached: named with the edits, as a lock the write
    // meets is, once a pass.
    std::string why = std::exchange(source.lockedAtCheck, PMString()).GetUTF8String();
    if (why.ends_with('.'))
        why.pop_back();
    source.locked = true;
    source.lockedKey = key;
    // The one lock a file base's check tells: another program writing the file, whose half
    // save the pass does not judge edits against.
    source.beingWritten = myGetLine(source.settings, ';', 10) == kFile;
    source.lockedWhy =
        source.beingWritten
            ? PMString(kBeingWritten)
            : PMString(LockHolder(source.settings) +
                       " held the table locked longer than a read waits (" + why + ")");
    return true;
}

std::string KXSQLWriteBackPass::LockedWords(const Source& source, const PMString& key)
{
    // Another record was not tried: it is not said to be locked (a file being written is
    // written by no one of the pass).
    if (key == source.lockedKey || source.beingWritten)
        return source.lockedWhy.GetUTF8String();
    return "not tried after the record " + Quoted(source.lockedKey) + " of the same base: " +
           source.lockedWhy.GetUTF8String();
}

void KXSQLWriteBackPass::NotReached(Source& source, PMString cause)
{
    if (!source.reachable)
        return;
    source.reachable = false;
    if (cause.empty())
        cause = WhyUnreadable(source.settings);
    if (cause.empty())
        cause = PMString("The base of these settings delivered no field names.");
    source.cause = cause;
}

KXSQLWriteBackPass::Read KXSQLWriteBackPass::ReadRecord(Source& source, const PMString& key,
                                                        WideString& record, WideString& header)
{
    record = WideString();
    header = WideString();
    if (myGetLine(source.settings, ';', 10) == kFile)
    {
        // The pass's table of the file, read once (m_fileBases).
        GetSpecificRecordWithDBInfo(record, header, key, "Quillmark", source.settings,
                                    WideString());
        if (HoldsNoField(header))
        {
            NotReached(source, WhyFileBaseWasNotRead(source.settings));
            return Read::kFailed;
        }
        m_readKeys.insert({source.settings.GetUTF16String(), key.GetUTF16String()});
        if (record.IsEmpty())
            return Read::kNoRecord;
        WithWrittenEntries(source, key, header, record);
        return Read::kRecord;
    }
    // A server's record is read once a pass: after its write, the values as the server stored
    // them stand in it.
    const RecordOf recordOf{source.settings.GetUTF16String(), key.GetUTF16String()};
    if (const auto read = m_read.find(recordOf); read != m_read.end())
    {
        header = read->second.first;
        record = read->second.second;
        if (record.IsEmpty())
            return Read::kNoRecord;
        WithWrittenEntries(source, key, header, record);
        return Read::kRecord;
    }
    if (!m_session)
        m_session.reset(CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    if (!m_session)
    {
        NotReached(source, PMString("The data source connector is not installed."));
        return Read::kFailed;
    }
    const PMString connection = WithProjectPassword(source.settings);
    if (!source.header)
    {
        WideString columns;
        m_session->GetColumnList(connection, WideString(), columns);
        columns.Append(myGetLine(source.settings, ';', 10) == kMySQL ? "LOOP\rLINECOUNTER\r"
                                                                     : "\rLOOP\rLINECOUNTER\r");
        source.header = columns;
    }
    header = *source.header;
    if (HoldsNoField(header))
    {
        bool locked = false;
        const PMString why = WhyUnreadableOrLocked(source.settings, locked);
        if (locked)
            source.lockedAtCheck = why;
        else
            NotReached(source, why);
        return Read::kFailed;
    }
    if (m_session->GetSpecificRecord(connection, key, WideString(), record) != 0)
        return Read::kFailed;
    m_read[recordOf] = {header, record};
    m_readKeys.insert(recordOf);
    return record.IsEmpty() ? Read::kNoRecord : Read::kRecord;
}

void KXSQLWriteBackPass::WithWrittenEntries(const Source& source, const PMString& key,
                                            const WideString& header, WideString& record) const
{
    const auto written = m_written.find({source.settings.GetUTF16String(), key.GetUTF16String()});
    if (written != m_written.end())
        for (const auto& [field, entry] : written->second)
            record = RecordHoldingEntry(header, record, PMString(field), entry);
}

bool KXSQLWriteBackPass::FetchRead(const PMString& settings, const PMString& key,
                                   WideString& record, WideString& header)
{
    if (!m_readKeys.contains({settings.GetUTF16String(), key.GetUTF16String()}))
        return false;
    return Fetch(settings, key, record, header);
}

bool KXSQLWriteBackPass::Fetch(const PMString& settings, const PMString& key, WideString& record,
                               WideString& header)
{
    Source& source = SourceOf(settings);
    // A server's record the pass read stays at hand after the server was lost (a value written
    // before shows as it stored it).
    const bool readBefore = m_read.contains({settings.GetUTF16String(), key.GetUTF16String()});
    if (!readBefore && (!source.reachable || source.locked || LockedAtCheck(source, key)))
        return false;
    if (ReadRecord(source, key, record, header) != Read::kFailed)
        return true;
    // A lock held past the wait costs one wait a pass, not one a linked item.
    if (source.reachable)
        ReadFailed(source, key);
    return false;
}

void KXSQLWriteBackPass::ReadFailed(Source& source, const PMString& key)
{
    // The source answers but not for this record: a lock held past the wait, or a connection
    // lost. Not waited for again in this pass; the check says why.
    source.locked = true;
    source.lockedKey = key;
    PMString why =
        m_session ? m_session->GetLastError(WithProjectPassword(source.settings)) : PMString();
    if (why.empty())
        why = WhyUnreadable(source.settings);
    source.lockedWhy = PMString(
        "the record could not be read to compare it with the page (" +
        (why.empty() ? std::string("the base did not answer") : why.GetUTF8String()) + ")");
}

void KXSQLWriteBackPass::Named(const PMString& key, const PMString& field, const std::string& why)
{
    ++m_namedCount;
    m_named.push_back(PageOf(m_item) + ", record " + Quoted(key) + ", field " + Quoted(field) +
                      ": " + why);
    Note(field, "not written " + field.GetUTF8String() + ": " + why);
}

void KXSQLWriteBackPass::Note(const PMString& field, const std::string& outcome)
{
    if (m_item.GetDataBase() == nullptr)
        return;
    m_outcomes[m_item.GetUID()].push_back(outcome.empty() ? "written " + field.GetUTF8String()
                                                          : outcome);
}

void KXSQLWriteBackPass::NotWritable(const PMString& settings, const PMString& key,
                                     const PMString& field, const std::string& why)
{
    m_itemEditsLeft = true;
    if (m_walk == Walk::kCollecting)
        m_itemsWithEdits.insert(m_item.GetUID());
    if (m_walk != Walk::kApplying && NotReachedAfterStop(key, field))
        return;
    SourceOf(settings);
    if (m_walk != Walk::kApplying)
        Named(key, field, why);
}

void KXSQLWriteBackPass::BeginCollecting()
{
    m_walk = Walk::kCollecting;
}

void KXSQLWriteBackPass::BeginApplying()
{
    m_walk = Walk::kApplying;
}

bool KXSQLWriteBackPass::HasWorkInApplying(const UIDRef& item, const PMString& settings,
                                           const PMString& key) const
{
    return m_itemsWithEdits.contains(item.GetUID()) ||
           m_readKeys.contains({settings.GetUTF16String(), key.GetUTF16String()});
}

bool KXSQLWriteBackPass::NotReachedAfterStop(const PMString& key, const PMString& field)
{
    if (!m_isStopped)
        return false;
    ++m_notReached;
    Named(key, field, "not reached: the write-back was stopped before its item");
    return true;
}

KXSQLWriteBackPass::Outcome KXSQLWriteBackPass::WriteEdit(const PMString& settings,
                                                          const PMString& key,
                                                          const PMString& field, const Judge& judge)
{
    // After a stop the collecting walk names the edits it hands on; the applying walk has only
    // the items reached before the stop.
    if (m_walk != Walk::kApplying && NotReachedAfterStop(key, field))
    {
        m_itemEditsLeft = true;
        return Outcome::kNotWritten;
    }
    if (m_walk == Walk::kCollecting)
        m_itemsWithEdits.insert(m_item.GetUID());
    const Place place{m_item.GetUID(), settings.GetUTF16String(), key.GetUTF16String(),
                      field.GetUTF16String(), 0};
    Place turn = place;
    std::get<4>(turn) = m_turns[place]++;
    Outcome outcome = Outcome::kNotWritten;
    if (m_walk == Walk::kCollecting)
    {
        m_toWrite.reset();
        outcome = JudgeAndWrite(settings, key, field, judge);
        m_keptAt[turn] = m_kept.size();
        m_kept.push_back({m_item, settings, key, field, outcome, std::exchange(m_toWrite, {})});
        // Nothing of the document changes before the edits are written.
        return Outcome::kNotWritten;
    }
    const auto kept = m_walk == Walk::kApplying ? m_keptAt.find(turn) : m_keptAt.end();
    outcome = kept != m_keptAt.end() ? m_kept[kept->second].outcome
                                     : JudgeAndWrite(settings, key, field, judge);
    if (outcome == Outcome::kNothingToWrite)
        ++m_held;
    if (outcome == Outcome::kNotWritten || settings != m_itemSettings || key != m_itemKey)
        m_itemEditsLeft = true;
    else
        m_itemOwnEdits = true;
    return outcome;
}

KXSQLWriteBackPass::Outcome KXSQLWriteBackPass::JudgeAndWrite(const PMString& settings,
                                                              const PMString& key,
                                                              const PMString& field,
                                                              const Judge& judge)
{
    Source& source = SourceOf(settings);
    if (!source.reachable || source.refusesWrites)
        return NotWrittenBySource(source, field);
    if (source.locked)
    {
        Named(key, field, LockedWords(source, key));
        return Outcome::kNotWritten;
    }
    WideString record, header;
    if (LockedAtCheck(source, key))
    {
        Named(key, field, source.lockedWhy.GetUTF8String());
        return Outcome::kNotWritten;
    }
    switch (ReadRecord(source, key, record, header))
    {
    case Read::kFailed:
        if (!source.reachable)
            return NotWrittenBySource(source, field);
        if (!LockedAtCheck(source, key))
            ReadFailed(source, key);
        Named(key, field, source.lockedWhy.GetUTF8String());
        return Outcome::kNotWritten;
    case Read::kNoRecord:
        Named(key, field, "the record is no longer in the base");
        return Outcome::kNotWritten;
    case Read::kRecord:
        break;
    }
    if (GetIndexOfHeaderField(header, WideString(field)) < 0)
    {
        Named(key, field, "the base has no field " + Quoted(field) + " any more");
        return Outcome::kNotWritten;
    }
    if (m_itemFirstRead && settings == m_itemSettings && key == m_itemKey)
        std::exchange(m_itemFirstRead, FirstRead())(header, record);
    const Judgement judged = judge(header, record);
    if (judged.verdict == Verdict::kHeld)
        return Outcome::kNothingToWrite;
    if (judged.verdict == Verdict::kChanged)
    {
        Named(key, field, ChangedBySomeoneElse(judged.held));
        return Outcome::kNotWritten;
    }
    if (judged.verdict == Verdict::kNotWritable)
    {
        Named(key, field, PMString(judged.held).GetUTF8String());
        return Outcome::kNotWritten;
    }
    // The field as read is part of the write: it is written only while the base holds it.
    const int32 position = GetIndexOfHeaderField(header, WideString(field));
    WideString held;
    GetUnicodeItem(held, record, u'\r', position);
    ToWrite write{held, judged.value, header, record};
    if (m_walk == Walk::kCollecting)
    {
        m_toWrite = std::move(write);
        return Outcome::kNotWritten;
    }
    KXCOFieldEdit edit{key, field, write.held, write.value};
    std::vector<KXCOFieldEdit> edits{edit};
    UpdateRecordFields(settings, edits);
    return Took(source, key, field, write, edits.front());
}

void KXSQLWriteBackPass::NameDisagreeingEdits()
{
    // One field of one record shown in several frames: edits that disagree are none written
    // (which one the user meant is not known), named with every text, and stay on the page.
    std::map<std::tuple<std::u16string, std::u16string, std::u16string>, std::vector<Kept*>>
        byField;
    for (Kept& kept : m_kept)
        if (kept.write)
            byField[{kept.settings.GetUTF16String(), kept.key.GetUTF16String(),
                     kept.field.GetUTF16String()}]
                .push_back(&kept);
    for (auto& [place, edits] : byField)
    {
        std::vector<std::string> texts;
        for (const Kept* edit : edits)
            if (const std::string text = Shown(*edit->write, edit->field, edit->write->value);
                std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.push_back(text);
        if (texts.size() < 2)
            continue;
        std::string all;
        for (std::size_t i = 0; i < texts.size(); ++i)
            all += (i == 0 ? "" : i + 1 == texts.size() ? " and " : ", ") + texts[i];
        for (Kept* edit : edits)
        {
            m_item = edit->item;
            Named(edit->key, edit->field,
                  "the field is shown in more than one frame, edited differently (" + all +
                      "): none was written; make them agree and write back again");
            edit->outcome = Outcome::kNotWritten;
            edit->write.reset();
        }
    }
}

void KXSQLWriteBackPass::WriteCollected()
{
    const UIDRef item = m_item;
    NameDisagreeingEdits();
    m_item = item;
    // Each source's edits in one call, in the order the first walk met them.
    std::vector<std::pair<Source*, std::vector<Kept*>>> bySource;
    for (Kept& kept : m_kept)
    {
        if (!kept.write)
            continue;
        Source& source = SourceOf(kept.settings);
        auto found = std::find_if(bySource.begin(), bySource.end(),
                                  [&](const auto& entry) { return entry.first == &source; });
        if (found == bySource.end())
            found = bySource.insert(bySource.end(), {&source, {}});
        found->second.push_back(&kept);
    }
    for (auto& [source, kept] : bySource)
        WriteKept(*source, kept);
    m_item = item;
}

void KXSQLWriteBackPass::WriteKept(Source& source, const std::vector<Kept*>& kept)
{
    std::vector<KXCOFieldEdit> edits;
    for (const Kept* edit : kept)
        edits.push_back({edit->key, edit->field, edit->write->held, edit->write->value});
    const bool sent = source.reachable && !source.refusesWrites && !source.locked;
    if (sent)
        UpdateRecordFields(source.settings, edits);
    for (std::size_t i = 0; i < kept.size(); ++i)
    {
        Kept& edit = *kept[i];
        m_item = edit.item; // named and noted with its own item
        if (!sent && (!source.reachable || source.refusesWrites))
            edit.outcome = NotWrittenBySource(source, edit.field);
        else if (sent && edits[i].outcome == kKXCONotTried && !edits[i].reason.IsEmpty())
            edit.outcome = Took(source, edit.key, edit.field, *edit.write, edits[i]);
        else if (!source.reachable || source.refusesWrites)
            edit.outcome = NotWrittenBySource(source, edit.field);
        else if (source.locked && edits[i].outcome == kKXCONotTried)
        {
            Named(edit.key, edit.field, LockedWords(source, edit.key));
            edit.outcome = Outcome::kNotWritten;
        }
        else
            edit.outcome = Took(source, edit.key, edit.field, *edit.write, edits[i]);
    }
}

KXSQLWriteBackPass::Outcome KXSQLWriteBackPass::NotWrittenBySource(Source& source,
                                                                   const PMString& field)
{
    ++source.notWritten;
    Note(field, "not written " + field.GetUTF8String() + ": " + source.cause.GetUTF8String());
    return Outcome::kNotWritten;
}

KXSQLWriteBackPass::Outcome KXSQLWriteBackPass::Took(Source& source, const PMString& key,
                                                     const PMString& field, const ToWrite& write,
                                                     const KXCOFieldEdit& answer)
{
    const PMString& reason = answer.reason;
    const auto shown = [&](const WideString& value) { return Shown(write, field, value); };
    const std::string serverSaid =
        reason.IsEmpty() ? std::string() : " (the server said: " + reason.GetUTF8String() + ")";
    switch (answer.outcome)
    {
    case kKXCOWritten:
    case kKXCOWrittenChanged:
    {
        ++source.written;
        // The field as the source stored it: a server's as read back after the write (a
        // DECIMAL's "19.90" for a typed "19.9"; a value it changed is always read back, also
        // where it kept nothing of it), a file base's as written.
        const bool fileBase = myGetLine(source.settings, ';', 10) == kFile;
        const WideString entry = fileBase ? FileBaseEntry(write.value)
                                 : answer.outcome == kKXCOWrittenChanged || !answer.now.IsEmpty()
                                     ? answer.now
                                     : write.value;
        m_written[{source.settings.GetUTF16String(), key.GetUTF16String()}].emplace_back(
            WideString(field), entry);
        if (answer.outcome == kKXCOWritten)
        {
            Note(field, std::string());
            return Outcome::kWritten;
        }
        // A server that changed the value without a word (a trigger) is not quoted.
        const std::string changed =
            "stored as " + shown(entry) + ", not as typed (" + shown(write.value) + ")" +
            (reason.IsEmpty() ? std::string() : "; the server said: " + reason.GetUTF8String());
        m_changed.push_back(PageOf(m_item) + ", record " + Quoted(key) + ", field " +
                            Quoted(field) + ": " + changed);
        Note(field, "written " + field.GetUTF8String() + ", " + changed);
        return Outcome::kWritten;
    }
    case kKXCOAlreadyHeld:
        return Outcome::kNothingToWrite;
    case kKXCORecordChanged:
    {
        // Changed between the pass's read and its write: named as a change seen at the read is.
        const WideString now = MergedFieldValue(
            write.header, RecordHoldingEntry(write.header, write.record, field, answer.now),
            WideString(field));
        Named(key, field, ChangedBySomeoneElse(now));
        return Outcome::kNotWritten;
    }
    case kKXCONotReached:
    case kKXCOConnectionLost:
        // Not reached, or reached and lost under a statement: told in the server's words once,
        // in the report.
        NotReached(source, reason);
        return NotWrittenBySource(source, field);
    case kKXCOMayBeWritten:
        Named(key, field, reason.GetUTF8String());
        return Outcome::kNotWritten;
    case kKXCONoSuchRecord:
        Named(key, field, "the record is no longer in the base");
        return Outcome::kNotWritten;
    case kKXCONoSuchField:
        Named(key, field, "the base has no field " + Quoted(field) + " any more");
        return Outcome::kNotWritten;
    case kKXCORecordLocked:
    case kKXCOLockWaitCancelled:
    {
        // A table locked for long would cost a wait per value: one is enough.
        source.locked = true;
        source.lockedKey = key;
        // A file base is locked whole.
        const std::string locked =
            myGetLine(source.settings, ';', 10) == kFile ? "the file base" : "the record";
        source.lockedWhy = PMString((answer.outcome == kKXCOLockWaitCancelled
                                         ? "the wait for " + LockHolder(source.settings) +
                                               "'s lock on " + locked + " was cancelled ("
                                         : LockHolder(source.settings) + " held " + locked +
                                               " locked longer than a write waits (") +
                                    reason.GetUTF8String() + ")");
        Named(key, field, source.lockedWhy.GetUTF8String());
        return Outcome::kNotWritten;
    }
    case kKXCONotTried:
        Named(key, field,
              !source.locked ? "not tried: " + reason.GetUTF8String() : LockedWords(source, key));
        return Outcome::kNotWritten;
    case kKXCOBeingWritten:
        Named(key, field, kBeingWritten);
        return Outcome::kNotWritten;
    case kKXCOValueRefused:
        Named(key, field, "the base refused the value: " + reason.GetUTF8String());
        return Outcome::kNotWritten;
    case kKXCOFieldRefused:
        Named(key, field,
              "this account may not write the field: " + reason.GetUTF8String() +
                  "; the other fields took their edits");
        return Outcome::kNotWritten;
    case kKXCOStoredCut:
        // Damaged data, not the value typed: the edit stays on the page.
        Named(key, field,
              "stored cut as " + shown(answer.now) + ", not as typed (" + shown(write.value) +
                  "): not written" + serverSaid);
        return Outcome::kNotWritten;
    case kKXCOValueIgnored:
        Named(key, field,
              "ignored: the field keeps its own value " + shown(answer.now) + serverSaid);
        return Outcome::kNotWritten;
    default:
        // The source takes no writes: no value is sent again, and the report says why once.
        if (!source.refusesWrites)
        {
            source.refusesWrites = true;
            source.cause = reason;
        }
        return NotWrittenBySource(source, field);
    }
}

std::string KXSQLWriteBackPass::Shown(const ToWrite& write, const PMString& field,
                                      const WideString& value)
{
    return Quoted(MergedFieldValue(
        write.header, RecordHoldingEntry(write.header, write.record, field, value),
        WideString(field)));
}

const std::u16string&
KXSQLWriteBackPass::DesignTextAfterField(const IDataBase* db, const PMString& field,
                                         const std::function<std::u16string()>& find)
{
    const auto [entry, first] = m_designTexts.try_emplace({db, field.GetUTF16String()});
    if (first)
        entry->second = find();
    return entry->second;
}

void KXSQLWriteBackPass::Stopped(int32 reached, int32 items)
{
    m_isStopped = true;
    m_stoppedAfter = reached;
    m_items = items;
}

int32 KXSQLWriteBackPass::EditsWritten() const
{
    int32 written = 0;
    for (const Source& source : m_sources)
        written += source.written;
    return written;
}

int32 KXSQLWriteBackPass::EditsNotWritten() const
{
    int32 notWritten = m_namedCount;
    for (const Source& source : m_sources)
        notWritten += source.notWritten;
    return notWritten;
}

std::string KXSQLWriteBackPass::SourceName(const Source& source) const
{
    if (const PMString setting = ChooseProjectPassword(source.settings).setting; !setting.empty())
        return "the base setting " + Quoted(setting);
    const PMString type = myGetLine(source.settings, ';', 10);
    if (type == kFile)
        return "the file base " + Quoted(myGetLine(source.settings, ';', 12));
    if (type == kODBC)
        return "the ODBC data source " + Quoted(myGetLine(source.settings, ';', 11));
    if (type == kMySQL)
        return "the database " + Quoted(myGetLine(source.settings, ';', 5)) + " at " +
               myGetLine(source.settings, ';', 1).GetUTF8String() + ":" +
               myGetLine(source.settings, ';', 2).GetUTF8String();
    return "the base of the connection type " + Quoted(type);
}

bool KXSQLWriteBackPass::Report()
{
    const int32 written = EditsWritten(), notWritten = EditsNotWritten();
    std::vector<std::string> lines;
    if (m_isStopped)
        lines.push_back("The write-back was stopped after " + std::to_string(m_stoppedAfter) +
                        " of " + std::to_string(m_items) +
                        " items; the items after them were not written back" +
                        (m_notReached == 0 ? std::string(" (none of them held an edit).")
                                           : ": " + Edits(m_notReached) + " not reached."));
    std::string summary;
    const std::string held = m_held == 0 ? std::string() : Edits(m_held) + " in the base already";
    if (written == 0 && notWritten == 0 && m_held == 0)
        summary = "No linked value was edited: nothing was written back.";
    else if (written == 0 && notWritten == 0)
        summary = held + ": nothing was written back.";
    else
    {
        summary = written == 0 ? std::string("No edit was written back")
                               : Edits(written) + " written back";
        std::vector<const Source*> to;
        for (const Source& source : m_sources)
            if (source.written > 0)
                to.push_back(&source);
        if (to.size() == 1)
            summary += " to " + SourceName(*to.front());
        else
            for (std::size_t i = 0; i < to.size(); ++i)
                summary += (i == 0 ? ": " : ", ") + std::to_string(to[i]->written) + " to " +
                           SourceName(*to[i]);
        if (!m_changed.empty())
            summary += "; " + std::to_string(m_changed.size()) + " stored otherwise than typed";
        if (!held.empty())
            summary += "; " + held;
        summary += notWritten != 0       ? "; " + Edits(notWritten) + " not written back:"
                   : m_changed.empty() ? "."
                                       : ":";
    }
    lines.push_back(summary);
    lines.insert(lines.end(), m_changed.begin(), m_changed.end());
    lines.insert(lines.end(), m_named.begin(), m_named.end());
    for (const Source& source : m_sources)
    {
        if (source.reachable && !source.refusesWrites)
            continue;
        std::string cause = source.cause.GetUTF8String();
        // A file base's refusal begins with its file, which the line names already.
        const std::string fileBaseRefusal =
            "The file base " + myGetLine(source.settings, ';', 12).GetUTF8String() +
            " was not updated: ";
        if (SourceName(source).starts_with("the file base ") && cause.starts_with(fileBaseRefusal))
            cause.erase(0, fileBaseRefusal.size());
        std::string name = SourceName(source);
        name.front() = char(std::toupper(static_cast<unsigned char>(name.front())));
        lines.push_back(source.notWritten == 0
                            ? name + " could not be read: " + cause
                            : Edits(source.notWritten) + " not written back to " +
                                  SourceName(source) + ": " + cause);
    }
    std::string message;
    for (const std::string& line : lines)
        message += (message.empty() ? "" : "\r") + line;
    CAlert::InformationAlert(PMString(message));

    if (DocumentOutcomes* kept = KeptOutcomes().Of(m_document))
        *kept = std::move(m_outcomes);
    // A value the source stored otherwise than typed is written: named, not failed.
    return notWritten == 0 && !m_isStopped;
}

PMString KXSQLWriteBackOutcome(const UIDRef& item)
{
    const DocumentOutcomes* document = KeptOutcomes().Find(item.GetDataBase());
    if (document == nullptr)
        return PMString();
    const auto found = document->find(item.GetUID());
    if (found == document->end())
        return PMString();
    std::string lines;
    for (const std::string& line : found->second)
        lines += line + "\r";
    return PMString(lines);
}
