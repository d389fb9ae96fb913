/*
 * Lets QML look up a text by key and fill its placeholders. Arguments arrive as QVariants and are
 * sorted into integers and text before they are handed on with the looked-up format.
 */
#include "Tr.h"

#include "Strings.h"

#include <vector>

namespace {

Strings::Argument toArgument(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::Double: {
        // QML hands every number over as a double; whole ones count as integers.
        const double number = value.toDouble();
        // A double that survives the round trip through qint64 is whole: 3.0 becomes the integer
        // 3, while 2.5 differs from 2 and goes on as text.
        if (number == double(qint64(number))) {
            return qint64(number);
        }
        return value.toString();
    }
    default:
        return value.toString();
    }
}

} // namespace

QString Tr::text(const QString& key) const
{
    // The view below only points into these bytes, so they need a named local that lives through
    // the call.
    const QByteArray utf8 = key.toUtf8();
    return Strings::text(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString Tr::format(const QString& key, const QVariantList& arguments) const
{
    // Strings::fill takes an initializer list; up to four placeholders cover every format text.
    std::vector<Strings::Argument> args;
    args.reserve(size_t(arguments.size()));
    for (const QVariant& value : arguments) {
        args.push_back(toArgument(value));
    }
    // Padding makes args[0] to args[3] valid whatever the list's length, and a longer list is cut
    // to its first four.
    args.resize(4, Strings::Argument(QString()));
    const QString format = text(key);
    // Counts the caller's arguments, not the padded ones, so that padding is never passed to fill.
    const qsizetype count = arguments.size();
    switch (count) {
    case 0:
        return Strings::fill(format, {});
    case 1:
        return Strings::fill(format, {args[0]});
    case 2:
        return Strings::fill(format, {args[0], args[1]});
    case 3:
        return Strings::fill(format, {args[0], args[1], args[2]});
    default:
        return Strings::fill(format, {args[0], args[1], args[2], args[3]});
    }
}
