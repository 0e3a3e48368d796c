// A connection that drops in the answer of the table check, which every build and refresh pass
// makes before it reads a table, is a failure told as such: the driver's own catalogue call
// faults on it (MariaDB's), so the check is asked by a statement.
#include "SQLFixture.h"

#include "FaultyLinkProxy.h"
#include "iODBCConnecter.h"

#include <functional>

using namespace kxco::test;
using kx::test::FaultyLinkProxy;
using kx::test::LinkFault;

namespace
{

class TableCheck : public SQLBase
{
protected:
    void SetUp() override
    {
        SQLBase::SetUp();
        ASSERT_NE(proxy.Port(), 0);
        dataSource = MariaDBDataSourceAt(proxy.Port());
    }

    FaultyLinkProxy proxy{MariaDBServer::Current()->Port()};
    std::string dataSource;
};

} // namespace

TEST_F(TableCheck, AConnectionDroppedInItsAnswerIsAFailureNotACrash)
{
    const PMString source(dataSource);
    const struct
    {
        const char* road;
        std::function<int32(WideString& answer)> read;
    } roads[] = {
        {"column list", [&](WideString& answer)
         { return Remote()->GetColumnList(ODBC(dataSource, "products"), WideString(), answer); }},
        {"the build's column list",
         [&](WideString& header)
         {
             WideString records;
             Remote()->GetColumnsAndGroupDataLoop(ODBC(dataSource, "products").c_str(),
                                                  WideString(), header, records, "");
             return header.empty() ? 1 : 0;
         }},
        {"a refresh pass's record",
         [&](WideString& answer)
         {
             ODBCRecordSession session(MariaDBServer::kUser, MariaDBServer::kPassword, source);
             return session.SpecificRecord("products", "ID", "3", "", "", WideString(), answer);
         }},
        {"the base check",
         [&](WideString& answer)
         {
             answer = WideString(WhyBaseUnreadableODBC(MariaDBServer::kUser,
                                                       MariaDBServer::kPassword, source, "products")
                                     .GetUTF8String());
             return answer.empty() ? 0 : 1;
         }},
        {"the table list", [&](WideString& answer)
         { return Remote()->GetTableList(ODBC(dataSource, "products"), answer); }},
    };
    for (const auto& road : roads)
        for (const std::size_t bytes : {50, 100, 200})
        {
            SCOPED_TRACE(std::string(road.road) + ", dropped after " + std::to_string(bytes) +
                         " bytes");
            // The check is the first statement of the connection that reads a table.
            proxy.SetOnRequest("FROM", LinkFault::DropAfter(bytes), 1);
            WideString answer;
            testing::internal::CaptureStderr();
            EXPECT_EQ(road.read(answer), 1);
            const std::string diagnostics = testing::internal::GetCapturedStderr();
            EXPECT_EQ(proxy.Triggered(), 1);
            if (std::string(road.road) == "the base check")
                EXPECT_TRUE(U8(answer).starts_with("The table \"products\" of the ODBC data "
                                                   "source \"" +
                                                   dataSource + "\" cannot be read (SQLSTATE "))
                    << U8(answer);
            else
                EXPECT_EQ(U8(answer), "");
            proxy.Set(LinkFault::Pass());
        }
    // The link whole again, every road reads.
    for (const auto& road : roads)
    {
        WideString answer;
        EXPECT_EQ(road.read(answer), 0) << road.road << ": " << U8(answer);
    }
    EXPECT_EQ(proxy.Triggered(), 0);
}
