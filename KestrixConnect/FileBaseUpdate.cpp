// The file base's field update: the new value replaces the bytes of that one field of the
// matching records in the file's own bytes; every other byte stays as it was. The result is
// read back before it is written: unless it reads as the old table with only those values
// changed, the file is left untouched and the update refused with its reason. Here: one read of
// the file, under the suite's lock on it, and the new file put in place; the edits are found and
// made by FileBaseUpdateEdits.h, in the text FileBaseUpdateScanners.h finds them in.
#include "FileBase.h"

#include "DorvelAlert.h"
#include "DorvelTableText.h"
#include "FileBaseLease.h"
#include "FileBaseLock.h"
#include "FileBaseUpdateEdits.h"
#include "FileBaseWhole.h"
#include "FileUtils.h"
#include "IKXCORemote.h"
#include "KXCOLockWait.h"
#include "StreamUtil.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>

namespace FileUpdate
{
namespace
{

// A new file that could not be saved (a folder that takes none, a full disk); the older
// operation's alert is "Cant Save" and the path.
KXCOWriteResult Unsaved(const PMString& path, const std::string& why)
{
    return {kKXCOWriteRefused, Refusal(path, ("it could not be saved: " + why).c_str()),
            PMString("Cant Save") + path};
}

IDFile FileOf(const PMString& path)
{
    IDFile file;
    FileUtils::PMStringToIDFile(path, file);
    return file;
}

bool HoldsNul(const Units& u)
{
    for (std::size_t i = 0; i < u.Size(); ++i)
        if (u[i] == 0)
            return true;
    return false;
}

std::function<void(const PMString&)>& ReadHook()
{
    static std::function<void(const PMString&)> hook;
    return hook;
}

std::function<void(const PMString&)>& WrittenHook()
{
    static std::function<void(const PMString&)> hook;
    return hook;
}

// Tells every edit still to be answered (or pending) result.
void TellAll(std::vector<FileEdit>& edits, const KXCOWriteResult& result, bool pendingOnly)
{
    for (FileEdit& edit : edits)
        if (edit.pending || (!pendingOnly && edit.edit.outcome == kKXCONotTried))
            edit.Tell(result);
}

enum class Pass
{
    kDone,
    kReplaced, // the file at the path is no longer the one read: read again
};

KXCOWriteResult BeingWritten(const PMString& path)
{
    return {kKXCOBeingWritten, Refusal(path, "it is being written by another program.")};
}

// What became of the file at the path since the version read.
enum class Since
{
    kUnchanged,
    kReplaced, // another file is there (a save renamed over it), or none
    kWritten,  // the same file, of another size or time: written in place, maybe still being
};

Since SinceRead(const StreamUtil::FileVersion& read, const StreamUtil::FileVersion& now)
{
    if (now == read)
        return Since::kUnchanged;
    return now.size >= 0 && now.device == read.device && now.inode == read.inode ? Since::kWritten
                                                                                  : Since::kReplaced;
}

// The file is another program's to write: every edit still to be answered (or pending) is told
// so, and the update ends.
Pass LeftToItsWriter(std::vector<FileEdit>& edits, const PMString& path, bool pendingOnly)
{
    TellAll(edits, BeingWritten(path), pendingOnly);
    return Pass::kDone;
}

// What the update does with a file found `since` the read: nothing (it goes on), read it again,
// or leave it to its writer.
std::optional<Pass> AfterChange(Since since, std::vector<FileEdit>& edits, const PMString& path,
                                bool pendingOnly)
{
    switch (since)
    {
    case Since::kUnchanged:
        break;
    case Since::kReplaced:
        return Pass::kReplaced;
    case Since::kWritten:
        return LeftToItsWriter(edits, path, pendingOnly);
    }
    return std::nullopt;
}

// One read of the file, the edits judged against it and made in its bytes, and the new file put
// in place unless the file was replaced meanwhile.
Pass EditOnce(std::vector<FileEdit>& edits, const PMString& keyField, const PMString& path,
              const FileBaseLock& lock, PMString* alert)
{
    for (FileEdit& edit : edits)
    {
        edit.pending = false;
        edit.edit.outcome = kKXCONotTried;
        edit.edit.reason = PMString();
        edit.edit.now = WideString();
    }
    const IDFile file = FileOf(path);
    // Held until the new file is in place, or the file left as another program saves it.
    const FileBaseLease lease(path.GetUTF8String());
    if (lease.Taken() == FileBaseLease::State::kBeingWritten)
        return LeftToItsWriter(edits, path, false);
    const StreamUtil::FileVersion before = StreamUtil::VersionOfFile(file);
    std::string bytes;
    PMString reason;
    switch (DorvelTable::ReadTableBytes(path, bytes, reason))
    {
    case DorvelTable::ReadStatus::Read:
        break;
    case DorvelTable::ReadStatus::Missing:
    case DorvelTable::ReadStatus::TooShort:
        for (FileEdit& edit : edits)
            edit.Tell(NoRecord(edit.edit.key));
        return Pass::kDone;
    case DorvelTable::ReadStatus::Refused:
    case DorvelTable::ReadStatus::Unreadable:
        TellAll(edits, {kKXCONotReached, reason}, false);
        return Pass::kDone;
    }
    const StreamUtil::FileVersion read = StreamUtil::VersionOfFile(file);
    if (const std::optional<Pass> pass = AfterChange(SinceRead(before, read), edits, path, false))
        return *pass;
    // A save renamed over the path between the lease and the read: the lease is not on it.
    if (lease.Taken() == FileBaseLease::State::kHeld && !lease.IsOn(read.device, read.inode))
        return Pass::kReplaced;
    if (ReadHook())
        ReadHook()(path);
    if (lease.Broken())
        return LeftToItsWriter(edits, path, false);
    const DorvelTable::TableDecoder decoder(std::string_view(bytes).substr(0, 4096), bytes.size());
    const Units units{bytes, std::min(decoder.MarkLength(), bytes.size()), decoder.GetCoding()};
    if (units.coding != Coding::EightBit && HoldsNul(units))
    {
        TellAll(edits,
                {kKXCOWriteRefused,
                 Refusal(path, "it holds a NUL character, where its text ends for the reader")},
                false);
        return Pass::kDone;
    }
    // The first line tells the form, as the reader sees it.
    std::size_t firstLineEnd = 0;
    while (firstLineEnd < units.Size() && units.LineEnd(firstLineEnd) == 0)
        ++firstLineEnd;
    const bool xml = units.Find(u"<?xml", 0, firstLineEnd) != std::u16string_view::npos;
    std::u16string firstLine;
    for (std::size_t i = 0; i < firstLineEnd; ++i)
        firstLine += units[i];
    const char16_t delimiter = DorvelTable::TableDelimiter(firstLine);

    std::vector<Splice> splices;
    SplicedBytes spliced;
    std::string updated;
    std::vector<std::string_view> pieces;
    if (!xml && delimiter == u'\t')
    {
        const KXCOWriteResult result =
            UpdateTabFields(units, decoder, edits, keyField, path, splices, spliced);
        if (result.outcome != kKXCOWritten)
        {
            TellAll(edits, result, false);
            return Pass::kDone;
        }
        pieces = spliced.pieces;
    }
    else
    {
        const KXCOWriteResult result =
            UpdateConvertedFields(bytes, units, xml, delimiter, edits, keyField, path, updated);
        if (result.outcome != kKXCOWritten)
        {
            TellAll(edits, result, false);
            return Pass::kDone;
        }
        pieces = {updated};
    }
    if (std::none_of(edits.begin(), edits.end(), [](const FileEdit& e) { return e.pending; }))
        return Pass::kDone;
    // Another program may have saved the file since it was read (before the new file was
    // written, or while it was): a whole new file is kept and read again; one written in place
    // (the lease broken, or its time or size changed) may still be being written, and is left
    // to its writer.
    if (lease.Broken())
        return LeftToItsWriter(edits, path, true);
    if (const std::optional<Pass> pass =
            AfterChange(SinceRead(read, StreamUtil::VersionOfFile(file)), edits, path, true))
        return *pass;
    StreamUtil::FileVersion found = read;
    switch (StreamUtil::ReplaceWholeFileIf(
        file, pieces,
        [&](const StreamUtil::FileVersion& atPath)
        {
            found = atPath;
            return atPath == read && !lease.Broken();
        },
        &reason,
        [&path]
        {
            if (WrittenHook())
                WrittenHook()(path);
        }))
    {
    case StreamUtil::ReplaceIfResult::kReplaced:
        // Whole from the start: a read, in any process, does not wait for it to settle.
        lock.NotePutInPlace(path.GetUTF8String());
        NoteFileBaseSaved(path.GetUTF8String());
        break;
    case StreamUtil::ReplaceIfResult::kNotTheVersionRead:
        if (lease.Broken() || SinceRead(read, found) == Since::kWritten)
            return LeftToItsWriter(edits, path, true);
        return Pass::kReplaced;
    case StreamUtil::ReplaceIfResult::kFailed:
    {
        const KXCOWriteResult refused = Unsaved(path, reason.GetUTF8String());
        if (alert != nullptr)
            *alert = refused.alert;
        TellAll(edits, refused, true);
        return Pass::kDone;
    }
    }
    for (FileEdit& edit : edits)
        if (edit.pending)
            edit.Tell({});
    return Pass::kDone;
}

// Reads again as often as the file is found replaced, a few times at most.
constexpr int kReads = 3;

// The edits under the suite's lock on the file; alert receives the older operation's alert.
void EditFile(std::vector<FileEdit>& edits, const PMString& keyField, const PMString& path,
              PMString* alert)
{
    KXCOLockWait wait(PMString("Waiting for the file base ") + path);
    const FileBaseLock lock(path, wait);
    switch (lock.Taken())
    {
    case FileBaseLock::State::kHeld:
        break;
    case FileBaseLock::State::kNoBase:
        // As a read of the missing file answers.
        for (FileEdit& edit : edits)
            edit.Tell(NoRecord(edit.edit.key));
        return;
    case FileBaseLock::State::kRefused:
    {
        const KXCOWriteResult refused =
            lock.FolderTakesNoFile()
                ? Unsaved(path, lock.Why())
                : KXCOWriteResult{kKXCOWriteRefused, Refusal(path, lock.Why().c_str())};
        if (alert != nullptr)
            *alert = refused.alert;
        TellAll(edits, refused, false);
        return;
    }
    case FileBaseLock::State::kWaitedOut:
    {
        const PMString why = Refusal(path, ("another update held it locked; " + wait.Words()).c_str());
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i].Tell({i == 0 ? wait.Outcome() : kKXCONotTried, why});
        return;
    }
    }
    for (int read = 0; read < kReads; ++read)
        if (EditOnce(edits, keyField, path, lock, alert) == Pass::kDone)
            return;
    TellAll(edits,
            {kKXCOValueRefused,
             Refusal(path, "another program replaced it again and again while it was updated")},
            false);
}

} // namespace
} // namespace FileUpdate

