// CSubject: the host's subject implementation (see ISubject.h).

#include "ui/UIImplementations.h"

#include "CPMUnknown.h"
#include "IObserver.h"
#include "ISubject.h"
#include "InterfacePtr.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kx
{

namespace
{

struct Attachment
{
    const IPMUnknown* observerObject; // borrowed: observers detach before they go
    PMIID protocol;
    PMIID observerIID;
    friend bool operator==(const Attachment&, const Attachment&) = default;
};

// The object an observer belongs to; attachments are by object and observer interface.
const IPMUnknown* ObjectOf(IObserver* observer)
{
    if (observer == nullptr)
        return nullptr;
    IPMUnknown* object = observer->QueryInterface(IID_IUNKNOWN);
    if (object == nullptr)
        return observer;
    object->Release();
    return object;
}

class CSubject : public CPMUnknown<ISubject>
{
public:
    using CPMUnknown::CPMUnknown;

    void AttachObserver(IObserver* observer, const PMIID& protocol,
                        const PMIID& observerIID) override
    {
        const IPMUnknown* object = ObjectOf(observer);
        if (object == nullptr)
            return;
        const Attachment attachment{object, protocol, observerIID};
        if (std::find(m_attachments.begin(), m_attachments.end(), attachment) ==
            m_attachments.end())
            m_attachments.push_back(attachment);
    }

    void DetachObserver(IObserver* observer, const PMIID& protocol,
                        const PMIID& observerIID) override
    {
        const Attachment attachment{ObjectOf(observer), protocol, observerIID};
        std::erase(m_attachments, attachment);
    }

    bool IsAttached(IObserver* observer, const PMIID& protocol,
                    const PMIID& observerIID) const override
    {
        const Attachment attachment{ObjectOf(observer), protocol, observerIID};
        return std::find(m_attachments.begin(), m_attachments.end(), attachment) !=
               m_attachments.end();
    }

    void Change(const ClassID& theChange, const PMIID& protocol, void* changedBy) override
    {
        // Keep this object alive while observers run: one of them may close its dialog.
        InterfacePtr<ISubject> self(this, IID_ISUBJECT);
        // Observers may attach and detach while they are told: walk a copy, and skip those that
        // were detached meanwhile.
        const std::vector<Attachment> attachments = m_attachments;
        for (const Attachment& attachment : attachments)
        {
            if (attachment.protocol != protocol)
                continue;
            if (std::find(m_attachments.begin(), m_attachments.end(), attachment) ==
                m_attachments.end())
                continue;
            InterfacePtr<IObserver> observer(attachment.observerObject, attachment.observerIID);
            if (observer == nullptr)
                continue;
            try
            {
                observer->Update(theChange, this, protocol, changedBy);
            }
            catch (...)
            {
                // An observer must not take the host down; its change is simply over.
                std::fprintf(stderr,
                             "pagehost: an observer failed while it was told of a change\n");
            }
        }
    }

private:
    std::vector<Attachment> m_attachments;
};

} // namespace

const ImplementationFactory kSubjectFactory = MakeFactory<CSubject>(kCSubjectImpl);

} // namespace kx
