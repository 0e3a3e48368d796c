// Internal: the edits of one update of a file base, each judged against the file as read, and
// made in its bytes: a TAB table's (FileBaseUpdateTab.cpp) or a converted table's, comma,
// semicolon or XML (FileBaseUpdateConverted.cpp).
#pragma once

#include "DorvelTableDecoder.h"
#include "FileBaseUpdateSplices.h"
#include "FileBaseUpdateUnits.h"
#include "IKXCORemote.h"
#include "KXCOFieldWrite.h"
#include "PMString.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FileUpdate
{

// "The file base P was not updated: why".
PMString Refusal(const PMString& path, const char* why);
KXCOWriteResult NoRecord(const PMString& keyValue);
KXCOWriteResult NoField(int keyIndex, const PMString& keyField, const PMString& field);
inline const char* const kWouldNotReadBack =
    "the new value or the file's text would not read back as it is";

// Whether the file may not be written: no write permission, or no write bit at all.
bool IsReadOnly(const PMString& path);

// Why the file cannot hold value (a character its 8-bit text has not, or one XML cannot hold
// where wellFormedXML() says the file must stay well-formed XML): the refusal of its edit alone;
// nothing when it can.
std::optional<KXCOWriteResult> CannotHold(const PMString& path, std::u16string_view value,
                                          const Units& units, const std::vector<bool>& choices,
                                          const std::function<bool()>& wellFormedXML = {});

// One edit of a file base's update: its value as the file holds it (markers for CR, TAB, LF)
// and, once judged against the file as read, whether it is to be written.
struct FileEdit
{
    KXCOFieldEdit& edit;
    bool compare; // written only while the field holds edit.held
    std::u16string value;
    bool pending = false;

    FileEdit(KXCOFieldEdit& edit_, bool compare_);
    void Tell(const KXCOWriteResult& result);
    // Judged against the field's value in the file (after the batch's earlier edits): true when
    // it is to be written.
    bool Judge(std::u16string_view current);
};

// The edits of a TAB table, whose text the reader takes line by line without converting it:
// the file is decoded a block at a time to find the keys' lines, and only the changed lines are
// decoded again to check the result. Each edit is judged (FileEdit::Judge); spliced receives
// the new file when an edit is pending. A result other than written refuses every pending edit.
KXCOWriteResult UpdateTabFields(const Units& units, const DorvelTable::TableDecoder& decoder,
                                std::vector<FileEdit>& edits, const PMString& keyField,
                                const PMString& path, std::vector<Splice>& splices,
                                SplicedBytes& spliced);

// The edits of a comma, semicolon or XML table, which the reader converts as a whole: the table
// is decoded once, each edit judged (FileEdit::Judge) against it and the batch's earlier edits,
// all made in the file's bytes, and the result decoded again to check it. updated receives the
// new file when an edit is pending. A result other than written refuses every pending edit.
KXCOWriteResult UpdateConvertedFields(std::string& bytes, const Units& units, bool xml,
                                      char16_t delimiter, std::vector<FileEdit>& edits,
                                      const PMString& keyField, const PMString& path,
                                      std::string& updated);

} // namespace FileUpdate
