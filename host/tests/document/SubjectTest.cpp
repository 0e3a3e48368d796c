// Subjects tell their observers synchronously; observers may detach and re-enter.

#include "CreateObject.h"
#include "IObserver.h"
#include "ISubject.h"
#include "document/DocumentFixture.h"
#include "document/PlainObserver.h"

#include <string>

namespace kx::test {
namespace {

// Writes one entry per notification to a log that it holds by reference, so several observers
// share one string and the order of the entries is the order in which they were told. The entry is
// written before onUpdate runs, so a change sent from inside the callback is logged after the one
// that caused it.
class RecordingObserver : public PlainObserver {
public:
    void Update(const ClassID& theChange, ISubject* subject, const PMIID& protocol, void*) override
    {
        log += std::to_string(theChange.Get()) + ":" + std::to_string(protocol.Get()) + name + " ";
        if (onUpdate)
            onUpdate(subject);
    }
    std::string name;
    std::string& log;
    std::function<void(ISubject*)> onUpdate;
    RecordingObserver(std::string n, std::string& l) : name(std::move(n)), log(l) {}
};

using SubjectTest = DocumentFixture;

TEST_F(SubjectTest, ObserversAreToldInOrderByProtocol)
{
    InterfacePtr<ISubject> subject(Document(), UseDefaultIID());
    ASSERT_NE(subject, nullptr);
    std::string log;
    RecordingObserver a("a", log), b("b", log);
    subject->AttachObserver(&a, IID_IDOCUMENT);
    // Attaching the same pair again adds nothing: change 7 is logged once, and one detach is
    // enough to end the attachment.
    subject->AttachObserver(&a, IID_IDOCUMENT);
    subject->AttachObserver(&b, IID_IHIERARCHY);
    subject->Change(ClassID(7), IID_IDOCUMENT);
    subject->Change(ClassID(8), IID_IHIERARCHY);
    EXPECT_EQ(log, "7:3586a 8:11268b ");
    subject->DetachObserver(&a, IID_IDOCUMENT);
    subject->DetachObserver(&b, IID_IHIERARCHY);
    EXPECT_FALSE(subject->IsAttached(&a, IID_IDOCUMENT));
}

TEST_F(SubjectTest, ReentrantChangeAndDetachDuringNotification)
{
    InterfacePtr<ISubject> subject(Document(), UseDefaultIID());
    std::string log;
    RecordingObserver first("1", log), second("2", log);
    int depth = 0;
    first.onUpdate = [&](ISubject* s) {
        // The nested change is sent on the first call alone; without the counter, first would
        // answer its own change endlessly.
        if (depth++ == 0)
            s->Change(ClassID(2), IID_IDOCUMENT);
        s->DetachObserver(&second, IID_IDOCUMENT);
    };
    subject->AttachObserver(&first, IID_IDOCUMENT);
    subject->AttachObserver(&second, IID_IDOCUMENT);
    subject->Change(ClassID(1), IID_IDOCUMENT);
    // The literal is split so that the name "1" does not merge by eye with the protocol number.
    // The nested call detaches second before the outer round reaches it, so second hears neither
    // change.
    EXPECT_EQ(log, "1:3586" "1 2:3586" "1 ");
    subject->DetachObserver(&first, IID_IDOCUMENT);
}

TEST_F(SubjectTest, CommandsNotifyTheDocument)
{
    InterfacePtr<ISubject> subject(Document(), UseDefaultIID());
    std::string log;
    RecordingObserver watcher("w", log);
    subject->AttachObserver(&watcher, IID_IDOCUMENT);
    ASSERT_NE(AddGuide(true, 1).GetUID(), kInvalidUID);
    subject->DetachObserver(&watcher, IID_IDOCUMENT);
    // Adding one guide gives a single entry, and the change it carries is the command's own class.
    EXPECT_EQ(log, std::to_string(kNewGuideCmdBoss.Get()) + ":3586w ");
}

} // namespace
} // namespace kx::test
