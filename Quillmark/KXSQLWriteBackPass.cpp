// One write-back pass: its sources, the edits it judges and keeps, and their writes, one call
// of the connector per source (KXSQLWriteBackPass.h).
#include "KXSQLWriteBackPass.h"
#include "KXSQLWriteBackParts.h"

#include "CreateObject.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDataBase.h"
#include "IKXCORemote.h"
#include "IKXCOWaitScope.h"
#include "InterfacePtr.h"
#include "KXSQLSharedUtils.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

using namespace KXSQLWriteBackParts;

// Returned by reference so that a caller can set the pointer as well as read it; it is null until
// a pass is stored there.
KXSQLWriteBackPass*& KXSQLWriteBackPass::Innermost()
{
    static KXSQLWriteBackPass* innermost = nullptr;
    return innermost;
}

KXSQLWriteBackPass::KXSQLWriteBackPass() = default;
KXSQLWriteBackPass::~KXSQLWriteBackPass() = default;

// Starts the bookkeeping of one item and must come before its edits: WriteEdit, Named and Note
// file what they are told under m_item. firstRead is kept until the item's own record is first
// read, and is dropped if that never happens before the next SetItem.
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
    // Turns are counted anew for each item in each walk, so that the same edit gets the same
    // number in both walks.
    m_turns.clear();
}

// Sources are told apart by their whole settings text, and the base is checked only when its
// settings are first met. A later edit of the same base therefore relies on the state found then,
// or changed since by a read or write.
KXSQLWriteBackPass::Source& KXSQLWriteBackPass::SourceOf(const PMString& settings)
{
    for (Source& source : m_sources)
        if (source.settings == settings)
            return source;
    Source& source = m_sources.emplace_back();
    source.settings = settings;
    source.fileBase = IsFileBase(settings);
    // One wait scope serves the file bases of the pass. It is taken before the check below, so
    // that the check already runs under it.
    if (source.fileBase && !m_fileBaseWaits)
    {
        m_fileBaseWaits.reset(CreateObject2<IKXCOWaitScope>(kKXCOWaitScopeBoss));
        if (m_fileBaseWaits)
            m_fileBaseWaits->HoldFileBasesForBuild();
    }
    // A locked source stays reachable: its reason waits in lockedAtCheck until the first edit asks
    // for it. Any other reason makes the source unreachable at once.
    bool locked = false;
    if (const PMString why = WhyUnreadableOrLocked(source, locked); locked)
        source.lockedAtCheck = why;
    else if (!why.empty())
        NotReached(source, why);
    return source;
}

// Turns a lock found by the check into the source's locked state, with key as the record it was
// met at. It answers true once, because the reason is taken out as it is read; later edits are
// stopped by source.locked instead.
bool KXSQLWriteBackPass::LockedAtCheck(Source& source, const PMString& key)
{
    if (source.lockedAtCheck.empty())
        return false;
    // A lock, not a source that cannot be reached: named with the edits, as a lock the write
    // meets is, once a pass.
    std::string why = std::exchange(source.lockedAtCheck, PMString()).GetUTF8String();
    // The full stop goes first so that the closing bracket is the last character. A sentence
    // ending in "cannot be read (Lock wait timeout exceeded)." is then cut down to "Lock wait
    // timeout exceeded", the final 1 in the length dropping the bracket. A sentence of another
    // form is kept whole.
    if (why.ends_with('.'))
        why.pop_back();
    // The lock's sentence names the table and the source: of the check's sentence ("The table
    // "T" of ... cannot be read (words)") its words are kept, as the read's are.
    constexpr std::string_view kCannotBeRead = " cannot be read (";
    if (const std::size_t open = why.find(kCannotBeRead);
        why.starts_with("The table ") && open != std::string::npos && why.ends_with(')'))
        why = why.substr(open + kCannotBeRead.size(), why.size() - open - kCannotBeRead.size() - 1);
    source.locked = true;
    source.lockedKey = key;
    // The one lock a file base's check tells: another program writing the file, whose half
    // save the pass does not judge edits against.
    source.beingWritten = source.fileBase;
    source.lockedWhy = source.beingWritten ? PMString(kBeingWritten)
                                           : PMString(ReadLockSentence(source.settings, why));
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
    // The first cause stands: a source already given up keeps its reason. With no cause given, the
    // base is asked why, and if it reports nothing the missing field names are the reason.
    if (!source.reachable)
        return;
    source.reachable = false;
    if (cause.empty())
        cause = WhyUnreadable(source.settings);
    if (cause.empty())
        cause = PMString("The base of these settings delivered no field names.");
    source.cause = cause;
}

