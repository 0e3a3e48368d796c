// KXCOBaseCheck: the cause of an unreadable base, for the callers that tell the user.
#include "CPMUnknown.h"
#include "CustomBase.h"
#include "CustomBaseUnread.h"
#include "DorvelBaseSettingSentence.h"
#include "DorvelDataQuery.h"
#include "DorvelFileCheck.h"
#include "DorvelFilenameHandlers.h"
#include "DorvelSQL.h"
#include "DorvelTableText.h"
#include "DorvelTrustedScripts.h"
#include "FileBaseSearch.h"
#include "FileBaseWhole.h"
#include "IKXCOBaseCheck.h"
#include "ImplementationFactory.h"
#include "KXCOSettings.h"
#include "TextExcerpt.h"
#include "iODBCConnecter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{

std::string Quoted(const PMString& text)
{
    return "\"" + text.GetUTF8String() + "\"";
}

// The header line of a file base as the reader decodes its first 64 KB (a header line is far
// shorter); whole: those were all of the file. nullopt for a file without text.
std::optional<std::u16string> FirstLine(const PMString& path, bool& whole)
{
    constexpr std::size_t kFirstBytes = 65536;
    std::ifstream file(path.GetUTF8String(), std::ios::binary);
    std::string bytes(kFirstBytes + 1, '\0');
    file.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(file.gcount()));
    whole = bytes.size() <= kFirstBytes;
    bytes.resize(std::min(bytes.size(), kFirstBytes));
    DorvelTable::TableText table;
    if (!table.Decode(bytes) || table.Text().empty())
        return std::nullopt;
    return std::u16string(table.Header());
}

// Why the file base cannot read the data query: its header as the first bytes give it, or, for a
// field it seems to lack, as the whole file gives it (a header line longer than those bytes).
std::string FileBaseQueryProblem(const PMString& path, const PMString& query,
                                 std::u16string_view firstLine, bool whole)
{
    std::string problem = FileConditionProblem(query.GetUTF16String(), firstLine, "file base");
    if (problem.empty() || whole ||
        ReadFileCondition(query.GetUTF16String()).kind != FileCondition::Kind::Comparison)
        return problem;
    DorvelTable::TableText table;
    PMString beingWritten;
    if (ReadWholeFileBase(path, table, beingWritten) != DorvelTable::ReadStatus::Read)
        return problem;
    return FileConditionProblem(query.GetUTF16String(), table.Header(), "file base");
}

// The data query as the check reads it, and as its sentences quote it: as the user wrote it
// when the caller gave that, else as the settings carry it.
struct CheckedQuery
{
    PMString read;
    PMString shown;
};

// What a file base too short to be read is said to be: empty, or of too few bytes, and what a
// file base holds.
std::string TooShortPredicate(const PMString& path)
{
    std::error_code failed;
    const std::uintmax_t bytes =
        std::filesystem::file_size(std::filesystem::path(path.GetUTF8String()), failed);
    constexpr const char* kHolds = "its field names on line 1, a record on each line after it";
    if (failed || bytes == 0)
        return std::string(" is empty: a file base holds ") + kHolds + ".";
    return " holds " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") +
           ", too few for a file base (at least 3: " + kHolds + ").";
}

// The sentence of a data query that the base cannot read: subject names the base setting or the
// base, predicate the cause.
PMString DataQuerySentence(const CheckedQuery& query, const std::string& subject,
                           const std::string& predicate)
{
    return PMString("The DataQuery \"" + kx::OneLineExcerpt(query.shown.GetUTF8String()) +
                    "\" of " + subject + " " + predicate);
}

