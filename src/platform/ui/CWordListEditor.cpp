/*
 * Runs a modal editor for a list of words, one per line, painting each line over its colour while
 * it is typed. The request is copied, so its callbacks and palette stay usable for the life of the
 * dialog. Painting, the colour button and the final answer all get colours from one lookup, which
 * takes the trimmed line and its place among the non-empty lines. OK passes through the request's
 * check, and a refusal keeps the dialog open.
 */
#include "platform/ui/CWordListEditor.h"

#include "platform/ui/CPrompts.h"
#include "platform/ui/QtColour.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The non-empty lines before this block: a line's place in the list.
qsizetype PlaceOf(const QTextBlock& block) {
    // Blank lines don't count, so the place matches the line's index in the answer: in "a", "",
    // "b" the last line has place 1.
    qsizetype place = 0;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        place += b.text().trimmed().isEmpty() ? 0 : 1;
    }
    return place;
}

// Each non-empty line over the colour it will be marked in.
class CLineColours : public QSyntaxHighlighter {
public:
    CLineColours(QTextDocument* doc, const CWordListEditor& editor)
        : QSyntaxHighlighter(doc), m_editor(editor) {}

protected:
    void highlightBlock(const QString& text) override {
        const QString line = text.trimmed();
        if (line.isEmpty()) {
            return;
        }
        const std::optional<COLORREF> colour = m_editor.ColourOf(line, PlaceOf(currentBlock()));
        if (!colour) {
            return;
        }
        QTextCharFormat format;
        format.setBackground(ToQColor(*colour));
        // The lookup used the trimmed text, but the background also covers the spaces around it.
        setFormat(0, static_cast<int>(text.size()), format);
    }

private:
    const CWordListEditor& m_editor;
};

} // namespace

CWordListEditor::CWordListEditor(const WordListRequest& request, const QString& ok,
                                 const QString& cancel, QWidget* parent)
    : QDialog(parent), m_request(request) {
    setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(request.hint, this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("lines"));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Stops at the shorter list; lines without a colour of their own fall back to the palette. For
    // a repeated word the last colour wins.
    for (qsizetype i = 0;
         i < request.lines.size() && static_cast<std::size_t>(i) < request.lineColours.size();
         ++i) {
        m_colours.insert(request.lines[i].trimmed(),
                         request.lineColours[static_cast<std::size_t>(i)]);
    }
    // The document owns the highlighter.
    auto* highlighter = new CLineColours(m_edit->document(), *this);
    m_edit->setPlainText(request.lines.join(QLatin1Char('\n')));
    layout->addWidget(m_edit);
    auto* row = new QHBoxLayout;
    for (qsizetype i = 0; i < request.switchLabels.size(); ++i) {
        auto* box = new QCheckBox(request.switchLabels[i], this);
        box->setObjectName(QStringLiteral("switch%1").arg(i));
        const auto at = static_cast<std::size_t>(i);
        // A label without a matching switch value starts unchecked.
        box->setChecked(at < request.switches.size() && request.switches[at]);
        row->addWidget(box);
        m_switches.push_back(box);
    }
    row->addStretch();
    if (request.chooseColour) {
        auto* colour = new QPushButton(request.colourLabel, this);
        colour->setObjectName(QStringLiteral("colour"));
        // Keeps this button from becoming the dialog's default, so Enter doesn't open the colour
        // chooser.
        colour->setAutoDefault(false);
        connect(colour, &QPushButton::clicked, this, [this, highlighter] {
            ChooseColour();
            // A new colour doesn't change the document, so nothing else would trigger a repaint.
            highlighter->rehighlight();
        });
        row->addWidget(colour);
    }
    layout->addLayout(row);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("refusal"));
    m_refusal->setWordWrap(true);
    m_refusal->hide();
    layout->addWidget(m_refusal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWordListEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 300);
}

WordListAnswer CWordListEditor::Answer() const {
    WordListAnswer answer;
    answer.lines = SplitEditedLines(m_edit->toPlainText());
    for (const QCheckBox* box : m_switches) {
        answer.switches.push_back(box->isChecked());
    }
    for (qsizetype i = 0; i < answer.lines.size(); ++i) {
        const std::optional<COLORREF> colour = ColourOf(answer.lines[i], i);
        if (!colour) {
            // Colours pair with lines by index, so skipping a line here would shift later colours
            // onto the wrong lines.
            break;
        }
        answer.colours.push_back(*colour);
    }
    return answer;
}

std::optional<COLORREF> CWordListEditor::ColourOf(const QString& line, qsizetype place) const {
    if (const auto it = m_colours.constFind(line); it != m_colours.constEnd()) {
        return *it;
    }
    const std::vector<COLORREF>& palette = m_request.colours;
    // Also guards the modulo below against a zero divisor.
    if (palette.empty()) {
        return std::nullopt;
    }
    // The palette repeats: with 3 colours, place 4 takes index 1.
    return palette[static_cast<std::size_t>(place) % palette.size()];
}

void CWordListEditor::ChooseColour() {
    const QTextBlock block = m_edit->textCursor().block();
    const QString line = block.text().trimmed();
    if (line.isEmpty()) {
        return;
    }
    const COLORREF initial = ColourOf(line, PlaceOf(block)).value_or(Rgb(255, 255, 255));
    if (const std::optional<COLORREF> chosen = m_request.chooseColour(initial)) {
        // Stored by word, so every line with the same text takes the colour.
        m_colours.insert(line, *chosen);
    }
}

QString CWordListEditor::Refusal() const {
    // The label keeps its old text after a pass; being hidden is what marks it as void.
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void CWordListEditor::accept() {
    if (m_request.check) {
        const WordListAnswer answer = Answer();
        const QString refusal = m_request.check(answer.lines, answer.switches);
        if (!refusal.isEmpty()) {
            m_refusal->setText(refusal);
            m_refusal->show();
            // Returning before the base accept keeps the dialog and the typed lines.
            return;
        }
    }
    m_refusal->hide();
    QDialog::accept();
}
