/*
 * Drives the two time-progress controllers against an EventStore in a temporary home, without any
 * QML. Each test fixes Clock to a chosen moment, builds a controller over the store, calls it the
 * way a view would, and reads back texts, model rows or the store itself. Clock, the progress
 * cache of DateCalculator and PopoverHost are shared by the whole process, so init() resets the
 * first two and the clock test leaves the panel hidden. A test that moves the clock after a figure
 * has been read clears the cache as well.
 */
#include "AppContext.h"
#include "DateCalculator.h"
#include "ListRefreshSchedule.h"
#include "PopoverHost.h"
#include "ProgressText.h"
#include "ProgressToggleModel.h"
#include "StoreTestSupport.h"
#include "TimeProgressController.h"
#include "TimeProgressDetailController.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

// The rules behind the two time-progress screens: the chooser's rows follow
// the store, and the detail's texts for every period at fixed moments, in
// English and German number formats.
class ProgressScreensTest : public QObject
{
    Q_OBJECT

private:
    // The store is made by this home, so it is declared after it and cleanup() drops it first.
    // Members die in reverse order, which gives the same sequence if cleanup() is not reached.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;

    // The fields are wall-clock time in the named zone: 12:00 in Europe/Berlin on 31 March 2024 is
    // 10:00 UTC. Building these moments in UTC would shift the zone rows to another hour.
    static QDateTime at(const char* zone, int y, int mo, int d, int h, int mi)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone));
    }

