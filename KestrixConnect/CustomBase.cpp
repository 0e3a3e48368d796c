/*
 * Answers the connector's fetches of a script base from what a data script leaves in the host's
 * script arguments. The fetch functions all go through GetCustomDataFromScript, which checks the
 * script's folder, looks for a kept answer, and otherwise runs the script and notes the text after
 * its last record end. They then cut the data into CR-ended records of TAB-separated fields and
 * pick or format the ones wanted. The alert scopes only move the counters that the folder check
 * reads. Each of these functions returns 0 even when the script was refused or failed, so a caller
 * must look at the texts, not at the result.
 */
#include "CustomBase.h"

#include "CAlert.h"
#include "CustomBaseRuns.h"
#include "CustomBaseUnread.h"
#include "DorvelTextHandlers.h"
#include "DorvelTrustedScripts.h"
#include "DorvelUniCode.h"
#include "FileBase.h"
#include "FileBaseSearch.h"
#include "FileUtils.h"
#include "IScriptArgs.h"
#include "IScriptRunner.h"
#include "IScriptUtils.h"
#include "KXCOText.h"
#include "Utils.h"

namespace
{
using namespace KXCOText;

constexpr char16_t kCR = u'\r';
constexpr char16_t kTab = u'\t';
// Start value of the group comparison in fetchRecordGroupLoopCustom. An empty string would not do:
// a first record with an empty group value would then pass for a continuation and never get its
// own line.
const std::u16string kNoGroupYet = u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzh";

// The record lines of the script's data: only CR-ended lines count.
std::vector<std::u16string_view> RecordLines(const std::u16string& data)
{
    std::vector<std::u16string_view> lines = SplitLines(data);
    // Data of "a" CR "b" gives the line "a" only; "b" is what NoteScriptDataTail keeps for the
    // callers that tell it.
    if (!data.empty() && data.back() != kCR && !lines.empty())
        lines.pop_back();
    return lines;
}

// The script's data with each CR LF as CR (no LF starts the next line's key; a line of only a
// line end is blank). Its records end at CR, and a lone LF is a line break inside a value; data
// without any CR has its lines ended by LF alone, each LF is then a CR.
std::u16string LinesEndedByCR(std::u16string data)
{
    // Decided on the whole data before the loop, which overwrites that same string in place.
    const bool endedByLF = data.find(kCR) == std::u16string::npos;
    std::size_t kept = 0;
    char16_t previous = 0;
    for (const char16_t c : data)
    {
        // kept never runs ahead of the character being read, so writing in place loses nothing.
        // "a" CR LF "b" LF becomes "a" CR "b" LF, while "a" LF "b" LF becomes "a" CR "b" CR.
        if (!(c == u'\n' && previous == kCR))
            data[kept++] = c == u'\n' && endedByLF ? kCR : c;
        // The character as read, not as kept: of CR LF LF only the first LF is dropped.
        previous = c;
    }
    data.resize(kept);
    return data;
}

// A group field that is empty or the word None means that the records are not grouped.
bool IsGrouping(const PMString& field)
{
    return !field.empty() && field != PMString("None");
}

// The open OneUntrustedScriptAlert scopes (main thread only) and whether one alert was shown.
int gAlertScopes = 0;
bool gUntrustedScriptShown = false;
// The open NoUntrustedScriptAlert scopes (main thread only).
int gQuietScopes = 0;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

PMString UntrustedDataScriptSentence(const PMString& scriptPath)
{
    std::string sentence = "The data script " + Quoted(scriptPath.GetUTF8String()) +
                           " is not in a trusted script folder (the ScriptPath of a base setting "
                           "in the project settings files): ";
    const std::vector<std::string> folders = TrustedScriptFolders();
    if (folders.empty())
        sentence += "no setting names one";
    // n == 0 is tested first, so a single folder gets the introduction and not " and ". Three
    // folders read: the trusted ones are "a", "b" and "c".
    for (std::size_t n = 0; n < folders.size(); ++n)
        sentence += (n == 0 ? "the trusted ones are " : n + 1 == folders.size() ? " and " : ", ") +
                    Quoted(folders[n]);
    return PMString(sentence + ".");
}

NoUntrustedScriptAlert::NoUntrustedScriptAlert()
{
    ++gQuietScopes;
}

NoUntrustedScriptAlert::~NoUntrustedScriptAlert()
{
    --gQuietScopes;
}

OneUntrustedScriptAlert::OneUntrustedScriptAlert()
{
    ++gAlertScopes;
}

OneUntrustedScriptAlert::~OneUntrustedScriptAlert()
{
    // Only the end of the outermost scope clears the flag; an inner one that did so would let the
    // alert appear a second time within the same operation.
    if (--gAlertScopes == 0)
        gUntrustedScriptShown = false;
}

int32 GetCustomDataFromScript(const PMString& scriptPath, WideString& header, WideString& data,
                              const PMString& dataQuery, const PMString& groupField,
                              const PMString& groupContents, PMString* failure)
{
    // Cleared before the first return, so that no early exit leaves the caller's old texts in
    // place.
    header.clear();
    data.clear();
    if (!IsTrustedScript(scriptPath))
    {
        // An empty tail removes the one an earlier run of this script left, so
        // ScriptDataTailSentence does not tell of data that this call did not deliver.
        NoteScriptDataTail(scriptPath, {}, {});
        if (!gUntrustedScriptShown && gQuietScopes == 0)
            CAlert::InformationAlert(UntrustedDataScriptSentence(scriptPath));
        // Outside a OneUntrustedScriptAlert the flag stays false and the next refusal may alert
        // again; inside one the first refusal sets it and later ones stay silent.
        gUntrustedScriptShown = gAlertScopes > 0;
        return 0;
    }
    CustomScriptRuns* const runs = CustomScriptRuns::InUse();
    // Asked after the folder check, so a kept answer is not given for a script whose folder is no
    // longer trusted. A hit leaves the noted tail as it is.
    if (runs != nullptr &&
        runs->Find(scriptPath, dataQuery, groupField, groupContents, header, data))
        return 0;
    IDFile file;
    FileUtils::PMStringToIDFile(scriptPath, file);
    Utils<IScriptUtils> scriptUtils;
    Utils<IScriptArgs> arguments;
    if (scriptUtils == nullptr || arguments == nullptr)
        return 0;
    InterfacePtr<IScriptRunner> runner(scriptUtils->QueryScriptRunner(file));
    if (runner == nullptr || !runner->CanRunScript(file))
    {
        NoteScriptDataTail(scriptPath, {}, {});
        if (failure != nullptr)
            *failure = PMString("the host has no script runner for its kind");
        return 0;
    }
    // The arguments belong to the host and may be in use by a calling script, so they are saved
    // first. Clearing them makes sure that what is read after the run was set by this run.
    arguments->Save();
    arguments->Clear();
    arguments->Set("DataQuery", dataQuery);
    // Scripts look the argument up by exactly this spelling; changing it would leave them without
    // the value.
    arguments->Set("GroupContens", groupContents);
    arguments->Set("GroupUsingListField", groupField);
    RunScriptParams params(runner);
    // A data script runs unattended: its errors give empty data, not an alert per request.
    params.SetShowErrorAlert(kFalse);
    const bool failed = runner->RunFile(file, params) != kSuccess;
    if (failed && failure != nullptr)
    {
        *failure = params.GetErrorMessage();
        // A syntax error's message names its line already.
        if (params.GetErrorLine() > 0 &&
            failure->GetUTF8String().find("(line ") == std::string::npos)
            failure->Append(PMString(" (line " + std::to_string(params.GetErrorLine()) + ")"));
    }
    // What a failed run left is no data: the script stopped before it had set it all.
    const PMString headerData = failed ? PMString() : arguments->Get("HeaderData");
    const PMString productionData = failed ? PMString() : arguments->Get("ProductionData");
    // Both results must have been read by now, since this puts the earlier arguments back.
    arguments->Restore();
    header.Append(headerData);
    // The line ends are settled once here, before the tail is noted and the answer kept, because
    // both the tail and RecordLines look for CR alone.
    data = WideString(LinesEndedByCR(productionData.GetUTF16String()));
    NoteScriptDataTail(scriptPath, header.GetUTF16String(), data.GetUTF16String());
    // The empty answer of a failed run is kept too, so the script is not started again for the
    // same arguments while these runs are in use.
    if (runs != nullptr)
        runs->Keep(scriptPath, dataQuery, groupField, groupContents, header, data);
    return 0;
}

int32 fetchColumnListCustom(const PMString& settings, const PMString& scriptPath,
                            WideString& answer)
{
    WideString header, data;
    // The three arguments are part of the key of a kept run: a record fetch shares this run only
    // if it passes the same query, group field and group contents.
    GetCustomDataFromScript(scriptPath, header, data, myGetLine(settings, ';', 16),
                            myGetLine(settings, ';', 14), myGetLine(settings, ';', 15));
    answer = WideString(ReplaceChar(header.GetUTF16String(), kTab, kCR));
    return 0;
}

int32 fetchSpecificRecordCustom(const PMString& scriptPath, const PMString& keyField,
                                const PMString& keyValue, const WideString&, WideString& answer)
{
    WideString header, data;
    GetCustomDataFromScript(scriptPath, header, data, PMString(), PMString(), PMString());
    const int32 p = FindIndexInHeader(header, keyField);
    for (std::u16string_view line : RecordLines(data.GetUTF16String()))
        if (Field(line, p) == keyValue.GetUTF16String())
        {
            // The first record with the key wins. Without one, answer keeps the text the caller
            // passed in.
            answer = Wide(line);
            break;
        }
    answer = WideString(ReplaceChar(answer.GetUTF16String(), kTab, kCR));
    return 0;
}

int32 fetchRecordLoopCustom(const PMString& scriptPath, WideString& answer,
                            const PMString& search)
{
    WideString header, data;
    GetCustomDataFromScript(scriptPath, header, data, search, PMString(), PMString());
    const WideString headerText(ReplaceChar(header.GetUTF16String(), kTab, kCR));
    const LineCondition where(WideString(search), headerText); // read once for every line
    // Records are added after the text already in answer. The script got the search as DataQuery,
    // but the condition is applied here as well, so a script that ignores DataQuery still yields a
    // filtered list.
    std::u16string text = answer.GetUTF16String();
    for (std::u16string_view line : RecordLines(data.GetUTF16String()))
        if (where.Matches(line))
        {
            text += line;
            text += kCR;
        }
    answer = WideString(std::move(text));
    return 0;
}

int32 fetchRecordGroupLoopCustom(const PMString& scriptPath, WideString& answer,
                                 const PMString& query, const PMString& groupField,
                                 const PMString& groupContents, const WideString&)
{
    WideString header, data;
    GetCustomDataFromScript(scriptPath, header, data, query, groupField, groupContents);
    // A negative g selects the plain list below, one line per record.
    const int32 g = IsGrouping(groupField) ? FindIndexInHeader(header, groupField) : -1;
    const WideString headerText(ReplaceChar(header.GetUTF16String(), kTab, kCR));
    const LineCondition where(WideString(query), headerText); // read once for every line

    std::u16string text = answer.GetUTF16String();
    std::u16string previous = kNoGroupYet;
    std::u16string style = u"<pstyle:LineLight>";
    for (std::u16string_view recordLine : RecordLines(data.GetUTF16String()))
    {
        std::u16string line(recordLine);
        // This TAB stays in the output: an ungrouped record ends in TAB CR here, but in CR alone
        // in fetchRecordLoopCustom.
        line += kTab;
        if (!where.Matches(line))
            continue;
        if (g < 0)
        {
            text += line;
            text += kCR;
            continue;
        }
        const std::u16string value(Field(line, g));
        WideString filled(groupContents);
        MergeContentToString(filled, headerText, WideString(ReplaceChar(line, kTab, kCR)));
        // Switched before use and for every matching record, across groups too, so the first
        // record gets LineDark.
        style = style == u"<pstyle:LineLight>" ? u"<pstyle:LineDark>" : u"<pstyle:LineLight>";
        // Compared with the previous matching record only, so the script must deliver a group's
        // records next to each other. Values A, A, B give two lines, the first with two filled
        // contents joined by <br>; A, B, A would give three.
        if (value == previous)
        {
            text += u"<br>" + style + filled.GetUTF16String();
            continue;
        }
        // The CR goes before a group, not after it, because further records may still be added to
        // the line. The last group therefore ends without one.
        if (!text.empty())
            text += kCR;
        text += line + kTab + style + filled.GetUTF16String();
        previous = value;
    }
    answer = WideString(std::move(text));
    return 0;
}
