#include "KXCOServerSession.h"

#include <charconv>
#include <string_view>

namespace
{

// A whole number as the server writes it; nullopt for anything else.
template <class Number> std::optional<Number> NumberOf(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    Number number = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return number;
}

// A moment as the server writes UNIX_TIMESTAMP(NOW(6)) ("1734460000.123456") in microseconds.
std::optional<long long> MicrosecondsOf(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    const std::size_t point = text->find('.');
    const std::optional<long long> seconds = NumberOf<long long>(text->substr(0, point));
    std::string fraction = point == std::string::npos ? std::string() : text->substr(point + 1);
    if (!seconds || fraction.size() > 6)
        return std::nullopt;
    fraction.resize(6, '0');
    const std::optional<long long> micro = NumberOf<long long>(fraction);
    if (!micro)
        return std::nullopt;
    return *seconds * 1000000 + *micro;
}

// The bytes of HEX()'s text; nullopt for NULL or a text that is not hexadecimal.
std::optional<std::string> BytesOfHex(const std::optional<std::string>& hex)
{
    if (!hex || hex->size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(hex->size() / 2);
    for (std::size_t i = 0; i < hex->size(); i += 2)
    {
        unsigned int byte = 0;
        const auto [end, error] = std::from_chars(hex->data() + i, hex->data() + i + 2, byte, 16);
        if (error != std::errc() || end != hex->data() + i + 2)
            return std::nullopt;
        bytes.push_back(char(byte));
    }
    return bytes;
}

// Whether the process list's text of a statement (info) is statement. The server shows it as it
// was sent, cut where it is long; a prepared one with its "?", or, where the server logs its
// statements (the general or the slow query log), with the values in their places: up to its
// first "?" it is the text sent.
bool ListsStatement(std::string_view info, std::string_view statement)
{
    const std::string_view sent = statement.substr(0, statement.find('?'));
    if (sent.size() == statement.size() || info.size() <= sent.size())
        return statement.starts_with(info);
    return info.starts_with(sent);
}

// The row of the session's id that the end reads: USER, HOST, the statement's bytes in
// hexadecimal (none when it runs none) and the second the server started.
std::string ListingOf(unsigned long long id)
{
    return "SELECT P.USER, P.HOST, HEX(P.INFO_BINARY), "
           "UNIX_TIMESTAMP() - CAST(S.VARIABLE_VALUE AS SIGNED) "
           "FROM information_schema.PROCESSLIST P JOIN information_schema.GLOBAL_STATUS S "
           "ON S.VARIABLE_NAME = 'UPTIME' WHERE P.ID = " +
           std::to_string(id);
}

// Whether the session's row of the process list (USER, HOST, the statement's bytes) is the
// suite's session, and for a statement, running it.
bool IsOwn(const std::vector<std::optional<std::string>>& row, const KXCOServerSession& session,
           KXCOSessionEnd end, const std::string& statement)
{
    if (row[0] != session.user || row[1] != session.host)
        return false;
    if (end == KXCOSessionEnd::kConnection)
        return true;
    const std::optional<std::string> info = BytesOfHex(row[2]);
    return info && !info->empty() && (statement.empty() || ListsStatement(*info, statement));
}

bool IsUnknownThread(const std::string& why)
{
    return why.find("Unknown thread id") != std::string::npos;
}

} // namespace

KXCOServerSession OwnSessionOf(const KXCOSessionRows& rows)
{
    if (rows.size() != 1 || rows.front().size() != 6)
        return KXCOServerSession();
    const auto& row = rows.front();
    const std::optional<unsigned long long> id = NumberOf<unsigned long long>(row[0]);
    const std::optional<long long> started = NumberOf<long long>(row[3]);
    const std::optional<long long> made = MicrosecondsOf(row[4]);
    if (!id || !started || !made)
        return KXCOServerSession();
    KXCOServerSession session;
    session.id = *id;
    session.user = row[1].value_or(std::string());
    session.host = row[2].value_or(std::string());
    session.serverStarted = *started;
    session.madeMicroseconds = *made;
    session.sqlMode = row[5].value_or(std::string());
    return session;
}

std::string EndServerSession(const KXCOSessionStatement& run, const KXCOServerSession& session,
                             KXCOSessionEnd end, const std::string& statement)
{
    if (!session.Known())
        return kKXCOSessionNotKnown;
    KXCOSessionRows listed;
    std::string why;
    if (!run(ListingOf(session.id), &listed, why))
        return why;
    if (listed.empty())
        return std::string(); // ended
    const auto& row = listed.front();
    const std::optional<long long> started =
        row.size() == 4 ? NumberOf<long long>(row[3]) : std::nullopt;
    if (!started)
        return "the server did not tell when it started";
    // Another start of the server: the id is another session's, the suite's has ended. The same
    // start is the session's own, unless the session was made in the second the server started:
    // a restart in that second has that start too.
    if (*started != session.serverStarted)
        return std::string();
    if (session.madeMicroseconds / 1000000 <= session.serverStarted)
        return kKXCOSessionStartNotTold;
    if (!IsOwn(row, session, end, statement))
        return std::string();
    const std::string kill =
        (end == KXCOSessionEnd::kStatement ? "KILL QUERY " : "KILL CONNECTION ") +
        std::to_string(session.id);
    // A session that ended meanwhile is no failure.
    if (!run(kill, nullptr, why) && !IsUnknownThread(why))
        return why;
    return std::string();
}

std::string MayStillRunWords(const std::string& why, const char* runner)
{
    return why.empty() ? std::string()
                       : ", and " + std::string(runner) + " may still run it: " + why;
}
