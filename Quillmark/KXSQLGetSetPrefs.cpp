#include "KXSQLGetSetPrefs.h"

#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextCore.h"
#include "DorvelTextHandlers.h"
#include "ErrorUtils.h"
#include "FindIndexInLineHeader.h"
#include "IKXCORemote.h"
#include "InterfacePtr.h"
#include "KXCOReadCancelled.h"
#include "KXSQLFileBaseTable.h"
#include "KXSQLFileIdentity.h"
#include "KXSQLSharedConnect.h"
#include "TextExcerpt.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace
{

struct LoadedFileBase
{
    KXSQLSharedHeader header;
    std::unique_ptr<KXSQLFileBaseTable> table;
    // The file as it was while it was read; nullopt when it never held still.
    std::optional<KXSQLFileIdentity> file;
    // The column of the ID field asked for last, found once.
    bool keyColumnFound = false;
    PMString keyField;
    int32 keyColumn = 0;
    bool keyFieldNamed = false; // whether the header names it (a file read whole)
};

// The settings of the last file-base fetch and their table: a pass asks for one key after
// another with the same settings.
struct LastFileBase
{
    PMString settings;
    LoadedFileBase* loaded = nullptr;
    PMString path; // value 12 of the settings
};
LastFileBase& LastFetch()
{
    static LastFileBase last;
    return last;
}

// The file bases of the current update pass, by everything that decides what a load yields:
// file, ID field, grouping field, group contents and data query.
using FileBaseKey = std::u16string;
std::map<FileBaseKey, LoadedFileBase>& LoadedFileBases()
{
    static std::map<FileBaseKey, LoadedFileBase> loaded;
    return loaded;
}

FileBaseKey KeyOf(const PMString& settings)
{
    FileBaseKey key;
    for (int32 n : {12, 7, 14, 15, 16})
    {
        key += myGetLine(settings, ';', n).GetUTF16String();
        key += u'\0';
    }
    return key;
}

// Reads of a file base that another program rewrites in place while they read it: each such
// read may hold part of the old text and part of the new one, and is dropped.
constexpr int kFileBaseReads = 4;
// The reader's alert "Size of file smaller than 3 bytes!" refuses shorter files.
constexpr std::uint64_t kShortestFileBase = 3;

int32& UnattendedReads()
{
    static int32 scopes = 0;
    return scopes;
}

std::function<void(const std::string&)>& ReadObserver()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

// The file bases whose last reads each saw the file change.
std::set<std::string>& KeptChanging()
{
    static std::set<std::string> paths;
    return paths;
}

// The file bases that another program was writing at their last read, with the connector's
// sentence.
std::map<std::string, PMString>& BeingWritten()
{
    static std::map<std::string, PMString> paths;
    return paths;
}

// The file bases whose last read was cancelled in its word styling.
std::set<std::string>& CancelledReads()
{
    static std::set<std::string> paths;
    return paths;
}

// The answer of the file base, read again while the file changes as it is read (its identity
// before and after differ), with the identity it held still at; empty and nullopt when it never
// held still (the pass leaves its items as they were, and the next pass, which finds the file
// changed, reads it again).
std::optional<KXSQLFileIdentity> ReadFileBase(const PMString& settings,
                                              const WideString& wordStyling, WideString& data,
                                              WideString& header)
{
    const std::string path = myGetLine(settings, ';', 12).GetUTF8String();
    PMString lastBeingWritten; // the connector's sentence, when the last read met a save
    for (int read = 1; read <= kFileBaseReads; ++read)
    {
        data = WideString();
        header = WideString();
        KXSQLFileIdentity before = IdentityOfFile(path);
        if (KXSQLUnattendedReads::Active() && before.exists && before.size < kShortestFileBase)
            return before;
        // A read cancelled in its word styling (by the person, or at the script's limit)
        // answers nothing, and is not read again in the pass.
        PMString beingWritten;
        const bool cancelled = KXCOReadCancelled(
            [&] { GetData(data, header, PMString(), settings, wordStyling, &beingWritten); });
        if (cancelled)
        {
            CancelledReads().insert(path);
            return std::nullopt;
        }
        CancelledReads().erase(path);
        if (ReadObserver())
            ReadObserver()(path);
        // Half a save is no state of the base: nothing of it is merged; looked at again (the
        // save may have ended), else left to a later pass, which finds the file changed once the
        // save ends and reads it whole.
        lastBeingWritten = beingWritten;
        if (beingWritten.empty() && IdentityOfFile(path) == before)
        {
            KeptChanging().erase(path);
            BeingWritten().erase(path);
            return before;
        }
    }
    if (lastBeingWritten.empty())
    {
        KeptChanging().insert(path);
        BeingWritten().erase(path);
    }
    else
    {
        BeingWritten()[path] = lastBeingWritten;
        KeptChanging().erase(path);
    }
    data = WideString();
    header = WideString();
    return std::nullopt;
}

// The table of the settings' file base, loaded through the connector on first use in the
// pass; nil when the connector is not installed.
LoadedFileBase* Load(const PMString& settings, const WideString& wordStyling)
{
    const FileBaseKey key = KeyOf(settings);
    if (auto found = LoadedFileBases().find(key); found != LoadedFileBases().end())
        return &found->second;
    if (InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss)); remote == nullptr)
        return nullptr;
    LoadedFileBase loaded;
    WideString data, header;
    loaded.file = ReadFileBase(settings, wordStyling, data, header);
    loaded.header = std::make_shared<const WideString>(std::move(header));
    loaded.table = std::make_unique<KXSQLFileBaseTable>(std::move(data));
    return &LoadedFileBases().emplace(key, std::move(loaded)).first->second;
}

