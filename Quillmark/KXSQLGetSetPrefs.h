// The linked-record plug-in's record fetch and write-back through the connector.
#pragma once

#include "DorvelProjectPassword.h"
#include "IKXCORecordSession.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "KXSQLFileIdentity.h"
#include "KXSQLInnermostScope.h"
#include "PMString.h"
#include "WideString.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Whether two texts hold the same units, compared a block at a time: the settings and key of each
// item a pass checks are compared with those of the item before it.
inline bool SameText(const PMString& a, const PMString& b)
{
    const std::u16string& x = a.GetUTF16String();
    const std::u16string& y = b.GetUTF16String();
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(char16_t)) == 0;
}

// record = the record text of the record whose ID field (value 7 of settings) equals key;
// header = the connection's header text with the pseudo-fields. For the products "Kestrix"
// and "Quillmark" on a "File" connection the file base is read once per update pass
// (KXSQLFileBasePass) into a table kept per file and ID field and looked up by key (empty record
// when the key is not there); every other fetch asks the connector. Outputs stay as they were
// without connector. A file base that changes while it is read (its size, times or identity before
// and after the read differ: another program rewrites it in place) is read again; when it never
// holds still over four reads, the pass gets nothing from it (an empty header: its items stay as
// they were).
void GetSpecificRecordWithDBInfo(WideString& record, WideString& header, PMString key,
                                 PMString product, PMString settings, WideString wordStyling);
// While one lives, the file-base fetches of GetSpecificRecordWithDBInfo note each key that more
// than one record of the file holds (the fetch takes the first, as the build placed a card for
// the first only: DorvelRecordKeys.h), so that the refresh names them.
// The keys of a document's linked items that no record of their file base held when a pass last
// read them, as (file base, key).
using KXSQLGoneKeys = std::set<std::pair<std::u16string, std::u16string>>;

class KXSQLRepeatedKeys : public KXSQLInnermostScope<KXSQLRepeatedKeys>
{
public:
    // gone, when given, is kept current: a key found gone is added, one found again taken out.
    explicit KXSQLRepeatedKeys(KXSQLGoneKeys* gone = nullptr) : m_gone(gone) {}
    // One line per key, in the order met: "the key "KX005" is held by 2 records of the file
    // base "/data/products.txt"".
    const std::vector<std::string>& Lines() const { return m_lines; }
    static void Note(const PMString& key, std::size_t records, const PMString& fileBase);
    // Keys of linked items that no record holds (a line removed, or one that lost its key after
    // the build), each once as (key, file base), in the order met.
    const std::vector<std::pair<PMString, PMString>>& GoneKeys() const { return m_goneKeys; }
    static void NoteGone(const PMString& key, const PMString& fileBase);
    // A key that a record of the file base holds: a key gone before is taken out of the gone
    // keys given, and its gone line (as GoneLine words it) is among BackLines, so that the
    // refresh names it again when it leaves again.
    static void NoteFound(const PMString& key, const PMString& fileBase);
    const std::vector<std::string>& BackLines() const { return m_backLines; }
    // The line of a gone key (excerpts of both): "the key "KX007" is held by no record of the
    // file base "/data/products.txt" any more (its line was removed or lost its key)".
    static std::string GoneLine(const PMString& key, const PMString& fileBase);

private:
    friend KXSQLInnermostScope<KXSQLRepeatedKeys>;
    static KXSQLRepeatedKeys*& Innermost();

    KXSQLGoneKeys* m_gone;
    std::vector<std::string> m_lines;
    std::vector<std::pair<PMString, PMString>> m_goneKeys;
    std::vector<std::string> m_backLines;
    // The lines noted, for a constant-time test: a pass notes a line per item it reads.
    std::unordered_set<std::string> m_noted;
};

