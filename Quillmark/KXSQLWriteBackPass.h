// One write-back pass: the edited values it writes, each source reached as little as it can be,
// and what it tells the user afterwards.
//
// Each source (a settings text) is checked once before the pass first reaches it; one that
// cannot be read is told once, in the pass's alert, and is not reached again. A file base is read
// once a pass; a server is reached over one connection for its reads. An edited value is written
// only when its record still holds what the page was merged from: a value someone else changed
// since stays in the base and the edit on the page. A source that refuses every write (a user
// without the right to update the table, a read-only file or folder) shows the refusal once and
// takes no further value in the pass; a refusal of one value or field (a constraint, a column
// the account may not update), a value the server cut or ignored, edits of one field that
// disagree, a record or field that left the base and a lock held past the wait are named with
// the page, the key and the field. Report() ends the pass with one alert that counts the edits
// written (by source) and not written. (The pass's reads are in KXSQLWriteBackReads.cpp, its
// outcomes and alert in KXSQLWriteBackReport.cpp.)
#pragma once

#include "KXSQLGetSetPrefs.h"
#include "KXSQLInnermostScope.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class IDataBase;
struct KXCOFieldEdit;
class IKXCORecordSession;
class IKXCOWaitScope;

class KXSQLWriteBackPass : public KXSQLInnermostScope<KXSQLWriteBackPass>
{
public:
    KXSQLWriteBackPass();
    ~KXSQLWriteBackPass();

    // The pass under way; nullptr outside one.
    static KXSQLWriteBackPass* Current() { return Innermost(); }

    // The page item whose values are written now (its settings and key): a value not written is
    // named with its page, and its outcome is kept for the item (KXSQLWriteBackOutcome).
    // firstRead is called once with the record of the item's own settings and key as the pass
    // first reads it for one of the item's edits, before the edit is judged (and so before the
    // pass changes the item): the caller tells from it whether the item showed its record as
    // last merged.
    using FirstRead = std::function<void(const WideString& header, const WideString& record)>;
    void SetItem(const UIDRef& item, const PMString& settings, const PMString& key,
                 FirstRead firstRead);
    // Whether the item's edits were all of its own record and each was written (or found in the
    // base already): none is left on the page as an edit.
    bool ItemEditsAllTaken() const { return m_itemOwnEdits && !m_itemEditsLeft; }

    // What the record holds now, as an edit's judge reads it.
    enum class Verdict
    {
        kWrite,       // the record holds what the page was merged from: the edit is written
        kHeld,        // the record holds the edit already: nothing to write
        kChanged,     // the record changed in the base since the page showed it
        kNotWritable, // no value of the field's form says what the page shows
    };
    struct Judgement
    {
        Verdict verdict = Verdict::kWrite;
        WideString value; // kWrite: the value to write, as the record text holds it (the edit
                          // in the field's own form)
        WideString held;  // kChanged: what the base holds now, as the page would show it;
                          // kNotWritable: why the edit has no value of the field's form
    };
    // Given the record's header and record texts (the field is in the header).
    using Judge = std::function<Judgement(const WideString& header, const WideString& record)>;

    enum class Outcome
    {
        kWritten,
        kNotWritten,
        kNothingToWrite, // the base holds the edit already
    };
    // One edited value of field in the record of key (settings as the item stores them).
    Outcome WriteEdit(const PMString& settings, const PMString& key, const PMString& field,
                      const Judge& judge);
    // A pass over many items writes in two walks over them, so that each source is written
    // once (a file base in one rewrite) and compared with what it holds as it is written:
    // BeginCollecting() starts the first walk, in which WriteEdit reads, judges and names as
    // always but keeps each edit to write for WriteCollected() and answers kNotWritten (a
    // caller changes nothing of the document for an edit not written). WriteCollected() writes
    // the kept edits, one call of the connector per source. BeginApplying() starts the second
    // walk over the same items: WriteEdit then answers the outcome of the edit met at the same
    // place of the first walk (item, record, field and turn) without reading or writing again,
    // and NotWritable names nothing again. Outside the two walks each edit is written at once.
    void BeginCollecting();
    void WriteCollected();
    void BeginApplying();
    // Whether the second walk has anything to do for the item of settings and key: the first walk
    // met an edit of it, or read its record (whose items take their date stamp from it). The
    // other items are left as they stand, so that the second walk costs what the edits do.
    bool HasWorkInApplying(const UIDRef& item, const PMString& settings, const PMString& key) const;

