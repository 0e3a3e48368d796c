// What the file benchmarks share: test tables, medians of repetitions, runs in a fresh process
// (this program started again with "--once ..."), its peak memory, and the anchors the figures
// are compared with (python3's csv module and `wc -l` on the same file).
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench
{

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double MB(std::uintmax_t bytes)
{
    return double(bytes) / (1 << 20);
}

// A UTF-8 table (with a byte-order mark and CR LF) of about size bytes and six fields a row;
// comma and semicolon tables quote every value as the suite writes them.
inline std::filesystem::path TableFile(char delimiter, std::size_t size)
{
    const int kind = delimiter == '\t' ? 0 : delimiter == ',' ? 1 : 2;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kx-bench-table-" + std::to_string(kind) + "-" + std::to_string(size >> 20) + "MB.txt");
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) >= size)
        return path;
    const std::string q = delimiter == '\t' ? "" : "\"";
    const std::string d = q + delimiter + q;
    std::string text = "\xEF\xBB\xBF" "ID" + std::string(1, delimiter) + "Name" + delimiter +
                       "Price" + delimiter + "Description" + delimiter + "Stock" + delimiter +
                       "Group\r\n";
    for (std::size_t id = 1; text.size() < size; ++id)
        text += q + std::to_string(id) + d + "Caf\xC3\xA9 item " + std::to_string(id % 977) + d +
                std::to_string(id % 100) + "." + std::to_string(id % 10) + "5" + d +
                "Stainless steel bolt, zinc plated, M" + std::to_string(id % 24) + d +
                std::to_string(id * 7 % 1000) + d + "Group " + std::to_string(id % 13) + q + "\r\n";
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

// The same rows as an XML row table (UTF-8, CR LF) of about size bytes.
inline std::filesystem::path XMLTableFile(std::size_t size)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("kx-bench-table-xml-" + std::to_string(size >> 20) + "MB.xml");
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) >= size)
        return path;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROWS>\r\n";
    for (std::size_t id = 1; text.size() < size; ++id)
        text += "<ROW><ID>" + std::to_string(id) + "</ID><Name>Caf\xC3\xA9 item " +
                std::to_string(id % 977) + "</Name><Price>" + std::to_string(id % 100) + "." +
                std::to_string(id % 10) + "5</Price><Description>Stainless steel bolt, zinc "
                "plated, M" + std::to_string(id % 24) + "</Description><Stock>" +
                std::to_string(id * 7 % 1000) + "</Stock><Group>Group " + std::to_string(id % 13) +
                "</Group></ROW>\r\n";
    text += "</ROWS>\r\n";
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

inline double ResidentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The peak resident memory of this process image (VmHWM): unlike the rusage of a child, which
// starts from the resident size of the process that forked it, it counts only what the program
// run by exec touched.
inline double PeakResidentMB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024;
    return 0;
}

// A child process's wall time, peak resident memory and what it printed; for a child that
// times its own work, the wall and processor seconds of that work and its own peak (rusage
// counts the forking parent's resident memory into a child's peak).
struct ChildRun
{
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMB = 0;
    double baselineMB = 0; // resident before the work, for this program's own runs
    std::string output;
    bool ok = false;
};

inline ChildRun RunChild(const std::vector<std::string>& arguments)
{
    ChildRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, std::size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage
    {
    };
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = double(usage.ru_maxrss) / 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The "wall processor peak-MB" a child printed first.
inline void ReadOwnTimes(ChildRun& run)
{
    if (!run.ok || std::sscanf(run.output.c_str(), "%lf %lf %lf", &run.seconds, &run.cpuSeconds,
                               &run.peakMB) != 3)
        run.ok = false;
}

// Processor seconds (user and system) of this process so far.
inline double ProcessorSeconds()
{
    struct rusage usage
    {
    };
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// python3's csv module reading every row of the file; seconds = the read alone (the
// interpreter's start-up left out), as the program measures it itself, and its own peak.
inline ChildRun PythonCsv(const std::filesystem::path& file, char delimiter)
{
    const std::string script =
        "import csv,sys,time\n"
        "t=time.perf_counter();c=time.process_time();n=0\n"
        "with open(sys.argv[1],newline='',encoding='utf-8-sig') as f:\n"
        "  for row in csv.reader(f,delimiter=sys.argv[2]): n+=len(row)\n"
        "w=time.perf_counter()-t;p=time.process_time()-c\n"
        "hwm=[l for l in open('/proc/self/status') if l.startswith('VmHWM:')][0].split()[1]\n"
        "print(w, p, int(hwm)/1024, n)\n";
    ChildRun run = RunChild({"python3", "-c", script, file.string(), std::string(1, delimiter)});
    ReadOwnTimes(run);
    return run;
}

// `wc -l` on the file, the whole process.
inline ChildRun WcLines(const std::filesystem::path& file)
{
    return RunChild({"wc", "-l", file.string()});
}

// This program again with "--once" arguments; it prints the wall and processor seconds of its
// work and its own peak memory (see OnceReport).
inline ChildRun FreshRun(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{std::filesystem::read_symlink("/proc/self/exe").string(),
                                  "--once"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildRun run = RunChild(argv);
    if (!run.ok || std::sscanf(run.output.c_str(), "%lf %lf %lf %lf", &run.seconds,
                               &run.cpuSeconds, &run.baselineMB, &run.peakMB) != 4)
        run.ok = false;
    return run;
}

// Runs work once and prints what FreshRun reads: wall and processor seconds, the resident
// memory before the work and the peak (MB), and the work's count.
inline void OnceReport(const std::function<std::size_t()>& work)
{
    const double baseline = ResidentMB();
    const double cpu = ProcessorSeconds();
    std::size_t count = 0;
    const double seconds = SecondsOf([&] { count = work(); });
    std::printf("%.6f %.6f %.1f %.1f %zu\n", seconds, ProcessorSeconds() - cpu, baseline,
                PeakResidentMB(), count);
}

} // namespace bench
