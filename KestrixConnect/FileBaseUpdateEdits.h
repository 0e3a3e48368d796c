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

// Whether the file may not be written: no write permission, or no write bit at all.
bool IsReadOnly(const PMString& path);

// Why the file cannot hold value (a character its 8-bit text has not, or one XML cannot hold
// where wellFormedXML() says the file must stay well-formed XML): the refusal of its edit alone;
// nothing when it can.
std::optional<KXCOWriteResult> CannotHold(const PMString& path, std::u16string_view value,
                                          const Units& units, const std::vector<bool>& choices,
                                          const std::function<bool()>& wellFormedXML = {});

// The ends of the sentence of a value the file cannot hold (CannotHoldValue) that the update's
// check finds: written, its field would not read back as the edit means it, or the XML that was
// well-formed would no longer be.
inline const char* const kReadsBackOtherwise =
    "written into its text, it would not read back as typed.";
inline const char* const kBreaksWellFormedXML = "its XML would no longer be well-formed.";
// "The file base P cannot hold the value: why".
KXCOWriteResult CannotHoldValue(const PMString& path, const std::string& why);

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

// One field an update changes: the field (from 1) of the lines of one key, and the edits that
// set it (a later edit of the field judged against the earlier one).
struct FieldChange
{
    int field;
    std::vector<FileEdit*> edits;
    std::vector<std::size_t> lines; // the key's lines, as the caller numbers them
};

// The changes of an update made together, or each refused alone where it cannot be made:
// make(taken, last) makes the update of the changes taken and answers why it cannot be written
// (nullptr when it can; last: no other try follows, whatever it answers). All are tried
// together first; where they cannot be made, each half apart, down to a change alone, whose
// edits are refused with its why (CannotHoldValue); the rest are then made together (and refused
// together where even that fails, which no change alone does). make's last call is the update
// to write.
void MakeEachAlone(const PMString& path, std::vector<FieldChange>& changes,
                   const std::function<const char*(const std::vector<bool>&, bool)>& make);

// The edits of a TAB table, whose text the reader takes line by line without converting it:
// the file is decoded a block at a time to find the keys' lines, and only the changed lines are
// decoded again to check the result. Each edit is judged (FileEdit::Judge); spliced receives
// the new file when an edit is pending. An edit whose field cannot be written so that it reads
// back is refused alone (MakeEachAlone); a result other than written refuses every pending edit.
KXCOWriteResult UpdateTabFields(const Units& units, const DorvelTable::TableDecoder& decoder,
                                std::vector<FileEdit>& edits, const PMString& keyField,
                                const PMString& path, std::vector<Splice>& splices,
                                SplicedBytes& spliced);

// The edits of a comma, semicolon or XML table, which the reader converts as a whole: the table
// is decoded once, each edit judged (FileEdit::Judge) against it and the batch's earlier edits,
// all made in the file's bytes, and the result decoded again to check it. updated receives the
// new file when an edit is pending. An edit whose field cannot be written so that it reads back
// (or keeps well-formed XML so) is refused alone (MakeEachAlone); a result other than written
// refuses every pending edit.
KXCOWriteResult UpdateConvertedFields(std::string& bytes, const Units& units, bool xml,
                                      char16_t delimiter, std::vector<FileEdit>& edits,
                                      const PMString& keyField, const PMString& path,
                                      std::string& updated);

} // namespace FileUpdate
