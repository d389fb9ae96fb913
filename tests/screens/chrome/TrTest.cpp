#include "Tr.h"

#include "Strings.h"

#include <QTest>

// QML hands every number over as a double; format texts need whole numbers
// for "%lld" and text for "%@".
class TrTest : public QObject
{
    Q_OBJECT

private slots:
    void text()
    {
        Tr tr;
        QCOMPARE(tr.text(QStringLiteral("back")), Strings::text("back"));
        QCOMPARE(tr.text(QStringLiteral("no such key here")), QStringLiteral("no such key here"));
    }

    void format_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        // Keys missing from the table are their own text, so these are format texts.
        QTest::addRow("whole double") << "%lld left" << QVariantList{3.0} << "3 left";
        QTest::addRow("negative") << "%lld left" << QVariantList{-12.0} << "-12 left";
        QTest::addRow("int") << "%lld left" << QVariantList{7} << "7 left";
        QTest::addRow("text") << "%@ and %@" << QVariantList{"a", "b"} << "a and b";
        QTest::addRow("mixed") << "%lld %@ %@" << QVariantList{2.0, "days", "ago"} << "2 days ago";
        QTest::addRow("fraction is text") << "%@" << QVariantList{2.5} << "2.5";
        QTest::addRow("missing argument") << "%lld/%lld" << QVariantList{1.0} << "1/";
    }

    void format()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(Tr().format(format, arguments), expected);
    }
};

QTEST_MAIN(TrTest)
#include "TrTest.moc"
