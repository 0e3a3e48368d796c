// The job-server transport against the loopback job server of tests/peers, and Base64.
#include "ConnectorFixture.h"
#include "CyoEncode.h"
#include "ErrorUtils.h"
#include "JobServer.h"
#include "LoopbackPort.h"
#include "httpPOSTMac.h"

#include <cstdio>
#include <unistd.h>

using namespace kxco::test;

namespace
{
// Sends uploads and list requests to a loopback job server and compares three things: the request
// files the server writes to its folder, the text handed back to the caller, and the alerts
// recorded on the way. Two plain tests pin the Base64 encoder and the URL parser that these
// requests build on. Alerts pile up within a test and the HTTP limits and error code are global,
// so steps clear or restore them around their checks. The helper here sizes its buffer at four
// characters per started group of three bytes, so 4 bytes give 8, then trims it to the count the
// encoder returns.
std::string Base64(const std::string& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    text.resize(CyoEncode::Base64Encode(text.data(), bytes.data(), bytes.size()));
    return text;
}

// Returns what the command writes to its standard output, or an empty string if it cannot be
// started, which a comparison with non-empty content then catches.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        // Appending by count keeps NUL bytes, which the decoded upload contains; a read of zero
        // bytes ends the loop.
        while (std::size_t n = fread(buffer, 1, sizeof(buffer), pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// Gives each test a "server" folder inside its own test folder, made before a job server is
// started on it.
class Http : public ConnectorTest
{
protected:
    void SetUp() override
    {
        ConnectorTest::SetUp();
        std::filesystem::create_directories(folder.Path("server"));
    }
};
} // namespace

TEST(Base64, RFC4648Vectors)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases)
        EXPECT_EQ(Base64(c.in), c.out);
    // The length is given because the last byte is a NUL, which would otherwise end the string. FF
    // FE 00 splits into the six-bit values 63, 63, 56 and 0, so the result also covers "/" and
    // needs no padding.
    EXPECT_EQ(Base64(std::string("\xFF\xFE\x00", 3)), "//4A");
    // One byte encodes to four characters, so this buffer is large enough and only the null source
    // can make the second call throw.
    char out[4];
    EXPECT_THROW(CyoEncode::Base64Encode(nullptr, "a", 1), std::runtime_error);
    EXPECT_THROW(CyoEncode::Base64Encode(out, nullptr, 1), std::runtime_error);
}

