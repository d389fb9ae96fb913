/*
 * Parsing runs in two stages. The first gathers physical lines into one logical line, joining
 * folds and soft breaks and counting as it goes; the second cuts that line at its semicolons and
 * colon into a Line. Values stay raw bytes until a caller asks for text, because the line's own
 * parameters say how to decode them. One malformed line, or too many lines, ends the parse with an
 * error and an empty list, so a caller gets the whole file or nothing.
 */
#include "VCardLines.h"

namespace VCardLines {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Backslash escapes of a text value; `split` also cuts at unescaped ';'.
QStringList unescape(const QString& value, bool split)
{
    // Starting with one empty part keeps last() valid and makes an empty value a single empty
    // component. With `split`, "a\;b;c" gives "a;b" and "c".
    QStringList parts(1);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The escaped character is consumed here, so an escaped ';' never reaches the split test
        // below. A backslash at the very end has nothing to escape and is kept.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            parts.last() += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else if (split && c == u';') {
            parts.append(QString());
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

bool isQuotedPrintable(QByteArrayView head)
{
    // A plain search of the unparsed head, because this is asked while the logical line is still
    // being joined. It finds both "ENCODING=QUOTED-PRINTABLE" and the bare form.
    return head.toByteArray().toUpper().contains("QUOTED-PRINTABLE");
}

// "TYPE=home,work", "VALUE=date", "CHARSET=UTF-8", or a bare 2.1 "HOME".
void addParameter(Line& line, QByteArrayView text)
{
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        const QString bare = QString::fromUtf8(text).trimmed().toUpper();
        if (bare == QLatin1String("QUOTED-PRINTABLE") || bare == QLatin1String("BASE64")) {
            line.parameters.insert(QStringLiteral("ENCODING"), bare);
        } else if (!bare.isEmpty()) {
            line.parameters.insert(QStringLiteral("TYPE"), bare);
        }
        return;
    }
    const QString key = QString::fromUtf8(text.first(equals)).trimmed().toUpper();
    QString value = QString::fromUtf8(text.sliced(equals + 1));
    // A quoted value may hold commas of its own.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        line.parameters.insert(key, value.mid(1, value.size() - 2));
        return;
    }
    // "TYPE=home,work" becomes two entries under TYPE. Values keep their case here; parameter()
    // raises it on reading.
    for (const QString& part : value.split(u',')) {
        line.parameters.insert(key, part);
    }
}

// One logical line: "[group.]NAME[;param...]:value".
std::optional<Line> parseLine(QByteArrayView text)
{
    // The colon that ends the name and parameters is the first one outside
    // a quoted parameter value.
    bool quoted = false;
    qsizetype colon = -1;
    QList<qsizetype> semicolons;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ';') {
            semicolons.append(i);
        } else if (!quoted && c == ':') {
            colon = i;
            break;
        }
    }
    // Covers a line without a colon, one that starts with it, and one whose opening quote is never
    // closed, which hides every later colon.
    if (colon <= 0) {
        return std::nullopt;
    }
    Line line;
    const qsizetype nameEnd = semicolons.isEmpty() ? colon : semicolons.first();
    QString name = QString::fromUtf8(text.first(nameEnd)).trimmed();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
        line.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    if (name.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : name) {
        // isLetterOrNumber() accepts letters of any script, so the range test is what limits names
        // to ASCII.
        if (!(c.isLetterOrNumber() || c == u'-') || c.unicode() > 0x7f) {
            return std::nullopt;
        }
    }
    line.name = name.toUpper();
    // With the colon as a last boundary, each parameter lies between two neighbours. In
    // "item1.TEL;TYPE=home:123" the boundaries are 9 and 19, so the slice starts at 10 and is 9
    // long: "TYPE=home".
    semicolons.append(colon);
    for (qsizetype i = 0; i + 1 < semicolons.size(); ++i) {
        addParameter(line, text.sliced(semicolons[i] + 1, semicolons[i + 1] - semicolons[i] - 1));
    }
    line.value = text.sliced(colon + 1).toByteArray();
    return line;
}

} // namespace

QString Line::parameter(const QString& key) const
{
    return parameters.value(key).toUpper();
}