int32& OpenFileBasePasses()
{
    static int32 open = 0;
    return open;
}

} // namespace

KXSQLUnattendedReads::KXSQLUnattendedReads()
{
    ++UnattendedReads();
}

KXSQLUnattendedReads::~KXSQLUnattendedReads()
{
    --UnattendedReads();
}

bool KXSQLUnattendedReads::Active()
{
    return UnattendedReads() > 0;
}

KXSQLFileBasePass::KXSQLFileBasePass()
{
    ++OpenFileBasePasses();
}

KXSQLFileBasePass::~KXSQLFileBasePass()
{
    if (--OpenFileBasePasses() == 0)
        DeleteArray();
}

bool KXSQLFileBasePass::Open()
{
    return OpenFileBasePasses() > 0;
}

struct KXSQLKeptFileBases::Tables
{
    std::map<FileBaseKey, LoadedFileBase> loaded;
};

KXSQLKeptFileBases::KXSQLKeptFileBases() = default;
KXSQLKeptFileBases::~KXSQLKeptFileBases() = default;
KXSQLKeptFileBases::KXSQLKeptFileBases(KXSQLKeptFileBases&&) noexcept = default;
KXSQLKeptFileBases& KXSQLKeptFileBases::operator=(KXSQLKeptFileBases&&) noexcept = default;

KXSQLKeptFileBases KXSQLKeptFileBases::TakeLoaded()
{
    KXSQLKeptFileBases kept;
    if (!KXSQLFileBasePass::Open())
        return kept;
    kept.m_tables = std::make_unique<Tables>();
    for (auto& [key, loaded] : LoadedFileBases())
        if (loaded.file && loaded.table != nullptr)
            kept.m_tables->loaded.emplace(key, std::move(loaded));
    DeleteArray();
    return kept;
}

void KXSQLKeptFileBases::UseInPass()
{
    const std::unique_ptr<Tables> tables = std::move(m_tables);
    if (tables == nullptr || !KXSQLFileBasePass::Open())
        return;
    for (auto& [key, loaded] : tables->loaded)
        if (IdentityOfFile(loaded.file->path) == *loaded.file)
            LoadedFileBases().try_emplace(key, std::move(loaded));
}

std::optional<KXSQLFileIdentity> IdentityOfFileBaseRead(const std::string& path)
{
    std::optional<KXSQLFileIdentity> read;
    for (const auto& [key, loaded] : LoadedFileBases())
    {
        if (!loaded.file || loaded.file->path != path)
            continue;
        if (read && !(*read == *loaded.file))
            return std::nullopt;
        read = loaded.file;
    }
    return read;
}

KXSQLRepeatedKeys*& KXSQLRepeatedKeys::Innermost()
{
    static KXSQLRepeatedKeys* innermost = nullptr;
    return innermost;
}

