# Time-limit checks added to Duktape's amalgamated duktape.c at configure time. Duktape asks
# its time-out check only between bytecode instructions, every 256K of them; a script whose
# time goes by in native code (a slow built-in called in a loop, one built-in looping over a
# sparse array's billions of holes, a backtracking regular expression, a string search whose
# every position compares a long needle) would outrun its limit.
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
string(APPEND kx_checks "DUK_LOCAL void kx__stop_if_time_is_up(duk_hthread *thr) {\n\tKX_DUK_STOP_IF_TIME_IS_UP(thr);\n}\n")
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
# everywhere makes one call quadratic. Once a megabyte has been compared since the last check
# (or 32K short comparisons made), the next comparison checks the time limit first: a check at
# every position would cost a search for a short needle a third of its time.
set(kx_checks "/* pagehost: the String built-ins' comparisons check the time limit every megabyte compared. */\n")
string(APPEND kx_checks "static _Thread_local duk_int_t kx__compare_budget __attribute__((tls_model(\"initial-exec\"))) = 0;\n")
string(APPEND kx_checks "DUK_LOCAL void kx__stop_if_compared_long(duk_hthread *thr, duk_size_t len) {\n")
string(APPEND kx_checks "\tkx__compare_budget -= (duk_int_t) (len < 0x100000U ? len : 0x100000U) + 32;\n")
string(APPEND kx_checks "\tif (kx__compare_budget < 0) {\n\t\tkx__compare_budget = 0x100000;\n\t\tkx__stop_if_time_is_up(thr);\n\t}\n}\n")
string(APPEND kx_checks "#define duk_memcmp(a, b, len) (kx__stop_if_compared_long((thr), (len)), duk_memcmp((a), (b), (len)))\n")
set(kx_anchor "#line 1 \"duk_bi_string.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "${kx_checks}${kx_anchor}")
set(kx_anchor "#line 1 \"duk_bi_symbol.c\"\n")
kx_patch_duktape(kx_duktape_text "${kx_anchor}" "#undef duk_memcmp\n${kx_anchor}")
