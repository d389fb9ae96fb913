#pragma once

#include <optional>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// The options of one subcommand, with what all of them share: --help, and
// --now for a fixed moment (which pins Clock). Bad input is one line on
// standard error and exit code 2.
class SubcommandParser
{
public:
    static constexpr int kBadInput = 2;
    static constexpr int kFileProblem = 1;

    // `arguments` start with the subcommand's name.
    SubcommandParser(const QString& command, const QStringList& arguments,
                     const QList<QCommandLineOption>& options, bool withNow = true);

    // Set when the command is done already: help printed (0) or bad input (2).
    [[nodiscard]] std::optional<int> done() const { return m_done; }

    [[nodiscard]] bool isSet(const QCommandLineOption& option) const
    {
        return m_parser.isSet(option);
    }
    [[nodiscard]] QString value(const QCommandLineOption& option) const
    {
        return m_parser.value(option);
    }
    [[nodiscard]] QStringList positional() const { return m_parser.positionalArguments(); }

    // Prints "kestrum <command>: <problem>" on standard error; returns 2.
    int badInput(const QString& problem) const;

    // Now, as the JSON documents write it.
    [[nodiscard]] static QString nowText();

private:
    QString m_command;
    QCommandLineParser m_parser;
    std::optional<int> m_done;
};
