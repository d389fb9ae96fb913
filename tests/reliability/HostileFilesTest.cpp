/*
 * Swaps a good event file for a bad one and checks the store's answer twice, at the reload and at
 * the save after it. A row starts from a home with one saved event that the store has already
 * loaded, so a list kept in memory can be told from one read anew. Then the file is replaced,
 * load() runs with its output captured, and the row's outcome decides what the output and the list
 * must be. Adding an event last forces a save, which shows what became of the bad file on disk.
 */
#include "EventFile.h"
#include "EventJson.h"
#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

// Event files made to hurt: deep nesting, huge texts and numbers, broken
// surrogates, duplicate and mistyped members, things that are no file (a
// folder, a pipe, a link loop), and a gigabyte file. Each is read, or refused
// with one line; the list in memory survives a refusal, and a refused file
// survives the next save beside the new one.
class HostileFilesTest : public QObject
{
    Q_OBJECT

public:
    // Only Bytes uses the row's bytes column; makeThing() ignores it for the others, so their rows
    // pass an empty array.
    enum class Thing { Bytes, Folder, SymlinkLoop, SparseGigabyte, Pipe };
    // Loads: the file's event replaces the list without output. Refused: one failure line, and the
    // old list stays. NothingThere: the old list stays too, but silently.
    enum class Outcome { Loads, Refused, NothingThere };

private:
    // Supplies a valid id and date, so that a refusal comes from the given members. These follow a
    // comma and must not be empty: "name":5 ends up as the third member of the one event.
    static QByteArray oneEvent(const QByteArray& members)
    {
        return "[{\"id\":\"6F1D3B3C-1A41-4A45-8F40-2D3B1C0A9E11\",\"date\":\"2027-01-01T00:00:"
               "00Z\"," +
               members + "}]";
    }

    // Bytes read by this process so far, through any file.
    static qint64 bytesRead()
    {
        // The rchar figure in this Linux file counts the bytes that read calls returned, including
        // those served from the page cache. It covers the whole process and only grows, so the
        // test works with the difference of two calls.
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly)) {
            return -1;
        }
        for (const QByteArray& line : io.readAll().split('\n')) {
            // The label with its colon and space is 7 characters long: from "rchar: 4096" the rest
            // is 4096.
            if (line.startsWith("rchar: ")) {
                return line.mid(7).toLongLong();
            }
        }
        return -1;
    }

    static bool makeThing(Thing thing, const QString& path, const QByteArray& bytes)
    {
        // The good list still has this name, and mkpath, link and mkfifo all fail on a name taken
        // by a file.
        QFile::remove(path);
        switch (thing) {
        case Thing::Bytes:
            return TempHome::writeFile(path, bytes);
        case Thing::Folder:
            return QDir().mkpath(path);
        case Thing::SymlinkLoop:
            // The link's target is its own path, so following it never reaches a file and ends in
            // an error.
            return QFile::link(path, path);
        case Thing::Pipe:
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        case Thing::SparseGigabyte: {
            // Growing an empty file leaves a hole: it reports 1 << 30 = 1,073,741,824 bytes but,
            // where sparse files are supported, takes up next to no disk space.
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30);
        }
        }
        return false;
    }