void KXSQLRepeatedKeys::Note(const PMString& key, std::size_t records, const PMString& fileBase)
{
    KXSQLRepeatedKeys* noting = Innermost();
    if (noting == nullptr)
        return;
    const std::string line = "the key \"" + kx::Excerpt(key.GetUTF8String()) + "\" is held by " +
                             std::to_string(records) + " records of the file base \"" +
                             kx::Excerpt(fileBase.GetUTF8String()) + "\"";
    if (noting->m_noted.insert(line).second)
        noting->m_lines.push_back(line);
}

std::string KXSQLRepeatedKeys::GoneLine(const PMString& key, const PMString& fileBase)
{
    return "the key \"" + kx::Excerpt(key.GetUTF8String()) +
           "\" is held by no record of the file base \"" + kx::Excerpt(fileBase.GetUTF8String()) +
           "\" any more (its line was removed or lost its key)";
}

void KXSQLRepeatedKeys::NoteGone(const PMString& key, const PMString& fileBase)
{
    KXSQLRepeatedKeys* noting = Innermost();
    if (noting == nullptr)
        return;
    if (noting->m_gone != nullptr)
        noting->m_gone->emplace(fileBase.GetUTF16String(), key.GetUTF16String());
    if (noting->m_noted.insert(GoneLine(key, fileBase)).second)
        noting->m_goneKeys.emplace_back(key, fileBase);
}

void KXSQLRepeatedKeys::NoteFound(const PMString& key, const PMString& fileBase)
{
    KXSQLRepeatedKeys* noting = Innermost();
    // Most documents have no gone key: a pass reads each item's record without a look-up.
    if (noting == nullptr || noting->m_gone == nullptr || noting->m_gone->empty())
        return;
    if (noting->m_gone->erase({std::u16string(fileBase.GetUTF16String()),
                               std::u16string(key.GetUTF16String())}) == 0)
        return;
    std::string line = GoneLine(key, fileBase);
    if (std::find(noting->m_backLines.begin(), noting->m_backLines.end(), line) ==
        noting->m_backLines.end())
        noting->m_backLines.push_back(std::move(line));
}

KXSQLPasswordChoices*& KXSQLPasswordChoices::Innermost()
{
    static KXSQLPasswordChoices* innermost = nullptr;
    return innermost;
}

void KXSQLPasswordChoices::Note(const PMString& settings, const ProjectPassword& chosen)
{
    KXSQLPasswordChoices* noting = Innermost();
    if (noting == nullptr || chosen.others.empty())
        return;
    auto quoted = [](const PMString& text)
    { return "\"" + kx::Excerpt(text.GetUTF8String()) + "\""; };
    std::string line = "connects as " + quoted(myGetLine(settings, ';', 3));
    if (myGetLine(settings, ';', 10) == PMString("ODBC"))
        line += " to the data source " + quoted(myGetLine(settings, ';', 11));
    else
        line += " to the database " + quoted(myGetLine(settings, ';', 5)) + " at " +
                kx::Excerpt(myGetLine(settings, ';', 1).GetUTF8String()) + ":" +
                myGetLine(settings, ';', 2).GetUTF8String();
    line += " with the password of the base setting " + quoted(chosen.setting) + "; ";
    for (std::size_t n = 0; n < chosen.others.size(); ++n)
    {
        if (n > 0)
            line += n + 1 == chosen.others.size() ? " and " : ", ";
        line += quoted(chosen.others[n]);
    }
    line += chosen.others.size() == 1 ? " names" : " name";
    line += " the same connection with another password";
    if (std::find(noting->m_lines.begin(), noting->m_lines.end(), line) == noting->m_lines.end())
        noting->m_lines.push_back(line);
}

PMString WithProjectPassword(const PMString& settings)
{
    ProjectPassword chosen;
    const PMString filled = FillPasswordFromProjectSettings(settings, &chosen);
    KXSQLPasswordChoices::Note(settings, chosen);
    return filled;
}

bool FileBaseMetBeingWritten(const std::string& path)
{
    return BeingWritten().count(path) != 0;
}

PMString WhyFileBaseWasNotRead(const PMString& settings)
{
    if (myGetLine(settings, ';', 10) != PMString("File"))
        return PMString();
    const std::string path = myGetLine(settings, ';', 12).GetUTF8String();
    if (CancelledReads().count(path) != 0)
        return PMString("The read of the file base \"" + path +
                        "\" was cancelled in its word styling.");
    if (const auto written = BeingWritten().find(path); written != BeingWritten().end())
        return written->second;
    if (KeptChanging().count(path) == 0)
        return PMString();
    return PMString((path + " changed while it was read, at each of " +
                     std::to_string(kFileBaseReads) + " reads.")
                        .c_str());
}

