/*
 * Changes the case of UTF-8 text without any locale. Convert walks the string, decodes one code
 * point at a time, maps it through Upper or Lower and encodes the result. The mapping is one code
 * point to one, covering Latin, Greek, Cyrillic and Vietnamese ranges; other characters pass
 * through unchanged. Malformed bytes are copied as they are, so bad input does not stop the
 * conversion.
 */
#include "services/TextCase.h"

#include <cstdint>

namespace {

// Decodes one code point at i; false (and i unchanged) for a malformed sequence.
bool Decode(std::string_view s, size_t& i, char32_t& cp, size_t& len) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        len = 1;
        return true;
    }
    int n = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // The shift leaves just the payload bits of the lead byte: for n = 2 the mask is 0x1F, so 0xC3
    // gives 3, and a following 0xA9 makes (3 << 6) | 0x29 = 0xE9.
    char32_t c = b0 & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        c = (c << 6) | (b & 0x3F);
    }
    cp = c;
    len = static_cast<size_t>(n);
    return true;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Latin Extended-A pairs: mostly upper even / lower odd, with two runs the other way round.
bool OddUpperRun(char32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

char32_t Upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c < 0x80) return c;
    // 0xF7 is the division sign, which sits among the letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    // This capital lies outside the Latin-1 block, so the 0x20 offset cannot reach it.
    if (c == 0xFF) return 0x178;
    // Must come before the parity rule below, which would turn the dotless i into 0x130.
    if (c == 0x131) return 'I';
    if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149) {
        // Outside the runs 0x101 is odd, so lower, and becomes 0x100; inside one, 0x13A is even,
        // so lower, and becomes 0x139.
        const bool lower = OddUpperRun(c) ? (c % 2 == 0) : (c % 2 == 1);
        return lower ? c - 1 : c;
    }
    if (c == 0x1A1 || c == 0x1B0) return c - 1;  // Vietnamese o and u with horn
    // Final sigma 0x3C2 shares its capital with 0x3C3; subtracting 0x20 would give 0x3A2, which is
    // no letter.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0x1EA0 && c <= 0x1EFF && c % 2 == 1) return c - 1;
    return c;
}

char32_t Lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Tested before the parity rule, which would take this even code as paired with 0x179.
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return 'i';
    if (c >= 0x100 && c <= 0x17F && c != 0x138 && c != 0x149 && c != 0x131) {
        const bool upper = OddUpperRun(c) ? (c % 2 == 1) : (c % 2 == 0);
        return upper ? c + 1 : c;
    }
    // One capital is even and the other odd, so they are named singly.
    if (c == 0x1A0 || c == 0x1AF) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x1EA0 && c <= 0x1EFF && c % 2 == 0) return c + 1;
    return c;
}

template <class Map>
std::string Convert(std::string_view s, Map map) {
    std::string out;
    // No mapping here needs more bytes than its source, so this one allocation is enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        size_t len = 0;
        if (!Decode(s, i, cp, len)) {
            // Advancing a single byte lets decoding resume at once: in 0xC3 followed by "a", the
            // stray byte is copied and the "a" is still converted.
            out += s[i++];
            continue;
        }
        Encode(map(cp), out);
        i += len;
    }
    return out;
}

}  // namespace

namespace TextCase {
std::string ToUpper(std::string_view utf8) { return Convert(utf8, Upper); }
std::string ToLower(std::string_view utf8) { return Convert(utf8, Lower); }
}  // namespace TextCase
