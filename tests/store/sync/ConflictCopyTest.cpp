/*
 * Pins down which file names count as conflict copies of events.json and which entries of a folder
 * a search returns. A table feeds names with the expected verdict to a single check of
 * ConflictCopy::isCopyOf, so another naming pattern needs only another row. A separate test fills
 * a temporary folder with real files, a look-alike and a directory, then compares the list from
 * ConflictCopy::findIn.
 */
#include "ConflictCopy.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The names sync tools give the other computer's version of the event file,
// and names that only look like them.
class ConflictCopyTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with recognisesTheToolsNames by the _data suffix and runs that test once
    // per row.
    void recognisesTheToolsNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCopy");

        QTest::addRow("Syncthing") << "events.sync-conflict-20261214-093015-ABCDEF7.json" << true;
        QTest::addRow("Nextcloud, ownCloud")
            << "events (conflicted copy 2026-12-14 093015).json" << true;
        // A counter after the closing bracket must not hide the copy.
        QTest::addRow("Nextcloud, ownCloud, again")
            << "events (conflicted copy 2026-12-14 093015) (2).json" << true;
        QTest::addRow("Dropbox") << "events (Ana's conflicted copy 2026-12-14).json" << true;
        QTest::addRow("Dropbox, again")
            << "events (Ana's conflicted copy 2026-12-14) (1).json" << true;
        QTest::addRow("Dropbox, typographic apostrophe, spaced name")
            << "events (Ana Lee’s conflicted copy 2026-12-14).json" << true;

        QTest::addRow("the file itself") << "events.json" << false;
        QTest::addRow("another file's copy")
            << "notes.sync-conflict-20261214-093015-ABCDEF7.json" << false;
        // The stem has to match from the start of the name; looking for "events.sync-conflict-"
        // anywhere in it would accept this row.
        QTest::addRow("stem with more before it")
            << "old-events.sync-conflict-20261214-093015-ABCDEF7.json" << false;
        QTest::addRow("Syncthing, suffix first")
            << "events.json.sync-conflict-20261214-093015-ABCDEF7" << false;
        // Six characters, ABCDEF, where the accepted row has seven, ABCDEF7.
        QTest::addRow("Syncthing, short device id")
            << "events.sync-conflict-20261214-093015-ABCDEF.json" << false;
        QTest::addRow("Syncthing, date with dashes")
            << "events.sync-conflict-2026-12-14-093015-ABCDEF7.json" << false;
        QTest::addRow("Syncthing's temporary file") << ".syncthing.events.json.tmp" << false;
        QTest::addRow("another suffix")
            << "events (conflicted copy 2026-12-14 093015).json.part" << false;
        // With no name before "conflicted copy" the time is required; the Dropbox rows carry a
        // name and pass with the date alone.
        QTest::addRow("Nextcloud without the time")
            << "events (conflicted copy 2026-12-14).json" << false;
        QTest::addRow("Dropbox without a name")
            << "events ('s conflicted copy 2026-12-14).json" << false;
        QTest::addRow("a plain copy") << "events (copy).json" << false;
        QTest::addRow("a plain numbered copy") << "events (2).json" << false;
        QTest::addRow("kept aside as unreadable")
            << "events.unreadable-20261214-093015.json" << false;
    }

    void recognisesTheToolsNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, isCopy);
        QCOMPARE(ConflictCopy::isCopyOf(name, QStringLiteral("events.json")), isCopy);
    }

    void findsOnlyTheCopiesOfTheFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QStringList names{
            QStringLiteral("events.json"),
            QStringLiteral("events (conflicted copy 2026-12-14 093015).json"),
            QStringLiteral("events.sync-conflict-20261214-093015-ABCDEF7.json"),
            QStringLiteral("notes (conflicted copy 2026-12-14 093015).json"),
        };
        for (const QString& name : names) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A folder under a copy's name is no copy.
        QVERIFY(QDir(folder.path())
                    .mkdir(QStringLiteral("events (Ana's conflicted copy 2026-12-14).json")));

        // The comparison is order-sensitive: the name with a space after "events" comes before the
        // one with a dot, as in a sort by character code (0x20 before 0x2E).
        QCOMPARE(ConflictCopy::findIn(folder.path(), QStringLiteral("events.json")),
                 (QStringList{names.at(1), names.at(2)}));
        // A folder that does not exist yields an empty list, the same as one without copies.
        QVERIFY(ConflictCopy::findIn(folder.filePath(QStringLiteral("missing")),
                                     QStringLiteral("events.json"))
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(ConflictCopyTest)
#include "ConflictCopyTest.moc"
