#include "KXCOServerSession.h"

#include <charconv>
#include <string_view>

namespace
{

// The seconds the server has run, as SHOW STATUS tells them; nullopt when it does not.
std::optional<unsigned long long> UptimeOf(const KXCOSessionRows& rows)
{
    if (rows.empty() || rows.front().size() < 2 || !rows.front()[1])
        return std::nullopt;
    const std::string& text = *rows.front()[1];
    unsigned long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return seconds;
}

// Whether the session's row of the process list (USER, HOST, INFO) is the suite's session, and
// for a statement, running it.
bool IsOwn(const std::vector<std::optional<std::string>>& row, const KXCOServerSession& session,
           KXCOSessionEnd end, const std::string& statement)
{
    if (row.size() < 3 || row[0] != session.user || row[1] != session.host)
        return false;
    if (end == KXCOSessionEnd::kConnection)
        return true;
    // The server shows a statement's text as it was sent (a prepared one with its "?"), cut
    // where it is long; one that logs its statements (a slow query log, a general or binary log)
    // shows a prepared one with its values in place of its "?": the text before the first holds.
    const std::optional<std::string>& info = row[2];
    if (!info || info->empty())
        return false;
    const std::string_view head = std::string_view(statement).substr(0, statement.find('?'));
    return statement.empty() || statement.starts_with(*info) ||
           (head.size() < statement.size() && info->starts_with(head));
}

bool IsUnknownThread(const std::string& why)
{
    return why.find("Unknown thread id") != std::string::npos;
}

} // namespace

KXCOServerSession OwnSessionOf(const KXCOSessionRows& rows,
                               std::chrono::steady_clock::time_point made)
{
    KXCOServerSession session;
    if (rows.size() != 1 || rows.front().size() != 3 || !rows.front()[0])
        return session;
    const std::string& id = *rows.front()[0];
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), session.id);
    if (error != std::errc() || end != id.data() + id.size())
        return KXCOServerSession();
    session.user = rows.front()[1].value_or(std::string());
    session.host = rows.front()[2].value_or(std::string());
    session.made = made;
    return session;
}

std::string EndServerSession(const KXCOSessionStatement& run, const KXCOServerSession& session,
                             KXCOSessionEnd end, const std::string& statement)
{
    if (!session.Known())
        return kKXCOSessionNotKnown;
    const std::string id = std::to_string(session.id);
    KXCOSessionRows listed, status;
    std::string why;
    if (!run("SELECT USER, HOST, INFO FROM information_schema.PROCESSLIST WHERE ID = " + id,
             &listed, why))
        return why;
    if (listed.empty())
        return std::string(); // ended
    if (!run("SHOW GLOBAL STATUS LIKE 'Uptime'", &status, why))
        return why;
    const std::optional<unsigned long long> uptime = UptimeOf(status);
    if (!uptime)
        return "the server did not tell how long it has run";
    // Seconds, cut: a server that has run as long as the session or longer is the one it was made
    // with; one that has run shorter was started again since, and its id is another session's.
    const auto age = std::chrono::steady_clock::now() - session.made;
    if (std::chrono::seconds(*uptime + 1) <= age || !IsOwn(listed.front(), session, end, statement))
        return std::string();
    const std::string kill =
        (end == KXCOSessionEnd::kStatement ? "KILL QUERY " : "KILL CONNECTION ") + id;
    // A session that ended meanwhile is no failure.
    if (!run(kill, nullptr, why) && !IsUnknownThread(why))
        return why;
    return std::string();
}

std::string MayStillRunWords(const std::string& why)
{
    return why.empty() ? std::string() : ", and the server may still run it: " + why;
}