void SetFileBaseReadObserver(std::function<void(const std::string& path)> observer)
{
    ReadObserver() = std::move(observer);
}

namespace
{

// Whether the product keeps the file bases of a pass in tables.
bool KeepsTables(const PMString& product)
{
    static const PMString kestrix("Kestrix"), quillmark("Quillmark");
    return product == kestrix || product == quillmark;
}

bool IsFileBase(const PMString& settings)
{
    static const PMString file("File");
    return myGetLine(settings, ';', 10) == file;
}

// GetSpecificRecordWithDBInfo for a file base: a pass asks for one key after another with the
// same settings, which are read once. The header of the table; nil without connector.
KXSQLSharedHeader FileBaseRecord(WideString& record, const PMString& key,
                                 const PMString& settings, const WideString& wordStyling)
{
    LastFileBase& last = LastFetch();
    if (last.loaded == nullptr || !SameText(last.settings, settings))
    {
        last = LastFileBase{settings, Load(settings, wordStyling), myGetLine(settings, ';', 12)};
        const PMString idField = myGetLine(settings, ';', 7);
        LoadedFileBase* loaded = last.loaded;
        if (loaded != nullptr && (!loaded->keyColumnFound || loaded->keyField != idField))
        {
            loaded->keyColumn = FindIndexInLineHeader(*loaded->header, idField);
            loaded->keyFieldNamed =
                DorvelCore::ItemPosition(std::u16string_view(loaded->header->GetUTF16String()),
                                         u'\r', std::u16string_view(idField.GetUTF16String())) >=
                1;
            loaded->keyField = idField;
            loaded->keyColumnFound = true;
        }
    }
    LoadedFileBase* loaded = last.loaded;
    if (loaded == nullptr)
        return nullptr;
    const KXSQLSharedHeader header = loaded->header;
    std::size_t records = 0;
    record = loaded->table->Record(loaded->keyColumn, key, &records);
    if (records > 1)
        KXSQLRepeatedKeys::Note(key, records, last.path);
    if (records > 0)
        KXSQLRepeatedKeys::NoteFound(key, last.path);
    else if (!key.empty() && loaded->keyFieldNamed)
        // A file that could not be read is told as such, not by its keys.
        KXSQLRepeatedKeys::NoteGone(key, last.path);
    if (!KXSQLFileBasePass::Open())
        DeleteArray();
    return header;
}

} // namespace

void GetSpecificRecordWithDBInfo(WideString& record, WideString& header, PMString key,
                                 PMString product, PMString settings, WideString wordStyling)
{
    if (KeepsTables(product) && IsFileBase(settings))
    {
        if (const KXSQLSharedHeader shared = FileBaseRecord(record, key, settings, wordStyling))
            header = *shared;
        return;
    }
    const PMString type = myGetLine(settings, ';', 10);
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
        return;
    settings = WithProjectPassword(settings);
    remote->GetColumnList(settings, wordStyling, header);
    header.Append(type == PMString("mySQL") ? "LOOP\rLINECOUNTER\r" : "\rLOOP\rLINECOUNTER\r");
    remote->GetSpecificRecord(settings, key, wordStyling, record);
}

KXSQLPassFetch::KXSQLPassFetch()
{
    m_fileBases.emplace();
}

KXSQLPassFetch::KXSQLPassFetch(IKXCORecordSession* workerSession) : m_workerSession(workerSession)
{
}

KXSQLPassFetch::~KXSQLPassFetch() = default;

KXSQLPassSession*& KXSQLPassSession::Innermost()
{
    static KXSQLPassSession* innermost = nullptr;
    return innermost;
}