QString Line::text() const
{
    // Puts back the separators that components() cut at, so a plain text value keeps its
    // semicolons.
    return components().join(u';');
}

QStringList Line::components() const
{
    // The order matters: quoted-printable yields bytes in the card's charset, so it is undone
    // before those bytes become characters, and backslash escapes come last.
    const QByteArray raw =
        parameter(QStringLiteral("ENCODING")) == QLatin1String("QUOTED-PRINTABLE")
            ? decodeQuotedPrintable(value)
            : value;
    const QString charset = parameter(QStringLiteral("CHARSET"));
    const bool latin = charset == QLatin1String("ISO-8859-1") ||
                       charset == QLatin1String("LATIN1") ||
                       charset == QLatin1String("WINDOWS-1252");
    return unescape(latin ? QString::fromLatin1(raw) : QString::fromUtf8(raw), true);
}

QByteArray decodeQuotedPrintable(QByteArrayView encoded)
{
    QByteArray decoded;
    decoded.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        // Both digits must exist and be valid, or the '=' is kept as text. "=C3" gives 12 * 16 + 3
        // = 195.
        if (c == '=' && i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
            hexValue(encoded[i + 2]) >= 0) {
            decoded += char(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
            i += 2;
        } else if (c == '=' && i + 1 < encoded.size() &&
                   (encoded[i + 1] == '\r' || encoded[i + 1] == '\n')) {
            // A soft break: the line goes on.
            ++i;
            // A CR LF pair is one line end, so both bytes go.
            if (encoded[i] == '\r' && i + 1 < encoded.size() && encoded[i + 1] == '\n') {
                ++i;
            }
        } else {
            decoded += c; // a stray '=' stays as it is
        }
    }
    return decoded;
}

Parsed parse(QByteArrayView bytes)
{
    Parsed parsed;
    // The physical line at `at`, without its line end; `at` moves past it.
    const auto physical = [&bytes](qsizetype& at) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
            ++end;
        }
        const QByteArrayView line = bytes.sliced(at, end - at);
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') {
            ++end;
        }
        // Without a final line end this leaves `at` one past the size, so callers test `at <
        // bytes.size()` before each call.
        at = end + 1;
        return line;
    };
    qsizetype at = 0;
    qsizetype number = 0; // of the physical line read last, from 1
    while (at < bytes.size()) {
        // Errors name the physical line where the logical one began, not the last line joined to
        // it.
        const qsizetype first = ++number;
        QByteArray logical = physical(at).toByteArray();
        while (at < bytes.size()) {
            // Looks ahead on a copy; `at` and `number` move only once the next line is known to
            // belong to this one.
            qsizetype after = at;
            const QByteArrayView next = physical(after);
            if (!next.isEmpty() && (next.front() == ' ' || next.front() == '\t')) {
                logical.append(next.sliced(1)); // a folded line
            } else if (const qsizetype colon = logical.indexOf(':');
                       colon > 0 && logical.endsWith('=') &&
                       isQuotedPrintable(QByteArrayView(logical).first(colon))) {
                // A quoted-printable soft break: the value goes on.
                logical.chop(1);
                logical.append(next);
            } else {
                break;
            }
            at = after;
            ++number;
        }
        // Blank lines are skipped but have been counted, so later numbers still match the file.
        if (logical.trimmed().isEmpty()) {
            continue;
        }
        // Logical lines are counted, and the check comes before parsing: exactly kMaxLines are
        // accepted, the next one fails the file.
        if (parsed.lines.size() >= kMaxLines) {
            parsed.error = QStringLiteral("line %1: more than %L2 lines; the file was not read")
                               .arg(first)
                               .arg(kMaxLines);
            parsed.lines.clear();
            return parsed;
        }
        std::optional<Line> line = parseLine(logical);
        if (!line) {
            parsed.error = QStringLiteral("line %1 is malformed: “%2”")
                               .arg(first)
                               .arg(QString::fromUtf8(logical.left(60)));
            parsed.lines.clear();
            return parsed;
        }
        parsed.lines.append(std::move(*line));
    }
    return parsed;
}

} // namespace VCardLines
