// What the linked-record plug-in keeps of each open document outside its undo steps, for as long
// as the document stays open: the outcomes of its last write-back. A document is known by its
// database as it was when something was first kept of it (its change stamp then), not by its name:
// Save As keeps what was kept, and a database made at the same address for a document opened after
// it closed (the same file reopened, another one) is another document, of which nothing is kept.
#pragma once

#include "BaseTypes.h"
#include "DorvelHeldDocument.h"
#include "IDataBase.h"

#include <algorithm>
#include <map>
#include <vector>

class IDataBase;

// The open documents' databases.
std::vector<const IDataBase*> KXSQLOpenDocuments();

template <class Kept> class KXSQLPerOpenDocument
{
public:
    // What is kept of the document of db, made when nothing is; nullptr for no open document.
    Kept* Of(const IDataBase* db)
    {
        ForgetClosed();
        const auto open = KXSQLOpenDocuments();
        if (db == nullptr || std::find(open.begin(), open.end(), db) == open.end())
            return nullptr;
        const auto [entry, made] = m_kept.try_emplace(db);
        if (made)
            entry->second.stamp = GetChangeStamp(db);
        return &entry->second.kept;
    }
    // What is kept of the document of db; nullptr when nothing is.
    Kept* Find(const IDataBase* db)
    {
        ForgetClosed();
        const auto found = m_kept.find(db);
        return found != m_kept.end() ? &found->second.kept : nullptr;
    }

private:
    struct Entry
    {
        uint64 stamp = 0;
        Kept kept;
    };
    void ForgetClosed()
    {
        const auto open = KXSQLOpenDocuments();
        std::erase_if(m_kept,
                      [&](const auto& entry)
                      {
                          return std::none_of(open.begin(), open.end(),
                                              [&](const IDataBase* live) {
                                                  return IsSameDataBase(live, entry.first,
                                                                        entry.second.stamp);
                                              });
                      });
    }
    std::map<const IDataBase*, Entry> m_kept;
};