    // An edit that cannot be written, for the reason given ("the picture ... is not in the image
    // folder ..."): named and counted.
    void NotWritable(const PMString& settings, const PMString& key, const PMString& field,
                     const std::string& why);

    // The record of key as the source holds it now, for the items whose edits were written: as
    // the pass read it for its edits (a file base read once a pass), with the values the pass
    // wrote into it as the source stored them (a server's read back once after its write). False
    // when the source could not be read (it is then not reached again).
    bool Fetch(const PMString& settings, const PMString& key, WideString& record,
               WideString& header);
    // The same for a record the pass read for an edit (of any item): the date stamps of the items
    // that show it. False, and nothing read, for a record the pass had no edit of.
    bool FetchRead(const PMString& settings, const PMString& key, WideString& record,
                   WideString& header);

    // The document's items as the write-back of a whole document lists them (groups by their
    // members), given when the pass writes a whole document back, so that a look over the
    // document's items takes them from here; nullptr for another document or a pass over a list.
    void SetDocumentItems(const UIDList& items) { m_documentItems = items; }
    const UIDList* DocumentItems(const IDataBase* db) const
    {
        return m_documentItems && m_documentItems->GetDataBase() == db ? &*m_documentItems
                                                                       : nullptr;
    }

    // The fixed text the design places after field in the document of db (KXSQLFacadeBoxTags.cpp),
    // found by `find` the first time the pass asks for it: the document's stories are read for
    // it once a pass and field, not once an edit.
    const std::u16string& DesignTextAfterField(const IDataBase* db, const PMString& field,
                                               const std::function<std::u16string()>& find);

    // The pass stopped before item `reached` of `items` (a cancel, or the script's limit): the
    // edits of the items after it are still handed to the pass, which writes none of them, reads
    // no record for them and names each as not reached.
    void Stopped(int32 reached, int32 items);
    bool IsStopped() const { return m_isStopped; }

    // Shows the pass's one alert: the edits written, by source, those the server stored
    // otherwise than typed (with its words), and those not written with why. True when every edit
    // was written (also where the server stored it otherwise than typed) and the pass was not
    // stopped.
    bool Report();

private:
    friend KXSQLInnermostScope<KXSQLWriteBackPass>;
    static KXSQLWriteBackPass*& Innermost();

    struct Source
    {
        PMString settings;
        bool fileBase = false; // a file base's settings, else a server's or data source's
        bool reachable = true;
        PMString cause; // why it was not reached, or why it refused writes
        bool refusesWrites = false;
        bool locked = false; // a lock was held past the wait: not waited for again
        bool beingWritten = false; // the lock: another program writing the file base
        PMString lockedAtCheck; // the check's words for a lock met before a record was read
        PMString lockedKey;  // the record whose wait ran out
        PMString lockedWhy;
        int32 written = 0;
        int32 notWritten = 0; // edits not written because of the source as a whole
        // Reads of a source other than a file base: its header, read once.
        std::optional<WideString> header;
    };
    Source& SourceOf(const PMString& settings);
    // The pass's record session, made on first use (nil without the connector): a server
    // source is checked, read and written over its one connection of the pass.
    IKXCORecordSession* Session();
    // Why the source cannot be read, or the lock that keeps it (IKXCOBaseCheck), checked over
    // the pass's connection to a server.
    PMString WhyUnreadableOrLocked(const Source& source, bool& locked);
    // The source's edits written in one call of the connector, over the pass's connection to
    // a server.
    void Write(const Source& source, std::vector<KXCOFieldEdit>& edits);
    // Marks the source as not reached, with the cause the connector gives (asked once more
    // unless given); the report tells it, no alert of the back end's.
    void NotReached(Source& source, PMString cause);
    // A lock the check met (lockedAtCheck) becomes the source's lock, named with key's edit;
    // false when the check met none.
    bool LockedAtCheck(Source& source, const PMString& key);
    // What an edit of key in a locked source is named with.
    static std::string LockedWords(const Source& source, const PMString& key);
    // The record of key, fetched as Fetch does; nullopt when the source could not answer.
    enum class Read
    {
        kRecord,
        kNoRecord,
        kFailed,
    };
    Read ReadRecord(Source& source, const PMString& key, WideString& record, WideString& header);
    // The record with the values the pass wrote into it, as the source stored them.
    void WithWrittenEntries(const Source& source, const PMString& key, const WideString& header,
                            WideString& record) const;
    Outcome JudgeAndWrite(const PMString& settings, const PMString& key, const PMString& field,
                          const Judge& judge);
    // The read record's field, as the source answered it (value markers and all): what the
    // write compares the field with.
    struct ToWrite
    {
        WideString held, value, header, record;
    };
    // A value of field in the record of write, as the page shows it, quoted.
    static std::string Shown(const ToWrite& write, const PMString& field, const WideString& value);
    // Writes edits of one source in one call of the connector and tells each outcome.
    struct Kept;
    // Edits of one field of one record that disagree: none is written, each is named.
    void NameDisagreeingEdits();
    void WriteKept(Source& source, const std::vector<Kept*>& kept);
    // What became of one edit as the connector answered it: counted or named.
    Outcome Took(Source& source, const PMString& key, const PMString& field, const ToWrite& write,
                 const KXCOFieldEdit& answer);
    Outcome NotWrittenBySource(Source& source, const PMString& field);
    void ReadFailed(Source& source, const PMString& key);
    void Named(const PMString& key, const PMString& field, const std::string& why);
    // After a stop: names the edit as not reached; false before one.
    bool NotReachedAfterStop(const PMString& key, const PMString& field);
    void Note(const PMString& field, const std::string& outcome);
    int32 EditsWritten() const;
    int32 EditsNotWritten() const;
    std::string SourceName(const Source& source) const;

