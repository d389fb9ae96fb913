/*
 * Runs a Qt Test class that holds no test functions.
 */
#include <QTest>
class EventListControllerTest : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(EventListControllerTest)
#include "EventListControllerTest.moc"