// While one lives, each connection whose password the fetches (and KXSQLBackgroundFetch) took
// from one project setting while others of that connection hold another password is noted, so
// that the refresh names the setting it used (DorvelProjectPassword.h: the setting the items
// were made from, else the selected one, else the first).
class KXSQLPasswordChoices : public KXSQLInnermostScope<KXSQLPasswordChoices>
{
public:
    KXSQLPasswordChoices() = default;
    // One line per connection and choice, in the order met: "connects as "kx" to the database
    // "kxtest" at 127.0.0.1:3306 with the password of the base setting "MariaDB"; "WrongPw"
    // names the same connection with another password".
    const std::vector<std::string>& Lines() const { return m_lines; }
    static void Note(const PMString& settings, const ProjectPassword& chosen);

private:
    friend KXSQLInnermostScope<KXSQLPasswordChoices>;
    static KXSQLPasswordChoices*& Innermost();

    std::vector<std::string> m_lines;
};
// settings with an empty password filled from the project settings
// (FillPasswordFromProjectSettings), the choice noted in the innermost KXSQLPasswordChoices.
PMString WithProjectPassword(const PMString& settings);

// While one lives, the file-base tables that fetches load stay for the next fetch (one read of
// each file per pass); once the last one goes they are freed. A fetch made while none lives
// frees its table before it returns, so no table outlives the operation that read it and a
// changed file is always read again.
class KXSQLFileBasePass
{
public:
    KXSQLFileBasePass();
    ~KXSQLFileBasePass();
    KXSQLFileBasePass(const KXSQLFileBasePass&) = delete;
    KXSQLFileBasePass& operator=(const KXSQLFileBasePass&) = delete;
    static bool Open();
};

// While one lives (the idle refresh: nobody asked for it, nobody is there to answer an alert), a
// file base that holds fewer than 3 bytes when a fetch looks at it (emptied, or just begun by a
// program that writes it anew) is not handed to the connector, whose reader would stop the user
// with "Size of file smaller than 3 bytes!": it delivers nothing, as an empty file does, and the
// refresh names it on standard error with its other unreadable bases.
class KXSQLUnattendedReads
{
public:
    KXSQLUnattendedReads();
    ~KXSQLUnattendedReads();
    KXSQLUnattendedReads(const KXSQLUnattendedReads&) = delete;
    KXSQLUnattendedReads& operator=(const KXSQLUnattendedReads&) = delete;
    static bool Active();
};

// The file-base tables that the fetches of a pass loaded, taken out of it for the pass after it
// (the idle refresh's pass after a merge checks the items it merged): that pass uses each while
// its file still has the identity it was read with, so an unchanged file is not read again.
class KXSQLKeptFileBases
{
public:
    KXSQLKeptFileBases();
    ~KXSQLKeptFileBases();
    KXSQLKeptFileBases(KXSQLKeptFileBases&&) noexcept;
    KXSQLKeptFileBases& operator=(KXSQLKeptFileBases&&) noexcept;

    // The tables loaded so far while a KXSQLFileBasePass lives (each read whole), taken out of
    // it: its fetches read the files again.
    static KXSQLKeptFileBases TakeLoaded();
    // Hands the tables whose file is unchanged to the fetches while the current
    // KXSQLFileBasePass lives (a table loaded already stays); frees the others. Empty afterwards.
    void UseInPass();

private:
    struct Tables;
    std::unique_ptr<Tables> m_tables;
};

// The identity of the file base at path (UTF-8) as the fetches read it while the current
// KXSQLFileBasePass lives (it held still over the read); nullopt when none of its tables is
// loaded, or they were read from different states of the file.
std::optional<KXSQLFileIdentity> IdentityOfFileBaseRead(const std::string& path);

// A header as fetches give it out, shared and never changed.
using KXSQLSharedHeader = std::shared_ptr<const WideString>;

// The fetches of one update pass: for a source other than a file base table the first fetch
// with a settings text reads the column list and the project password once; each later key
// with the same settings and word styling fetches its record alone, or, given upcoming keys, with
// them in one batch. Every database is reached over one connection per settings text, opened on
// first use and closed when the object goes (at the pass end).
// While one lives, the fetches of KXSQLPassFetch objects on the main thread share one record
// session, made on first use: a refresh pass that fetches its items' records in more than one
// step (the records checked again, then the items merged) opens each connection once, and runs a
// script base's data script once.
class KXSQLPassSession : public KXSQLInnermostScope<KXSQLPassSession>
{
public:
    KXSQLPassSession() = default;
    // The innermost one's session; nil while none lives.
    static IKXCORecordSession* Shared();

private:
    friend KXSQLInnermostScope<KXSQLPassSession>;
    static KXSQLPassSession*& Innermost();

