#include "FileDialogRunner.h"

#include <memory>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The file dialogs of the panel: opened without blocking, the panel hidden
// and brought back after the delay whatever the outcome, or held open under
// the dialog and raised after it; the chosen path, or nothing when cancelled,
// and no answer at all to a screen that is gone.
class FileDialogRunnerTest : public QObject
{
    Q_OBJECT

private:
    QStringList m_calls;

    FileDialogRunner runner()
    {
        FileDialogRunner::Panel panel;
        panel.hide = [this] { m_calls.append(QStringLiteral("hide")); };
        panel.reopen = [this] { m_calls.append(QStringLiteral("reopen")); };
        panel.holdOpen = [this](bool held) {
            m_calls.append(held ? QStringLiteral("hold") : QStringLiteral("release"));
        };
        return FileDialogRunner(std::move(panel));
    }

    // Answers the next file dialog shown: chooses `path`, or cancels when empty.
    void answer(const QString& path)
    {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, path] {
            QFileDialog* dialog = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<QFileDialog*>(window); shown && shown->isVisible()) {
                    dialog = shown;
                }
            }
            if (!dialog) {
                return;
            }
            poll->deleteLater();
            m_calls.append(QStringLiteral("dialog"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (path.isEmpty() || !name) {
                dialog->reject();
                return;
            }
            // The dialog lists its folder in the background and may put the
            // name it was opened with back into the name field when done;
            // typing the answer and accepting in the same turn is what a
            // person does, and is not undone by it. A folder dialog already
            // in the folder answers with it as it is.
            if (QDir(path) != dialog->directory()) {
                name->setText(path);
            }
            QMetaObject::invokeMethod(dialog, "accept");
        });
        poll->start(10);
    }

    // What the dialog of `request` answers.
    QString chosenBy(const PanelDialogs::Request& request)
    {
        std::optional<QString> chosen;
        runner()(request, [&](const QString& path) { chosen = path; });
        if (!QTest::qWaitFor([&] { return chosen.has_value(); })) {
            return QStringLiteral("(no answer)");
        }
        return *chosen;
    }

private slots:
    void init() { m_calls.clear(); }

    void panelStepsAside_data()
    {
        QTest::addColumn<bool>("hidePanel");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QStringList>("during");
        QTest::addColumn<QStringList>("after");
        const QStringList hidden{"hide", "dialog"};
        const QStringList held{"hold", "dialog", "release", "reopen"};
        QTest::addRow("hidden, chosen")
            << true << true << hidden << (hidden + QStringList{"reopen"});
        QTest::addRow("hidden, cancelled")
            << true << false << hidden << (hidden + QStringList{"reopen"});
        QTest::addRow("held, chosen") << false << true << held << held;
        QTest::addRow("held, cancelled") << false << false << held << held;
    }
    void panelStepsAside()
    {
        QFETCH(bool, hidePanel);
        QFETCH(bool, choose);
        QFETCH(QStringList, during);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("picture.png"));
        QFile(file).open(QIODevice::WriteOnly);

        PanelDialogs::Request request;
        request.kind = PanelDialogs::Kind::OpenFile;
        request.nameFilter = QStringLiteral("Images (*.png *.svg)");
        request.startFolder = dir.path();
        request.hidePanel = hidePanel;
        request.reopenDelayMs = 200;
        answer(choose ? file : QString());
        std::optional<QString> chosen;
        QStringList atAnswer;
        runner()(request, [&](const QString& path) {
            chosen = path;
            atAnswer = m_calls;
        });
        // Nothing waits for the dialog.
        QVERIFY(!chosen);

        QTRY_VERIFY(chosen);
        QCOMPARE(*chosen, choose ? file : QString());
        // A hidden panel is not back at once, only after the delay.
        QCOMPARE(atAnswer, during);
        QTRY_COMPARE(m_calls, after);
    }

    // The screen that asked is gone when the dialog closes (the tray menu
    // opened the settings meanwhile): the answer goes nowhere, the panel
    // still comes back.
    void answerToAScreenThatIsGone()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("picture.png"));
        QFile(file).open(QIODevice::WriteOnly);
        PanelDialogs::Request request;
        request.kind = PanelDialogs::Kind::OpenFile;
        request.startFolder = dir.path();
        request.hidePanel = true;
        PanelDialogs::setRunner(runner());
        auto screen = std::make_unique<QObject>();
        bool answered = false;
        PanelDialogs::open(request, screen.get(), [&](const QString&) { answered = true; });
        screen.reset();
        answer(file);
        QTRY_COMPARE(m_calls, (QStringList{"hide", "dialog", "reopen"}));
        PanelDialogs::setRunner({});
        QVERIFY(!answered);
    }

    void savesAndFolders()
    {
        QTemporaryDir dir;
        PanelDialogs::Request save;
        save.kind = PanelDialogs::Kind::SaveFile;
        save.startFolder = dir.path();
        save.proposedName = QStringLiteral("events.json");
        save.nameFilter = QStringLiteral("JSON (*.json)");
        answer(dir.filePath(QStringLiteral("export.json")));
        QCOMPARE(chosenBy(save), dir.filePath(QStringLiteral("export.json")));

        // A name typed without its suffix gets the default one.
        save.defaultSuffix = QStringLiteral("json");
        answer(dir.filePath(QStringLiteral("backup")));
        QCOMPARE(chosenBy(save), dir.filePath(QStringLiteral("backup.json")));

        PanelDialogs::Request folder;
        folder.kind = PanelDialogs::Kind::ChooseFolder;
        folder.startFolder = dir.path();
        answer(dir.path());
        QCOMPARE(chosenBy(folder), dir.path());
    }
};

QTEST_MAIN(FileDialogRunnerTest)
#include "FileDialogRunnerTest.moc"
