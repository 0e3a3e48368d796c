#include "scripting/ScriptStrings.h"

#include "scripting/ScriptEngine.h"

#include <stdexcept>

namespace kx {

namespace
{

// The script's own bytes of the value at `index` (ToString semantics, on a copy at the top of the
// stack, which the caller pops).
std::string_view ScriptBytes(duk_context* ctx, duk_idx_t index)
{
    duk_dup(ctx, index);
    duk_size_t length = 0;
    const char* bytes = duk_safe_to_lstring(ctx, -1, &length);
    return bytes != nullptr ? std::string_view(bytes, length) : std::string_view();
}

// The script's bytes as host text, counted against the run's memory limit for the native call
// in progress; throws, before copying, when they do not fit.
PMString CopiedOut(std::string_view bytes)
{
    // Each byte gives at most one UTF-16 unit.
    if (!HoldForScriptCall(bytes.size() * sizeof(char16_t)))
        throw std::runtime_error("the text does not fit in the script's memory");
    return PMString(FromCesu8(bytes));
}

} // namespace

namespace
{

std::size_t Cesu8Size(const std::u16string& utf16)
{
    std::size_t size = 0;
    for (char16_t unit : utf16)
        size += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    return size;
}

// Writes Cesu8Size(utf16) bytes.
void WriteCesu8(const std::u16string& utf16, char* out)
{
    for (char16_t unit : utf16) {
        const unsigned value = unit;
        if (value < 0x80) {
            *out++ = static_cast<char>(value);
        } else if (value < 0x800) {
            *out++ = static_cast<char>(0xC0 | (value >> 6));
            *out++ = static_cast<char>(0x80 | (value & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (value >> 12));
            *out++ = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (value & 0x3F));
        }
    }
}

} // namespace

std::string ToCesu8(const std::u16string& utf16)
{
    std::string bytes(Cesu8Size(utf16), '\0');
    WriteCesu8(utf16, bytes.data());
    return bytes;
}

std::u16string FromCesu8(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    auto continuation = [&](std::size_t at) {
        return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text.push_back(lead);
            ++i;
        } else if ((lead & 0xE0) == 0xC0 && continuation(i + 1)) {
            text.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F)));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
            text.push_back(static_cast<char16_t>(((lead & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)));
            i += 3;
        } else if ((lead & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const unsigned codePoint = ((lead & 0x07u) << 18) | ((bytes[i + 1] & 0x3Fu) << 12) |
                                       ((bytes[i + 2] & 0x3Fu) << 6) | (bytes[i + 3] & 0x3Fu);
            if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
                text.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
            } else {
                text.push_back(u'\uFFFD');
            }
            i += 4;
        } else {
            text.push_back(u'\uFFFD');
            ++i;
        }
    }
    return text;
}

void PushText(duk_context* ctx, const PMString& text)
{
    // Written straight into the engine's buffer: no copy of the host's is alive while the engine
    // allocates, which may throw (at the memory limit) past this frame.
    const std::u16string& utf16 = text.GetUTF16String();
    const std::size_t size = Cesu8Size(utf16);
    void* bytes = duk_push_fixed_buffer(ctx, size);
    if (size > 0)
        WriteCesu8(utf16, static_cast<char*>(bytes));
    duk_buffer_to_string(ctx, -1);
}

PMString GetText(duk_context* ctx, duk_idx_t index)
{
    PMString text(FromCesu8(ScriptBytes(ctx, index)));
    duk_pop(ctx);
    return text;
}

// A throw leaves the copy ScriptBytes pushed on the stack: the engine unwinds it.
PMString TextArgument(duk_context* ctx, duk_idx_t index)
{
    if (duk_get_top(ctx) <= index)
        return PMString();
    PMString text = CopiedOut(ScriptBytes(ctx, index));
    duk_pop(ctx);
    return text;
}

PMString PathArgument(duk_context* ctx, duk_idx_t index, std::string_view call,
                      std::string_view what)
{
    if (duk_get_top(ctx) <= index)
        return PMString();
    // A path's UTF-8 has at least two thirds of the bytes of its CESU-8: a longer one is not
    // copied.
    const std::string_view bytes = ScriptBytes(ctx, index);
    const bool copied = bytes.size() <= kMaxPathBytes * 3 / 2;
    PMString path = copied ? CopiedOut(bytes) : PMString();
    duk_pop(ctx);
    static_assert(kMaxPathBytes == 4095, "the refusal names the limit");
    if (!copied || path.GetUTF8String().size() > kMaxPathBytes)
        throw std::runtime_error(std::string(call) + ": the " + std::string(what) +
                                 " is longer than the system allows (4,095 bytes)");
    return path;
}

} // namespace kx