// Records an edit for the user's report, with its page, and for the item's own outcomes. Both use
// m_item, so code that handles edits of several items must set it before each call.
void KXSQLWriteBackPass::Named(const PMString& key, const PMString& field, const std::string& why)
{
    ++m_namedCount;
    m_named.push_back(PageOf(m_item) + ", record " + Quoted(key) + ", field " + Quoted(field) +
                      ": " + why);
    Note(field, "not written " + field.GetUTF8String() + ": " + why);
}

// An empty outcome stands for a successful write and becomes "written" with the field's name.
void KXSQLWriteBackPass::Note(const PMString& field, const std::string& outcome)
{
    if (m_item.GetDataBase() == nullptr)
        return;
    m_outcomes[m_item.GetUID()].push_back(outcome.empty() ? "written " + field.GetUTF8String()
                                                          : outcome);
}

// For an edit the caller already knows cannot be written. The applying walk meets it again, so
// there it only marks the item as having an edit left; naming it twice would count it twice.
void KXSQLWriteBackPass::NotWritable(const PMString& settings, const PMString& key,
                                     const PMString& field, const std::string& why)
{
    m_itemEditsLeft = true;
    if (m_walk == Walk::kCollecting)
        m_itemsWithEdits.insert(m_item.GetUID());
    if (m_walk != Walk::kApplying && NotReachedAfterStop(key, field))
        return;
    // Called for its effect: a source not met before is added and checked.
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

// An item also has work when it had no edit itself but its record is among those read, for example
// for an edit in another frame. The UID alone is looked up, so the items of one pass must belong
// to one document.
bool KXSQLWriteBackPass::HasWorkInApplying(const UIDRef& item, const PMString& settings,
                                           const PMString& key) const
{
    return m_itemsWithEdits.contains(item.GetUID()) ||
           m_readKeys.contains({settings.GetUTF16String(), key.GetUTF16String()});
}

// Names the edit as not reached and answers true once the pass is stopped, so the caller returns
// before any source is asked.
bool KXSQLWriteBackPass::NotReachedAfterStop(const PMString& key, const PMString& field)
{
    if (!m_isStopped)
        return false;
    ++m_notReached;
    Named(key, field, "not reached: the write-back was stopped before its item");
    return true;
}

// The collecting walk judges each edit and keeps the result; the applying walk looks that result
// up and does not judge again. The caller is told kNotWritten while collecting, whatever was
// judged. Outside both walks an edit is judged and written at once.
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
    // The same field can be edited more than once in one item. The first such edit gets turn 0,
    // the second turn 1, and since both walks meet them in the same order, the turn leads each to
    // its own kept outcome.
    Place turn = place;
    std::get<4>(turn) = m_turns[place]++;
    Outcome outcome = Outcome::kNotWritten;
    if (m_walk == Walk::kCollecting)
    {
        // Emptied first, so that an edit with nothing to write cannot pick up the write of the one
        // before it.
        m_toWrite.reset();
        outcome = JudgeAndWrite(settings, key, field, judge);
        // The place in m_kept is stored as an index, which stays right while m_kept grows. Edits
        // with nothing to write are kept too, because the applying walk needs their outcome.
        m_keptAt[turn] = m_kept.size();
        m_kept.push_back({m_item, settings, key, field, outcome, std::exchange(m_toWrite, {})});
        // Nothing of the document changes before the edits are written.
        return Outcome::kNotWritten;
    }
    // An edit the first walk did not meet has no kept outcome and is judged and written here by
    // itself.
    const auto kept = m_walk == Walk::kApplying ? m_keptAt.find(turn) : m_keptAt.end();
    outcome = kept != m_keptAt.end() ? m_kept[kept->second].outcome
                                     : JudgeAndWrite(settings, key, field, judge);
    if (outcome == Outcome::kNothingToWrite)
        ++m_held;
    // An edit of a record other than the item's own counts as left even when it was written, so
    // only edits of the own record can make the item's edits all taken.
    if (outcome == Outcome::kNotWritten || settings != m_itemSettings || key != m_itemKey)
        m_itemEditsLeft = true;
    else
        m_itemOwnEdits = true;
    return outcome;
}