// One sentence per cause, as the reader finds it before reading, naming the file it looked at;
// then whether it can read the data query. setting: the base setting's name, or empty.
PMString WhyFileBaseUnreadable(const PMString& given, const CheckedQuery& query,
                               const PMString& setting)
{
    if (given.empty())
        return PMString(setting.empty()
                            ? "No file base is set."
                            : "The base setting " + Quoted(setting) + " sets no file base.");
    const PMString path = PathLookedAt(given);
    if (const std::string why = DorvelTable::WhyFileCannotBeOpened("The file base", path);
        !why.empty())
        return PMString(why);
    // Asked before anything judges what it holds: half a save may be empty yet, or bytes still to
    // be filled, and its header may be cut.
    if (const PMString beingWritten = WhyFileBaseIsNotWhole(path); !beingWritten.empty())
        return beingWritten;
    int error = 0;
    const DorvelTable::TableFileCheck check = DorvelTable::CheckTableFile(path, error);
    const std::string fileBase = "The file base " + Quoted(path);
    if (check == DorvelTable::TableFileCheck::TooShort)
        // The reader needs three bytes to tell the encoding.
        return PMString(fileBase + TooShortPredicate(path));
    if (check == DorvelTable::TableFileCheck::TooLarge)
        return PMString(fileBase + DorvelTable::TableFileRefusal(check) + ".");
    // Read as text, such a file would be a header of control bytes that names no DataID.
    if (const std::string why = DorvelTable::WhyNoTextTable(path); !why.empty())
        return PMString(fileBase + why);
    if (check != DorvelTable::TableFileCheck::Readable)
        return PMString();
    bool whole = false;
    const std::optional<std::u16string> firstLine = FirstLine(path, whole);
    if (firstLine && DorvelTable::IsBlankLine(*firstLine))
        // The reader takes line 1 for the field names, whatever it holds.
        return PMString("Line 1 of the file base " + Quoted(path) +
                        " is blank: the field names must be its first line.");
    if (const std::string problem =
            FileBaseQueryProblem(path, query.read, firstLine.value_or(std::u16string()), whole);
        !problem.empty())
        return DataQuerySentence(query,
                                 setting.empty() ? "the file base " + Quoted(path)
                                                 : "the base setting " + Quoted(setting),
                                 problem);
    return PMString();
}

// The data script of a script base, run as the column list runs it; then whether the base can
// read the data query. setting: the base setting's name, or empty.
PMString WhyScriptBaseUnreadable(const KXCOSettings& s, const CheckedQuery& query,
                                 const PMString& setting)
{
    if (s[19].empty())
        return PMString(setting.empty() ? "No data script is set for the script base."
                                        : "The base setting " + Quoted(setting) +
                                              " sets no data script for its script base.");
    // A relative name is read in the setting's script folder, as the data is fetched.
    const PMString path = s.DataScript();
    if (const std::string why = DorvelTable::WhyFileCannotBeOpened("The data script", path);
        !why.empty())
        return PMString(why);
    const std::string script = "The data script " + Quoted(path);
    if (!IsTrustedScript(path))
        return UntrustedDataScriptSentence(path);
    WideString header, data;
    PMString failure;
    GetCustomDataFromScript(path, header, data, s[16], s[14], s[15], &failure);
    if (!failure.empty())
        return PMString(script + " failed: " + failure.GetUTF8String() + ".");
    if (header.empty())
        return PMString(script + " returned no field names.");
    if (const std::string problem = FileConditionProblem(query.read.GetUTF16String(),
                                                         header.GetUTF16String(), "script base");
        !problem.empty())
        return DataQuerySentence(query,
                                 setting.empty() ? "the script base " + Quoted(path)
                                                 : "the base setting " + Quoted(setting),
                                 problem);
    return PMString();
}