    std::vector<Source> m_sources;
    UIDRef m_item;
    PMString m_itemSettings, m_itemKey;
    FirstRead m_itemFirstRead;
    bool m_itemOwnEdits = false, m_itemEditsLeft = false;
    // The values written in the pass, by settings and key (field, the entry as the source stored
    // it): a file base's table, and a server's record as the pass read it, are the ones read
    // before them.
    using RecordOf = std::pair<std::u16string, std::u16string>;
    std::map<RecordOf, std::vector<std::pair<WideString, WideString>>> m_written;
    // The records of a server the pass read (header, record), each read once; and the records of
    // every source it read for an edit.
    std::map<RecordOf, std::pair<WideString, WideString>> m_read;
    std::set<RecordOf> m_readKeys;
    // One line per edit the server stored otherwise than it was given (rounded, cut).
    std::vector<std::string> m_changed;
    std::vector<std::string> m_named; // one line per edit not written that is named
    int32 m_namedCount = 0;
    bool m_isStopped = false;
    int32 m_stoppedAfter = 0, m_items = 0;
    int32 m_notReached = 0; // edits after the stop (also in m_namedCount)
    int32 m_held = 0;       // edits the base held already
    InterfacePtr<IKXCORecordSession> m_session;
    KXSQLFileBasePass m_fileBases; // each file base read once in the pass
    // Held once the pass meets a file base: one another program is writing is waited for as a
    // build waits for it (IKXCOWaitScope::HoldFileBasesForBuild), not told at once.
    InterfacePtr<IKXCOWaitScope> m_fileBaseWaits;
    // The outcome of each item's edits (KXSQLWriteBackOutcome), in the order met.
    std::map<UID, std::vector<std::string>> m_outcomes;
    IDataBase* m_document = nullptr;
    std::map<std::pair<const IDataBase*, std::u16string>, std::u16string> m_designTexts;
    std::optional<UIDList> m_documentItems;

    // The two walks of a pass over many items (BeginCollecting).
    enum class Walk
    {
        kAtOnce,
        kCollecting,
        kApplying,
    };
    Walk m_walk = Walk::kAtOnce;
    std::optional<ToWrite> m_toWrite; // the edit JudgeAndWrite kept in the first walk
    struct Kept
    {
        UIDRef item;
        PMString settings, key, field;
        Outcome outcome = Outcome::kNotWritten;
        std::optional<ToWrite> write; // to be written by WriteCollected
    };
    std::vector<Kept> m_kept;
    // Each kept edit by its place: item, settings, key, field and its turn among the item's
    // edits of that field.
    using Place = std::tuple<UID, std::u16string, std::u16string, std::u16string, int>;
    std::map<Place, std::size_t> m_keptAt;
    std::map<Place, int> m_turns; // of the item in hand
    std::set<UID> m_itemsWithEdits; // the items of the first walk that had an edit
};

// The outcome of the last write-back pass of a document for one of its items: one line per
// edited value, "written FIELD" or "not written FIELD: WHY", each ended by CR; empty when the
// item had no edit (or no pass ran since the document was opened). The script property
// 'SQwb' (item.kxsqlWrittenBack) answers it.
PMString KXSQLWriteBackOutcome(const UIDRef& item);
// A write-back of the document that wrote nothing and named no edit: no item keeps an outcome.
void KXSQLForgetWriteBackOutcomes(const IDataBase* document);
