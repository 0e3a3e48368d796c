/*
 * Stateless helpers that the write-back pass uses to read a base's settings, word its messages and
 * edit record text. The settings are one text of parts separated by semicolons, and the connection
 * type among them decides whether a base is spoken of as a file, an ODBC table or a MySQL table.
 * The lock sentences are built from smaller pieces that fit together only in their given order,
 * each bringing its own leading punctuation. Record text is taken as entries separated by CR, in
 * the order of the header's field names.
 */
#include "KXSQLWriteBackParts.h"

#include "CreateObject.h"
#include "DorvelProjectPassword.h"
#include "DorvelTextHandlers.h"
#include "DorvelUniCode.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IKXCOBaseCheck.h"
#include "IKXSQLDataTagTextAttr.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "KXSQLItemIsCurrent.h"
#include "KXSQLSharedUtils.h"
#include "TextExcerpt.h"

namespace KXSQLWriteBackParts
{

PMString ConnectionType(const PMString& settings)
{
    return myGetLine(settings, ';', 10);
}

bool IsFileBase(const PMString& settings)
{
    return ConnectionType(settings) == PMString("File");
}

// An empty answer means readable, and it is also what comes back when the check object cannot be
// created.
PMString WhyUnreadable(const PMString& settings)
{
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    return check != nullptr ? check->WhyUnreadable(settings) : PMString();
}

PMString WhyUnreadableOrLocked(const PMString& settings, bool& locked)
{
    // Set before the check object is asked for, so that the caller reads a defined value even when
    // there is none.
    locked = false;
    InterfacePtr<IKXCOBaseCheck> check(CreateObject2<IKXCOBaseCheck>(kKXCOBaseCheckBoss));
    return check != nullptr ? check->WhyUnreadableOrLocked(settings, locked) : PMString();
}

// The whole header must equal one of these forms, the last being one with an empty first name; a
// single real field name makes the answer false.
bool HoldsNoField(const WideString& header)
{
    const std::u16string& text = header.GetUTF16String();
    return text.empty() || text == u"LOOP\rLINECOUNTER\r" || text == u"\rLOOP\rLINECOUNTER\r";
}

std::string Quoted(const PMString& text)
{
    return "\"" + kx::OneLineExcerpt(text.GetUTF8String()) + "\"";
}

// A value: one merged empty shows as nothing, not as its mark.
std::string Quoted(const WideString& text)
{
    // The marks go first, then the PMString overload shortens the text to one line and quotes it.
    return Quoted(PMString(WideString(WithoutEmptyValueMarks(text.GetUTF16String()))));
}

// The verb is part of the words because it changes with the count; 0 gives "0 edits were".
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

std::string LockHolder(const PMString& settings)
{
    return IsFileBase(settings) ? "another pagehost" : "another connection";
}

std::string LockedPlace(const PMString& settings)
{
    // Part 12 is the file, 6 the table, 11 the ODBC data source, 1 and 2 the server's host and
    // port. Settings that are neither File nor ODBC are worded as a MySQL server's.
    if (IsFileBase(settings))
        return "the file base " + Quoted(myGetLine(settings, ';', 12));
    const std::string table = "the table " + Quoted(myGetLine(settings, ';', 6));
    if (ConnectionType(settings) == PMString("ODBC"))
        return table + " of the ODBC data source " + Quoted(myGetLine(settings, ';', 11));
    return table + " of the MySQL server at " + myGetLine(settings, ';', 1).GetUTF8String() + ":" +
           myGetLine(settings, ';', 2).GetUTF8String();
}

std::string NamingSetting(const PMString& settings)
{
    const PMString setting = ChooseProjectPassword(settings).setting;
    return setting.empty() ? std::string()
                           : "; the base setting " + Quoted(setting) + " reads its records there";
}

std::string LockAdvice(const PMString& settings)
{
    // NamingSetting is empty or starts with its own semicolon, so the colon here follows either
    // the setting's words or the bracket that ReadLockSentence has just closed.
    return NamingSetting(settings) + ": write back again once the lock is released";
}

std::string ReadLockSentence(const PMString& settings, const std::string& words)
{
    return "the record could not be read to compare it with the page: " + LockHolder(settings) +
           " holds a lock on " + LockedPlace(settings) + " (" + words + ")" + LockAdvice(settings);
}

bool IsLockWait(const std::string& why)
{
    // The words of MariaDB's and MySQL's error 1205, on both roads.
    return why.find("Lock wait timeout exceeded") != std::string::npos;
}

std::string PageOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    // A null reference is passed when the item has no database, which leaves both pointers null
    // and ends in "the pasteboard".
    InterfacePtr<IGeometry> geometry(db != nullptr ? item : UIDRef(), UseDefaultIID());
    InterfacePtr<IPageList> pages(db != nullptr ? UIDRef(db, db->GetRootUID()) : UIDRef(),
                                  UseDefaultIID());
    if (geometry == nullptr || pages == nullptr)
        return "the pasteboard";
    // The middle decides for an item lying across two pages, and the first page that contains it
    // wins.
    const PMPoint middle = PasteboardBounds(geometry.get()).GetCenter();
    for (int32 i = 0; i < pages->GetPageCount(); ++i)
    {
        InterfacePtr<IGeometry> page(db, pages->GetNthPageUID(i), UseDefaultIID());
        if (page != nullptr && PasteboardBounds(page.get()).PointIn(middle))
            return "page " + std::to_string(i + 1);
    }
    return "the pasteboard";
}

WideString RecordHoldingEntry(const WideString& header, const WideString& record,
                              const PMString& field, const WideString& entry)
{
    // Positions count from 1. For the entries A, B, C and position 2, the loop steps past one CR,
    // so start is 2 and end is 3, and only B is replaced. The last entry has no CR after it and is
    // replaced up to the end of the text. An unknown field, or a record with too few entries,
    // gives the record back unchanged.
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

// A raw CR would end the entry early and shift every later field of the record by one. Characters
// are replaced one at a time, so a CR LF pair becomes two markers.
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

} // namespace KXSQLWriteBackParts