    InterfacePtr<IKXCORecordSession> m_session;
};

class KXSQLPassFetch
{
public:
    KXSQLPassFetch();
    // The fetches of a pass off the main thread: all over workerSession (a worker session, made
    // and released on the main thread), with settings whose password the caller filled in; no
    // file base (nor its tables, which are the main thread's).
    explicit KXSQLPassFetch(IKXCORecordSession* workerSession);
    ~KXSQLPassFetch();
    KXSQLPassFetch(const KXSQLPassFetch&) = delete;
    KXSQLPassFetch& operator=(const KXSQLPassFetch&) = delete;

    // The keys that the pass will ask for next with the given settings text (the key asked for
    // among them), so that a database fetches their records at once.
    using UpcomingKeys = std::function<std::vector<PMString>(const PMString& settings)>;
    void SetUpcomingKeys(UpcomingKeys upcoming) { m_upcoming = std::move(upcoming); }

    // As GetSpecificRecordWithDBInfo, the header shared with the source (its file base's table,
    // or the column list read for the settings): the same object while the source gives the
    // same header, so that no pass copies a header (one of millions of fields is megabytes);
    // nil for a source that gives none.
    void Fetch(WideString& record, KXSQLSharedHeader& header, const PMString& key,
               const PMString& product, const PMString& settings, const WideString& wordStyling);

private:
    IKXCORecordSession* Session();

    bool m_tableKnown = false; // m_table tells of m_tableSettings and m_tableProduct
    bool m_table = false;
    PMString m_tableSettings, m_tableProduct;
    bool m_known = false;
    bool m_hadColumns = false; // the source's column list held names
    PMString m_settings;
    WideString m_wordStyling;
    KXSQLSharedHeader m_header;
    PMString m_connection; // the settings with the password filled in
    UpcomingKeys m_upcoming;
    std::map<std::u16string, WideString> m_fetched; // records of m_settings fetched ahead
    InterfacePtr<IKXCORecordSession> m_session;
    IKXCORecordSession* m_workerSession = nullptr;
    std::optional<KXSQLFileBasePass> m_fileBases;
};
// Ends the update pass: frees every file-base table, so the next pass reads the files again.
void DeleteArray();
// Why the last read of the settings' file base gave nothing: "PATH changed while it was read,
// at each of 4 reads.", or the connector's sentence of a base another program was writing ("The
// file base "P" is being written by another program."); empty when it held still (or is no file
// base).
PMString WhyFileBaseWasNotRead(const PMString& settings);
// Whether the last read of the file base at path (UTF-8) met another program writing it.
bool FileBaseMetBeingWritten(const std::string& path);
// For tests: called with the file's path after each read of a file base for a fetch, before the
// reader looks whether the file changed while it read it (a test rewrites the file there).
void SetFileBaseReadObserver(std::function<void(const std::string& path)> observer);
// Hands the 13 values unchanged to IKXCORemote::SendUpdateBaseFieldWithInfo (an empty password
// is taken from the user's project settings); the connector's answer: 0 written, 1 not (also
// without connector).
int32 UpdateBaseFieldWithInfo(WideString value, PMString field, PMString key, PMString server,
                             int32 port, PMString user, PMString password, PMString database,
                             PMString table, PMString idField, PMString connectionType,
                             PMString odbcSource, PMString fileBase);
// IKXCORemote::UpdateRecordField: writes value into field of the record of key, shown nowhere;
// the connector's answer (kKXCOWritten, or why not with its sentence in reason; kKXCONotReached
// without connector).
int32 UpdateRecordField(const PMString& settings, const PMString& field, const PMString& key,
                        const WideString& value, PMString& reason);
// IKXCORemote::UpdateRecordFields: each edit written only while its record holds its held
// value, its outcome set (kKXCONotReached without connector).
void UpdateRecordFields(const PMString& settings, std::vector<KXCOFieldEdit>& edits);
