#pragma once
// Texts between the host (PMString, UTF-16) and Duktape (CESU-8: UTF-8 in which each UTF-16
// code unit, surrogates included, is encoded on its own, as JavaScript strings are UTF-16).

#include "PMString.h"

#include <duktape.h>

#include <string>
#include <string_view>

namespace kx {

std::string ToCesu8(const std::u16string& utf16);
// Accepts CESU-8 and plain UTF-8 (4-byte sequences become surrogate pairs); a malformed byte
// becomes U+FFFD.
std::u16string FromCesu8(std::string_view bytes);

void PushText(duk_context* ctx, const PMString& text);
// The value at `index` as text (ToString semantics); nothing thrown for any value.
PMString GetText(duk_context* ctx, duk_idx_t index);

} // namespace kx
