// The store never harms a file that is not its own, never loses lines it cannot read without
// a copy, and never writes what its own reader would refuse.
#include "StoreFixture.h"

#include "platform/sys/SettingsDocument.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto pos = haystack.find(needle); pos != std::string::npos;
         pos = haystack.find(needle, pos + 1)) {
        ++n;
    }
    return n;
}

const QByteArray kPasswdLike = "root:x:0:0:root:/root:/bin/bash\n"
                               "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                               "# a comment line of that file\n";
const QByteArray kGoodSettings = "[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n";

} // namespace

// A settings file that is a link to a file of another owner, or any file in which no line
// reads as settings, is left exactly as it is: no rewrite, no new mode, no lock file beside
// it; nothing is stored and stderr says so once.
TEST_F(StoreTest, FilesThatAreNotTheStoresOwnAreLeftAlone) {
    QDir().mkpath(ConfigDir());
    const QString system = Root() + QStringLiteral("/etc");
    QDir().mkpath(system);
    const QByteArray linkName = QFile::encodeName(FilePath());
    struct Case {
        const char* Label;
        QByteArray Content;
        bool Link;
        bool ForeignOwner;
        bool ReadsValue;
    };
    const Case cases[] = {
        {"link to a file of ours holding no settings line", kPasswdLike, true, false, false},
        {"link to another user's settings", kGoodSettings, true, true, true},
        {"plain file holding no settings line", kPasswdLike, false, false, false},
        {"plain file of random bytes", {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        if (c.ForeignOwner && geteuid() != 0) {
            continue; // only root can make a file of another owner
        }
        QByteArray content = c.Content;
        if (content.isEmpty()) {
            QRandomGenerator rng(7);
            for (int i = 0; i < 1 << 20; ++i) {
                content.append(static_cast<char>(rng.bounded(256)));
            }
        }
        const QString target = c.Link ? system + QStringLiteral("/shadow") : FilePath();
        Put(target, content, 0640);
        if (c.ForeignOwner) {
            ASSERT_EQ(chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        }
        if (c.Link) {
            ASSERT_EQ(symlink(QFile::encodeName(target).constData(), linkName.constData()), 0);
        }

        testing::internal::CaptureStderr();
        {
            auto keys = NewKeys();
            EXPECT_EQ(keys->Main.ReadDword(u"DelayTime").has_value(), c.ReadsValue);
            EXPECT_FALSE(keys->Main.WriteDword(u"Selected_BaudRate", 2003));
            EXPECT_FALSE(keys->Colour.WriteDword(u"recv_txt", 1));
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(
            Count(said,
                  QFile::encodeName(c.Link && !c.ForeignOwner ? target : FilePath()).toStdString()),
            1)
            << said;

        EXPECT_TRUE(ReadAll(target) == content);
        EXPECT_EQ(ModeOf(target), 0640u);
        EXPECT_EQ(QFileInfo(FilePath()).isSymLink(), c.Link);
        if (c.Link) {
            EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".lock")));
        }
        EXPECT_FALSE(QFileInfo::exists(FilePath() + QStringLiteral(".bad")));
        EXPECT_EQ(StrayFiles(system, QStringLiteral("shadow")), QStringList());
        EXPECT_EQ(StrayFiles(ConfigDir(), QStringLiteral("settings.reg")), QStringList());
        QFile::remove(FilePath());
        QFile::remove(target);
    }
}

// A link to a file of our own is still followed; its lock lies in the store's directory.
TEST_F(StoreTest, LinkedFileOfOurOwnIsLockedBesideTheStore) {
    const QString elsewhere = Root() + QStringLiteral("/dotfiles");
    QDir().mkpath(elsewhere);
    QDir().mkpath(ConfigDir());
    const QString target = elsewhere + QStringLiteral("/nivra.reg");
    Put(target, kGoodSettings, 0600);
    ASSERT_EQ(
        symlink(QFile::encodeName(target).constData(), QFile::encodeName(FilePath()).constData()),
        0);
    ASSERT_TRUE(NewKeys()->Main.WriteDword(u"Selected_Parity", 2042));
    EXPECT_EQ(NewKeys()->Main.ReadDword(u"Selected_Parity"), 2042u);
    EXPECT_EQ(NewKeys()->Main.ReadDword(u"DelayTime"), 100u);
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("nivra.reg")});
    EXPECT_TRUE(QFileInfo::exists(FilePath() + QStringLiteral(".lock")));
}

