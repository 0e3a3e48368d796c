// What every block of HostileInputBenchmark shares: pagehost run as the demo runs it, in a new
// process, with its time, peak memory and what it said, and the lines that print a run.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace hostile
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline const std::string kSourceDir = KX_SOURCE_DIR;
inline const std::string kCatalogueDir = kSourceDir + "/examples/catalogue";
inline const std::string kImages = KX_CATALOGUE_IMAGES;

// A new folder of this run's own under the temporary folder ("NAME-XXXXXX"): two runs side by
// side never remove each other's files. Empty when it cannot be made.
inline fs::path NewRunFolder(const std::string& name)
{
    std::string pattern = (fs::temp_directory_path() / (name + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) == nullptr ? fs::path() : fs::path(pattern);
}

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Run
{
    int status = -1;
    double seconds = 0;
    double processorSeconds = 0; // user and system time of the process
    long peakMegabytes = 0;
    std::string said;
};

// A pagehost process started and not yet waited for.
struct StartedRun
{
    pid_t child = -1;
    Clock::time_point start;
    fs::path out;
};

// pagehost with the suite's and the example's plug-ins and `options`, run from the repository's
// root as the demo runs it; its output goes to `folder`/said.txt. A build that waits is ended
// after 300 s.
inline StartedRun StartPagehost(const fs::path& folder, const std::vector<std::string>& arguments,
                                const std::vector<std::string>& options = {})
{
    std::vector<std::string> words = {
        KX_PAGEHOST,      "--user-folder", (folder / "user").string(), "--plugins",
        KX_SUITE_PLUGINS, "--plugins",     KX_CATALOGUE_PLUGINS};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back("run");
    words.insert(words.end(), arguments.begin(), arguments.end());
    StartedRun started;
    started.out = folder / "said.txt";
    started.start = Clock::now();
    started.child = ::fork();
    if (started.child == 0)
    {
        const int fd = ::open(started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (::chdir(kSourceDir.c_str()) != 0)
            ::_exit(127);
        ::alarm(300);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return started;
}

inline Run WaitPagehost(const StartedRun& started)
{
    Run run;
    int status = 0;
    struct rusage usage
    {
    };
    ::wait4(started.child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - started.start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMegabytes = usage.ru_maxrss / 1024; // kilobytes on Linux
    run.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.said = ReadAll(started.out);
    return run;
}

inline Run Pagehost(const fs::path& folder, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& options = {})
{
    return WaitPagehost(StartPagehost(folder, arguments, options));
}

// The user folder with the example's settings (pictures in `folder`/images) and the item design
// `folder`/product.idms made by make-design.jsx.
inline bool Prepare(const fs::path& folder)
{
    fs::create_directories(folder / "user/Dorvel");
    std::string prefs = ReadAll(kCatalogueDir + "/Dorvel Kestrix Prefs.xml");
    const std::string tag = "<ImagePath>";
    const std::size_t at = prefs.find(tag);
    prefs.replace(at + tag.size(), prefs.find("</ImagePath>") - at - tag.size(),
                  (folder / "images").string() + "/");
    std::ofstream(folder / "user/Dorvel/Dorvel Kestrix Prefs.xml", std::ios::binary) << prefs;
    return Pagehost(folder, {kCatalogueDir + "/make-design.jsx", (folder / "product.idms").string()})
               .status == 0;
}

// What a run said: its error sentence, else its first line; cut for the table.
inline std::string Outcome(const std::string& said)
{
    std::size_t start = said.find("Error: ");
    start = start == std::string::npos ? 0 : start + 7;
    const std::size_t end = said.find('\n', start);
    return said.substr(start, std::min<std::size_t>(end - start, 150));
}

inline void PrintRun(const char* what, const Run& run, double fileMegabytes)
{
    std::printf("  %-46s %5.2f s, peak %4ld MB (file %5.1f MB): %s\n", what, run.seconds,
                run.peakMegabytes, fileMegabytes, Outcome(run.said).c_str());
}

inline double Megabytes(const fs::path& file)
{
    std::error_code ignored;
    return double(fs::file_size(file, ignored)) / (1 << 20);
}

// Time and peak memory of the larger run over the smaller one's.
inline void PrintGrowth(const char* what, const Run& smaller, const Run& larger,
                        const char* note = "")
{
    std::printf("%s: time %.2f, memory %.2f%s\n", what, larger.seconds / smaller.seconds,
                double(larger.peakMegabytes) / double(smaller.peakMegabytes), note);
}

// The blocks in files of their own, each given the folder Prepare made.
void HostileFileBases(const fs::path& folder, std::size_t smallMB, std::size_t largeMB);
void LargeWordStyling(const fs::path& folder, std::size_t smallMB, std::size_t largeMB);
// Run by LargeWordStyling: the small word-styling files that grow a record or search long.
void HostileWordStyling(const fs::path& folder, const Run& empty);
void LargeSnippets(const fs::path& folder);
void ManyBaseSettings(const fs::path& folder);

} // namespace hostile
