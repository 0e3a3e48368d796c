/*
 * Rewrites script source so that while loops and three-part for loops call the function named by
 * kLoopGuardFunction before their condition, and blanks lines that begin with "#". GuardLoops
 * works in two passes: Tokenizer cuts the text into tokens held as byte offsets, then LoopGuard
 * finds the loops among them and notes what to insert where. The source is then copied once with
 * the insertions spliced in, so both passes must see the very same text. Text the tokenizer cannot
 * follow ends the first pass, and loops from there on stay as they were.
 */
#include "scripting/ScriptLoopGuard.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace kx {

namespace {

enum class TokenKind { Identifier, Number, String, Regex, Punctuator };

// A byte range of the source, `end` excluded. The text is cut out of the source when needed, so
// the source must outlive the use of its tokens.
struct Token {
    TokenKind kind;
    std::size_t begin;
    std::size_t end;
};

bool IsIdentifierStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c == '\\' || c >= 0x80;
}

bool IsIdentifierPart(unsigned char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Words after which a "/" starts a regular expression rather than a division.
constexpr std::array<std::string_view, 12> kRegexAfterWords = {
    "return", "typeof", "instanceof", "in", "new", "delete", "void", "throw", "case", "do", "else", "yield",
};

// A scanner, not a parser: it follows the text just closely enough that words and brackets inside
// strings, comments and regular expressions are not taken for code. m_at is the next unread byte,
// and m_tokens doubles as the context RegexAllowed looks back on.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view source) : m_source(source) {}

    // Tokens up to the end, or up to text the tokenizer cannot follow.
    std::vector<Token> Run()
    {
        while (m_at < m_source.size()) {
            const unsigned char c = static_cast<unsigned char>(m_source[m_at]);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_at;
            } else if (c == '/' && Peek(1) == '/') {
                SkipLineComment();
            } else if (c == '/' && Peek(1) == '*') {
                if (!SkipBlockComment())
                    break;
            } else if (c == '"' || c == '\'' || c == '`') {
                if (!ReadString(static_cast<char>(c)))
                    break;
            } else if (c == '/' && RegexAllowed()) {
                if (!ReadRegex())
                    break;
            } else if (c >= '0' && c <= '9') {
                ReadNumber();
            } else if (c == '.' && Peek(1) >= '0' && Peek(1) <= '9') {
                // Without this case ".5" would become two tokens, a "." and a number.
                ReadNumber();
            } else if (IsIdentifierStart(c)) {
                ReadIdentifier();
            } else {
                // One byte for each token, so "&&" gives two; LoopGuard looks only for brackets,
                // ";" and "." among them.
                m_tokens.push_back({TokenKind::Punctuator, m_at, m_at + 1});
                ++m_at;
            }
        }
        // Moves the list out, so a Tokenizer is good for one Run. After an early stop it holds the
        // tokens read before it.
        return std::move(m_tokens);
    }

