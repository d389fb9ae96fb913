#include "Strings.h"

// Placeholder until the table lands.
QString Strings::text(std::string_view key)
{
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}
QString Strings::fill(QStringView format, std::initializer_list<Argument>)
{
    return format.toString();
}
QString Strings::format(std::string_view key, std::initializer_list<Argument> arguments)
{
    return fill(text(key), arguments);
}
