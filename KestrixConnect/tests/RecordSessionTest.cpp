// The record fetches of one refresh pass: one connection for every key, and a connection the
// server drops is not opened again within the pass.
#include "SQLFixture.h"

#include "CreateObject.h"
#include "IKXCORecordSession.h"
#include "KXCOID.h"

using namespace kxco::test;

namespace
{

class RecordSessionTest : public SQLBase
{
protected:
    InterfacePtr<IKXCORecordSession> NewSession() const
    {
        return InterfacePtr<IKXCORecordSession>(
            CreateObject2<IKXCORecordSession>(kKXCORecordSessionBoss));
    }
    std::string Record(IKXCORecordSession* session, const std::string& key) const
    {
        WideString record;
        session->GetSpecificRecord(MySQL("products").c_str(), key.c_str(), WideString(), record);
        return record.GetUTF8String();
    }
    std::string AloneRecord(const std::string& key) const
    {
        WideString record;
        Remote()->GetSpecificRecord(MySQL("products").c_str(), key.c_str(), WideString(), record);
        return record.GetUTF8String();
    }
};

TEST_F(RecordSessionTest, ADroppedConnectionEndsThePassFetchesWithoutANewOne)
{
    InterfacePtr<IKXCORecordSession> session = NewSession();
    ASSERT_NE(session, nullptr);
    const std::string first = AloneRecord("1");
    ASSERT_NE(first, "");
    EXPECT_EQ(Record(session.get(), "1"), first);

    // The server ends every connection of the user: the session's one goes too.
    ASSERT_TRUE(server->Execute("KILL USER kx;")) << server->Problem();
    WideString record;
    EXPECT_EQ(session->GetSpecificRecord(MySQL("products").c_str(), "2", WideString(), record), 1);
    EXPECT_EQ(record.GetUTF8String(), "");
    std::vector<WideString> records;
    EXPECT_EQ(session->GetSpecificRecords(MySQL("products").c_str(), {"1", "2"}, WideString(),
                                          records),
              1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].GetUTF8String(), "");

    // The next pass connects again.
    InterfacePtr<IKXCORecordSession> next = NewSession();
    EXPECT_EQ(Record(next.get(), "1"), first);
}

TEST_F(RecordSessionTest, AnUnreachableServerFailsEveryKeyAndTheColumnList)
{
    InterfacePtr<IKXCORecordSession> session = NewSession();
    std::string settings = MySQL("products");
    // Port 1 on this machine: refused at once.
    settings.replace(settings.find(std::to_string(server->Port())),
                     std::to_string(server->Port()).size(), "1");
    std::vector<PMString> keys(250, PMString("1"));
    std::vector<WideString> records;
    EXPECT_EQ(session->GetSpecificRecords(settings.c_str(), keys, WideString(), records), 1);
    EXPECT_EQ(records.size(), keys.size());
    WideString header;
    EXPECT_EQ(session->GetColumnList(settings.c_str(), WideString(), header), 1);
}

} // namespace
