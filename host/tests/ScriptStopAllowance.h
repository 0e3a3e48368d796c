#pragma once
// How long after its limit a stopped script may take to end in a test: stopping takes
// milliseconds of work (unwinding, tearing the heap down, the record a build is placing); a
// second leaves room for a loaded machine. The sanitizers slow that work tenfold or more
// (unwinding ten thousand try/finally frames takes about a second alone), so their builds allow
// ten (AddressSanitizer's and ThreadSanitizer's).

#include <chrono>

namespace kx::test
{

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::chrono::seconds kScriptStopAllowance{10};
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr std::chrono::seconds kScriptStopAllowance{10};
#else
inline constexpr std::chrono::seconds kScriptStopAllowance{1};
#endif
#else
inline constexpr std::chrono::seconds kScriptStopAllowance{1};
#endif

} // namespace kx::test
