# Time-limit checks added to Duktape's amalgamated duktape.c at configure time. Duktape asks
# its time-out check only between bytecode instructions, every 256K of them; a script whose
# time goes by in native code (a slow built-in called in a loop, one built-in looping over a
# sparse array's billions of holes, a backtracking regular expression, a string search whose
# every position compares a long needle) or in instructions that each do megabytes of work
# (`a < b` on two long strings, `s[i]` on a long non-ASCII string) would outrun its limit.
# Each check (KX_DUK_STOP_IF_TIME_IS_UP, DuktapeOverrides.h.in) reads the flag the run's
# watchdog sets and throws where Duktape itself may throw. Every anchor must occur exactly once,
# so that a Duktape release that moved the code fails the build instead of losing a check.

# Replaces the one occurrence of `anchor` in the text held by `text_var` with `replacement`.
function(kx_patch_duktape text_var anchor replacement)
  string(FIND "${${text_var}}" "${anchor}" first)
  string(FIND "${${text_var}}" "${anchor}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "duktape.c cannot take the host's time-limit checks: \"${anchor}\" does not occur exactly once")
  endif()
  string(REPLACE "${anchor}" "${replacement}" patched "${${text_var}}")
  set(${text_var} "${patched}" PARENT_SCOPE)
endfunction()

# The helpers of the checks below, before the first source file: a check of the time limit, and
# one made once a megabyte of work (bytes compared, characters scanned) has been counted since
# the last: a check at every small comparison would cost a search for a short needle a third of
# its time. Each call counts at most a megabyte, and 32 for itself.
set(kx_helpers "/* pagehost: the time-limit checks of long native work (DuktapePatches.cmake). */\n")
string(APPEND kx_helpers "DUK_LOCAL void kx__stop_if_time_is_up(duk_hthread *thr) {\n\tKX_DUK_STOP_IF_TIME_IS_UP(thr);\n}\n")
string(APPEND kx_helpers "static _Thread_local duk_int_t kx__work_budget __attribute__((tls_model(\"initial-exec\"))) = 0;\n")
string(APPEND kx_helpers "DUK_LOCAL void kx__stop_after_work(duk_hthread *thr, duk_size_t work) {\n")
string(APPEND kx_helpers "\tkx__work_budget -= (duk_int_t) (work < 0x100000U ? work : 0x100000U) + 32;\n")
string(APPEND kx_helpers "\tif (kx__work_budget < 0) {\n\t\tkx__work_budget = 0x100000;\n\t\tkx__stop_if_time_is_up(thr);\n\t}\n}\n")
set(kx_anchor "#line 1 \"duk_debug_macros.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "${kx_helpers}${kx_anchor}")

# After a native function (a built-in or a host function) returns: where a negative return
# code is thrown.
set(kx_anchor "\t\t/* Automatic error throwing, retval check. */\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "\t\tKX_DUK_STOP_AFTER_NATIVE_CALL(thr);\n\n${kx_anchor}")

# Wherever an error is thrown: once the run must stop, the next instruction throws too, even
# when the error came from inside a native call (a refused allocation) and the script caught it.
set(kx_anchor "DUK_INTERNAL void duk_err_longjmp(duk_hthread *thr) {\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "${kx_anchor}\tKX_DUK_STOP_AT_NEXT_INSTRUCTION(thr);\n")

# Every 64 steps of the regular-expression matcher: where its step limit is thrown.
set(kx_anchor "\t\tre_ctx->steps_count++;\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}"
  "${kx_anchor}\t\tif ((re_ctx->steps_count & 0x3fU) == 0) {\n\t\t\tKX_DUK_STOP_IF_TIME_IS_UP(re_ctx->thr);\n\t\t}\n")

# Every element the Array and buffer built-ins read, write, test or delete by index: their loops
# run to an array-like's length (Array.prototype.join, indexOf, sort, typed arrays' set, ...),
# which costs no memory, and each access may throw. Other built-ins' indexed loops are bounded
# otherwise (a traceback's depth, the value stack, the memory limit).
set(kx_indexed_access duk_get_prop_index duk_put_prop_index duk_has_prop_index duk_del_prop_index)
set(kx_checks "/* pagehost: each indexed access of the Array and buffer built-ins checks the time limit first. */\n")
set(kx_unchecks "")
foreach(access ${kx_indexed_access})
  string(APPEND kx_checks "#define ${access}(thr, obj_idx, arr_idx) (kx__stop_if_time_is_up((thr)), ${access}((thr), (obj_idx), (arr_idx)))\n")
  string(APPEND kx_unchecks "#undef ${access}\n")
endforeach()
set(kx_anchor "#line 1 \"duk_bi_array.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "${kx_checks}${kx_anchor}")
set(kx_anchor "#line 1 \"duk_bi_cbor.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "${kx_unchecks}${kx_anchor}")

# The String built-ins' searches (indexOf, lastIndexOf, includes, split and replace with a
# string) compare the needle at each position: a needle of megabytes that nearly matches
# everywhere makes one call quadratic. Each comparison counts its length as work.
set(kx_checks "/* pagehost: the String built-ins' comparisons check the time limit every megabyte compared. */\n")
string(APPEND kx_checks "#define duk_memcmp(a, b, len) (kx__stop_after_work((thr), (len)), duk_memcmp((a), (b), (len)))\n")
set(kx_anchor "#line 1 \"duk_bi_string.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "${kx_checks}${kx_anchor}")
set(kx_anchor "#line 1 \"duk_bi_symbol.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "#undef duk_memcmp\n${kx_anchor}")

# Relational comparison of two strings (`a < b`) compares their bytes up to the shorter one's
# length: one instruction on two long strings that share a long prefix takes milliseconds, and a
# loop of them runs for minutes between two of the engine's own checks. Each comparison counts
# the shorter length as work.
set(kx_anchor "\t\t\trc = duk_js_string_compare(h1, h2);\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}"
  "\t\t\tkx__stop_after_work(thr, DUK_HSTRING_GET_BYTELEN(h1) < DUK_HSTRING_GET_BYTELEN(h2) ? DUK_HSTRING_GET_BYTELEN(h1) : DUK_HSTRING_GET_BYTELEN(h2));\n${kx_anchor}")

# A character of a non-ASCII string by its index (`s[i]`, charAt, substring, a regular
# expression's start) is found by scanning the UTF-8 bytes from the start, the end or the last
# index a small cache holds; an index into a long string far from all of them scans megabytes.
# Each scan counts the characters it passes, before it starts, where nothing has changed yet.
set(kx_checks "/* pagehost: each scan of the string cache counts its characters as work. */\n")
foreach(scan duk__scan_forwards duk__scan_backwards)
  string(APPEND kx_checks "#define ${scan}(p, q, n) (kx__stop_after_work((thr), (n)), ${scan}((p), (q), (n)))\n")
endforeach()
set(kx_anchor "DUK_INTERNAL duk_uint_fast32_t duk_heap_strcache_offset_char2byte(duk_hthread *thr, duk_hstring *h, duk_uint_fast32_t char_offset) {\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "${kx_checks}${kx_anchor}")
set(kx_anchor "#line 1 \"duk_heap_stringtable.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "#undef duk__scan_forwards\n#undef duk__scan_backwards\n${kx_anchor}")
