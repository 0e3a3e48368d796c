#include "base/CaseMapping.h"

// Ranges from the Unicode Character Database (UnicodeData.txt, simple case mappings) for the
// scripts the suite's data uses; other characters are left as they are.
namespace caseMapping
{
namespace
{
// Latin Extended-A pairs each upper-case letter with the next code point: upper on even code
// points in 0x100-0x137 and 0x14A-0x177, on odd ones in 0x139-0x148 and 0x179-0x17E.
// 0x130/0x131 (dotted and dotless I) and 0x178 (Y with diaeresis) are handled apart.
bool isLatinExtAUpper(uint32 c)
{
    if (c >= 0x100 && c <= 0x137)
        return c % 2 == 0 && c != 0x130;
    if (c >= 0x139 && c <= 0x148)
        return c % 2 == 1;
    if (c >= 0x14A && c <= 0x177)
        return c % 2 == 0;
    if (c >= 0x179 && c <= 0x17E)
        return c % 2 == 1;
    return false;
}
bool isLatinExtALower(uint32 c)
{
    if (c >= 0x101 && c <= 0x137)
        return c % 2 == 1 && c != 0x131;
    if (c >= 0x13A && c <= 0x148)
        return c % 2 == 0;
    if (c >= 0x14B && c <= 0x177)
        return c % 2 == 1;
    if (c >= 0x17A && c <= 0x17E)
        return c % 2 == 0;
    return false;
}
} // namespace

uint32 toLower(uint32 c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (isLatinExtAUpper(c))
        return c + 1;
    if (c == 0x130)
        return 'i';
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x386 && c <= 0x38F)
    {
        switch (c)
        {
        case 0x386:
            return 0x3AC;
        case 0x388:
            return 0x3AD;
        case 0x389:
            return 0x3AE;
        case 0x38A:
            return 0x3AF;
        case 0x38C:
            return 0x3CC;
        case 0x38E:
            return 0x3CD;
        case 0x38F:
            return 0x3CE;
        default:
            return c;
        }
    }
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

uint32 toUpper(uint32 c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if (c < 0xE0)
        return c;
    if (c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (isLatinExtALower(c))
        return c - 1;
    if (c == 0x131)
        return 'I';
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 0x20;
    if (c == 0x3C2)
        return 0x3A3;
    switch (c)
    {
    case 0x3AC:
        return 0x386;
    case 0x3AD:
        return 0x388;
    case 0x3AE:
        return 0x389;
    case 0x3AF:
        return 0x38A;
    case 0x3CC:
        return 0x38C;
    case 0x3CD:
        return 0x38E;
    case 0x3CE:
        return 0x38F;
    default:
        break;
    }
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}
} // namespace caseMapping
