// The record fetches of one refresh pass: one connection for every key, and a connection the
// server drops is not opened again within the pass.
#include "SQLFixture.h"

#include "CreateObject.h"
#include "IKXCORecordSession.h"
#include "KXCOID.h"
#include "WriteLockedTable.h"
#include "iODBCConnecter.h"
#include "ui/Responders.h"

#include <chrono>

#include <thread>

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

// Keys fetched together find what each finds alone, whatever the key column's collation (the
// connection's, binary, another of its character set, another character set), for numbers,
// floating point and dates, with duplicate rows and more keys than one statement takes.
TEST_F(RecordSessionTest, KeysFetchedTogetherFindWhatEachFindsAloneInEveryCollation)
{
    ASSERT_TRUE(server->Execute(
        "DROP TABLE IF EXISTS kxtest.collated;"
        "CREATE TABLE kxtest.collated (ID INT PRIMARY KEY,"
        " Lat VARCHAR(20) CHARACTER SET latin1, Uni VARCHAR(20) COLLATE utf8mb4_unicode_ci,"
        " Gen VARCHAR(20) COLLATE utf8mb4_general_ci, Bin VARCHAR(20), Amount DECIMAL(6,2),"
        " Ratio FLOAT, Day DATE, KEY (Lat), KEY (Uni), KEY (Gen), KEY (Bin), KEY (Amount),"
        " KEY (Ratio), KEY (Day));"
        "INSERT INTO kxtest.collated VALUES"
        " (1, 'u', 'u', 'u', 'u', 1.5, 0.1, '2025-01-02'),"
        " (2, '\xC3\xBC', '\xC3\xBC', '\xC3\xBC', '\xC3\xBC', 2, 0.5, '2025-01-03'),"
        " (3, 'Y', 'Y', 'Y', 'Y', -1, 2, NULL),"
        " (4, 'ss', 'ss', 'ss', 'ss', 0, 0, '2025-01-02'),"
        " (5, 'u', 'U', 'u', 'U', 1.5, 0.1, '2025-01-02');"))
        << server->Problem();
    const std::vector<std::string> keys = {
        "u",   "U",    "y",          "Y",        "\xC3\xBC", "\xC3\x9C", "ss",          "\xC3\x9F",
        "1.5", "1.50", "2",          "2.00",     "-1",       "-1.00",    "0",           "-0",
        "0.1", "0.5",  "2025-01-02", "2025-1-2", "5abc",     "",         "' OR 1=1 -- "};
    std::vector<PMString> many;
    for (int round = 0; round < 6; ++round) // crosses the statements' limit of keys
        for (const std::string& key : keys)
            many.emplace_back(key.c_str());
    InterfacePtr<IKXCORecordSession> session = NewSession();
    for (const char* column : {"ID", "Lat", "Uni", "Gen", "Bin", "Amount", "Ratio", "Day"})
    {
        std::vector<WideString> together;
        EXPECT_EQ(session->GetSpecificRecords(MySQL("collated", column).c_str(), many, WideString(),
                                              together),
                  0)
            << column;
        ASSERT_EQ(together.size(), many.size());
        WideString nothing;
        Remote()->GetSpecificRecord(MySQL("collated", column).c_str(), "no such key", WideString(),
                                    nothing);
        int found = 0;
        for (std::size_t k = 0; k < many.size(); ++k)
        {
            WideString alone;
            Remote()->GetSpecificRecord(MySQL("collated", column).c_str(), many[k], WideString(),
                                        alone);
            EXPECT_EQ(together[k].GetUTF8String(), alone.GetUTF8String())
                << column << " key " << many[k].GetUTF8String();
            found += alone != nothing;
        }
        EXPECT_GT(found, 0) << column;
    }
    EXPECT_TRUE(server->Execute("DROP TABLE kxtest.collated;")) << server->Problem();
}

