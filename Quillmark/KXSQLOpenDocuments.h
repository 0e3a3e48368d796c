// What the linked-record plug-in keeps of each open document outside its undo steps, for as long
// as the document stays open: the outcomes of its last write-back, the values its write-backs
// wrote. A document's database may be used again by one opened after it closed: what was kept
// of a database whose document (by its name) is no longer open is forgotten.
#pragma once

#include "PMString.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

class IDataBase;

// The open documents' databases, each with its document's name.
std::vector<std::pair<const IDataBase*, PMString>> KXSQLOpenDocuments();

template <class Kept> class KXSQLPerOpenDocument
{
public:
    // What is kept of the document of db, made when nothing is; nullptr for no open document.
    Kept* Of(const IDataBase* db)
    {
        ForgetClosed();
        for (const auto& [database, name] : KXSQLOpenDocuments())
            if (database == db)
            {
                Entry& entry = m_kept[db];
                entry.name = name;
                return &entry.kept;
            }
        return nullptr;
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
        PMString name;
        Kept kept;
    };
    void ForgetClosed()
    {
        const auto open = KXSQLOpenDocuments();
        std::erase_if(m_kept,
                      [&](const auto& entry)
                      {
                          return std::find(open.begin(), open.end(),
                                           std::make_pair(entry.first, entry.second.name)) ==
                                 open.end();
                      });
    }
    std::map<const IDataBase*, Entry> m_kept;
};
