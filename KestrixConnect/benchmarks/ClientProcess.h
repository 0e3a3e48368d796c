// A process run to its end for the benchmarks, its standard output read through a pipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxco::bench
{

// Runs the program (found on PATH when program has no "/"; arguments[0] is its name) without a
// shell and reads its output to the end: the number of lines it wrote, or -1 when it could not
// run or did not exit with 0.
int64_t RunProcess(const std::vector<std::string>& arguments, const std::string& program = "");

} // namespace kxco::bench
