#pragma once
// ActiveSelectionObserver: base of an observer of the active selection. AutoAttach (called when
// the panel or dialog that carries the observer is shown) attaches it to the active selection,
// AutoDetach detaches it; every change of the selection then calls HandleSelectionChanged,
// synchronously, before the change returns.
//
//   class MySelectionObserver : public ActiveSelectionObserver {
//   public:
//       explicit MySelectionObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss) {}
//   protected:
//       void HandleSelectionChanged(const ISelectionMessage* message) override;
//   };

#include "CObserver.h"
#include "ISelectionManager.h"
#include "Utils.h"

class ActiveSelectionObserver : public CObserver {
public:
    explicit ActiveSelectionObserver(IPMUnknown* boss, const PMIID& observerIID = IID_IOBSERVER)
        : CObserver(boss, observerIID)
    {
    }

    void AutoAttach() override
    {
        AutoDetach();
        Utils<ISelectionUtils> utils;
        ISelectionManager* active = utils ? utils->GetActiveSelection() : nullptr;
        InterfacePtr<ISubject> subject(active, IID_ISUBJECT);
        if (subject == nullptr)
            return;
        subject->AttachObserver(this, IID_ISELECTIONMANAGER, GetObserverIID());
        m_subject = std::move(subject);
    }
    void AutoDetach() override
    {
        if (m_subject != nullptr)
            m_subject->DetachObserver(this, IID_ISELECTIONMANAGER, GetObserverIID());
        m_subject.reset();
    }
    void Update(const ClassID& change, ISubject*, const PMIID& protocol, void* changedBy) override
    {
        if (protocol != IID_ISELECTIONMANAGER)
            return;
        const auto* message = static_cast<const ISelectionMessage*>(changedBy);
        if (change == kSelectionChangedMessage)
            HandleSelectionChanged(message);
        else if (change == kSelectionAttributeChangedMessage)
            HandleSelectionAttributeChanged(message);
    }

protected:
    // A different selection: other items, another range, or nothing.
    virtual void HandleSelectionChanged(const ISelectionMessage*) {}
    // The selection stayed, an attribute of what it holds changed.
    virtual void HandleSelectionAttributeChanged(const ISelectionMessage*) {}
    // Changes that come in quick succession (a drag of the range); this host sends none.
    virtual void HandleFrequentSelectionChanged(const ISelectionMessage*) {}

private:
    InterfacePtr<ISubject> m_subject;
};