// The first write over a file with unreadable lines keeps the old bytes as settings.reg.bad
// (0600) and says so; later writes over the now clean file keep no further copy. A file
// damaged again later replaces the copy: there is only ever one.
TEST_F(StoreTest, CorruptFileIsCopiedAsideBeforeItsFirstRewrite) {
    QByteArray damaged = kGoodSettings;
    QRandomGenerator rng(11);
    for (int i = 0; i < 1 << 20; ++i) {
        damaged.append(static_cast<char>(rng.bounded(256)));
    }
    WriteFile(damaged);
    const QString bad = FilePath() + QStringLiteral(".bad");

    testing::internal::CaptureStderr();
    {
        auto keys = NewKeys();
        EXPECT_EQ(keys->Main.ReadDword(u"DelayTime"), 100u);
        ASSERT_TRUE(keys->Main.WriteDword(u"Selected_Parity", 2041));
        ASSERT_TRUE(keys->Main.WriteDword(u"Selected_Parity", 2042));
        ASSERT_TRUE(NewKeys()->Main.WriteDword(u"Selected_Parity", 2043));
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, QFile::encodeName(bad).toStdString()), 1) << said;
    EXPECT_TRUE(ReadAll(bad) == damaged);
    EXPECT_EQ(ModeOf(bad), 0600u);
    EXPECT_EQ(SettingsDocument::Parse(ReadFile()).UnreadableLines(), 0);
    EXPECT_EQ(NewKeys()->Main.ReadDword(u"DelayTime"), 100u);

    const QByteArray again = ReadFile() + "broken line\n";
    WriteFile(again);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(NewKeys()->Main.WriteDword(u"Selected_Parity", 2044));
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, QFile::encodeName(bad).toStdString()), 1) << said;
    EXPECT_TRUE(ReadAll(bad) == again);
    EXPECT_EQ(StrayFiles(ConfigDir(), QStringLiteral("settings.reg")),
              QStringList{QStringLiteral("settings.reg.bad")});
}

// A file just under the reader's cap whose formatted form would be over it (the writer adds a
// blank line before every key): the change is refused, the file stays readable.
TEST_F(StoreTest, WriterNeverProducesAFileTheReaderRefuses) {
    constexpr qsizetype kCap = 32 * 1024 * 1024;
    const QByteArray filler(960, 'f');
    QByteArray compact;
    compact.reserve(kCap);
    compact += kGoodSettings;
    for (int i = 0; compact.size() + 1100 < kCap; ++i) {
        compact += "[SOFTWARE\\Brightloom\\Filler" + QByteArray::number(i) + "]\n\"v\"=\"" +
                   filler + "\"\n";
    }
    ASSERT_LE(compact.size(), kCap);
    WriteFile(compact);
    ASSERT_EQ(NewKeys()->Main.ReadDword(u"DelayTime"), 100u);

    testing::internal::CaptureStderr();
    auto keys = NewKeys();
    EXPECT_FALSE(keys->Main.WriteDword(u"DelayTime", 5));
    EXPECT_FALSE(keys->Main.WriteDword(u"DelayTime", 6));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, QFile::encodeName(FilePath()).toStdString()), 1) << said;
    EXPECT_TRUE(ReadFile() == compact);
    EXPECT_EQ(NewKeys()->Main.ReadDword(u"DelayTime"), 100u);
}

// Formatting is a fixed point: what the writer produced reads back as the same document,
// whatever the file held (a table of awkward files, then random ones).
TEST(SettingsFormat, FormatOfItsOwnParseIsStable) {
    std::vector<QByteArray> inputs = {
        "[ SOFTWARE\\Brightloom ]\n\"a\"=dword:00000001\n",
        "[SOFTWARE \\ Brightloom]\n\"a\"=\"x\"\n[software \\ brightloom]\n\"A\"=hex:01\n",
        "[K]\n\"h\"=hex:01,\\\n  02,\\\n03\n\"e\"=hex:\n[K\\Sub]\n",
        "\xEF\xBB\xBF[K]\r\n\"s\"=\"\\u00e9\\ud800\\t\\0\"\r\n",
        "[K]\n\"\\u2028\"=\"\xE2\x80\xA8\"\n\"\xEF\xBF\xBF\"=\"\xEF\xBB\xBF\"\n",
        "[\xC3\x9F]\n\"v\"=dword:00000001\n[SS]\n\"v\"=dword:00000002\n[ss]\n\"w\"=hex:ff\n",
        "\"orphan\"=dword:00000001\n[]\n[a\\\\b]\n[a\\b]\n\"x\"=\"y\"\n",
    };
    QRandomGenerator rng(2024);
    const std::vector<QByteArray> pieces = {
        "[",
        "]",
        "\\",
        "\"",
        "=",
        "dword:",
        "hex:",
        "00",
        ",",
        " ",
        "\t",
        "\n",
        "\r\n",
        "K",
        "k",
        "\xC3\x9F",
        "\\u",
        "d800",
        "\\\\",
        "\\\"",
        "SOFTWARE",
        ";",
        "\xE2\x80\xA8",
        "\xEF\xBB\xBF",
        "\\n",
        "\xFF",
        "0000000a",
        "\\\n",
        "#",
    };
    for (int n = 0; n < 3000; ++n) {
        QByteArray bytes;
        const int count = 1 + static_cast<int>(rng.bounded(60));
        for (int i = 0; i < count; ++i) {
            bytes += pieces[rng.bounded(static_cast<quint32>(pieces.size()))];
        }
        inputs.push_back(bytes);
    }
    for (const QByteArray& input : inputs) {
        const QByteArray once = SettingsDocument::Parse(input).Format();
        const SettingsDocument back = SettingsDocument::Parse(once);
        ASSERT_EQ(back.Format(), once) << input.toHex().constData();
        EXPECT_EQ(back.UnreadableLines(), 0) << input.toHex().constData();
    }
}
