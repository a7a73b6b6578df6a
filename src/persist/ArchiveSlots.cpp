/*
 * Keeps the snippet slots as strings under the settings key and carries out the commands that
 * store, recall, clear, export and import them. All paths build their value names from the slot
 * number with the same helpers, so a changed name would cut off what is already stored. Export
 * collects every slot before writing the file; import decodes the file first and then applies it
 * slot by slot.
 */
#include "persist/ArchiveSlots.h"

#include "persist/CArchiveFile.h"
#include "persist/CRegSettingsKey.h"
#include "persist/CRunningMark.h"
#include "platform/model/ITextBox.h"
#include "res/Texts.h"

#include <algorithm>

namespace {

QString UpToNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

QString ArchiveSlotSuffix(int nn) {
    return QString::asprintf("[%02d]", nn);
}

QString ArchiveTitleValueName(int nn) {
    return QStringLiteral("SaveTitle") + ArchiveSlotSuffix(nn);
}

QString ArchiveContentValueName(int nn) {
    return QStringLiteral("SaveContent") + ArchiveSlotSuffix(nn);
}

QString ArchiveDefaultTitle(int nn) {
    return QString::fromUtf16(texts::kArchiveTitlePrefix) + ArchiveSlotSuffix(nn);
}

// Only an absent title falls back to the default. A stored empty title stays empty, and a stored
// title that equals the default text leaves defaultTitle false.
ArchiveSlotView ReadArchiveSlot(CRegSettingsKey& key, int nn) {
    ArchiveSlotView view;
    if (const auto title = key.ReadString(ArchiveTitleValueName(nn))) {
        view.title = UpToNul(*title);
    } else {
        view.title = ArchiveDefaultTitle(nn);
        view.defaultTitle = true;
    }
    if (const auto content = key.ReadString(ArchiveContentValueName(nn))) {
        view.content = UpToNul(*content);
    }
    return view;
}

ArchiveSlotOutcome RunArchiveSlotCommand(CRegSettingsKey& key, ITextBox* box, int nn,
                                         ArchiveSlotKeys keys,
                                         const std::function<bool(ArchiveQuestion)>& confirm) {
    if (box == nullptr || nn < 0 || nn >= kArchiveSlotCount) {
        return ArchiveSlotOutcome::Ignored;
    }
    const TextRange sel = box->GetSel();
    const int start = sel.start;
    int end = sel.end;
    // One more than the selection's length, so an empty selection gives 1. A title selection from
    // 0 to 150 gives 151 and is cut to end at 100; one of exactly 100 gives 101 and keeps its end.
    const int n = end - start + 1;
    if (keys.titleMode) {
        if (n > kArchiveTitleClip) {
            end = start + kArchiveTitleClip;
        }
    } else if (n > kArchiveContentClip) {
        end = start + kArchiveContentClip;
    }
    if (n > 1) {
        // Taken before the question, so the answer applies to the text as it was when the command
        // arrived.
        const QString text = box->GetTextRange(start, end);
        if (keys.titleMode) {
            if (!confirm(ArchiveQuestion::UpdateTitle)) {
                return ArchiveSlotOutcome::Declined;
            }
            key.WriteString(ArchiveTitleValueName(nn), text);
        } else {
            if (!confirm(ArchiveQuestion::UpdateContent)) {
                return ArchiveSlotOutcome::Declined;
            }
            key.WriteString(ArchiveContentValueName(nn), text);
            // Shrinks a longer selection to the part that was stored.
            box->SetSel(start, end);
        }
        return ArchiveSlotOutcome::Stored;
    }
    const std::optional<QString> content = key.ReadString(ArchiveContentValueName(nn));
    // The box is cleared even when the slot has no content, and the outcome is Recalled either
    // way.
    if (keys.clearFirst) {
        box->SetSel(0, -1);
        box->ReplaceSel(QString(), true);
    }
    if (content) {
        box->ReplaceSel(UpToNul(*content), true);
    }
    return ArchiveSlotOutcome::Recalled;
}

void ClearArchive(CRegSettingsKey& key) {
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        // The default title is written, not deleted, so the slot then counts as having a stored
        // title.
        key.WriteString(ArchiveTitleValueName(nn), ArchiveDefaultTitle(nn));
        key.DeleteValue(ArchiveContentValueName(nn));
    }
}

std::vector<ArchiveSlot> CollectArchive(CRegSettingsKey& key) {
    std::vector<ArchiveSlot> slots(kArchiveSlotCount);
    for (int nn = 0; nn < kArchiveSlotCount; ++nn) {
        slots[nn].content =
            UpToNul(key.ReadString(ArchiveContentValueName(nn)).value_or(QString()));
        // A slot without a title is exported with an empty one, not the default text; ApplyArchive
        // turns it back into the default of its slot.
        slots[nn].title = UpToNul(key.ReadString(ArchiveTitleValueName(nn)).value_or(QString()));
    }
    return slots;
}

void ApplyArchive(CRegSettingsKey& key, const std::vector<std::optional<ArchiveSlot>>& records) {
    // A shorter list leaves the remaining slots untouched, and records beyond the last slot are
    // ignored.
    const int count = std::min<int>(kArchiveSlotCount, static_cast<int>(records.size()));
    for (int nn = 0; nn < count; ++nn) {
        if (!records[nn]) {
            continue;
        }
        const ArchiveSlot& slot = *records[nn];
        key.WriteString(ArchiveTitleValueName(nn),
                        slot.title.isEmpty() ? ArchiveDefaultTitle(nn) : slot.title);
        if (slot.content.isEmpty()) {
            key.DeleteValue(ArchiveContentValueName(nn));
        } else {
            key.WriteString(ArchiveContentValueName(nn), slot.content);
        }
    }
}

bool HasArchiveExtension(const QString& path) {
    // The dot stays in the compared part: "a.MOSK" matches, "a.mosk.txt" does not.
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= 0 && path.mid(dot).toLower() == u".mosk";
}

QString WithArchiveExtension(const QString& path) {
    // Another extension is kept: "notes.txt" becomes "notes.txt.mosk".
    return HasArchiveExtension(path) ? path : path + QStringLiteral(".mosk");
}

std::optional<ReplaceResult>
ExportArchiveCommand(CRegSettingsKey& key, bool& running,
                     const std::function<std::optional<QString>()>& choosePath) {
    if (running) {
        return std::nullopt;
    }
    // Made before the dialog opens, so a second command arriving while it is up finds running set
    // and returns.
    CRunningMark mark(running);
    const std::optional<QString> chosen = choosePath();
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    return CArchiveFile::Write(WithArchiveExtension(*chosen), CollectArchive(key));
}

std::optional<bool>
ImportArchiveCommand(CRegSettingsKey& key, bool& running,
                     const std::function<std::optional<QString>()>& choosePath) {
    if (running) {
        return std::nullopt;
    }
    CRunningMark mark(running);
    const std::optional<QString> chosen = choosePath();
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    const auto records = CArchiveFile::Read(WithArchiveExtension(*chosen));
    // False means the file could not be read, unlike the empty result of a cancel. True is
    // returned even when every record failed and no slot changed.
    if (!records) {
        return false;
    }
    ApplyArchive(key, *records);
    return true;
}
