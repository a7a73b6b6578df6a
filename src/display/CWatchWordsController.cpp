/*
 * Keeps the watch words in step between the stored settings, the editor dialog and the receive
 * box. LoadStored and Edit fill m_list and hand over to Apply, which turns it into queries for the
 * box and sets the flag in the application state. Index i means the same word in the words, in the
 * colours, in what the box is given and in the counts StatusText reads back, so the order must be
 * kept throughout.
 */
#include "display/CWatchWordsController.h"

#include "core/AppState.h"
#include "core/ControlIds.h"
#include "core/IDialogHost.h"
#include "persist/SettingsTable.h"
#include "platform/ui/CTextBox.h"
#include "platform/ui/IPrompts.h"
#include "res/Texts.h"

#include <QSet>

namespace {

QString T(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The list's three switches apply to every word, and checking and marking both build their query
// here, so a word is tested just as it will be searched.
FindQuery QueryOf(const QString& word, const WatchWordList& list) {
    FindQuery query;
    query.pattern = word;
    query.matchCase = list.matchCase;
    query.wholeWord = list.wholeWord;
    query.regex = list.regex;
    return query;
}

// Why the edited lines (trimmed, none empty) cannot be the list; empty when they can.
QString Refusal(const QStringList& lines, const WatchWordList& how) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kMaxWatchWordLength) {
            return T(texts::kWatchTooLong).arg(i + 1).arg(kMaxWatchWordLength);
        }
    }
    // The set counts repeated lines once, so duplicates do not use up the limit. Patterns are
    // compiled only after both size checks pass.
    if (QSet<QString>(lines.begin(), lines.end()).size() > kMaxWatchWords) {
        return T(texts::kWatchTooMany).arg(kMaxWatchWords);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CompiledPattern compiled = CTextPattern::Compile(QueryOf(lines[i], how));
        if (!compiled.pattern) {
            return T(texts::kWatchBadRegex).arg(i + 1).arg(compiled.detail);
        }
    }
    return {};
}

} // namespace

CWatchWordsController::CWatchWordsController(IDialogHost& host, IPrompts& prompts, AppState& state)
    : m_host(host), m_prompts(prompts), m_state(state) {}

CTextBox* CWatchWordsController::Box() const {
    // Null when the host's receive box is not a CTextBox; Apply and StatusText both test for it.
    return dynamic_cast<CTextBox*>(&m_host.Box(ids::IDC_RECV));
}

void CWatchWordsController::LoadStored() {
    const WatchWordList stored = LoadWatchWords();
    // Copying the whole list first brings the three switches over; words and colours are then
    // rebuilt in pairs so their indexes still match.
    m_list = stored;
    m_list.words.clear();
    m_list.colours.clear();
    // A stored word that no longer compiles is dropped rather than shown unmarked; the others
    // keep their colours.
    for (qsizetype i = 0; i < stored.words.size(); ++i) {
        if (CTextPattern::Compile(QueryOf(stored.words[i], stored)).pattern) {
            m_list.words << stored.words[i];
            m_list.colours.push_back(stored.ColourOf(i));
        }
    }
    // With no word left Apply is skipped, so neither the box nor the flag is touched.
    if (!m_list.words.isEmpty()) {
        Apply();
    }
}

void CWatchWordsController::Edit() {
    WordListRequest request;
    request.title = T(texts::kWatchWordsTitle);
    request.hint = T(texts::kWatchWordsHint);
    request.lines = m_list.words;
    request.switchLabels = {T(texts::kFindMatchCase), T(texts::kFindWholeWord),
                            T(texts::kFindRegex)};
    // This order must match switchLabels above and the indexes read by how below, where a missing
    // switch counts as off.
    request.switches = {m_list.matchCase, m_list.wholeWord, m_list.regex};
    request.colours = WatchColourPalette();
    for (qsizetype i = 0; i < m_list.words.size(); ++i) {
        request.lineColours.push_back(m_list.ColourOf(i));
    }
    request.colourLabel = T(texts::kWatchColourButton);
    request.chooseColour = [this](COLORREF initial) {
        CustomColours custom = LoadCustColors();
        const std::optional<COLORREF> chosen = m_prompts.ChooseColour(initial, custom);
        if (chosen) {
            // Custom colours are stored as soon as a colour is chosen, even if the word editor is
            // then cancelled.
            SaveCustColors(custom);
        }
        return chosen;
    };
    const auto how = [](const std::vector<bool>& switches) {
        WatchWordList list;
        list.matchCase = switches.size() > 0 && switches[0];
        list.wholeWord = switches.size() > 1 && switches[1];
        list.regex = switches.size() > 2 && switches[2];
        return list;
    };
    request.check = [how](const QStringList& lines, const std::vector<bool>& switches) {
        return Refusal(lines, how(switches));
    };
    const std::optional<WordListAnswer> answer = m_prompts.EditWordList(request);
    // The answer is tested again here, so a refused list is not stored even if the dialog returns
    // one without having run request.check.
    if (!answer || !Refusal(answer->lines, how(answer->switches)).isEmpty()) {
        return;
    }
    WatchWordList edited = how(answer->switches);
    SetWatchWordLines(
        edited, answer->lines,
        std::vector<std::optional<COLORREF>>(answer->colours.begin(), answer->colours.end()));
    if (edited == m_list) {
        return;
    }
    m_list = edited;
    SaveWatchWords(m_list);
    Apply();
}

void CWatchWordsController::Apply() {
    // Edit also comes here with an emptied list: the flag turns false and the box is given an
    // empty vector.
    m_state.Extended.WatchWords = !m_list.words.isEmpty();
    if (CTextBox* box = Box()) {
        std::vector<WatchWord> words;
        for (qsizetype i = 0; i < m_list.words.size(); ++i) {
            words.push_back(WatchWord{QueryOf(m_list.words[i], m_list), m_list.ColourOf(i)});
        }
        box->SetWatchWords(words);
    }
    m_host.RefreshDialog();
}

QString CWatchWordsController::StatusText() const {
    const CTextBox* box = Box();
    if (m_list.words.isEmpty() || !box) {
        return {};
    }
    const std::vector<qsizetype> counts = box->WatchCounts();
    QStringList items;
    for (qsizetype i = 0; i < m_list.words.size(); ++i) {
        QString word = m_list.words[i];
        // A word of 16 characters stays whole; one of 20 becomes its first 15 and the ellipsis, 16
        // in all.
        if (word.size() > 16) {
            word = word.left(15) + u'…';
        }
        const auto at = static_cast<std::size_t>(i);
        items << T(texts::kWatchStatusItem).arg(word).arg(at < counts.size() ? counts[at] : 0);
    }
    return T(texts::kWatchStatus).arg(items.join(u' '));
}
