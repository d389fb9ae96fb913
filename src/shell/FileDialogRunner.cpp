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
        break;
    case PanelDialogs::Kind::ChooseFolder:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.kind != PanelDialogs::Kind::ChooseFolder && !request.nameFilter.isEmpty()) {
        dialog.setNameFilter(request.nameFilter);
    }
}

void call(const std::function<void()>& action)
{
    if (action) {
        action();
    }
}

} // namespace

QString FileDialogRunner::operator()(const PanelDialogs::Request& request) const
{
    if (request.hidePanel) {
        call(m_panel.hide);
    } else if (m_panel.holdOpen) {
        m_panel.holdOpen(true);
    }

    QString chosen;
    {
        QFileDialog dialog(nullptr, request.title, request.startFolder);
        configure(dialog, request);
        // The panel stays on top of other windows; the dialog must not open under it.
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, !request.hidePanel);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().constFirst();
        }
    }

    if (request.hidePanel) {
        QTimer::singleShot(
            std::max(request.reopenDelayMs, 0), QCoreApplication::instance(),
            m_panel.reopen ? m_panel.reopen : [] {});
    } else {
        if (m_panel.holdOpen) {
            m_panel.holdOpen(false);
        }
        call(m_panel.reopen);
    }
    return chosen;
}
