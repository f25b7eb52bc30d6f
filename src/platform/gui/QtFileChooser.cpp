#include "platform/gui/QtFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>
#include <stdexcept>

#include "platform/gui/QtGuiThread.h"

namespace plat {
namespace {

QString QtPathOf(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

std::filesystem::path PathOf(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// "Bitmap files (*.bmp *.dib)", the form QFileDialog parses. A description
// that already ends with its patterns in brackets, as "KOV Live Files
// (*.kovlv)", shows them once: the bracketed part is replaced by the
// patterns as the dialog reads them.
QString NameFilterOf(const FileFilter& filter) {
    QString description = QString::fromStdString(filter.description).trimmed();
    if (description.endsWith(u')')) {
        if (const qsizetype open = description.lastIndexOf(u'('); open >= 0) {
            description = description.left(open).trimmed();
        }
    }
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) {
        patterns << QString::fromStdString(pattern);
    }
    if (patterns.isEmpty()) {
        patterns << QStringLiteral("*");
    }
    return QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
}

// Where a dialog without a folder of its own starts: the user's documents
// folder, else the home folder, never whatever folder the program was
// started from.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// Checked before a dialog is made: a widget off the GUI thread would crash.
QWidget* DialogParent() {
    if (!IsGuiThread()) {
        throw std::logic_error("a file dialog is shown on the GUI thread only; post to it instead");
    }
    return QApplication::activeWindow();
}

void SetCommon(QFileDialog& dialog, const FileDialogOptions& options) {
    dialog.setWindowTitle(QString::fromStdString(options.title));
    dialog.setDirectory(options.initialFolder.empty() ? DocumentsFolder() : QtPathOf(options.initialFolder));
}

void SetFilesAndName(QFileDialog& dialog, const FileDialogOptions& options) {
    if (!options.filters.empty()) {
        QStringList filters;
        for (const FileFilter& filter : options.filters) {
            filters << NameFilterOf(filter);
        }
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (!options.defaultName.empty()) {
        dialog.selectFile(QString::fromStdString(options.defaultName));
    }
}

// Empty when the user cancels.
QStringList Run(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

}  // namespace

std::optional<std::vector<std::filesystem::path>> QtFileChooser::Open(const FileDialogOptions& options) {
    QFileDialog dialog(DialogParent());
    SetCommon(dialog, options);
    SetFilesAndName(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList chosen = Run(dialog);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> files;
    for (const QString& file : chosen) {
        files.push_back(PathOf(file));
    }
    return files;
}

std::optional<std::filesystem::path> QtFileChooser::Save(const FileDialogOptions& options) {
    QFileDialog dialog(DialogParent());
    SetCommon(dialog, options);
    SetFilesAndName(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromStdString(options.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    const QStringList chosen = Run(dialog);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return PathOf(chosen.front());
}

std::optional<std::filesystem::path> QtFileChooser::ChooseFolder(const FileDialogOptions& options) {
    QFileDialog dialog(DialogParent());
    SetCommon(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QStringList chosen = Run(dialog);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return PathOf(chosen.front());
}

}  // namespace plat