// The tests run from the source to the record to the field, so that a base already known to be
// unreachable or locked is not read again for every edit. A refusal by the source is counted
// there, while the other refusals are named one by one.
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
        // Asked again because the read just made may have left a lock in lockedAtCheck. Either
        // call has to leave lockedWhy filled, as the next line quotes it.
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
    // Runs at most once per item, and only for its own record, before the edit is judged; the
    // exchange empties the member so that later edits do not call it again.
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
    // For this verdict judged.held carries the reason, not a value of the base.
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
    // The write is handed to WriteEdit through m_toWrite. The kNotWritten returned here is
    // provisional: WriteKept replaces it once the source has answered.
    if (m_walk == Walk::kCollecting)
    {
        m_toWrite = std::move(write);
        return Outcome::kNotWritten;
    }
    KXCOFieldEdit edit{key, field, write.held, write.value};
    std::vector<KXCOFieldEdit> edits{edit};
    Write(source, edits);
    return Took(source, key, field, write, edits.front());
}

// Groups the kept writes by settings, record and field, and compares them by the text Shown gives.
// Edits that show the same text agree and all stay to be written. Edits judged as having nothing
// to write take no part.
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
        // Texts A, B and C are joined as "A, B and C", in the order they were first met.
        for (std::size_t i = 0; i < texts.size(); ++i)
            all += (i == 0 ? "" : i + 1 == texts.size() ? " and " : ", ") + texts[i];
        for (Kept* edit : edits)
        {
            m_item = edit->item;
            Named(edit->key, edit->field,
                  "the field is shown in more than one frame, edited differently (" + all +
                      "): none was written; make them agree and write back again");
            edit->outcome = Outcome::kNotWritten;
            // Without its write the edit is passed over by WriteCollected, and the applying walk
            // finds kNotWritten for it.
            edit->write.reset();
        }
    }
}

// Runs between the two walks. Disagreeing edits are taken out first, since afterwards every edit
// that still has a write is sent.
void KXSQLWriteBackPass::WriteCollected()
{
    // Remembered because naming the edits and writing them both move m_item to the item of each
    // edit.
    const UIDRef item = m_item;
    NameDisagreeingEdits();
    m_item = item;
    // Each source's edits in one call, in the order the first walk met them.
    std::vector<std::pair<Source*, std::vector<Kept*>>> bySource;
    for (Kept& kept : m_kept)
    {
        if (!kept.write)
            continue;
        // Each of these sources was added when its edit was judged, so this call finds it and
        // m_sources does not grow while the pointers are held.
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

// Sends the edits in one call and reads the answers back by position: edits[i] belongs to kept[i],
// so Write must keep their order and number. Nothing is sent to a source that an earlier read or
// write found unreachable, refusing or locked, but each edit still gets its outcome.
void KXSQLWriteBackPass::WriteKept(Source& source, const std::vector<Kept*>& kept)
{
    std::vector<KXCOFieldEdit> edits;
    for (const Kept* edit : kept)
        edits.push_back({edit->key, edit->field, edit->write->held, edit->write->value});
    const bool sent = source.reachable && !source.refusesWrites && !source.locked;
    if (sent)
        Write(source, edits);
    // An untried edit with a reason of its own is told by that reason, even if the write has
    // changed the source's state. Next comes a source that is unreachable or refuses writes, then
    // a lock for edits left untried; whatever remains is settled by its own answer in Took.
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

// Such edits are only counted on the source and noted with their item, not named singly, since
// they all share the source's cause.
KXSQLWriteBackPass::Outcome KXSQLWriteBackPass::NotWrittenBySource(Source& source,
                                                                   const PMString& field)
{
    ++source.notWritten;
    Note(field, "not written " + field.GetUTF8String() + ": " + source.cause.GetUTF8String());
    return Outcome::kNotWritten;
}

// find runs only the first time a field of a document is asked for; its result is kept even when
// empty, so an empty text does not start the search again.
const std::u16string&
KXSQLWriteBackPass::DesignTextAfterField(const IDataBase* db, const PMString& field,
                                         const std::function<std::u16string()>& find)
{
    const auto [entry, first] = m_designTexts.try_emplace({db, field.GetUTF16String()});
    if (first)
        entry->second = find();
    return entry->second;
}

// reached is the index of the first item not handled: with 3 of 10, items 0 to 2 were done. Edits
// kept before the stop are still written by WriteCollected; those handed on later in the
// collecting walk are named as not reached.
void KXSQLWriteBackPass::Stopped(int32 reached, int32 items)
{
    m_isStopped = true;
    m_stoppedAfter = reached;
    m_items = items;
}