TEST(ParseURL, HostPathAndPort)
{
    const struct
    {
        const char* url;
        const char* host;
        const char* path;
        int port;
    } cases[] = {
        {"http://srv:8080/up.php?ClientGroup=A&JobTask=FileUpload", "srv",
         "/up.php?ClientGroup=A&JobTask=FileUpload", 8080},
        {"srv/list.php", "srv", "/list.php", 80},
        {"https://srv/x", "https", "//srv/x", 80},
        {"http://srv", "srv", "", 80},
        // A query ends the host and the port: an address typed without a final "/".
        {"127.0.0.1?ClientGroup=&JobTask=ListGroups", "127.0.0.1",
         "?ClientGroup=&JobTask=ListGroups", 80},
        {"http://srv:8080?JobTask=FileUpload", "srv", "?JobTask=FileUpload", 8080},
    };
    for (const auto& c : cases)
    {
        PMString host, path;
        // Starts at 0 so that an expected 80 proves the parser sets the default port itself.
        int port = 0;
        ParseURL(c.url, host, path, port);
        EXPECT_EQ(host, PMString(c.host)) << c.url;
        EXPECT_EQ(path, PMString(c.path)) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
}

TEST_F(Http, UploadIsTheMultipartLayoutOfTheJobServer)
{
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    std::string content;
    // 7 shares no factor with 256, so each run of 256 bytes holds every byte value once, NUL, CR
    // and LF included.
    for (int i = 0; i < 70000; ++i)
        content += char(i * 7 % 256);
    folder.Write("preview.jpg", content);
    // The address names port 9, but the port passed as an argument is the one used; the Host and
    // Referer lines below carry it too.
    Remote()->SendUsingHttpPost("http://127.0.0.1:9/up.php?ClientGroup=A&JobTask=FileUpload",
                                server.Port(), folder.Text("preview.jpg").c_str(), "GROUPS/A/Jobs",
                                "preview.jpg");
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(folder.Read("server/request-1.file"), content);
    // The double quote after the path belongs to the layout: it arrives as part of the field's
    // value, and the length below counts it.
    EXPECT_EQ(folder.Read("server/request-1.fields"),
              "filepath\tGROUPS/A/Jobs\"\nfilename\tpreview.jpg\n");

    const std::string request = folder.Read("server/request-1.bin");
    const std::string hostLine = "127.0.0.1:" + std::to_string(server.Port());
    const std::string base64 = Base64(content);
    const std::string body =
        "-----------------------------7d66d1310bf2\r\n"
        "Content-Disposition: form-data; name=\"filepath\"\r\n\r\nGROUPS/A/Jobs\"\r\n"
        "-----------------------------7d66d1310bf2\r\n"
        "Content-Disposition: form-data; name=\"filename\"; filename=\"preview.jpg\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        base64 + "\r\n-----------------------------7d66d1310bf2--";
    // 244 is the fixed text before the data, 13 and 11 are the lengths of "GROUPS/A/Jobs" and
    // "preview.jpg", and 45 is the closing boundary with its line end. 70000 bytes encode to 93336
    // characters, so the body has 93649. A change to the layout has to change these numbers as
    // well.
    EXPECT_EQ(body.size(), 244 + 13 + 11 + base64.size() + 45);
    // Compared as a whole, so header order, spacing and the doubled slash before "up.php" are all
    // fixed. The boundary in the header is two dashes shorter than the lines in the body, as
    // multipart requires.
    EXPECT_EQ(request,
              "POST //up.php?ClientGroup=A&JobTask=FileUpload HTTP/1.1\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
              "application/x-shockwave-flash, application/vnd.ms-excel, "
              "application/vnd.ms-powerpoint, application/msword, */*\r\n"
              "Referer: http://" + hostLine + "\r\nHost: " + hostLine + "\r\n"
              "Content-Type: multipart/form-data; boundary=---------------------------7d66d1310bf2\r\n"
              "Content-Length: " + std::to_string(body.size()) + "\r\n"
              "Connection: Keep-Alive\r\nCache-Control: no-cache\r\n\r\n" + body);

    // An independent decoder reads the same file out of the recorded body.
    folder.Write("part.b64", base64);
    EXPECT_EQ(RunCommand("base64 -d '" + folder.Text("part.b64") + "'"), content);
}

TEST_F(Http, ListsComeBackWithoutStatusLineAndHeaders)
{
    // The server numbers its recordings in the order of the requests. A request added ahead of the
    // others shifts the numbers read below, such as request-4 for the address without a path.
    kx::test::JobServer server(folder.Path("server"));
    ASSERT_NE(server.Port(), 0);
    WideString groups, folders;
    Remote()->GetUsingHttpPost("http://127.0.0.1/list.php?JobTask=ListGroups&UserName=u&UserPassword=p",
                               server.Port(), groups);
    EXPECT_EQ(U8(groups), "GroupA<br>GroupB<br>");
    Remote()->GetUsingHttpPost("127.0.0.1/list.php?ClientGroup=GroupA&JobTask=ListSubFolders",
                               server.Port(), folders);
    EXPECT_EQ(U8(folders), "Jobs<br>Proofs<br>");
    EXPECT_EQ(folder.Read("server/request-1.bin"),
              "GET /list.php?JobTask=ListGroups&UserName=u&UserPassword=p HTTP/1.0\r\nHost: 127.0.0.1:" +
                  std::to_string(server.Port()) + "\r\nConnection: Close\r\n\r\n");
    WideString large;
    Remote()->GetUsingHttpPost("127.0.0.1/list.php?ClientGroup=Large&JobTask=ListSubFolders",
                               server.Port(), large);
    std::string expected;
    for (int i = 0; i < 3000; ++i)
    {
        // "Folder0000<br>" is 14 characters and its terminator, so 16 are enough; 3000 names make
        // an answer of 42000 bytes.
        char name[16];
        std::snprintf(name, sizeof(name), "Folder%04d<br>", i);
        expected += name;
    }
    EXPECT_EQ(U8(large), expected) << "an answer is read to its end";
    // An address without a path: the request target is "/" and the query.
    WideString withoutPath;
    Remote()->GetUsingHttpPost("127.0.0.1?ClientGroup=GroupA&JobTask=ListSubFolders", server.Port(),
                               withoutPath);
    EXPECT_EQ(U8(withoutPath), "Jobs<br>Proofs<br>");
    // 52 is the length of the expected text, which stops before the HTTP version.
    EXPECT_EQ(folder.Read("server/request-4.bin").substr(0, 52),
              "GET /?ClientGroup=GroupA&JobTask=ListSubFolders HTTP");
    // A refused request leaves the caller's text as it was, so a filled string shows that the
    // error page was not copied into it.
    WideString kept("kept");
    Remote()->GetUsingHttpPost("http://127.0.0.1/list.php?JobTask=Other", server.Port(), kept);
    EXPECT_EQ(U8(kept), "kept");
    // The single entry also shows that the four successful lists above raised no alert.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"HTTP/1.0 404 Not Found"});
}

TEST_F(Http, FailuresAreReported)
{
    const int refused = kx::test::UnusedLoopbackPort();

    WideString answer("kept");
    // The capture has to start before the call, and reading it ends it, so each failure that
    // prints gets a capture of its own.
    testing::internal::CaptureStderr();
    Remote()->GetUsingHttpPost("http://127.0.0.1/list.php", refused, answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KestrixConnect: no connection to the job server at 127.0.0.1:" +
                  std::to_string(refused) + " (Connection refused).\n");
    EXPECT_EQ(U8(answer), "kept");
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "Error in connection (127.0.0.1:" + std::to_string(refused) + ")"});

    // A host name that cannot be looked up (past the 99 characters a name may have).
    kx::ClearRecordedAlerts();
    const std::string longHost(100, 'h');
    testing::internal::CaptureStderr();
    Remote()->GetUsingHttpPost(PMString("http://" + longHost + "/list.php"), 8080, answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KestrixConnect: no connection to the job server at " + longHost +
                  ":8080 (the host name could not be looked up: it is longer than 99 "
                  "characters).\n");
    // A failed lookup raises two alerts in this order: first the lookup, then the connection that
    // could not be made. A refused connection raises only the second.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"CouldNotLookUpHostName",
                                                  "Error in connection (" + longHost + ":8080)"}));

    kx::ClearRecordedAlerts();
    kx::test::JobServer refusing(folder.Path("server"), {"--post-status", "500 Internal Server Error"});
    folder.Write("f.txt", "x");
    Remote()->SendUsingHttpPost("http://127.0.0.1/up.php", refusing.Port(), folder.Text("f.txt").c_str(),
                                "A", "f.txt");
    EXPECT_EQ(Alerts(), std::vector<std::string>{"HTTP/1.1 500 Internal Server Error"});

    // An unreadable file raises no alert; the failure shows only in the global error code, which
    // the next test checks.
    kx::ClearRecordedAlerts();
    Remote()->SendUsingHttpPost("http://127.0.0.1/up.php", refusing.Port(),
                                folder.Text("missing.txt").c_str(), "A", "f.txt");
    EXPECT_TRUE(Alerts().empty()) << "nothing is sent for a file that cannot be read";
}

