// A stand-in for libFuzzer's driver where the compiler has none: runs a fuzz target over its
// seeds and over seeded random mutations of them. Takes libFuzzer's arguments it needs:
//   target -runs=N -max_len=M folder...
// Every file of the folders is a seed; a crash or a sanitizer report fails the run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

void Mutate(Bytes& bytes, std::mt19937& random, std::size_t maxLength)
{
    auto pick = [&](std::size_t bound) { return bound == 0 ? 0 : std::size_t(random() % bound); };
    const int steps = 1 + int(random() % 4);
    for (int step = 0; step < steps; ++step) {
        switch (random() % 6) {
        case 0: // flip a bit
            if (!bytes.empty())
                bytes[pick(bytes.size())] ^= std::uint8_t(1u << (random() % 8));
            break;
        case 1: // set a byte to an interesting value
            if (!bytes.empty()) {
                static const std::uint8_t values[] = {0, 1, 0x7F, 0x80, 0xFF};
                bytes[pick(bytes.size())] = values[random() % 5];
            }
            break;
        case 2: // insert a random byte
            bytes.insert(bytes.begin() + std::ptrdiff_t(pick(bytes.size() + 1)), std::uint8_t(random()));
            break;
        case 3: { // erase a range
            const std::size_t at = pick(bytes.size());
            const std::size_t length = std::min(bytes.size() - at, 1 + pick(16));
            bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + length));
            break;
        }
        case 4: // truncate
            bytes.resize(pick(bytes.size() + 1));
            break;
        default: { // copy a chunk over another place
            if (bytes.size() < 2)
                break;
            const std::size_t from = pick(bytes.size()), to = pick(bytes.size());
            const std::size_t length = std::min({bytes.size() - from, bytes.size() - to, 1 + pick(32)});
            const Bytes chunk(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(from + length));
            std::copy(chunk.begin(), chunk.end(), bytes.begin() + std::ptrdiff_t(to));
            break;
        }
        }
    }
    if (bytes.size() > maxLength)
        bytes.resize(maxLength);
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 1000;
    std::size_t maxLength = 4096;
    std::vector<Bytes> seeds = {Bytes()};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("-runs=", 0) == 0)
            runs = std::strtol(argument.c_str() + 6, nullptr, 10);
        else if (argument.rfind("-max_len=", 0) == 0)
            maxLength = std::size_t(std::strtoul(argument.c_str() + 9, nullptr, 10));
        else if (std::filesystem::is_directory(argument))
            for (const auto& entry : std::filesystem::directory_iterator(argument)) {
                std::ifstream in(entry.path(), std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
    }
    for (const Bytes& seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::mt19937 random(20261214);
    for (long run = 0; run < runs; ++run) {
        Bytes input = seeds[random() % seeds.size()];
        Mutate(input, random, maxLength);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("Done %ld runs over %zu seeds\n", runs, seeds.size());
    return 0;
}
