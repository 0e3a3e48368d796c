#pragma once
// A small SWF reader for the tests, written from the file format's description independently of
// the writer: header, frame size (RECT), frame rate and count, and the tag list.

#include <cstdint>
#include <string>
#include <vector>

namespace kx::test {

struct SwfTagInfo {
    int code;
    std::string body;
};

struct SwfFile {
    bool valid = false;
    std::string signature;
    int version = 0;
    std::uint32_t declaredLength = 0;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0; // twips
    double frameRate = 0;
    int frameCount = 0;
    std::vector<SwfTagInfo> tags;

    int Count(int code) const
    {
        int n = 0;
        for (const SwfTagInfo& tag : tags)
            n += tag.code == code ? 1 : 0;
        return n;
    }
};

class SwfBits {
public:
    SwfBits(const std::string& bytes, std::size_t at) : m_bytes(bytes), m_byte(at) {}
    std::uint32_t Unsigned(int bits)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_byte >= m_bytes.size())
                return value;
            const int bit = (static_cast<unsigned char>(m_bytes[m_byte]) >> (7 - m_bit)) & 1;
            value = (value << 1) | static_cast<std::uint32_t>(bit);
            if (++m_bit == 8)
                m_bit = 0, ++m_byte;
        }
        return value;
    }
    int Signed(int bits)
    {
        if (bits == 0)
            return 0;
        const std::uint32_t raw = Unsigned(bits);
        const std::uint32_t sign = 1u << (bits - 1);
        return static_cast<int>((raw ^ sign)) - static_cast<int>(sign);
    }
    std::size_t AlignedPosition() const { return m_bit == 0 ? m_byte : m_byte + 1; }

private:
    const std::string& m_bytes;
    std::size_t m_byte;
    int m_bit = 0;
};

inline std::uint32_t LittleEndian(const std::string& b, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

inline SwfFile ReadSwf(const std::string& b)
{
    SwfFile file;
    if (b.size() < 8)
        return file;
    file.signature = b.substr(0, 3);
    file.version = static_cast<unsigned char>(b[3]);
    file.declaredLength = LittleEndian(b, 4, 4);
    SwfBits bits(b, 8);
    const int n = static_cast<int>(bits.Unsigned(5));
    file.xMin = bits.Signed(n), file.xMax = bits.Signed(n), file.yMin = bits.Signed(n), file.yMax = bits.Signed(n);
    std::size_t at = bits.AlignedPosition();
    if (at + 4 > b.size())
        return file;
    file.frameRate = LittleEndian(b, at, 2) / 256.0;
    file.frameCount = static_cast<int>(LittleEndian(b, at + 2, 2));
    at += 4;
    while (at + 2 <= b.size()) {
        const std::uint32_t header = LittleEndian(b, at, 2);
        at += 2;
        std::uint32_t length = header & 0x3F;
        if (length == 0x3F) {
            if (at + 4 > b.size())
                return file;
            length = LittleEndian(b, at, 4);
            at += 4;
        }
        if (at + length > b.size())
            return file;
        file.tags.push_back({static_cast<int>(header >> 6), b.substr(at, length)});
        at += length;
        if (file.tags.back().code == 0)
            break;
    }
    file.valid = file.signature == "FWS" && at == b.size() && file.declaredLength == b.size() && !file.tags.empty()
        && file.tags.back().code == 0;
    return file;
}

} // namespace kx::test
