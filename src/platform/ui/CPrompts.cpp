/*
 * Runs the modal prompts behind IPrompts on the Qt widgets thread. A call builds its dialog on the
 * stack, fills it from the request and the current m_texts, and blocks in exec(), whose nested
 * event loop keeps handling events. An accepted dialog is then converted into a plain value, and a
 * dismissed one into nullopt; the message box instead maps dismissal to one of its buttons. The
 * three file prompts set their own modes, then share PrepareFileDialog and RunFileDialog. m_owner
 * is a QPointer, so after that window is destroyed dialogs simply open without a parent.
 */
#include "platform/ui/CPrompts.h"

#include "platform/ui/CWordListEditor.h"
#include "platform/ui/QtColour.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// None leaves the switch and shares the final return with any value outside the enumerators, so
// the function always yields an icon.
QMessageBox::Icon ToQtIcon(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Patterns separated by ';' become the space-separated list a Qt filter wants.
QString QtPatterns(const QString& pattern) {
    // Trimming has to come before the "*.*" test: "*.txt; *.*" splits into "*.txt" and " *.*", and
    // only the trimmed second part matches, giving "*.txt *".
    QStringList parts = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& p : parts) {
        p = p.trimmed();
        // "*.*" means every file; on Linux many names have no dot.
        if (p == u"*.*") {
            p = QStringLiteral("*");
        }
    }
    return parts.join(u' ');
}

// Applies what open, save and folder dialogs have in common; callers set accept mode and file mode
// first.
void PrepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilter(FileFilterString(request.filters));
    if (!request.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.defaultSuffix);
    }
    if (request.showHidden) {
        // Hidden is added to the flags already in force, so a directories-only filter set by the
        // caller stays.
        dialog.setFilter(dialog.filter() | QDir::Hidden);
    }
    // An existing directory is opened with nothing selected. Anything else, including a file that
    // does not exist yet, is split: "/data/logs/a.txt" opens /data/logs with a.txt preselected.
    if (!request.initialPath.isEmpty()) {
        const QFileInfo info(request.initialPath);
        if (info.isDir()) {
            dialog.setDirectory(request.initialPath);
        } else {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        }
    }
}

std::optional<QString> RunFileDialog(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog without a usable name counts as cancelled, so callers never receive an
    // empty path.
    if (files.isEmpty() || files.front().isEmpty()) {
        return std::nullopt;
    }
    return files.front();
}

} // namespace

