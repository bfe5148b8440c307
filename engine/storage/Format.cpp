/*
 * Turns numbers into text by a format string and changes letter case without consulting the
 * locale. Number handles non-finite values first, then the default form, then a letter with an
 * optional digit count, and treats what remains as a custom pattern. The fixed and custom paths
 * share one rounding helper and one grouping helper, so they round alike.
 */
#include "engine/storage/Format.h"

#include <cmath>
#include <cstdlib>

namespace {
// value rounded half away from zero at `decimals`, as digits.
std::string Fixed(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Nudge by the representation error so 2.675 (really 2.67499999...) still rounds up like a decimal would.
    double scaled = v * scale;
    // The nudge is one part in 10^12 of the scaled value, pointing away from zero: 1.005 * 100
    // gives 100.49999999999999, becomes about 100.5000000001 and rounds to 101, so the text is
    // "1.01".
    double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::fabs(scaled)) * 1e-3);
    if (r == 0) r = 0;  // no "-0"
    return fmt::format("{:.{}f}", r / scale, decimals);
}

std::string Group(const std::string& digits) {
    // digits: optional '-', integer part, optional fraction.
    size_t start = digits[0] == '-' ? 1 : 0;
    size_t dot = digits.find('.');
    size_t end = dot == std::string::npos ? digits.size() : dot;
    std::string out = digits.substr(0, start);
    std::string ip = digits.substr(start, end - start);
    for (size_t i = 0; i < ip.size(); ++i) {
        out += ip[i];
        // A comma follows a digit when a multiple of three digits remains: "-1234567.5" becomes
        // "-1,234,567.5".
        size_t left = ip.size() - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    out += digits.substr(end);
    return out;
}
}  // namespace

std::string Format::Number(double v, std::string_view f) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (f.empty() || f == "G") return fmt::format("{}", v);
    char k = f[0];
    if ((k == 'N' || k == 'F' || k == 'D' || k == 'n' || k == 'f' || k == 'd') &&
        (f.size() == 1 || std::isdigit(static_cast<unsigned char>(f[1])))) {
        // Without a count, N and F use two decimals and D pads to no minimum width.
        int n = f.size() > 1 ? std::atoi(std::string(f.substr(1)).c_str()) : (k == 'D' || k == 'd' ? 0 : 2);
        if (k == 'D' || k == 'd') {
            long long iv = std::llround(v);
            // Padding is applied to the magnitude and the sign added last, so -5 with "D2" gives
            // "-05".
            std::string s = std::to_string(std::llabs(iv));
            while (static_cast<int>(s.size()) < n) s = "0" + s;
            return (iv < 0 ? "-" : "") + s;
        }
        std::string s = Fixed(v, n);
        return k == 'N' || k == 'n' ? Group(s) : s;
    }
    // Custom pattern: count required and optional decimals, grouping.
    auto dot = f.find('.');
    std::string_view ip = f.substr(0, dot);
    std::string_view fp = dot == std::string_view::npos ? std::string_view() : f.substr(dot + 1);
    int required = 0, optional = 0;
    for (char c : fp) {
        if (c == '0') ++required;
        else if (c == '#') ++optional;
    }
    bool grouping = ip.find(',') != std::string_view::npos;
    int minInt = 0;
    for (char c : ip)
        if (c == '0') ++minInt;
    std::string s = Fixed(v, required + optional);
    // Trim optional zeros.
    if (optional > 0) {
        // Required decimals survive the trimming: 0.5 with "#.##" is first "0.50", then "0.5".
        size_t keep = s.find('.') + 1 + static_cast<size_t>(required);
        while (s.size() > keep && s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    bool neg = !s.empty() && s[0] == '-';
    std::string body = neg ? s.substr(1) : s;
    size_t d = body.find('.');
    std::string intPart = body.substr(0, d);
    std::string rest = d == std::string::npos ? "" : body.substr(d);
    // A pattern without a '0' before the dot drops a lone zero, so "0.5" ends as ".5".
    if (minInt == 0 && intPart == "0") intPart = "";
    while (static_cast<int>(intPart.size()) < minInt) intPart = "0" + intPart;
    std::string out = (neg ? "-" : "") + intPart + rest;
    if (grouping && !intPart.empty()) out = Group(out);
    // Zero under "#.##" has lost all its digits by now and is restored as "0".
    if (out.empty() || out == "-") out = "0";
    return out;
}

// Bytes of other non-ASCII characters pass through unchanged. The result can be shorter than the
// input, since a two-byte i becomes one byte.
std::string Format::ToLowerInvariant(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // U+0131 dotless i (C4 B1) and U+0130 dotted capital I (C4 B0) both become 'i'.
        if (c == 0xC4 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) == 0xB1 || static_cast<unsigned char>(text[i + 1]) == 0xB0)) {
            out += 'i';
            ++i;
            continue;
        }
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    }
    return out;
}

std::string Format::ToUpperInvariant(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}
