/*
 * Decides the interface language and hands out texts in it. Switching to English first loads the
 * compiled-in translation into a table, built once and published before the language flag changes,
 * so a reader that sees English also finds the table. Reading a text checks the flag, then the
 * table, and falls back to the Chinese source. The desktop's language is worked out from its
 * locale name and its list of interface languages.
 */
#include "core/UiLanguage.h"

#include "res/Texts.h"

#include <QLocale>
#include <QTranslator>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

// The resource lives in this static library; naming it keeps the linker from dropping it.
static void InitTranslationResource() {
    // Qt requires this macro to be used outside any namespace, so the function stands before the
    // anonymous one.
    Q_INIT_RESOURCE(nivra_translations);
}

namespace {

std::atomic<UiLanguage> g_language{UiLanguage::Chinese};
// Built once and never freed: pointers handed out stay valid after a switch back and forth.
std::atomic<const std::vector<std::u16string>*> g_english{nullptr};

const std::vector<std::u16string>* LoadEnglish() {
    if (const auto* loaded = g_english.load(std::memory_order_acquire)) {
        return loaded;
    }
    InitTranslationResource();
    QTranslator translator;
    if (!translator.load(QStringLiteral(":/i18n/nivra_en.qm"))) {
        return nullptr;
    }
    auto* english = new std::vector<std::u16string>();
    english->reserve(static_cast<std::size_t>(texts::kTextEntryCount));
    for (int i = 0; i < texts::kTextEntryCount; ++i) {
        const texts::TextEntry& entry = texts::kTextEntries[i];
        // The translator finds a text by its UTF-8 source, with the entry's name telling equal
        // sources apart.
        const QByteArray source = QString::fromUtf16(entry.source).toUtf8();
        const QString text = translator.translate("texts", source.constData(), entry.name);
        // A text without its English shows its Chinese rather than nothing.
        english->push_back(text.isEmpty() ? std::u16string(entry.source)
                                          : std::u16string(text.toStdU16String()));
    }
    // Published only when filled and not changed afterwards, so the c_str pointers that Get
    // returns stay valid.
    g_english.store(english, std::memory_order_release);
    return english;
}

} // namespace

const char16_t* texts::Text::Get() const {
    // A negative index means no table entry: such a text shows its source in either language.
    if (m_index < 0 || g_language.load(std::memory_order_acquire) == UiLanguage::Chinese) {
        return m_source;
    }
    const auto* english = g_english.load(std::memory_order_acquire);
    if (!english || m_index >= static_cast<int>(english->size())) {
        return m_source;
    }
    return (*english)[static_cast<std::size_t>(m_index)].c_str();
}

const char16_t* texts::InLanguage(const char16_t* source) {
    static const std::unordered_map<const char16_t*, int> kIndex = [] {
        std::unordered_map<const char16_t*, int> index;
        for (int i = 0; i < kTextEntryCount; ++i) {
            // Keyed by address, not by content: an equal string stored elsewhere is not found and
            // comes back as given.
            index.emplace(kTextEntries[i].source, i);
        }
        return index;
    }();
    const auto found = kIndex.find(source);
    return found == kIndex.end() ? source : Text(source, found->second).Get();
}

UiLanguage UiLanguageFor(const QString& localeName, const QStringList& uiLanguages) {
    // Tested before the list, so a C locale gets Chinese even when the list names English.
    if (localeName == QLatin1String("C") || localeName == QLatin1String("POSIX")) {
        return UiLanguage::Chinese;
    }
    // The order decides: de-DE, en-US, zh-CN gives English, the German entry being passed over.
    for (const QString& language : uiLanguages) {
        if (language.startsWith(QLatin1String("en"))) {
            return UiLanguage::English;
        }
        if (language.startsWith(QLatin1String("zh"))) {
            return UiLanguage::Chinese;
        }
    }
    return UiLanguage::Chinese;
}

UiLanguage SystemUiLanguage() {
    const QLocale system = QLocale::system();
    return UiLanguageFor(system.name(), system.uiLanguages());
}

bool SetUiLanguage(UiLanguage language) {
    // Loading comes first, so a failure leaves the language as it was.
    if (language == UiLanguage::English && !LoadEnglish()) {
        return false;
    }
    g_language.store(language, std::memory_order_release);
    return true;
}

UiLanguage CurrentUiLanguage() {
    return g_language.load(std::memory_order_acquire);
}

QString UiLanguageName(UiLanguage language) {
    return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh_CN");
}

UiLanguage LanguageFor(LanguageChoice choice) {
    switch (choice) {
    case LanguageChoice::Chinese:
        return UiLanguage::Chinese;
    case LanguageChoice::English:
        return UiLanguage::English;
    case LanguageChoice::System:
        break;
    }
    return SystemUiLanguage();
}
