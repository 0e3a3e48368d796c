#pragma once
// Texts between the host (PMString, UTF-16) and Duktape (CESU-8: UTF-8 in which each UTF-16
// code unit, surrogates included, is encoded on its own, as JavaScript strings are UTF-16).

#include "PMString.h"

#include <duktape.h>

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace kx {

std::string ToCesu8(const std::u16string& utf16);
// Accepts CESU-8 and plain UTF-8 (4-byte sequences become surrogate pairs); a malformed byte
// becomes U+FFFD.
std::u16string FromCesu8(std::string_view bytes);

// Pushes the text. Holds nothing of its own while the engine may throw: a caller whose frame holds
// nothing either may call it unprotected; others call it inside PushProtected (ScriptEngine.h).
void PushText(duk_context* ctx, const PMString& text);
// The value at `index` as text (ToString semantics); nothing thrown for any value.
PMString GetText(duk_context* ctx, duk_idx_t index);

// The longest path the system takes, in bytes of UTF-8 (PATH_MAX less its terminating zero).
inline constexpr std::size_t kMaxPathBytes = PATH_MAX - 1;

// For native calls: the argument at `index` as text (empty when it was not passed), which counts
// against the run's memory limit until the call returns (HoldForScriptCall). Throws
// std::runtime_error, before anything is copied, when it does not fit (the run is then stopped
// for its memory).
PMString TextArgument(duk_context* ctx, duk_idx_t index);
// The same for a path (or a name, `what`): longer than kMaxPathBytes, it is refused
// (std::runtime_error "CALL: the path is longer than the system allows (4,095 bytes)") before it
// is copied.
PMString PathArgument(duk_context* ctx, duk_idx_t index, std::string_view call,
                      std::string_view what = "path");

} // namespace kx
