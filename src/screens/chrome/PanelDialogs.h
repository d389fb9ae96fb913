#pragma once

#include <functional>
#include <QObject>
#include <QPointer>
#include <QString>

// The file dialogs that the panel's screens open (a picture for an event,
// export, import, a sync folder). The screens describe what they need; the
// shell runs the dialog, keeping the panel from closing under it and bringing
// the panel back afterwards. A dialog never blocks: open() returns at once
// and the answer arrives later, when the screen that asked may be gone (the
// tray menu can replace it meanwhile). Tests install a runner that answers
// at once.
class PanelDialogs
{
public:
    enum class Kind { OpenFile, SaveFile, ChooseFolder };

    struct Request
    {
        Kind kind = Kind::OpenFile;
        QString title;
        // Qt name filters, e.g. "JSON (*.json)"; unused for folders.
        QString nameFilter;
        // Added to a typed file name that has no suffix ("json", no dot).
        QString defaultSuffix;
        // The proposed file name of a save, or the folder to start in.
        QString proposedName;
        QString startFolder;
        // Hide the panel while the dialog is open and show it again this many
        // milliseconds after it closes; otherwise the panel stays as it is.
        bool hidePanel = false;
        int reopenDelayMs = 0;
    };

    // Receives the chosen path, or an empty string when the user cancelled.
    using Done = std::function<void(const QString& chosen)>;
    // Shows the dialog and calls `done` once it closes.
    using Runner = std::function<void(const Request&, Done)>;

    PanelDialogs() = delete;

    static void setRunner(Runner runner) { s_runner = std::move(runner); }
    // A runner that answers at once with what `answer` returns.
    static void answerWith(std::function<QString(const Request&)> answer)
    {
        setRunner([answer = std::move(answer)](const Request& request, const Done& done) {
            done(answer(request));
        });
    }

    // Opens the dialog; `done` runs when it closes, unless `context` is gone
    // by then. Without a runner (headless) nothing is chosen.
    static void open(const Request& request, QObject* context, Done done)
    {
        Done guarded = [context = QPointer<QObject>(context),
                        done = std::move(done)](const QString& chosen) {
            if (context) {
                done(chosen);
            }
        };
        if (s_runner) {
            s_runner(request, std::move(guarded));
        } else {
            guarded(QString());
        }
    }

private:
    static inline Runner s_runner;
};