// A worker session, made on this thread and asked from another, answers as a pass's session for
// "mySQL" and "ODBC"; a base it cannot read fails quietly there (no alert, which belongs to the
// main thread), and other connection types are not its to answer.
TEST_F(RecordSessionTest, AWorkerSessionAnswersFromAnotherThreadAsAPassSessionWithoutAlerts)
{
    InterfacePtr<IKXCORecordSession> pass = NewSession();
    InterfacePtr<IKXCORecordSession> worker(
        CreateObject2<IKXCORecordSession>(kKXCOWorkerRecordSessionBoss));
    ASSERT_NE(worker, nullptr);
    const std::vector<PMString> keys{"1", "2", "no such key", "1"};
    struct Answers
    {
        int32 status = -1;
        WideString header;
        std::vector<WideString> records;
    };
    const auto ask = [&keys](IKXCORecordSession* session, const std::string& settings)
    {
        Answers answers;
        answers.status = session->GetColumnList(settings.c_str(), WideString(), answers.header);
        answers.status |= session->GetSpecificRecords(settings.c_str(), keys, WideString(),
                                                      answers.records);
        return answers;
    };
    const std::string fileBase = "1;2;3;4;5;6;ID;8;9;File;11;/no/such/file.txt;13;14;15;16;17;18;"
                                 "19;20;21;22;";
    const std::vector<std::string> sources{MySQL("products"), ODBC("kxmaria", "products"),
                                           MySQL("no_such_table"),
                                           ODBC("no_such_source", "products"), fileBase};
    std::vector<Answers> fromWorker;
    std::thread thread(
        [&]
        {
            for (const std::string& settings : sources)
                fromWorker.push_back(ask(worker.get(), settings));
            worker->CloseConnections();
        });
    thread.join();
    ASSERT_EQ(fromWorker.size(), sources.size());
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
    for (std::size_t n = 0; n < 2; ++n)
    {
        const Answers fromPass = ask(pass.get(), sources[n]);
        EXPECT_EQ(fromWorker[n].status, 0) << sources[n];
        EXPECT_EQ(fromWorker[n].header.GetUTF8String(), fromPass.header.GetUTF8String());
        ASSERT_EQ(fromWorker[n].records.size(), keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k)
            EXPECT_EQ(fromWorker[n].records[k].GetUTF8String(),
                      fromPass.records[k].GetUTF8String())
                << sources[n] << " key " << k;
        EXPECT_NE(fromWorker[n].records[0].GetUTF8String(), "");
    }
    for (std::size_t n = 2; n < sources.size(); ++n)
    {
        EXPECT_EQ(fromWorker[n].status, 1) << sources[n];
        EXPECT_EQ(fromWorker[n].header.GetUTF8String(), "") << sources[n];
    }
}

} // namespace

// A refresh pass over a table another session holds locked for writing, through MariaDB's ODBC
// driver on the host's main thread: the lock is waited for in tries of a second, and the driver's
// words of the lock are written to standard error once, not once a try.
TEST_F(RecordSessionTest, ALockWaitedForInTriesWritesTheDriversWordsOnce)
{
    const kx::test::WriteLockedTable locked(server->Port(), MariaDBServer::kUser,
                                            MariaDBServer::kPassword, MariaDBServer::kDatabase,
                                            "products");
    ASSERT_TRUE(locked.Locked());
    // The person cancels the wait once it has lasted three tries.
    const auto start = std::chrono::steady_clock::now();
    const kx::ScopedProgressResponder cancel(
        [start](const kx::ProgressRecord& p)
        {
            return p.title.starts_with("Waiting for a lock") &&
                   std::chrono::steady_clock::now() - start > std::chrono::milliseconds(3500);
        });
    testing::internal::CaptureStderr();
    {
        ODBCRecordSession session(MariaDBServer::kUser, MariaDBServer::kPassword, "kxmaria");
        WideString record;
        EXPECT_EQ(session.SpecificRecord("products", "ID", "1", "", "", WideString(), record), 1);
    }
    const std::string written = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = written.find("Lock wait timeout"); at != std::string::npos;
         at = written.find("Lock wait timeout", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << written;
}