void SetFileBaseReadHookForTests(std::function<void(const PMString&)> hook)
{
    FileUpdate::ReadHook() = std::move(hook);
}

void SetFileBaseWrittenHookForTests(std::function<void(const PMString&)> hook)
{
    FileUpdate::WrittenHook() = std::move(hook);
}

void UpdateFieldsFile(const PMString& keyField, const PMString& path,
                      std::vector<KXCOFieldEdit>& edits)
{
    std::vector<FileUpdate::FileEdit> fileEdits;
    fileEdits.reserve(edits.size());
    for (KXCOFieldEdit& edit : edits)
        fileEdits.emplace_back(edit, true);
    try
    {
        FileUpdate::EditFile(fileEdits, keyField, path, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        FileUpdate::TellAll(
            fileEdits,
            {kKXCOWriteRefused, FileUpdate::Refusal(path, "there is not enough memory for it")},
            false);
    }
}

KXCOWriteResult WriteFieldFile(const WideString& value, const PMString& field,
                               const PMString& keyField, const PMString& keyValue,
                               const PMString& path)
{
    KXCOFieldEdit edit{keyValue, field, WideString(), value};
    std::vector<FileUpdate::FileEdit> edits{FileUpdate::FileEdit(edit, false)};
    PMString alert;
    try
    {
        FileUpdate::EditFile(edits, keyField, path, &alert);
    }
    catch (const std::bad_alloc&)
    {
        return {kKXCOWriteRefused, FileUpdate::Refusal(path, "there is not enough memory for it")};
    }
    // A record that holds the value already is written as well.
    if (edit.outcome == kKXCOAlreadyHeld)
        return {};
    return {edit.outcome, edit.reason, alert};
}

int32 updateBaseFieldWithInfoFile(const WideString& value, const PMString& field,
                                  const PMString& keyField, const PMString& keyValue,
                                  const PMString& path)
{
    const KXCOWriteResult written = WriteFieldFile(value, field, keyField, keyValue, path);
    if (written.outcome == kKXCOWritten)
        return 0;
    DorvelInformationAlert(written.alert.empty() ? written.reason : written.alert);
    return 1;
}
