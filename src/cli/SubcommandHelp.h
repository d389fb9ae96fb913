#pragma once

#include <QString>

// The text of `kestrum <subcommand> --help`.
namespace SubcommandHelp {

[[nodiscard]] QString text(const QString& command);

} // namespace SubcommandHelp
