#pragma once

#include <initializer_list>
#include <QString>
#include <QStringView>
#include <string_view>
#include <variant>

// The app's strings table: one English table compiled into the binary and
// looked up by key. A key that is not in the table shows as the key itself.
namespace Strings {

[[nodiscard]] QString text(std::string_view key);

// One value for a placeholder of a format text.
using Argument = std::variant<qint64, QString>;

// Fills a format text by our own rules (never printf): each "%lld" takes the
// next argument as a whole number, each "%@" the next argument as text, and
// "%%" is a percent sign. Missing arguments leave their placeholder empty;
// a placeholder of the wrong kind still prints its argument.
[[nodiscard]] QString fill(QStringView format, std::initializer_list<Argument> arguments);

// text(key) filled with the arguments.
[[nodiscard]] QString format(std::string_view key, std::initializer_list<Argument> arguments);

} // namespace Strings
