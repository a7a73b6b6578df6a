#pragma once

#include "platform/sys/SettingsDocument.h"

#include <QString>
#include <QStringView>

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The per-user settings file that stands in for the registry: human-readable sections of
// typed values (see SettingsDocument). Every change is one locked read-modify-write that
// replaces the file atomically (temp file, fsync, rename), so concurrent instances never lose
// each other's values and a crash never leaves a torn file. A symlinked file is followed and
// replaced in its target's directory, but only when the target belongs to the effective
// user; the lock file always lies beside the store's own path. Lines that cannot be read
// count as absent; the first write over them keeps the old file as "<file>.bad" (0600, one
// copy). A file that cannot be read at all, or in which no line reads as settings, is never
// written over, nor is a file written that the reader would refuse as too large. Each
// refusal is said once on stderr.
// Any thread (calls on one object are serialised); no call needs a Qt application object.
// The lines said on stderr when the store refuses a write (%1 the file, %2 the copy); the
// caller passes the texts in, and an empty text says nothing.
struct SettingsFileNotices {
    QString notSettings;   // %1 holds no line that reads as settings
    QString linkNotOwned;  // %1 links to a file of another user
    QString tooLarge;      // %1 would pass the size the reader accepts
    QString badCopyKept;   // %1 had unreadable lines; kept as %2
    QString badCopyFailed; // %1 had unreadable lines; %2 could not be written
};

class CSettingsFile {
public:
    explicit CSettingsFile(std::string filePath, SettingsFileNotices notices = {});
    ~CSettingsFile();
    CSettingsFile(const CSettingsFile&) = delete;
    CSettingsFile& operator=(const CSettingsFile&) = delete;

    // $XDG_CONFIG_HOME/nivra/settings.reg (an absolute XDG_CONFIG_HOME only), else the same
    // under $HOME/.config or the password database's home; empty when no home is known.
    static std::string UserFilePath();
    // The store of UserFilePath() as it is now, shared by everyone asking for the same path
    // (the first asker's notices stay with it); null when no home is known.
    static std::shared_ptr<CSettingsFile> ForCurrentUser(const SettingsFileNotices& notices = {});

    const std::string& FilePath() const { return m_path; }

    // Whether writes can succeed: the file (after links) is absent or a writable regular file,
    // and its directory exists and is writable or can be created. Creates nothing. A write
    // may still be refused for what the file holds or who owns it (see above).
    bool CanWrite() const;

    // The value, or nullopt when the file, the key or the value is absent or unreadable.
    std::optional<SettingValue> Read(QStringView key, QStringView name);
    // Each returns true only when the file on disk holds the change (or already did).
    bool Write(QStringView key, QStringView name, const SettingValue& value);
    // False when the value is absent.
    bool DeleteValue(QStringView key, QStringView name);
    // Deletes the key with every key below it; true also when nothing was stored under it.
    bool DeleteKey(QStringView key);

    // Lines of the current file that could not be read (0 for a missing file).
    int UnreadableLines();

private:
    enum class Change { None, Failed, Made };
    enum class Notice : unsigned { NotSettings, NotOurs, TooLarge, CopyFailed };
    template <class Fn> bool Update(Fn&& change);
    // Writes the changed document over target (read as old; existed with oldStat).
    bool Commit(const std::string& target, const QByteArray& old, bool existed,
                const struct stat& oldStat, SettingsDocument& doc);
    void TellOnce(Notice notice, const QString& text, const std::string& path);
    const SettingsDocument& Current();
    void ReleaseAnchor();

    std::string m_path;
    SettingsFileNotices m_notices;
    std::mutex m_mutex;
    bool m_cacheValid = false;
    QByteArray m_cachedBytes;
    SettingsDocument m_cachedDoc;
    int m_anchorFd = -1;
    struct stat m_anchorStamp {};
    unsigned m_told = 0;
};
