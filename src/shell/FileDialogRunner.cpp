/*
 * Shows one file dialog per call and returns before the user has answered; the rest happens when
 * the dialog emits finished(). Beforehand the panel is either hidden or held open, and the handler
 * undoes that same choice by the request's hidePanel flag. The handler works on copies of the
 * request, the panel's functions and `done`, so the runner need not outlive the dialog.
 */
#include "FileDialogRunner.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

namespace {

void configure(QFileDialog& dialog, const PanelDialogs::Request& request)
{
    switch (request.kind) {
    case PanelDialogs::Kind::OpenFile:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case PanelDialogs::Kind::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.proposedName.isEmpty()) {
            dialog.selectFile(request.proposedName);
        }
        if (!request.defaultSuffix.isEmpty()) {
            dialog.setDefaultSuffix(request.defaultSuffix);
        }
        break;
    case PanelDialogs::Kind::ChooseFolder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        // This option takes effect only in Directory mode, set on the line above.
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // A name filter sent with a folder request is ignored.
    if (request.kind != PanelDialogs::Kind::ChooseFolder && !request.nameFilter.isEmpty()) {
        dialog.setNameFilter(request.nameFilter);
    }
}

// Calling an empty std::function throws, so a function left unset is skipped.
void call(const std::function<void()>& action)
{
    if (action) {
        action();
    }
}

} // namespace

void FileDialogRunner::operator()(const PanelDialogs::Request& request,
                                  const PanelDialogs::Done& done) const
{
    if (request.hidePanel) {
        call(m_panel.hide);
    } else if (m_panel.holdOpen) {
        m_panel.holdOpen(true);
    }

    // Made with new because it has to outlive this call; having no parent, it is freed by
    // WA_DeleteOnClose.
    auto* dialog = new QFileDialog(nullptr, request.title, request.startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    configure(*dialog, request);
    // The panel stays on top of other windows; the dialog must not open under it.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, !request.hidePanel);
    // A local copy, because capturing m_panel would capture `this`.
    const Panel panel = m_panel;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, request, panel, done](int result) {
                         // Stays empty on cancel, and `done` receives it that way.
                         QString chosen;
                         if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
                             chosen = dialog->selectedFiles().constFirst();
                         }
                         if (request.hidePanel) {
                             // The application is the timer's context because the dialog may be
                             // gone when it fires. A negative delay counts as 0, and even then the
                             // panel returns from the event loop, after `done` has run.
                             QTimer::singleShot(
                                 std::max(request.reopenDelayMs, 0), QCoreApplication::instance(),
                                 panel.reopen ? panel.reopen : [] {});
                         } else {
                             // The hold is released before the panel is reopened, and both come
                             // before `done`.
                             if (panel.holdOpen) {
                                 panel.holdOpen(false);
                             }
                             call(panel.reopen);
                         }
                         if (done) {
                             done(chosen);
                         }
                     });
    // No exec(): a nested event loop would run the panel's screens under the
    // caller, which may be deleted before it returns.
    dialog->open();
}
