#pragma once

#include "core/OptionValues.h"

#include <QString>
#include <QStringList>

// The language the interface speaks. Chinese is the texts' own; English comes from the
// translation compiled into the program.
enum class UiLanguage { Chinese, English };

// The desktop's language when there is a translation for it: the first of the ui languages
// that is English or Chinese decides; the C/POSIX locale, and a desktop in any other language,
// get Chinese.
UiLanguage UiLanguageFor(const QString& localeName, const QStringList& uiLanguages);
// The same for QLocale::system().
UiLanguage SystemUiLanguage();

// Switches every texts::Text to the language. The English is read from the translation at
// its first use; false (and Chinese stays) when the translation cannot be loaded. UI thread;
// workers reading texts meanwhile see the one language or the other, whole.
bool SetUiLanguage(UiLanguage language);
// Any thread.
UiLanguage CurrentUiLanguage();
// Qt's name for the language ("zh_CN", "en").
QString UiLanguageName(UiLanguage language);
// The language a choice stands for (System: SystemUiLanguage()).
UiLanguage LanguageFor(LanguageChoice choice);
