#pragma once

#include "EventStore.h"

#include <memory>
#include <optional>
#include <QSettings>
#include <QString>

// What every subcommand shares with the app: the same settings, the same
// event file through the same store, the same language, zone and locale.
class CliContext
{
public:
    // The app's settings and home folder; the store reads the event file.
    CliContext();

    [[nodiscard]] EventStore& store() { return *m_store; }

    // Empty when the event file read (or there is none yet); otherwise the
    // line the app would print, for the bar and the exit code.
    [[nodiscard]] QString loadProblem() const;

    // The strings table of the language the environment names, as the app
    // chooses it.
    static void useEnvironmentLanguage();

    // A moment as the file writes it ("2027-05-01T18:30:00Z", with a
    // fraction or an offset), or a local date or date and time
    // ("2027-05-01", "2027-05-01T18:30", "2027-05-01T18:30:15") in the
    // default zone. Nothing for a day or time that does not exist.
    [[nodiscard]] static std::optional<qint64> parseMoment(const QString& text);

private:
    QSettings m_settings;
    std::unique_ptr<EventStore> m_store;
};