private:
    char Peek(std::size_t ahead) const
    {
        return m_at + ahead < m_source.size() ? m_source[m_at + ahead] : '\0';
    }

    void SkipLineComment()
    {
        while (m_at < m_source.size() && m_source[m_at] != '\n' && m_source[m_at] != '\r')
            ++m_at;
    }

    bool SkipBlockComment()
    {
        const std::size_t close = m_source.find("*/", m_at + 2);
        if (close == std::string_view::npos)
            return false;
        m_at = close + 2;
        return true;
    }

    bool ReadString(char quote)
    {
        const std::size_t begin = m_at++;
        while (m_at < m_source.size()) {
            const char c = m_source[m_at];
            if (c == '\\') {
                // The byte after a backslash is skipped with it, so an escaped quote does not
                // close the string. At the end of the source this may step past it; the loop then
                // ends and the string counts as unterminated.
                m_at += 2;
            } else if (c == quote) {
                ++m_at;
                m_tokens.push_back({TokenKind::String, begin, m_at});
                return true;
            } else if ((c == '\n' || c == '\r') && quote != '`') {
                return false;
            } else {
                ++m_at;
            }
        }
        return false;
    }

    // Decides from the previous token alone: in "a / b" the name before the slash makes it a
    // division, in "return /b/" the listed word makes it a regular expression.
    bool RegexAllowed() const
    {
        if (m_tokens.empty())
            return true;
        const Token& last = m_tokens.back();
        const std::string_view text = m_source.substr(last.begin, last.end - last.begin);
        switch (last.kind) {
        case TokenKind::Number:
        case TokenKind::String:
        case TokenKind::Regex:
            return false;
        case TokenKind::Identifier:
            return std::find(kRegexAfterWords.begin(), kRegexAfterWords.end(), text) != kRegexAfterWords.end();
        case TokenKind::Punctuator:
            // After ")" or "]" a slash divides; after "}" a statement (and so a regex) usually starts.
            return text != ")" && text != "]";
        }
        return true;
    }

    bool ReadRegex()
    {
        const std::size_t begin = m_at++;
        // Inside a character class a slash is literal: /[/]/ ends at its third slash, not its
        // second.
        bool inClass = false;
        while (m_at < m_source.size()) {
            const char c = m_source[m_at];
            if (c == '\n' || c == '\r')
                return false;
            if (c == '\\') {
                m_at += 2;
                continue;
            }
            ++m_at;
            if (c == '[')
                inClass = true;
            else if (c == ']')
                inClass = false;
            else if (c == '/' && !inClass)
                break;
        }
        // Flags such as "gi" belong to the token; left out, they would be read as a name of their
        // own.
        while (m_at < m_source.size() && IsIdentifierPart(static_cast<unsigned char>(m_source[m_at])))
            ++m_at;
        m_tokens.push_back({TokenKind::Regex, begin, m_at});
        return true;
    }

    void ReadNumber()
    {
        const std::size_t begin = m_at;
        while (m_at < m_source.size()) {
            const unsigned char c = static_cast<unsigned char>(m_source[m_at]);
            // Keeps the sign of an exponent in the number, so "1e+5" is one token. In "0x1e+5" the
            // e is a hexadecimal digit, so the number ends after "0x1e" and the sign is an
            // operator.
            const bool exponentSign = (c == '+' || c == '-') && m_at > begin &&
                                      (m_source[m_at - 1] == 'e' || m_source[m_at - 1] == 'E') &&
                                      !(m_source[begin] == '0' && m_at > begin + 1 &&
                                          (m_source[begin + 1] == 'x' || m_source[begin + 1] == 'X'));
            if (IsIdentifierPart(c) || c == '.' || exponentSign)
                ++m_at;
            else
                break;
        }
        m_tokens.push_back({TokenKind::Number, begin, m_at});
    }

    void ReadIdentifier()
    {
        const std::size_t begin = m_at;
        while (m_at < m_source.size() && IsIdentifierPart(static_cast<unsigned char>(m_source[m_at]))) {
            m_at += m_source[m_at] == '\\' ? 2 : 1;
        }
        // An escape steps two bytes, so a backslash as the very last byte leaves m_at one past the
        // end; the token is held to the source.
        m_tokens.push_back({TokenKind::Identifier, begin, std::min(m_at, m_source.size())});
    }

    std::string_view m_source;
    std::size_t m_at = 0;
    std::vector<Token> m_tokens;
};

struct Insertion {
    std::size_t at;
    std::string text;
};

class LoopGuard {
public:
    LoopGuard(std::string_view source, std::vector<Token> tokens) : m_source(source), m_tokens(std::move(tokens)) {}

    std::vector<Insertion> Run()
    {
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens[i].kind != TokenKind::Identifier)
                continue;
            const std::string_view word = Text(i);
            if ((word != "while" && word != "for") || IsPropertyName(i))
                continue;
            // The "(" test leaves out a key such as "while:" in an object literal. The while that
            // closes a do loop passes it and is guarded like the others.
            if (i + 1 >= m_tokens.size() || Text(i + 1) != "(")
                continue;
            if (word == "while")
                GuardWhile(i + 1);
            else
                GuardFor(i + 1);
        }
        // An outer loop's closing ")" is noted before the insertions of a loop nested in its
        // condition (in a function expression there), while GuardLoops copies forward and needs
        // rising positions.
        std::stable_sort(m_insertions.begin(), m_insertions.end(),
            [](const Insertion& a, const Insertion& b) { return a.at < b.at; });
        return std::move(m_insertions);
    }