QString FileFilterString(const std::vector<FileFilterEntry>& filters) {
    QStringList out;
    for (const FileFilterEntry& f : filters) {
        const QString patterns = QtPatterns(f.pattern);
        // An entry without patterns is left out, as it would otherwise become "label ()".
        if (patterns.isEmpty()) {
            continue;
        }
        // Qt reads the patterns from the last parenthesis group of an entry, so the label's
        // own "(*.*)" is replaced by the Linux form.
        QString label = f.label;
        // Only a group that closes the label is cut: "All files (*.*)" becomes "All files", while
        // "Text (old) files" stays whole.
        const qsizetype open = label.lastIndexOf(u'(');
        if (open >= 0 && label.endsWith(u')')) {
            label = label.left(open).trimmed();
        }
        // The two-argument arg() fills both places in one pass, so a "%2" inside a label is not
        // taken for a placeholder.
        out << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

CPrompts::CPrompts(PromptTexts texts, QWidget* owner) : m_texts(std::move(texts)), m_owner(owner) {}

PromptResult CPrompts::MessageBox(const QString& text, const QString& caption, PromptIcon icon,
                                  PromptButtons buttons) {
    // Starts without standard buttons; the ones added below carry the caller's texts.
    QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::NoButton, m_owner);
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // Pointers of buttons not in the chosen set stay null. The escape button is what Esc or
    // closing the window reports as clicked, so dismissing gives No, Cancel or Ok.
    switch (buttons) {
    case PromptButtons::YesNo:
        yes = box.addButton(m_texts.yes, QMessageBox::YesRole);
        no = box.addButton(m_texts.no, QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    case PromptButtons::OkCancel:
        ok = box.addButton(m_texts.ok, QMessageBox::AcceptRole);
        cancel = box.addButton(m_texts.cancel, QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        break;
    case PromptButtons::Ok:
        ok = box.addButton(m_texts.ok, QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Only the affirmative button is compared; any other outcome, even a null clickedButton, falls
    // to the negative answer.
    if (buttons == PromptButtons::YesNo) {
        return clicked == yes ? PromptResult::Yes : PromptResult::No;
    }
    if (buttons == PromptButtons::OkCancel) {
        return clicked == ok ? PromptResult::Ok : PromptResult::Cancel;
    }
    return PromptResult::Ok;
}

std::optional<QString> CPrompts::OpenFile(const FileDialogRequest& request) {
    QFileDialog dialog(m_owner, request.title.isEmpty() ? m_texts.openFileTitle : request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dialog, request);
    return RunFileDialog(dialog);
}

std::optional<QString> CPrompts::SaveFile(const FileDialogRequest& request) {
    QFileDialog dialog(m_owner, request.title.isEmpty() ? m_texts.saveFileTitle : request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The Qt option is the negative of the request flag, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    PrepareFileDialog(dialog, request);
    return RunFileDialog(dialog);
}

std::optional<QString> CPrompts::ChooseFolder(const FileDialogRequest& request) {
    QFileDialog dialog(m_owner, request.title.isEmpty() ? m_texts.openFileTitle : request.title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    PrepareFileDialog(dialog, request);
    return RunFileDialog(dialog);
}

std::optional<COLORREF> CPrompts::ChooseColour(COLORREF initial, CustomColours& custom) {
    // Qt keeps custom colours in one store shared by all colour dialogs, so the caller's set is
    // loaded before showing and copied back only on acceptance. After a cancel, the caller's array
    // is unchanged.
    for (int i = 0; i < static_cast<int>(custom.size()); ++i) {
        QColorDialog::setCustomColor(i, ToQColor(custom[static_cast<std::size_t>(i)]));
    }
    QColorDialog dialog(ToQColor(initial), m_owner);
    dialog.setWindowTitle(m_texts.colourDialogTitle);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    for (int i = 0; i < static_cast<int>(custom.size()); ++i) {
        custom[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
    }
    return FromQColor(dialog.selectedColor());
}

QStringList SplitEditedLines(const QString& text) {
    QStringList lines;
    // Empty pieces are dropped after trimming, so lines of blanks go too: " one ", "", "  " and
    // "two" give "one" and "two".
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            lines << trimmed;
        }
    }
    return lines;
}

std::optional<QStringList> CPrompts::EditLines(const LinesRequest& request) {
    QDialog dialog(m_owner);
    dialog.setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* hint = new QLabel(request.hint, &dialog);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* edit = new QPlainTextEdit(&dialog);
    edit->setObjectName(QStringLiteral("lines"));
    edit->setPlainText(request.lines.join(QLatin1Char('\n')));
    // Without wrapping, one row on screen is one entry of the result.
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // Only the captions change; the buttons keep their roles, which drive the accepted and
    // rejected signals connected below.
    buttons->button(QDialogButtonBox::Ok)->setText(m_texts.ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(m_texts.cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(460, 260);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Accepting an emptied box returns an empty list, which callers must keep apart from the
    // nullopt of a cancel.
    return SplitEditedLines(edit->toPlainText());
}

std::optional<WordListAnswer> CPrompts::EditWordList(const WordListRequest& request) {
    CWordListEditor editor(request, m_texts.ok, m_texts.cancel, m_owner);
    if (editor.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return editor.Answer();
}

std::optional<int> CPrompts::AskNumber(const NumberRequest& request) {
    QInputDialog dialog(m_owner);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.label);
    dialog.setInputMode(QInputDialog::IntInput);
    // The range is set before the value, so a starting value outside it moves to the nearest end:
    // 50 in 1 to 10 shows 10.
    dialog.setIntRange(request.min, request.max);
    dialog.setIntValue(request.value);
    dialog.setOkButtonText(m_texts.ok);
    dialog.setCancelButtonText(m_texts.cancel);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // std::clamp requires min not to exceed max, so the request must keep that order. Zero is a
    // valid answer; only nullopt means cancelled.
    return std::clamp(dialog.intValue(), request.min, request.max);
}
