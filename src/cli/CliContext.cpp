#include "CliContext.h"

#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "Iso8601.h"
#include "ProlepticGregorian.h"
#include "StringsLanguage.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

CliContext::CliContext() : m_store(std::make_unique<EventStore>(&m_settings, QDir::homePath())) {}

QString CliContext::loadProblem() const
{
    // A list that read is never empty by mistake; only an empty one may hide
    // a file that did not read, so only then is the file looked at again.
    if (!m_store->events().isEmpty()) {
        return {};
    }
    const EventFile::ReadResult file = EventFile::read(m_store->currentEventFile());
    if (!file.exists) {
        return {};
    }
    QString error = file.error;
    if (error.isEmpty()) {
        error = EventJson::decode(file.bytes, Clock::now()).error;
    }
    return error.isEmpty() ? QString() : QStringLiteral("Failed to load events: ") + error;
}

void CliContext::useEnvironmentLanguage()
{
    const QByteArray language = qgetenv("LANGUAGE");
    const QByteArray lcAll = qgetenv("LC_ALL");
    const QByteArray lcMessages = qgetenv("LC_MESSAGES");
    const QByteArray lang = qgetenv("LANG");
    Strings::useLanguage(Strings::languageFor(language.toStdString(), lcAll.toStdString(),
                                              lcMessages.toStdString(), lang.toStdString()));
}

std::optional<qint64> CliContext::parseMoment(const QString& text)
{
    if (auto moment = Iso8601::parse(text.toUtf8())) {
        return moment;
    }
    static const QRegularExpression local(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch match = local.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (number(1) < 1 || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    // The wall time in the zone the app counts in. A time that the zone
    // skips (a spring-forward night) moves on as the form's date does.
    (void)Clock::generation(); // the system's rules for the default zone
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
    ProlepticGregorian::apply(calendar);
    calendar.clear();
    calendar.set(date.year(), date.month() - 1, date.day(), time.hour(), time.minute(),
                 time.second());
    const UDate msecs = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto result = qint64(msecs);
    if (result < Iso8601::kMinMSecs || result > Iso8601::kMaxMSecs) {
        return std::nullopt;
    }
    return result;
}