private slots:
    // Runs before each row. The fixed time keeps the 2027 dates used here in the future, whatever
    // day the test runs.
    void init() { Clock::setNow(utc(2026, 12, 13, 18, 15)); }

    void hostileFiles_data()
    {
        QTest::addColumn<Thing>("thing");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("name"); // of the event read, where one is

        // 50,000,000 bytes stay below 64 MiB (67,108,864), the limit named when the gigabyte file
        // is refused, so this row tries a long text and not the size check.
        const QByteArray fiftyMegabyteName(50000000, 'n');
        // 9 followed by 399 zeros is 9e399, far past the largest double of about 1.8e308.
        const QByteArray digits400 = "9" + QByteArray(399, '0');
        // Qt Test stores a bare string literal as a QString, which would not match the QByteArray
        // column.
        const auto bytes = [](const char* text) { return QByteArray(text); };

        QTest::addRow("100,000-deep nesting")
            << Thing::Bytes << QByteArray(100000, '[') + QByteArray(100000, ']') << Outcome::Refused
            << QString();
        // The nesting sits in a member the reader does not know but must still get past to reach
        // the end of the event.
        QTest::addRow("100,000-deep nesting under an unknown key")
            << Thing::Bytes
            << oneEvent("\"name\":\"x\",\"extra\":" + QByteArray(100000, '[') +
                        QByteArray(100000, ']'))
            << Outcome::Refused << QString();
        QTest::addRow("a 50 MB name")
            << Thing::Bytes << oneEvent("\"name\":\"" + fiftyMegabyteName + "\"") << Outcome::Loads
            << QString::fromLatin1(fiftyMegabyteName);
        QTest::addRow("a 400-digit position")
            << Thing::Bytes << oneEvent("\"name\":\"x\",\"manualSortOrder\":" + digits400)
            << Outcome::Refused << QString();
        // With the digits behind the point the value is just 0.9, so here the refusal is not about
        // a number too large for a double.
        QTest::addRow("a 400-digit fraction as position")
            << Thing::Bytes << oneEvent("\"name\":\"x\",\"manualSortOrder\":0." + digits400)
            << Outcome::Refused << QString();
        QTest::addRow("a lone high surrogate")
            << Thing::Bytes << oneEvent("\"name\":\"a\\ud800b\"") << Outcome::Refused << QString();
        QTest::addRow("a lone low surrogate")
            << Thing::Bytes << oneEvent("\"name\":\"a\\udc00b\"") << Outcome::Refused << QString();
        QTest::addRow("surrogates swapped")
            << Thing::Bytes << oneEvent("\"name\":\"\\ude00\\ud83d\"") << Outcome::Refused
            << QString();
        // ED A0 80 is U+D800 put into UTF-8 form, which UTF-8 forbids. The z also ends the \x80
        // escape: a letter from a to f would be read as one more hex digit.
        QTest::addRow("a surrogate written as UTF-8")
            << Thing::Bytes << oneEvent("\"name\":\"a\xed\xa0\x80z\"") << Outcome::Refused
            << QString();
        // The pair combines to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        QTest::addRow("paired surrogates")
            << Thing::Bytes << oneEvent("\"name\":\"\\ud83d\\ude00\"") << Outcome::Loads
            << QStringLiteral("\U0001F600");
        QTest::addRow("a duplicate key")
            << Thing::Bytes << oneEvent("\"name\":\"first\",\"name\":\"second\"") << Outcome::Loads
            << QStringLiteral("second"); // the last one counts, as in most readers
        QTest::addRow("a number for the name")
            << Thing::Bytes << oneEvent("\"name\":5") << Outcome::Refused << QString();
        // Written out in full because oneEvent() already adds a valid date; a second one would
        // turn this into a duplicate key row.
        QTest::addRow("a number for the date")
            << Thing::Bytes
            << bytes("[{\"id\":\"6F1D3B3C-1A41-4A45-8F40-2D3B1C0A9E11\",\"name\":\"x\",\"date\":"
                     "20270101}]")
            << Outcome::Refused << QString();
        QTest::addRow("a text for the position")
            << Thing::Bytes << oneEvent("\"name\":\"x\",\"manualSortOrder\":\"3\"")
            << Outcome::Refused << QString();
        QTest::addRow("an array for the picture")
            << Thing::Bytes << oneEvent("\"name\":\"x\",\"iconImageData\":[1,2]")
            << Outcome::Refused << QString();
        QTest::addRow("true for the unit")
            << Thing::Bytes << oneEvent("\"name\":\"x\",\"unit\":true") << Outcome::Refused
            << QString();
        QTest::addRow("an object for the list")
            << Thing::Bytes << bytes("{\"events\":[]}") << Outcome::Refused << QString();
        QTest::addRow("a folder") << Thing::Folder << QByteArray() << Outcome::Refused << QString();
        // Opening a pipe for reading waits for a writer: the app would hang.
        QTest::addRow("a named pipe")
            << Thing::Pipe << QByteArray() << Outcome::Refused << QString();
        QTest::addRow("a symlink loop")
            << Thing::SymlinkLoop << QByteArray() << Outcome::NothingThere << QString();
        QTest::addRow("a 1 GB file")
            << Thing::SparseGigabyte << QByteArray() << Outcome::Refused << QString();
    }

    void hostileFiles()
    {
        QFETCH(Thing, thing);
        QFETCH(QByteArray, bytes);
        QFETCH(Outcome, outcome);
        QFETCH(QString, name);
        TempHome home;
        const QList<Event> kept{dateEvent(QStringLiteral("kept"), utc(2027, 1, 1))};
        QVERIFY(TempHome::writeFile(home.localFile(), EventJson::encode(kept)));
        auto store = home.makeStore();
        // Without this check, finding the kept list after a refusal would not prove that it
        // survived.
        QCOMPARE(store->events(), kept);

        const QString file = home.localFile();
        QVERIFY(makeThing(thing, file, bytes));
        // Capturing starts only now, so that output from the first load is not counted with the
        // reload's.
        StdoutCapture out;
        const qint64 readBefore = bytesRead();
        store->load();
        const qint64 read = bytesRead() - readBefore;

        switch (outcome) {
        case Outcome::Loads:
            QCOMPARE(out.text(), QString());
            QCOMPARE(store->events().size(), 1);
            QVERIFY(store->events().first().name == name); // no 50 MB failure report
            break;
        case Outcome::Refused:
            QCOMPARE(out.count(QStringLiteral("Failed to load events: ")), 1);
            QCOMPARE(out.lines().size(), 1);
            QCOMPARE(store->events(), kept);
            break;
        case Outcome::NothingThere:
            QCOMPARE(out.text(), QString());
            QCOMPARE(store->events(), kept);
            break;
        }
        if (thing == Thing::SparseGigabyte) {
            // Refused by its size: hardly a byte of it was read.
            QVERIFY(out.text().contains(QStringLiteral("64 MiB")));
            // 1 MiB is about a thousandth of the file and leaves room for the process's other
            // reads, such as that of /proc/self/io itself.
            QVERIFY2(read < 1024 * 1024, qPrintable(QString::number(read)));
        }

        // The next save: the list in memory reaches the disk, and a refused
        // file is kept beside it.
        const std::optional<EventFile::Stamp> refused = EventFile::stamp(file);
        // The stamp has to be taken before this save: afterwards the path names the new list,
        // which has another inode.
        store->add(dateEvent(QStringLiteral("added"), utc(2027, 2, 1)));
        // QDir::System is needed for the pipe, which Qt does not list among plain files.
        const QStringList aside = QFileInfo(file).dir().entryList(
            {QStringLiteral("events.unreadable-*")}, QDir::AllEntries | QDir::System);
        // Returns early, because the checks below need a saved list at this path.
        if (thing == Thing::Folder) {
            // A folder cannot be replaced by a file: the save fails, and the
            // list stays in memory for the next one.
            QCOMPARE(out.count(QStringLiteral("Failed to save events: ")), 1);
            QVERIFY(QFileInfo(file).isDir());
            QCOMPARE(store->events().size(), 2);
            return;
        }
        QCOMPARE(out.count(QStringLiteral("Failed to save events: ")), 0);
        const EventJson::DecodeResult saved =
            EventJson::decode(TempHome::readFile(file), Clock::now());
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        // Two events by now: the added one, and either the kept one or the one loaded from the
        // row's bytes.
        QCOMPARE(saved.events, store->events());
        if (outcome == Outcome::Refused) {
            // Exactly one: the refused file is neither lost nor set aside twice.
            QCOMPARE(aside.size(), 1);
            const QFileInfo keptAside(QFileInfo(file).dir().filePath(aside.first()));
            // A pipe has no stored content whose length could be compared; its inode is still
            // checked below.
            if (thing != Thing::Pipe) {
                QCOMPARE(keptAside.size(),
                         thing == Thing::SparseGigabyte ? qint64(1) << 30 : qint64(bytes.size()));
            }
            // The same data under a second name, not a second gigabyte.
            QCOMPARE(EventFile::stamp(keptAside.filePath())->inode, refused->inode);
        }
    }
};

QTEST_GUILESS_MAIN(HostileFilesTest)
#include "HostileFilesTest.moc"
