#pragma once

#include "persist/CRegSettingsKey.h"
#include "persist/SettingsNotices.h"
#include "persist/SettingsTable.h"
#include "platform/sys/CSettingsFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// The key objects one start of the program makes, on a store object of their own (so that
// reads parse what is on disk, as a new process would).
struct StoreKeys {
    explicit StoreKeys(const std::shared_ptr<CSettingsFile>& store)
        : Main(kSettingsKeyPath, store), Archive(kSettingsKeyPath, store),
          Colour(kColourKeyPath, store) {}
    SettingsKeys Get() { return {Main, Colour}; }

    CRegSettingsKey Main;
    CRegSettingsKey Archive;
    CRegSettingsKey Colour;
};

// A temporary XDG_CONFIG_HOME holding the settings file.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        CRegSettingsKey::SettingsFrozen = false;
    }
    void TearDown() override {
        CRegSettingsKey::SettingsFrozen = false;
        if (m_hadXdg) {
            qputenv("XDG_CONFIG_HOME", m_oldXdg);
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }
    }

    QString Root() const { return m_dir.path(); }
    QString ConfigDir() const { return m_dir.path() + QStringLiteral("/nivra"); }
    QString FilePath() const { return ConfigDir() + QStringLiteral("/settings.reg"); }

    std::unique_ptr<StoreKeys> NewKeys() const {
        return std::make_unique<StoreKeys>(std::make_shared<CSettingsFile>(
            QFile::encodeName(FilePath()).toStdString(), SettingsNoticeTexts()));
    }

    void WriteFile(const QByteArray& bytes) const {
        QDir().mkpath(ConfigDir());
        QFile f(FilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray ReadFile() const {
        QFile f(FilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool FileExists() const { return QFile::exists(FilePath()); }

    // Names in dir other than the file and its lock file (temp files left behind).
    static QStringList StrayFiles(const QString& dir, const QString& base) {
        QStringList stray;
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
            if (name != base && name != base + QStringLiteral(".lock")) {
                stray << name;
            }
        }
        return stray;
    }

    QTemporaryDir m_dir;

private:
    bool m_hadXdg = false;
    QByteArray m_oldXdg;
};

// Runs this test executable as a helper (see StoreHelper.cpp) with extra environment and,
// when asUser is set, as the unprivileged user 65534 through setpriv.
struct HelperResult {
    int ExitCode = -1;
    QByteArray Output;
};
HelperResult RunStoreHelper(const QString& mode, const QProcessEnvironment& extra,
                            bool asNobody = false);
QProcessEnvironment HelperEnvironment(const QString& mode, const QProcessEnvironment& extra);
