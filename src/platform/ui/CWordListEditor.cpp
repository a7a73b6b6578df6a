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
#include <QVBoxLayout>

namespace {

// Each non-empty line over the colour it will be marked in, counted as the list counts.
class CLineColours : public QSyntaxHighlighter {
public:
    CLineColours(QTextDocument* doc, std::vector<COLORREF> colours)
        : QSyntaxHighlighter(doc), m_colours(std::move(colours)) {}

protected:
    void highlightBlock(const QString& text) override {
        if (m_colours.empty() || text.trimmed().isEmpty()) {
            return;
        }
        int index = 0;
        for (QTextBlock b = currentBlock().previous(); b.isValid(); b = b.previous()) {
            index += b.text().trimmed().isEmpty() ? 0 : 1;
        }
        QTextCharFormat format;
        format.setBackground(
            ToQColor(m_colours[static_cast<std::size_t>(index) % m_colours.size()]));
        setFormat(0, static_cast<int>(text.size()), format);
    }

private:
    std::vector<COLORREF> m_colours;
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
    new CLineColours(m_edit->document(), request.colours);
    m_edit->setPlainText(request.lines.join(QLatin1Char('\n')));
    layout->addWidget(m_edit);
    auto* row = new QHBoxLayout;
    for (qsizetype i = 0; i < request.switchLabels.size(); ++i) {
        auto* box = new QCheckBox(request.switchLabels[i], this);
        box->setObjectName(QStringLiteral("switch%1").arg(i));
        const auto at = static_cast<std::size_t>(i);
        box->setChecked(at < request.switches.size() && request.switches[at]);
        row->addWidget(box);
        m_switches.push_back(box);
    }
    row->addStretch();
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
    return answer;
}

QString CWordListEditor::Refusal() const {
    return m_refusal->isHidden() ? QString() : m_refusal->text();
}

void CWordListEditor::accept() {
    if (m_request.check) {
        const WordListAnswer answer = Answer();
        const QString refusal = m_request.check(answer.lines, answer.switches);
        if (!refusal.isEmpty()) {
            m_refusal->setText(refusal);
            m_refusal->show();
            return;
        }
    }
    m_refusal->hide();
    QDialog::accept();
}
