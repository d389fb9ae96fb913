/*
 * Encoding and decoding both work on groups of three bytes and four characters, packed in a 24-bit
 * integer, with the short last group handled apart. The two directions share one alphabet: the
 * encoder indexes it, and the decoder uses a reverse table built from it at compile time, so they
 * cannot drift apart. Both size their output first and write through a raw pointer, which makes
 * the size formulas part of their correctness.
 */
#include "Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<qint8, 128> makeDecodeTable()
{
    std::array<qint8, 128> table{};
    // Zero is the value of 'A', so characters outside the alphabet need a mark of their own.
    for (auto& entry : table) {
        entry = -1;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = qint8(i);
    }
    return table;
}

constexpr auto kDecodeTable = makeDecodeTable();

// The value of one Base64 character, or -1.
int sextet(char c)
{
    // Plain char may be signed; the cast keeps bytes from 128 up from becoming negative indexes.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 128 ? kDecodeTable[byte] : -1;
}

} // namespace

void Base64::appendJsonEscaped(QByteArray& out, const QByteArray& bytes)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    // Worst case every character is a slash and takes two bytes.
    const qsizetype start = out.size();
    // Eight bytes for each started group of three. A single byte 0xFF reserves 8 but writes
    // "\/w==", 5 bytes, and the final truncate drops the rest.
    out.resize(start + (size + 2) / 3 * 8);
    char* p = out.data() + start;
    auto put = [&p](unsigned value) {
        // The mask keeps the low six bits, so callers only shift and need not clear the higher
        // ones.
        const char c = kAlphabet[value & 0x3f];
        if (c == '/') {
            *p++ = '\\';
        }
        *p++ = c;
    };
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned triple = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        put(triple >> 18);
        put(triple >> 12);
        put(triple >> 6);
        put(triple);
    }
    if (size - i == 1) {
        const unsigned triple = unsigned(in[i]) << 16;
        put(triple >> 18);
        put(triple >> 12);
        *p++ = '=';
        *p++ = '=';
    } else if (size - i == 2) {
        const unsigned triple = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8;
        put(triple >> 18);
        put(triple >> 12);
        put(triple >> 6);
        *p++ = '=';
    }
    out.truncate(p - out.constData());
}

std::optional<QByteArray> Base64::decode(QByteArrayView text)
{
    const qsizetype size = text.size();
    if (size % 4 != 0) {
        return std::nullopt;
    }
    qsizetype padding = 0;
    // The length is a multiple of four, so a non-empty text has at least four characters and
    // reading `size - 2` is in range.
    if (size > 0 && text[size - 1] == '=') {
        padding = text[size - 2] == '=' ? 2 : 1;
    }
    QByteArray bytes(size / 4 * 3 - padding, Qt::Uninitialized);
    char* out = bytes.data();
    const qsizetype fullEnd = padding ? size - 4 : size;
    for (qsizetype i = 0; i < fullEnd; i += 4) {
        const int a = sextet(text[i]);
        const int b = sextet(text[i + 1]);
        const int c = sextet(text[i + 2]);
        const int d = sextet(text[i + 3]);
        // A -1 has its sign bit set, so the OR is negative when one or more of the four is
        // invalid. '=' is not in the table, so padding in an earlier group is refused here too.
        if ((a | b | c | d) < 0) {
            return std::nullopt;
        }
        const unsigned triple =
            unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6 | unsigned(d);
        *out++ = char(triple >> 16);
        *out++ = char(triple >> 8);
        *out++ = char(triple);
    }
    if (padding) {
        const qsizetype i = size - 4;
        const int a = sextet(text[i]);
        const int b = sextet(text[i + 1]);
        const int c = padding == 1 ? sextet(text[i + 2]) : 0;
        if ((a | b | c) < 0) {
            return std::nullopt;
        }
        // "TWE=" gives 19, 22 and 4, packed as 0x4D6100: the bytes "Ma", matching the size 4 / 4 *
        // 3 - 1 = 2.
        const unsigned triple = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6;
        *out++ = char(triple >> 16);
        if (padding == 1) {
            *out++ = char(triple >> 8);
        }
    }
    return bytes;
}
