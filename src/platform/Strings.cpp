/*
 * Finds a text by key and fills its placeholders. The lookup goes through the table of the current
 * language, which StringsLanguage keeps, and then the default table. Filling is a single pass from
 * left to right that copies literal stretches and replaces each conversion it recognises; inserted
 * arguments are not scanned again, so a percent sign inside one stays as it is.
 */
#include "Strings.h"

#include "StringsLanguage.h"
#include "StringsTable.h"

#include <algorithm>
#include <optional>

namespace {

// Up to this many digits are read as the position of a "%n$" placeholder;
// longer numbers name no argument and can not overflow.
constexpr int kMaxPositionDigits = 6;

void appendArgument(QString& out, const Strings::Argument* argument)
{
    // Null stands for a placeholder with no matching argument, which leaves no text behind.
    if (!argument) {
        return;
    }
    if (const auto* number = std::get_if<qint64>(argument)) {
        out += QString::number(*number);
    } else {
        out += std::get<QString>(*argument);
    }
}

// Length of the conversion at `pos` ("lld", "ld", "d" or "@"), or 0.
qsizetype conversionLength(QStringView format, qsizetype pos)
{
    const QStringView rest = format.mid(pos);
    for (QStringView conversion : {u"lld", u"ld", u"d", u"@"}) {
        if (rest.startsWith(conversion)) {
            return conversion.size();
        }
    }
    return 0;
}

std::optional<std::string_view> lookUp(std::span<const Strings::Entry> entries,
                                       std::string_view key)
{
    // The binary search needs the entries sorted ascending by key in string_view order; an entry
    // out of place may not be found.
    const auto found =
        std::lower_bound(entries.begin(), entries.end(), key,
                         [](const Strings::Entry& e, std::string_view k) { return e.key < k; });
    if (found != entries.end() && found->key == key) {
        return found->text;
    }
    return std::nullopt;
}

} // namespace

QString Strings::text(std::string_view key)
{
    // The chosen language, then English, then the key itself.
    std::optional<std::string_view> text = lookUp(table(currentLanguage()), key);
    if (!text) {
        text = lookUp(table(), key);
    }
    const std::string_view shown = text.value_or(key);
    return QString::fromUtf8(shown.data(), qsizetype(shown.size()));
}

QString Strings::fill(QStringView format, std::initializer_list<Argument> arguments)
{
    QString out;
    out.reserve(format.size() + 16);
    const Argument* const first = arguments.begin();
    const qsizetype count = qsizetype(arguments.size());
    qsizetype next = 0;

    qsizetype pos = 0;
    while (pos < format.size()) {
        const qsizetype percent = format.indexOf(u'%', pos);
        if (percent < 0) {
            out += format.mid(pos);
            break;
        }
        out += format.mid(pos, percent - pos);
        pos = percent + 1;
        if (pos < format.size() && format[pos] == u'%') {
            out += u'%';
            ++pos;
            continue;
        }

        // An optional position, "%2$@", counted from 1.
        qsizetype cursor = pos;
        qsizetype position = 0;
        int digitCount = 0;
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value, so only ASCII passes.
        while (cursor < format.size() && format[cursor].isDigit() && format[cursor] < u'\x80') {
            // Further digits are skipped but not added, which keeps position at 999999 or less.
            if (++digitCount <= kMaxPositionDigits) {
                position = position * 10 + (format[cursor].unicode() - u'0');
            }
            ++cursor;
        }
        const bool positional = digitCount > 0 && cursor < format.size() && format[cursor] == u'$';
        if (positional) {
            ++cursor;
        } else {
            // Digits without a '$' are no position. For "%5d" the cursor returns to the 5, no
            // conversion starts there, and the text comes out unchanged.
            cursor = pos;
        }

        const qsizetype length = conversionLength(format, cursor);
        if (length == 0) {
            // Not a placeholder we know: the percent sign stands for itself.
            out += u'%';
            // pos already stands behind the percent sign, so the next round copies what follows as
            // plain text.
            continue;
        }
        const Argument* argument = nullptr;
        if (positional) {
            if (digitCount <= kMaxPositionDigits && position >= 1 && position <= count) {
                // A positional placeholder leaves next alone: "%2$@ %@" with A and B gives "B A".
                argument = first + (position - 1);
            }
        } else if (next < count) {
            argument = first + next++;
        }
        appendArgument(out, argument);
        pos = cursor + length;
    }
    return out;
}

QString Strings::format(std::string_view key, std::initializer_list<Argument> arguments)
{
    return fill(text(key), arguments);
}
