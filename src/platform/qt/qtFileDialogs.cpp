/*
 * Asks the user for a file to open or save and returns its path, or nothing when the dialog is
 * cancelled. Both public calls go through run(), which builds a fresh QFileDialog per request,
 * sets it up for opening or saving, and blocks until it closes. The filter string is parsed
 * elsewhere and turned into Qt's notation by qtNameFilters() on the way.
 */
#include "platform/qt/qtFileDialogs.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

QStringList qtNameFilters(std::string_view filters) {
    QStringList out;
    for (const fileFilter& f : parseFileFilters(filters)) {
        QString name = QString::fromStdString(f.name).trimmed();
        // Qt reads the patterns from the brackets at the end of the name: ours replace any there.
        if (name.endsWith(')')) {
            // "Quake Maps (*.map)" is cut to "Quake Maps" before the patterns are added back. A
            // name with a closing bracket but no opening one stays whole.
            const qsizetype open = name.lastIndexOf('(');
            if (open >= 0)
                name = name.left(open).trimmed();
        }
        QStringList patterns;
        for (const std::string& p : f.patterns)
            patterns << QString::fromStdString(p);
        // The two-argument arg() fills both places in one pass, so a "%2" inside a filter's name
        // is not taken for a place marker.
        out << QString("%1 (%2)").arg(name, patterns.join(' '));
    }
    return out;
}

std::optional<std::string> qtFileDialogs::openFile(const fileDialogRequest& request) {
    return run(request, false);
}

std::optional<std::string> qtFileDialogs::saveFile(const fileDialogRequest& request) {
    return run(request, true);
}

std::optional<std::string> qtFileDialogs::run(const fileDialogRequest& request, bool save) {
    QFileDialog dialog(parent ? parent : QApplication::activeWindow(),
                       QString::fromStdString(request.title),
                       QString::fromStdString(request.folder));
    dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
    // Qt's own dialog filters without regard to case; the desktop's may not, and a test drives
    // Qt's the same way on every machine.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = qtNameFilters(request.filters);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // An existing file is accepted here without a question, so asking before overwriting is
        // left to the caller.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.fileName.empty())
        dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The path comes back as UTF-8, the encoding in which the request's texts were read.
    return dialog.selectedFiles().front().toStdString();
}
