#pragma once

#include <functional>
#include <QString>

// The file dialogs that the panel's screens open (a picture for an event,
// export, import, a sync folder). The screens describe what they need; the
// shell runs the dialog, keeping the panel from closing under it and bringing
// the panel back afterwards. Tests install a runner that answers at once.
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
        // The proposed file name of a save, or the folder to start in.
        QString proposedName;
        QString startFolder;
        // Hide the panel while the dialog is open and show it again this many
        // milliseconds after it closes; otherwise the panel stays as it is.
        bool hidePanel = false;
        int reopenDelayMs = 0;
    };

    // Returns the chosen path, or an empty string when the user cancelled.
    using Runner = std::function<QString(const Request&)>;

    PanelDialogs() = delete;

    static void setRunner(Runner runner) { s_runner = std::move(runner); }
    // Runs the dialog modally; without a runner (headless) nothing is chosen.
    [[nodiscard]] static QString run(const Request& request)
    {
        return s_runner ? s_runner(request) : QString();
    }

private:
    static inline Runner s_runner;
};