IKXCORecordSession* KXSQLPassSession::Shared()
{
    KXSQLPassSession* pass = Innermost();
    if (pass == nullptr)
        return nullptr;
    if (!pass->m_session)
        pass->m_session.reset(CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    return pass->m_session.get();
}

IKXCORecordSession* KXSQLPassFetch::Session()
{
    if (m_workerSession != nullptr)
        return m_workerSession;
    if (IKXCORecordSession* shared = KXSQLPassSession::Shared())
        return shared;
    if (!m_session)
        m_session.reset(CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    return m_session.get();
}

void KXSQLPassFetch::Fetch(WideString& record, KXSQLSharedHeader& header, const PMString& key,
                           const PMString& product, const PMString& settings,
                           const WideString& wordStyling)
{
    // Items of one source follow each other: what it is is read once.
    if (!m_tableKnown || !SameText(settings, m_tableSettings) || !SameText(product, m_tableProduct))
    {
        m_tableKnown = true;
        m_tableSettings = settings;
        m_tableProduct = product;
        m_table = KeepsTables(product) && IsFileBase(settings);
    }
    if (m_table && m_workerSession != nullptr)
    {
        header = nullptr;
        return;
    }
    if (m_table)
    {
        header = FileBaseRecord(record, key, settings, wordStyling);
        m_known = false;
        return;
    }
    IKXCORecordSession* session = Session();
    if (session == nullptr)
    {
        header = nullptr;
        return;
    }
    if (!m_known || settings != m_settings || wordStyling != m_wordStyling)
    {
        m_known = true;
        m_settings = settings;
        m_wordStyling = wordStyling;
        m_connection = m_workerSession != nullptr ? settings : WithProjectPassword(settings);
        m_fetched.clear();
        WideString columns;
        session->GetColumnList(m_connection, wordStyling, columns);
        m_hadColumns = !columns.empty();
        columns.Append(myGetLine(settings, ';', 10) == PMString("mySQL") ? "LOOP\rLINECOUNTER\r"
                                                                         : "\rLOOP\rLINECOUNTER\r");
        m_header = std::make_shared<const WideString>(std::move(columns));
    }
    header = m_header;
    if (auto found = m_fetched.find(key.GetUTF16String()); found != m_fetched.end())
    {
        record = found->second;
        return;
    }
    std::vector<PMString> keys = m_upcoming ? m_upcoming(settings) : std::vector<PMString>();
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.insert(keys.begin(), key);
    if (keys.size() == 1)
        session->GetSpecificRecord(m_connection, key, wordStyling, record);
    else
    {
        std::vector<WideString> records;
        session->GetSpecificRecords(m_connection, keys, wordStyling, records);
        m_fetched.clear();
        for (std::size_t k = 0; k < keys.size() && k < records.size(); ++k)
            m_fetched[keys[k].GetUTF16String()] = std::move(records[k]);
        record = m_fetched[key.GetUTF16String()];
    }
    // A source that stopped answering (its statement ran into the deadline) gave its columns but
    // no record: it is unreadable for the rest of the pass, not a source without that key.
    if (record.empty() && m_hadColumns && !session->WhyNotConnected(m_connection).empty())
    {
        m_header = std::make_shared<const WideString>();
        header = m_header;
        m_hadColumns = false;
        m_fetched.clear();
    }
}

void DeleteArray()
{
    LastFetch() = LastFileBase();
    LoadedFileBases().clear();
}

int32 UpdateBaseFieldWithInfo(WideString value, PMString field, PMString key, PMString server,
                                int32 port, PMString user, PMString password, PMString database,
                                PMString table, PMString idField, PMString connectionType,
                                PMString odbcSource, PMString fileBase)
{
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
        return 1;
    if (password.empty())
        password = ProjectSettingsPassword(connectionType, server, port, user, database,
                                           odbcSource);
    return remote->SendUpdateBaseFieldWithInfo(value, field, key, server, port, user, password,
                                               database, table, idField, connectionType,
                                               odbcSource, fileBase);
}

int32 UpdateRecordField(const PMString& settings, const PMString& field, const PMString& key,
                        const WideString& value, PMString& reason)
{
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
    {
        reason = PMString("The data source connector is not installed.");
        return kKXCONotReached;
    }
    return remote->UpdateRecordField(settings, field, key, value, reason);
}

void UpdateRecordFields(const PMString& settings, std::vector<KXCOFieldEdit>& edits)
{
    InterfacePtr<IKXCORemote> remote(CreateObject2<IKXCORemote>(kKXCORemoteBoss));
    if (remote == nullptr)
    {
        for (KXCOFieldEdit& edit : edits)
        {
            edit.outcome = kKXCONotReached;
            edit.reason = PMString("The data source connector is not installed.");
        }
        return;
    }
    remote->UpdateRecordFields(settings, edits);
}
