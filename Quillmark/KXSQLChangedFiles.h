// The files a refresh pass read, followed between passes: a changed file base costs the next pass
// the items whose record changed, not every item of the document.
#pragma once

#include "KXSQLCurrentItems.h"
#include "KXSQLFileIdentity.h"
#include "PMString.h"

#include <optional>
#include <string>
#include <vector>

// The files whose identity changed since it was taken, each with its identity now (taken before
// anything reads them); nullopt when one of them is a word-styling file: it changes what a fetch
// delivers for every record of its items, which are then all checked.
std::optional<std::vector<KXSQLFileIdentity>>
ChangedFileBases(const std::vector<KXSQLFileIdentity>& files,
                 const std::vector<std::string>& wordStylingFiles);

// The items of the changed file bases whose record, read again, differs from the one they were
// found current with (and every item kept without its record), in pass order. A key that finds
// no record now leaves its item as it was; a base that delivers no column lists its items (their
// check reports it), one that delivers nothing at all goes to unreadable, its items left as they
// were. Each file is read once while a KXSQLFileBasePass lives (KXSQLGetSetPrefs.h); changed
// takes the identity of each file as it was read (it may have changed again since it was looked
// at: the records compared are those read). read, when given, gets the settings whose base
// delivered the records of their items (read whole), once each.
std::vector<UID> FileBaseItemsWithChangedRecords(const KXSQLCurrentItems& items,
                                                 std::vector<KXSQLFileIdentity>& changed,
                                                 const PMString& product,
                                                 std::vector<PMString>* unreadable,
                                                 std::vector<PMString>* read = nullptr);

// Files whose last read met another program writing them keep no identity (the writer may have
// written its last byte already, so that its file looks the same once closed): the next pass finds
// them changed and reads them.
void ForgetFileBasesMetBeingWritten(std::vector<KXSQLFileIdentity>& files);

// files takes the identity of each changed one.
void TakeIdentities(std::vector<KXSQLFileIdentity>& files,
                    const std::vector<KXSQLFileIdentity>& changed);