private:
    std::string_view Text(std::size_t i) const
    {
        return m_source.substr(m_tokens[i].begin, m_tokens[i].end - m_tokens[i].begin);
    }

    bool IsPunctuator(std::size_t i, char c) const
    {
        return m_tokens[i].kind == TokenKind::Punctuator && m_source[m_tokens[i].begin] == c;
    }

    // "x.while" names a property, not a loop.
    bool IsPropertyName(std::size_t i) const
    {
        return i > 0 && IsPunctuator(i - 1, '.');
    }

    // The index of the ")" that closes the "(" at `open`, or 0 when it is missing.
    std::size_t MatchingClose(std::size_t open) const
    {
        // One depth serves all three kinds of bracket, and only the last one closed is checked to
        // be a ")". Index 0 can stand for missing because the loop's own word comes before `open`.
        int depth = 0;
        for (std::size_t i = open; i < m_tokens.size(); ++i) {
            if (m_tokens[i].kind != TokenKind::Punctuator)
                continue;
            const char c = m_source[m_tokens[i].begin];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}') {
                if (--depth == 0)
                    return c == ')' ? i : 0;
            }
        }
        return 0;
    }

    void Wrap(std::size_t from, std::size_t to)
    {
        // The guard stands first, so it is called at each test of the condition, and a falsy
        // answer ends the loop without evaluating the rest. The parentheses keep the condition
        // whole: with G for the guard, "while (a || b)" becomes "while (G() && (a || b))".
        m_insertions.push_back({from, std::string(kLoopGuardFunction) + "() && ("});
        m_insertions.push_back({to, ")"});
    }

    void GuardWhile(std::size_t open)
    {
        const std::size_t close = MatchingClose(open);
        if (close == 0 || close == open + 1)
            return;
        Wrap(m_tokens[open].end, m_tokens[close].begin);
    }

    void GuardFor(std::size_t open)
    {
        const std::size_t close = MatchingClose(open);
        if (close == 0)
            return;
        // The two ";" at the loop's own depth; without them it is a for-in loop.
        std::size_t semicolons[2] = {0, 0};
        // A ";" inside a function body in the loop's first part lies deeper than 0 and is not
        // counted.
        int found = 0;
        int depth = 0;
        for (std::size_t i = open + 1; i < close && found < 2; ++i) {
            if (m_tokens[i].kind != TokenKind::Punctuator)
                continue;
            const char c = m_source[m_tokens[i].begin];
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}')
                --depth;
            else if (c == ';' && depth == 0)
                semicolons[found++] = i;
        }
        if (found != 2)
            return;
        // In "for (;;)" there is no condition to wrap, and an empty pair of parentheses would not
        // parse, so the call alone becomes the condition: "for (;G();)".
        if (semicolons[1] == semicolons[0] + 1) {
            m_insertions.push_back({m_tokens[semicolons[0]].end, std::string(kLoopGuardFunction) + "()"});
            return;
        }
        // With G for the guard, "for (i = 0; i < 3; ++i)" becomes "for (i = 0;G() && ( i < 3);
        // ++i)".
        Wrap(m_tokens[semicolons[0]].end, m_tokens[semicolons[1]].begin);
    }

    std::string_view m_source;
    std::vector<Token> m_tokens;
    std::vector<Insertion> m_insertions;
};

} // namespace

std::string GuardLoops(std::string_view source)
{
    std::vector<Insertion> insertions = LoopGuard(source, Tokenizer(source).Run()).Run();
    std::string guarded;
    guarded.reserve(source.size() + insertions.size() * 20);
    std::size_t copied = 0;
    for (const Insertion& insertion : insertions) {
        // `copied` is how far the source has been written out. Positions must not fall from one
        // insertion to the next, or this length would wrap around.
        guarded.append(source.substr(copied, insertion.at - copied));
        guarded.append(insertion.text);
        copied = insertion.at;
    }
    guarded.append(source.substr(copied));
    return guarded;
}

// Overwrites such a line with spaces instead of removing it, from the "#" up to the line break, so
// the text keeps its length and later lines keep their numbers.
std::string BlankPreprocessorLines(std::string_view source)
{
    std::string result(source);
    std::size_t lineStart = 0;
    while (lineStart < result.size()) {
        std::size_t lineEnd = result.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = result.size();
        // On a blank line this gives lineEnd itself or npos, neither of them below lineEnd, so the
        // line is left alone.
        std::size_t first = result.find_first_not_of(" \t", lineStart);
        if (first < lineEnd && result[first] == '#')
            std::fill(result.begin() + static_cast<std::ptrdiff_t>(first), result.begin() + static_cast<std::ptrdiff_t>(lineEnd), ' ');
        // Between the two bytes of a "\r\n" this makes an empty line, which changes nothing.
        lineStart = lineEnd + 1;
    }
    return result;
}

} // namespace kx
