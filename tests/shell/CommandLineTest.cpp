/*
 * Feeds argument lists to CommandLine::parse and checks the outcome together with the text written
 * to the two streams. Each row of options_data is one run of options(). No window is needed, so a
 * QCoreApplication is enough.
 */
#include "CommandLine.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextStream>

// The options the app takes: help and version print and exit, anything else
// is refused with a pointer to --help.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // Set before any row runs, because the version rows expect exactly this name and number in the
    // output.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    }

    // The out and err columns hold a fragment to look for, not the full text; an empty one means
    // that the stream must stay empty.
    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Outcome>("outcome");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addRow("none") << QStringList{} << CommandLine::Outcome::run << ""
                              << "";
        QTest::addRow("version") << QStringList{"--version"} << CommandLine::Outcome::exitOk
                                 << "Kestrum 1.2.3\n"
                                 << "";
        QTest::addRow("-v") << QStringList{"-v"} << CommandLine::Outcome::exitOk
                            << "Kestrum 1.2.3\n"
                            << "";
        QTest::addRow("help") << QStringList{"--help"} << CommandLine::Outcome::exitOk
                              << "--version"
                              << "";
        QTest::addRow("-h") << QStringList{"-h"} << CommandLine::Outcome::exitOk << "--help"
                            << "";
        QTest::addRow("unknown option")
            << QStringList{"--frobnicate"} << CommandLine::Outcome::exitError << ""
            << "Unknown option 'frobnicate'";
        QTest::addRow("stray argument")
            << QStringList{"events.json"} << CommandLine::Outcome::exitError << ""
            << "Unexpected argument: events.json";
    }

    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Outcome, outcome);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QString outText;
        QString errText;
        QTextStream outStream(&outText);
        QTextStream errStream(&errText);
        // The program name goes first, as in a real argument list, so "--version" arrives as the
        // second entry.
        QCOMPARE(CommandLine::parse(QStringList{"kestrum"} + arguments, outStream, errStream),
                 outcome);
        // QTextStream buffers what it is given; the strings may lack text until it is flushed.
        outStream.flush();
        errStream.flush();
        // Every string contains the empty string, so an empty expectation needs its own branch. In
        // the "version" row err is empty, and any error text at all fails it.
        QVERIFY2(out.isEmpty() ? outText.isEmpty() : outText.contains(out), qPrintable(outText));
        QVERIFY2(err.isEmpty() ? errText.isEmpty() : errText.contains(err), qPrintable(errText));
        if (outcome == CommandLine::Outcome::exitError) {
            QVERIFY(errText.contains("--help"));
        }
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
