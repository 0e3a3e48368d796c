// What the write-back pass tells: each edit's outcome as the connector answered it, and the one
// alert that ends the pass (its counts by source, the values stored otherwise, the edits not
// written with why), kept per item for the script property.
#include "KXSQLWriteBackPass.h"
#include "KXSQLWriteBackParts.h"

#include "CAlert.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "IKXCORemote.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLOpenDocuments.h"

#include <cctype>

using namespace KXSQLWriteBackParts;

namespace
{

// The outcomes of each open document's last write-back, by item.
using DocumentOutcomes = std::map<UID, std::vector<std::string>>;
KXSQLPerOpenDocument<DocumentOutcomes>& KeptOutcomes()
{
    static KXSQLPerOpenDocument<DocumentOutcomes> kept;
    return kept;
}

} // namespace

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
        const WideString entry = source.fileBase ? FileBaseEntry(write.value)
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
        // A file base is locked whole (its path stands in the reason).
        const std::string locked =
            source.fileBase ? "the file base" : "the record in " + LockedPlace(source.settings);
        source.lockedWhy = PMString((answer.outcome == kKXCOLockWaitCancelled
                                         ? "the wait for " + LockHolder(source.settings) +
                                               "'s lock on " + locked + " was cancelled ("
                                         : LockHolder(source.settings) + " held " + locked +
                                               " locked longer than a write waits (") +
                                    reason.GetUTF8String() + ")" + LockAdvice(source.settings));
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
    const PMString type = ConnectionType(source.settings);
    if (source.fileBase)
        return "the file base " + Quoted(myGetLine(source.settings, ';', 12));
    if (type == PMString("ODBC"))
        return "the ODBC data source " + Quoted(myGetLine(source.settings, ';', 11));
    if (type == PMString("mySQL"))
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

void KXSQLForgetWriteBackOutcomes(const IDataBase* document)
{
    if (DocumentOutcomes* kept = KeptOutcomes().Find(document))
        kept->clear();
}
