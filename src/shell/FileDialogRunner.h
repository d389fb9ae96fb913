#pragma once

#include "PanelDialogs.h"

#include <functional>
#include <QString>

// Runs the file dialogs the panel's screens ask for (PanelDialogs) as Qt
// file dialogs opened without a nested event loop, and keeps the panel out
// of their way: a request that hides the panel gets it back reopenDelayMs
// after the dialog closes, whatever the outcome; otherwise the panel is held
// open under the dialog (it would close on losing the focus) and comes back
// on top afterwards.
class FileDialogRunner
{
public:
    // What the runner needs of the panel; the shell wires it to its window.
    struct Panel
    {
        std::function<void()> hide;
        // Shows the panel again, on top and with the focus.
        std::function<void()> reopen;
        // While held, losing the focus or a click elsewhere does not close it.
        std::function<void(bool held)> holdOpen;
    };

    explicit FileDialogRunner(Panel panel) : m_panel(std::move(panel)) {}

    // Shows the dialog and returns at once; `done` gets the chosen path, or
    // nothing when the user cancelled, after the dialog has closed.
    void operator()(const PanelDialogs::Request& request, const PanelDialogs::Done& done) const;

private:
    Panel m_panel;
};
