// Internal: database values (UTF-8 bytes as the client library delivers them) appended to the
// answer text of the MySQL back end, without a string per value.
#pragma once

#include <string>
#include <string_view>

namespace KXCOValueText
{

// Appends value decoded as StringUtils::ConvertUTF8RangeToWideString decodes it (an invalid
// sequence becomes U+FFFD, a NUL byte ends the value).
void AppendDecoded(std::u16string& text, std::string_view value);
// Writes value without its CRs, decoded as AppendDecoded decodes it, at out: never more units
// than value has bytes. Returns the end of what it wrote.
char16_t* WriteWithoutCR(char16_t* out, std::string_view value);
// The same, with CR (a CR LF pair as one) written as "<br>" and TAB as "<tb>"
// (KXCOText::EscapeValue).
void AppendEscaped(std::u16string& text, std::string_view value);

} // namespace KXCOValueText
