// The subject of documents: their observers hear of every command that changes them.

#include "CPMUnknown.h"
#include "IObserver.h"
#include "ISubject.h"
#include "objectmodel/HostModules.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace kx {

namespace {

// Keeps the observers attached to a document and passes a change on to those registered for the
// protocol it was announced under. An entry is identified by observer, protocol and observer IID
// together, so one observer may be attached several times under different keys. Attaching,
// detaching and asking share one lookup. Change works on a copy of the shared entries, and the
// flag in them carries a detachment made during the round into that copy.
class Subject : public CPMUnknown<ISubject> {
public:
    using CPMUnknown::CPMUnknown;

    void AttachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID) override
    {
        // A repeated triple is dropped, so one DetachObserver undoes any number of identical
        // attaches.
        if (observer == nullptr || Find(observer, protocol, observerIID) != m_entries.end())
            return;
        m_entries.push_back(std::make_shared<Entry>(Entry{observer, protocol, observerIID, false}));
    }

    void DetachObserver(IObserver* observer, const PMIID& protocol, const PMIID& observerIID) override
    {
        auto found = Find(observer, protocol, observerIID);
        if (found == m_entries.end())
            return;
        (*found)->detached = true;
        // This drops only the list's share; a running Change may still hold the entry in its copy,
        // where the flag just set makes it pass over the observer.
        m_entries.erase(found);
    }

    bool IsAttached(IObserver* observer, const PMIID& protocol, const PMIID& observerIID) const override
    {
        return const_cast<Subject*>(this)->Find(observer, protocol, observerIID) != m_entries.end();
    }

    void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy) override
    {
        // A snapshot, so that observers may attach and detach while they are told.
        const std::vector<std::shared_ptr<Entry>> snapshot = m_entries;
        // An observer attached during the round is not in the snapshot and hears only later
        // changes.
        for (const std::shared_ptr<Entry>& entry : snapshot) {
            if (entry->detached || entry->protocol != protocol)
                continue;
            try {
                entry->observer->Update(theChange, this, protocol, changedBy);
            } catch (...) {
                // An observer's failure must not stop the others nor the change itself.
            }
        }
    }

private:
    struct Entry {
        IObserver* observer;
        PMIID protocol;
        PMIID observerIID;
        bool detached;
    };

    std::vector<std::shared_ptr<Entry>>::iterator Find(IObserver* observer, PMIID protocol, PMIID observerIID)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const std::shared_ptr<Entry>& entry) {
            return entry->observer == observer && entry->protocol == protocol && entry->observerIID == observerIID;
        });
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
};

constexpr std::array kSubjectFactories = {MakeFactory<Subject>(kDocumentSubjectImpl)};

const HostModuleRegistration documentSubjectRegistration{{kSubjectFactories, {}, {}}};

} // namespace

} // namespace kx