// Why a MySQL or ODBC base cannot be read, then why it cannot read the data query (the server's
// or driver's refusal), over one connection.
PMString WhyServerBaseUnreadable(const KXCOSettings& s, const CheckedQuery& query,
                                 const PMString& setting, bool* locked)
{
    const bool mySQL = s.Type() == kKXCOTypeMySQL;
    PMString refusal;
    const PMString why =
        mySQL ? WhyBaseUnreadableSQL(s[1], s.Port(), s[3], s[4], s[5], s[6], query.read, &refusal,
                                     locked)
              : WhyBaseUnreadableODBC(s[3], s[4], s[11], s[6], query.read, &refusal, locked);
    if (!why.empty() || refusal.empty())
        return why;
    const std::string table = "the table " + Quoted(s[6]);
    return DataQuerySentence(query,
                             !setting.empty() ? "the base setting " + Quoted(setting)
                             : mySQL          ? table + " of the database " + Quoted(s[5])
                                              : table,
                             refusal.GetUTF8String());
}

} // namespace

class KXCOBaseCheck : public CPMUnknown<IKXCOBaseCheck>
{
public:
    using CPMUnknown::CPMUnknown;

    PMString WhyUnreadable(PMString settings) override
    {
        return Why(KXCOSettings(settings), CheckedQuery(), PMString());
    }

    PMString WhyUnreadableWithQuery(PMString settings, PMString setting,
                                    PMString writtenQuery) override
    {
        const KXCOSettings s(settings);
        return Why(s, {s[16], writtenQuery.empty() ? s[16] : writtenQuery}, setting);
    }

    PMString WhatWasLeftUnread(PMString settings) override
    {
        const KXCOSettings s(settings);
        if (s.Type() != kKXCOTypeCustom)
            return PMString();
        return ScriptDataTailSentence(s.DataScript(), s[7]);
    }

    PMString WhyUnreadableOrLocked(PMString settings, bool& locked) override
    {
        locked = false;
        return Why(KXCOSettings(settings), CheckedQuery(), PMString(), &locked);
    }

    DorvelSQLText::QueryKind DataQueryKind(PMString settings) override
    {
        const KXCOSettings s(settings);
        if (s.Type() == kKXCOTypeODBC)
            if (const std::optional<DorvelSQLText::Dialect> dialect =
                    KXCOODBC::DriverDialect(s[3], s[4], s[11]))
                return DorvelSQLText::KindOf(s[16].GetUTF16String(), *dialect);
        return CarriedQueryKind(s[16].GetUTF16String(), s.Type());
    }

private:
    // dataQuery: the data query looked at too, or empty; setting (when not empty): the base
    // setting every sentence names; locked, when given: whether the cause is a lock held past the
    // wait.
    static PMString Why(const KXCOSettings& s, const CheckedQuery& dataQuery,
                        const PMString& setting, bool* locked = nullptr)
    {
        return NamingBaseSetting(Cause(s, dataQuery, setting, locked), setting);
    }

    static PMString Cause(const KXCOSettings& s, const CheckedQuery& dataQuery,
                          const PMString& setting, bool* locked)
    {
        if (s.Type() == kKXCOTypeFile && locked != nullptr && !s[12].empty())
            // What it holds now is half a save: nothing else is told of it. Waited for as a
            // build waits while the caller holds the file bases' wait (a write-back).
            if (PMString beingWritten = WhyFileBaseIsNotWhole(s[12]); !beingWritten.empty())
            {
                *locked = true;
                return beingWritten;
            }
        if (s.Type() == kKXCOTypeFile)
            return WhyFileBaseUnreadable(s[12], dataQuery, setting);
        if (s.Type() == kKXCOTypeCustom)
            return WhyScriptBaseUnreadable(s, dataQuery, setting);
        if (s.Type() == kKXCOTypeMySQL || s.Type() == kKXCOTypeODBC)
            return WhyServerBaseUnreadable(s, dataQuery, setting, locked);
        return PMString("The connection type " + Quoted(s.Type()) + OfBaseSetting(setting) +
                        " is not known; the known ones are " + Quoted(kKXCOTypeMySQL) + ", " +
                        Quoted(kKXCOTypeODBC) + ", " + Quoted(kKXCOTypeFile) + " and " +
                        Quoted(kKXCOTypeCustom) + ".");
    }
};

CREATE_PMINTERFACE(KXCOBaseCheck, kKXCOBaseCheckImpl)
