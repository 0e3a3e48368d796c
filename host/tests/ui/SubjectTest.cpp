// Subjects notify synchronously and re-entrantly, and survive observers that attach, detach or
// fail while they are told.

#include "CreateObject.h"
#include "IControlView.h"
#include "IObserver.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "objectmodel/Host.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx
{
namespace
{

// An observer that is its own object, answering IID_IUNKNOWN and one observer interface.
class RecordingObserver : public IObserver
{
public:
    // The log is held by reference and has to outlive the observer. Several observers write to the
    // same one, so its order shows who was told before whom.
    explicit RecordingObserver(std::string name, std::vector<std::string>& log,
                               PMIID identity = IID_IOBSERVER)
        : m_name(std::move(name)), m_log(log), m_identity(identity)
    {
    }

    // Any other interface ID gets nullptr, so a subject that asks for the wrong observer interface
    // cannot reach this object. That is what the test with a second interface ID depends on.
    IPMUnknown* QueryInterface(PMIID id) const override
    {
        return id == IID_IUNKNOWN || id == m_identity ? const_cast<RecordingObserver*>(this)
                                                      : nullptr;
    }
    // Reference counts are ignored because the observers are local variables of the tests; a
    // Release must not delete them.
    void AddRef() const override {}
    void Release() const override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    // The entry is written before onUpdate runs, so it is in the log even if the callback throws,
    // and it stands ahead of whatever the callback causes to be logged.
    void Update(const ClassID& change, ISubject* subject, const PMIID&, void*) override
    {
        m_log.push_back(m_name + (change == kTextChangeStateMessage ? " text" : " other"));
        if (onUpdate)
            onUpdate(subject);
    }

    // Empty unless a test sets it; it lets an observer act on the subject in the middle of a
    // notification.
    std::function<void(ISubject*)> onUpdate;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    PMIID m_identity;
};

// Gives each test a host, in which the edit boxes are created, and an empty log for its observers.
class SubjectTest : public ::testing::Test
{
protected:
    SubjectTest() : m_host(HostOptions{}) {}

    // Each call makes a separate edit box. Its subject and its text data are queried from the
    // returned view, so both belong to the same box.
    InterfacePtr<IControlView> MakeEditBox()
    {
        return InterfacePtr<IControlView>(CreateObject2<IControlView>(kTextEditBoxWidgetBoss));
    }

    Host m_host;
    std::vector<std::string> m_log;
};

TEST_F(SubjectTest, ObserversAreToldInAttachOrderOnlyForTheirProtocol)
{
    InterfacePtr<IControlView> box = MakeEditBox();
    InterfacePtr<ISubject> subject(box, UseDefaultIID());
    InterfacePtr<ITextControlData> text(box, UseDefaultIID());
    ASSERT_NE(subject, nullptr);
    RecordingObserver first("first", m_log), second("second", m_log), other("other", m_log);
    subject->AttachObserver(&first, IID_ITEXTCONTROLDATA);
    subject->AttachObserver(&second, IID_ITEXTCONTROLDATA);
    // A second attach with the same observer and protocol adds nothing, so "first" appears once in
    // the log and keeps its place ahead of "second".
    subject->AttachObserver(&first, IID_ITEXTCONTROLDATA); // once only
    subject->AttachObserver(&other, IID_ITRISTATECONTROLDATA);
    // Setting the text sends the change under IID_ITEXTCONTROLDATA. "other" listens to a different
    // protocol and is not told.
    text->SetString("a");
    EXPECT_EQ(m_log, (std::vector<std::string>{"first text", "second text"}));
    EXPECT_TRUE(subject->IsAttached(&second, IID_ITEXTCONTROLDATA));
    subject->DetachObserver(&second, IID_ITEXTCONTROLDATA);
    subject->DetachObserver(&second, IID_ITEXTCONTROLDATA); // not attached: nothing
    EXPECT_FALSE(subject->IsAttached(&second, IID_ITEXTCONTROLDATA));
    m_log.clear();
    text->SetString("b");
    EXPECT_EQ(m_log, std::vector<std::string>{"first text"});
}

TEST_F(SubjectTest, AnObserverIsReachedUnderTheInterfaceItAttachedWith)
{
    constexpr PMIID kSecondObserverIID{0xF1FF01};
    InterfacePtr<IControlView> box = MakeEditBox();
    InterfacePtr<ISubject> subject(box, UseDefaultIID());
    RecordingObserver special("special", m_log, kSecondObserverIID);
    subject->AttachObserver(&special, IID_ITEXTCONTROLDATA, kSecondObserverIID);
    // Without the third argument the query looks for a different observer interface and finds
    // nothing: the interface is part of what identifies an attachment, along with the observer and
    // the protocol.
    EXPECT_FALSE(subject->IsAttached(&special, IID_ITEXTCONTROLDATA));
    EXPECT_TRUE(subject->IsAttached(&special, IID_ITEXTCONTROLDATA, kSecondObserverIID));
    // Sent straight from the subject; no text has to change for observers to be told.
    subject->Change(kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
    EXPECT_EQ(m_log, std::vector<std::string>{"special text"});
}

TEST_F(SubjectTest, NestedChangesFinishBeforeTheOuterChangeGoesOn)
{
    InterfacePtr<IControlView> a = MakeEditBox();
    InterfacePtr<IControlView> b = MakeEditBox();
    InterfacePtr<ISubject> subjectA(a, UseDefaultIID());
    InterfacePtr<ISubject> subjectB(b, UseDefaultIID());
    RecordingObserver onA("A", m_log), onB("B", m_log), lateA("A2", m_log);
    // Changes the second box while the first is still telling its observers. "A done" is logged
    // after SetString returns, so "B text" ahead of it proves that the inner change was delivered
    // in full within that call.
    onA.onUpdate = [&](ISubject*)
    {
        InterfacePtr<ITextControlData> textB(b, UseDefaultIID());
        textB->SetString("from A");
        m_log.push_back("A done");
    };
    subjectA->AttachObserver(&onA, IID_ITEXTCONTROLDATA);
    // Attached after onA, so it is told last: "A2 text" can come only once onA's callback, with
    // the nested change in it, has ended.
    subjectA->AttachObserver(&lateA, IID_ITEXTCONTROLDATA);
    subjectB->AttachObserver(&onB, IID_ITEXTCONTROLDATA);
    InterfacePtr<ITextControlData> textA(a, UseDefaultIID());
    textA->SetString("go");
    EXPECT_EQ(m_log, (std::vector<std::string>{"A text", "B text", "A done", "A2 text"}));
}

TEST_F(SubjectTest, DetachingAndAttachingWhileToldAndFailingObservers)
{
    InterfacePtr<IControlView> box = MakeEditBox();
    InterfacePtr<ISubject> subject(box, UseDefaultIID());
    RecordingObserver detacher("detacher", m_log), victim("victim", m_log),
        newcomer("newcomer", m_log), thrower("thrower", m_log);
    // Changes the subject's list while the subject is working through it: removes one whose turn
    // is still to come and adds one at the end.
    detacher.onUpdate = [&](ISubject* s)
    {
        s->DetachObserver(&victim, IID_ITEXTCONTROLDATA);
        s->AttachObserver(&newcomer, IID_ITEXTCONTROLDATA);
    };
    thrower.onUpdate = [](ISubject*) { throw std::runtime_error("observer failed"); };
    // The thrower goes first, so that an exception that stopped the round would cost the other
    // observers their call. It must not leave Change either, or the test would fail there.
    subject->AttachObserver(&thrower, IID_ITEXTCONTROLDATA);
    subject->AttachObserver(&detacher, IID_ITEXTCONTROLDATA);
    subject->AttachObserver(&victim, IID_ITEXTCONTROLDATA);
    subject->Change(kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
    // The detached one is not called; the newcomer hears from the next change on.
    EXPECT_EQ(m_log, (std::vector<std::string>{"thrower text", "detacher text"}));
    m_log.clear();
    // In this round the detacher repeats its calls without effect: victim is already gone and
    // newcomer already attached. Newcomer therefore appears once, after the two that were attached
    // before it.
    subject->Change(kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
    EXPECT_EQ(m_log, (std::vector<std::string>{"thrower text", "detacher text", "newcomer text"}));
}

} // namespace
} // namespace kx