TEST_F(Http, AnUploadLeavesItsOutcomeInTheGlobalErrorCode)
{
    kx::test::JobServer server(folder.Path("server"));
    // Each server records into its own folder, so equal request numbers do not collide.
    std::filesystem::create_directories(folder.Path("refusing"));
    kx::test::JobServer refusing(folder.Path("refusing"), {"--post-status", "500 Internal Server Error"});
    // A 200 whose body ends before its announced length: the job may not have been taken whole.
    std::filesystem::create_directories(folder.Path("cut"));
    kx::test::JobServer cut(folder.Path("cut"), {"--cut-post"});
    folder.Write("f.txt", "x");
    const struct
    {
        int port;
        const char* file;
        ErrorCode expected;
    } cases[] = {{server.Port(), "f.txt", kSuccess},
                 {refusing.Port(), "f.txt", kFailure},
                 {cut.Port(), "f.txt", kFailure},
                 {server.Port(), "missing.txt", kFailure},
                 {kx::test::UnusedLoopbackPort(), "f.txt", kKXCONoConnectionError},
                 {server.Port(), "f.txt", kSuccess}};
    for (const auto& c : cases)
    {
        // Starts from the opposite outcome, so a code left over from the previous row cannot pass
        // for this one's result.
        ErrorUtils::PMSetGlobalErrorCode(c.expected == kSuccess ? kFailure : kSuccess);
        Remote()->SendUsingHttpPost("http://127.0.0.1/up.php", c.port, folder.Text(c.file).c_str(),
                                    "A", c.file);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.expected) << c.port << " " << c.file;
    }
    // The code is global and would otherwise carry over into later tests.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    const std::vector<std::string> alerts = Alerts();
    // The other failing rows leave alerts of their own, so this one is counted instead of
    // comparing the whole list; only the cut answer may cause it.
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(),
                         "The job server's answer ends before its announced length."),
              1)
        << testing::PrintToString(alerts);
}

TEST_F(Http, ServerThatNeverAnswersTimesOut)
{
    std::filesystem::create_directories(folder.Path("silent"));
    kx::test::JobServer silent(folder.Path("silent"), {"--silent"});
    ASSERT_NE(silent.Port(), 0);
    // The limits are global and this fixture does not restore them, so they are saved here and put
    // back straight after the call. The check of the port comes first because it can leave the
    // test early.
    const HttpLimits saved = GetHttpLimits();
    HttpLimits shortLimits = saved;
    shortLimits.request = std::chrono::seconds(1);
    SetHttpLimits(shortLimits);
    WideString answer("kept");
    const auto start = std::chrono::steady_clock::now();
    GetClientList("http://127.0.0.1/list.php", silent.Port(), answer);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - start);
    SetHttpLimits(saved);
    EXPECT_EQ(U8(answer), "kept");
    EXPECT_EQ(Alerts(), std::vector<std::string>{
                            "Timeout (127.0.0.1:" + std::to_string(silent.Port()) + ")"});
    // The cast drops fractions, so anything under five full seconds passes: ample room above the
    // one-second limit on a busy machine.
    EXPECT_LT(seconds.count(), 5);
}
