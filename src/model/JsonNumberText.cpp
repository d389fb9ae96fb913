/*
 * Recovers JSON numbers exactly as written. memberNumbers makes one pass, tracking bracket depth:
 * at depth 1, in the top-level array, each element adds an entry, and at depth 2 a matching key
 * fills the latest one. The returned views point into the caller's buffer, which must outlive
 * them. plainInteger turns such a text into an exact 64-bit value or refuses it.
 */
#include "JsonNumberText.h"

#include <limits>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

} // namespace

QList<QByteArrayView> JsonNumberText::memberNumbers(QByteArrayView json, QByteArrayView key)
{
    QList<QByteArrayView> numbers;
    const char* p = json.data();
    const char* const end = p + json.size();
    int depth = 0;
    while (p < end) {
        const char c = *p;
        if (c == '"') {
            const char* const start = ++p;
            while (p < end && *p != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string; this step can pass the end, hence the >= test below.
                p += *p == '\\' ? 2 : 1;
            }
            if (p >= end) {
                break;
            }
            const QByteArrayView text(start, p - start);
            ++p;
            if (depth == 1) {
                numbers.append(QByteArrayView()); // a string element
                continue;
            }
            if (depth != 2 || text != key) {
                continue;
            }
            const char* q = p;
            while (q < end && isSpace(*q)) {
                ++q;
            }
            if (q >= end || *q != ':') {
                continue; // a value equal to the key, not the key itself
            }
            ++q;
            while (q < end && isSpace(*q)) {
                ++q;
            }
            const char* const number = q;
            while (q < end && isNumberChar(*q)) {
                ++q;
            }
            if (!numbers.isEmpty()) {
                // A repeated key overwrites the earlier text, and a value that is not a number
                // leaves an empty view.
                numbers.last() = QByteArrayView(number, q - number);
            }
            // Resumes at the value, so the main loop still counts a bracket it opens.
            p = q;
        } else if (c == '[' || c == '{') {
            if (depth == 1) {
                numbers.append(QByteArrayView());
            }
            ++depth;
            ++p;
        } else if (c == ']' || c == '}') {
            --depth;
            ++p;
        } else if (depth == 1 && !isSpace(c) && c != ',') {
            // A bare number, true, false or null as an element.
            numbers.append(QByteArrayView());
            while (p < end && *p != ',' && *p != ']' && !isSpace(*p)) {
                ++p;
            }
        } else {
            ++p;
        }
    }
    return numbers;
}

std::optional<qint64> JsonNumberText::plainInteger(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    // Accumulate downwards so that the smallest qint64 fits.
    qint64 value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // Tested before multiplying, so nothing overflows: at -922337203685477580 the limit for
        // digit 8 is that same number and passes, but for digit 9 it is -922337203685477579 and
        // the text is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus gets here; its negation would not fit.
        if (value == std::numeric_limits<qint64>::min()) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}