private slots:
    // Runs before each data row as well as before each plain test, so a row does not see the
    // locale, zone or cached figure of the row before it. The cache is cleared by a static call
    // because it belongs to no store or controller and outlives them.
    void init()
    {
        Clock::setTimeZone("UTC");
        Clock::setLocale("en_US");
        Clock::setNow(utc(2026, 3, 5));
        DateCalculator::clearProgressCache();
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
    }
    void cleanup()
    {
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
        Clock::setTimeZone("UTC");
        Clock::setLocale("en_US");
    }

    void percentages_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::addRow("en 0.4237") << QByteArray("en_US") << 0.4237 << "42.37%";
        QTest::addRow("en 0") << QByteArray("en_US") << 0.0 << "0.00%";
        QTest::addRow("en 1") << QByteArray("en_US") << 1.0 << "100.00%";
        // 1/7 is 14.2857 percent, so this row tells rounding from cutting off, which would give
        // 14.28%.
        QTest::addRow("en 1/7") << QByteArray("en_US") << 1.0 / 7 << "14.29%";
        // German has a comma before the decimals and a no-break space (U+00A0) before the sign. An
        // ordinary space looks the same in a failure message but does not compare equal.
        QTest::addRow("de 0.4237")
            << QByteArray("de_DE") << 0.4237 << QString::fromUtf8("42,37\u00a0%");
        QTest::addRow("de 0") << QByteArray("de_DE") << 0.0 << QString::fromUtf8("0,00\u00a0%");
    }

    void percentages()
    {
        QFETCH(QByteArray, locale);
        QFETCH(double, fraction);
        QFETCH(QString, text);
        // The locale has to be set first: percentage() takes only the fraction and finds the
        // number format through Clock.
        Clock::setLocale(locale);
        QCOMPARE(ProgressText::percentage(fraction), text);
    }

    void detailTexts_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("percentage");

        // The first minute of a leap year, a Monday.
        const QDateTime newYear = at("UTC", 2024, 1, 1, 0, 0);
        // The year, month and week count the day in progress, so the year already stands at 1 of
        // 366 at midnight on 1 January: 1 / 366 is 0.27%.
        QTest::addRow("year, first minute")
            << QByteArray("en_US") << QByteArray("UTC") << newYear << "year"
            << "2024 Year"
            << "Yearly · 1d/366d · passed"
            << "0.27%";
        // The quarter counts only the days that are over, so it shows 0 on its first day. Its
        // length here is 31 + 29 + 31 = 91 days.
        QTest::addRow("quarter, first minute")
            << QByteArray("en_US") << QByteArray("UTC") << newYear << "quarter"
            << "2024 Quarter"
            << "Quarterly · 0d/91d · passed"
            << "0.00%";
        QTest::addRow("month, first minute")
            << QByteArray("en_US") << QByteArray("UTC") << newYear << "month"
            << "2024 Month"
            << "Monthly · 1d/31d · passed"
            << "3.23%";
        QTest::addRow("week, Monday")
            << QByteArray("en_US") << QByteArray("UTC") << newYear << "week"
            << "2024 Week"
            << "Weekly · 1d/7d · passed"
            << "14.29%";
        // The day is measured in minutes since midnight, out of 24 * 60 = 1440, so it starts at 0.
        QTest::addRow("day, first minute")
            << QByteArray("en_US") << QByteArray("UTC") << newYear << "day"
            << "2024 Day"
            << "Daily · 0 min/1440 min · passed"
            << "0.00%";

        // The last minute of a common year, a Sunday; the title keeps the old year.
        const QDateTime yearEnd = at("UTC", 2023, 12, 31, 23, 59);
        QTest::addRow("year, last minute")
            << QByteArray("en_US") << QByteArray("UTC") << yearEnd << "year"
            << "2023 Year"
            << "Yearly · 365d/365d · passed"
            << "100.00%";
        // 31 December is day 92 of the quarter (31 + 30 + 31) and 91 days are over: 91 / 92 is
        // 98.91%. The quarter therefore stays below 100% even in its last minute.
        QTest::addRow("quarter, last minute")
            << QByteArray("en_US") << QByteArray("UTC") << yearEnd << "quarter"
            << "2023 Quarter"
            << "Quarterly · 91d/92d · passed"
            << "98.91%";
        // The week runs from Monday to Sunday, so Sunday is day 7 of 7. The en_US locale, whose
        // own weeks begin on Sunday, must not turn this into 1 of 7.
        QTest::addRow("week, Sunday")
            << QByteArray("en_US") << QByteArray("UTC") << yearEnd << "week"
            << "2023 Week"
            << "Weekly · 7d/7d · passed"
            << "100.00%";
        // 23 * 60 + 59 = 1439 minutes are over, and 1439 / 1440 is 99.93%, so rounding does not
        // show a full day too early.
        QTest::addRow("day, last minute")
            << QByteArray("en_US") << QByteArray("UTC") << yearEnd << "day"
            << "2023 Day"
            << "Daily · 1439 min/1440 min · passed"
            << "99.93%";

        // A day that loses an hour: the day still counts wall-clock time.
        const QDateTime springForward = at("Europe/Berlin", 2024, 3, 31, 12, 0);
        // The clocks jump from 02:00 to 03:00 that night, so only 660 minutes have really passed
        // at noon. Wall-clock counting gives 12 * 60 = 720 of 1440.
        QTest::addRow("day, DST") << QByteArray("en_US") << QByteArray("Europe/Berlin")
                                  << springForward << "day"
                                  << "2024 Day"
                                  << "Daily · 720 min/1440 min · passed"
                                  << "50.00%";
        // 31 + 29 + 30 = 90 days lie before 31 March, and 90 / 91 is 98.90%; the closing zero is
        // kept.
        QTest::addRow("quarter, DST")
            << QByteArray("en_US") << QByteArray("Europe/Berlin") << springForward << "quarter"
            << "2024 Quarter"
            << "Quarterly · 90d/91d · passed"
            << "98.90%";

        // German numbers; the year stays ungrouped digits.
        QTest::addRow("de year") << QByteArray("de_DE") << QByteArray("Europe/Berlin")
                                 << at("Europe/Berlin", 2024, 1, 1, 0, 0) << "year"
                                 << "2024 Year"
                                 << "Yearly · 1d/366d · passed" << QString::fromUtf8("0,27\u00a0%");
        QTest::addRow("de month end")
            << QByteArray("de_DE") << QByteArray("Europe/Berlin")
            << at("Europe/Berlin", 2024, 2, 29, 23, 59) << "month"
            << "2024 Month"
            << "Monthly · 29d/29d · passed" << QString::fromUtf8("100,00\u00a0%");
        // The opposite case, a day of 25 hours: 12:34 comes 814 real minutes after midnight, yet
        // the text says 12 * 60 + 34 = 754, which is 52.36% of 1440.
        QTest::addRow("de day") << QByteArray("de_DE") << QByteArray("Europe/Berlin")
                                << at("Europe/Berlin", 2024, 10, 27, 12, 34) << "day"
                                << "2024 Day"
                                << "Daily · 754 min/1440 min · passed"
                                << QString::fromUtf8("52,36\u00a0%");
    }

    void detailTexts()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QString, period);
        QFETCH(QString, title);
        QFETCH(QString, info);
        QFETCH(QString, percentage);
        // Locale, zone and moment are all in place before the controller is built, so its texts
        // come from one consistent clock. The signal count below then shows that setPeriod()
        // announces a new period once, not once for each text.
        Clock::setLocale(locale);
        Clock::setTimeZone(zone);
        Clock::setNow(now);
        TimeProgressDetailController controller(m_store.get());
        QSignalSpy spy(&controller, &TimeProgressDetailController::changed);
        controller.setPeriod(period);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.title(), title);
        QCOMPARE(controller.infoLine(), info);
        QCOMPARE(controller.percentageText(), percentage);
    }

    void theChooserFollowsTheStore()
    {
        // Month is switched on before the controller exists, which checks that the model takes
        // over the store's state when it is built. The later steps check that it keeps up.
        m_store->toggleProgress(TimeProgressPeriod::month);
        TimeProgressController controller(m_store.get());
        ProgressToggleModel* model = controller.model();
        // The tester stays attached to the model for the rest of the test and reports a failure if
        // the model's signals or indexes break Qt's item model rules.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Reads one role from all rows anew at each call, so every comparison sees the model as it
        // is at that point.
        auto column = [&](int role) {
            QVariantList values;
            for (int row = 0; row < model->rowCount(); ++row) {
                values.append(model->data(model->index(row), role));
            }
            return values;
        };
        QCOMPARE(column(ProgressToggleModel::PeriodRole),
                 QVariantList({"year", "quarter", "month", "week", "day"}));
        QCOMPARE(column(ProgressToggleModel::IsEnabledRole),
                 QVariantList({false, false, true, false, false}));
        // Only the last row has no divider of its own.
        QCOMPARE(column(ProgressToggleModel::ShowsDividerRole),
                 QVariantList({true, true, true, true, false}));

        // A flip asks the store once; only that row changes, after the store.
        QSignalSpy storeSpy(m_store.get(), &EventStore::enabledProgressPeriodsChanged);
        QSignalSpy rowSpy(model, &QAbstractItemModel::dataChanged);
        controller.toggle(QStringLiteral("week"));
        QCOMPARE(storeSpy.count(), 1);
        QCOMPARE(rowSpy.count(), 1);
        // Week is fourth in the order year, quarter, month, week, day, hence row 3.
        QCOMPARE(rowSpy.first().at(0).toModelIndex().row(), 3);
        QCOMPARE(column(ProgressToggleModel::IsEnabledRole),
                 QVariantList({false, false, true, true, false}));

        // A change made elsewhere (the list's context menu) shows too.
        m_store->toggleProgress(TimeProgressPeriod::month);
        QCOMPARE(column(ProgressToggleModel::IsEnabledRole),
                 QVariantList({false, false, false, true, false}));
        // An unknown period name does not reach the store: the count stays at 2, one for week and
        // one for month.
        controller.toggle(QStringLiteral("fortnight"));
        QCOMPARE(storeSpy.count(), 2);
    }

    // The figures follow the clock: every minute while the panel shows
    // them, and anew at each opening (the day may have turned while it was
    // closed); no timer runs while it is closed.
    void detailFollowsTheClock()
    {
        // The host is a single shared instance, so the panel state set here outlasts the
        // controller. Hiding the panel at the end leaves it closed for the next test.
        PopoverHost* host = PopoverHost::instance();
        host->setPanelShown(true);
        Clock::setNow(utc(2026, 3, 5, 12, 0));
        TimeProgressDetailController controller(m_store.get());
        controller.setPeriod(QStringLiteral("day"));
        QCOMPARE(controller.progress(), 0.5);
        QVERIFY(controller.refreshSchedule()->isFollowingDayProgress());

        Clock::setNow(utc(2026, 3, 5, 12, 30));
        // Moving the clock is not enough, since a figure cached for 12:00 could be served again at
        // the tick.
        DateCalculator::clearProgressCache();
        // The minute timer's tick, without waiting out the minute.
        emit const_cast<ListRefreshSchedule*>(controller.refreshSchedule())->minutePassed();
        QCOMPARE(controller.progress(), 12.5 / 24);
        QVERIFY(controller.refreshSchedule()->isFollowingDayProgress());

        host->setPanelShown(false);
        QVERIFY(!controller.refreshSchedule()->isRunning());
        // The day turns while the panel is hidden and no tick is sent this time, so reaching 6 /
        // 24 = 0.25 depends on setPanelShown(true) alone.
        Clock::setNow(utc(2026, 3, 6, 6, 0));
        DateCalculator::clearProgressCache();
        host->setPanelShown(true);
        QCOMPARE(controller.progress(), 0.25);
        QVERIFY(controller.refreshSchedule()->isRunning());
        host->setPanelShown(false);
    }

    // Two periods are enabled so that removing the day can be told from clearing the whole set.
    // The store is put on the detail screen first, which makes the return to the list a real
    // change.
    void removeTakesThePeriodOffTheList()
    {
        m_store->toggleProgress(TimeProgressPeriod::year);
        m_store->toggleProgress(TimeProgressPeriod::day);
        m_store->navigate(Screen::progressDetail(TimeProgressPeriod::day), false);
        TimeProgressDetailController controller(m_store.get());
        controller.setPeriod(QStringLiteral("day"));
        controller.remove();
        QCOMPARE(m_store->enabledProgressPeriods(), QSet<QString>{"year"});
        QCOMPARE(m_store->screen(), Screen::list());
        QVERIFY(m_store->navigatedFromLeft());
        QStringList ids;
        // The store has no events here, so its list holds progress rows only. Their ids are the
        // period name behind "progress-".
        for (const ListItem& item : m_store->sortedListItems()) {
            ids.append(item.id());
        }
        QCOMPARE(ids, QStringList{"progress-year"});
    }
};

// No window is opened, so a QCoreApplication is enough. The moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ProgressScreensTest)
#include "ProgressScreensTest.moc"
