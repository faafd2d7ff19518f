/*
 * Reads and writes numbers as BASIC-style text. ParseNumber takes leading blanks, then either an
 * &H hex form or a signed decimal with an optional exponent, stopping at the first character that
 * does not fit. NumberText sends floats with 7 and doubles with 15 significant digits through
 * SignificantText, which takes to_chars' scientific form apart and lays the digits out plainly or
 * with an E exponent. Hex helpers, live-value text and half-even rounding sit beside them.
 */
#include "core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Writes x with `digits` (at most 17) significant digits in the style of the classic BASIC number
// text into out, which holds kSignificantRoom characters, and returns the length.
constexpr int kSignificantRoom = 40;
// Example with 7 digits: 1234.5 comes out of to_chars as "1.234500e+03", so exp is 3 and the
// digits trim to "12345"; the plain branch writes "1234.5". 0.00012 has exp -4 and becomes
// ".00012" with no leading zero, while 0.00001 has exp -5 and becomes "1E-05".
int SignificantText(double x, int digits, char* out) {
    auto put = [out](const char* text) {
        int n = 0;
        while (text[n]) out[n] = text[n], ++n;
        return n;
    };
    if (x == 0.0) return put("0");
    if (std::isnan(x)) return put("NaN");
    const bool negative = x < 0;
    const double mag = std::fabs(x);
    if (std::isinf(mag)) return put(negative ? "-Inf" : "Inf");

    char ds[24];  // significant digits without the point
    int n = 0;
    int exp = 0;
    char buf[64];
    const char* end = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, digits - 1).ptr;
    const char* e = std::find(static_cast<const char*>(buf), end, 'e');
    // from_chars rejects a leading '+', so it is stepped over, and a '-' is kept.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exp);
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') ds[n++] = *p;
    while (n > 1 && ds[n - 1] == '0') --n;

    int k = 0;
    if (negative) out[k++] = '-';
    auto digitsFrom = [&](int from, int to) {
        for (int i = from; i < to; ++i) out[k++] = ds[i];
    };
    if (exp < -4 || exp >= digits) {
        out[k++] = ds[0];
        if (n > 1) {
            out[k++] = '.';
            digitsFrom(1, n);
        }
        out[k++] = 'E';
        out[k++] = exp < 0 ? '-' : '+';
        const int a = exp < 0 ? -exp : exp;
        // The exponent always has at least two digits, as in "E+05".
        if (a < 10) out[k++] = '0';
        k = static_cast<int>(std::to_chars(out + k, out + kSignificantRoom, a).ptr - out);
    } else if (exp < 0) {
        out[k++] = '.';
        for (int i = 0; i < -exp - 1; ++i) out[k++] = '0';
        digitsFrom(0, n);
    } else {
        const int intDigits = exp + 1;
        if (n <= intDigits) {
            digitsFrom(0, n);
            for (int i = n; i < intDigits; ++i) out[k++] = '0';
        } else {
            digitsFrom(0, intDigits);
            out[k++] = '.';
            digitsFrom(intDigits, n);
        }
    }
    return k;
}

QString FormatSignificant(double x, int digits) {
    char out[kSignificantRoom];
    return QString::fromLatin1(out, SignificantText(x, digits, out));
}

}  // namespace

double ParseNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    // Hex takes no sign, and its digits add up until the first non-hex character: "&HFF" gives
    // 255, and "&H" with no digits gives 0.
    if (i + 1 < n && text[i] == u'&' && (text[i + 1] == u'H' || text[i + 1] == u'h')) {
        i += 2;
        double v = 0;
        for (; i < n; ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0) break;
            v = v * 16 + d;
        }
        return v;
    }
    std::string num;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) num.push_back(static_cast<char>(text[i++].unicode()));
    bool anyDigit = false;
    while (i < n && IsDigit(text[i])) { num.push_back(static_cast<char>(text[i++].unicode())); anyDigit = true; }
    if (i < n && text[i] == u'.') {
        num.push_back('.');
        ++i;
        while (i < n && IsDigit(text[i])) { num.push_back(static_cast<char>(text[i++].unicode())); anyDigit = true; }
    }
    // A mantissa with no digit at all, such as "-", "." or "E5", reads as 0.
    if (!anyDigit) return 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        qsizetype j = i + 1;
        std::string e = "e";
        if (j < n && (text[j] == u'-' || text[j] == u'+')) e.push_back(static_cast<char>(text[j++].unicode()));
        bool expDigit = false;
        while (j < n && IsDigit(text[j])) { e.push_back(static_cast<char>(text[j++].unicode())); expDigit = true; }
        // The exponent is added only when it has digits, so "12E" and "12E+" read as 12.
        if (expDigit) num += e;
    }
    const char* first = num.data();
    if (*first == '+') ++first;
    double v = 0;
    auto res = std::from_chars(first, num.data() + num.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched on overflow or underflow: decide which it was.
        const auto epos = num.find('e');
        // A '-' after the 'e' marks an exponent too small, so the result is zero; otherwise it is
        // too large and becomes infinity. The mantissa's sign is applied after that.
        const bool tiny = epos != std::string::npos && num.find('-', epos) != std::string::npos;
        v = tiny ? 0.0 : HUGE_VAL;
        if (num[0] == '-') v = -v;
    }
    return v;
}

QString NumberText(float x) { return FormatSignificant(static_cast<double>(x), 7); }
QString NumberText(double x) { return FormatSignificant(x, 15); }
QString NumberText(int x) { return QString::number(x); }

QString HexText(int64_t x) {
    // Negative values show as 32-bit two's complement, so -1 gives "FFFFFFFF", while non-negative
    // values use all 64 bits.
    uint64_t u = x < 0 ? static_cast<uint32_t>(static_cast<int32_t>(x)) : static_cast<uint64_t>(x);
    return QString::number(u, 16).toUpper();
}

QString HexString(int32_t value) {
    // Values 0 to 15 get a padding zero, so 10 gives "0x0A".
    return (value >= 0 && value < 16 ? QStringLiteral("0x0") : QStringLiteral("0x")) + HexText(value);
}

QString TwoDigitHex(int value) {
    const QString h = HexText(value);
    return h.size() < 2 ? QStringLiteral("0") + h : h;
}

QString LiveValueText(float value, const QString& unit) {
    // -0 compares equal to 0, so this assignment turns it into +0.
    if (value == 0) value = 0;  // no "-0"
    // A space stands in for the minus sign, so positive and negative readings line up.
    return (value < 0 ? QString() : QStringLiteral(" ")) + NumberText(value) + unit;
}

double RoundHalfEven(double x, int n) {
    // The readings round on every poll: the exact powers of ten from a table, not from pow.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Exponents outside 0 to 22, including negative ones, fall back to pow.
    const double scale = n >= 0 && n <= 22 ? kPowers[n] : std::pow(10.0, n);
    const double y = x * scale;
    double r = std::floor(y);
    const double diff = y - r;
    // A tie goes to the even neighbour: with n = 0, 2.5 stays 2 and 3.5 becomes 4. Only exact
    // halves of x * scale count as ties.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r / scale;
}
