/*
 * These tests write settings through key objects and compare what comes back with the bytes on
 * disk. The usual path is to write through one set from NewKeys(), look at the file with
 * ReadFile() or SettingsDocument::Parse, then read through a second set, so the values must have
 * come from the file. The later tests turn this round: they put damaged text, a link, a FIFO or a
 * locked directory in place first, and then check both the results and what is left on disk. The
 * settings path and the XDG_CONFIG_HOME variable are shared state, so files and links have to be
 * in place before the keys that should meet them.
 */
#include "StoreFixture.h"

#include "platform/sys/SettingsDocument.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends whole units until there are enough characters, then cuts the surplus, so the last unit
// may be partial. The seven-character unit used below is added 8572 times, giving 60004, and the
// cut to 60000 leaves the text ending in its first three characters. The unit must not be empty
// when chars is positive, or the loop has no end.
QString Repeated(QStringView unit, int chars) {
    QString s;
    while (s.size() < chars) {
        s += unit;
    }
    return s.left(chars);
}

struct TextCase {
    const char* Label;
    QString Text;
};

// The text with NULs passes its length, 6, because fromUtf16 without one stops at the first zero
// unit and would give just "ab". Lone and reversed surrogates have no valid UTF-8 form, so they
// survive only if the writer escapes them. The escape-like text checks the opposite: backslash
// sequences that are plain data must not be decoded on the way back.
std::vector<TextCase> AwkwardTexts() {
    return {
        {"empty", QString()},
        {"ascii", QStringLiteral("ttyUSB0")},
        {"chinese", QString::fromUtf8("远帆的声音 串口调试")},
        {"quotes and backslashes", QStringLiteral("C:\\dir\\\"quoted\"\\\\end\\")},
        {"line ends", QStringLiteral("a\r\nb\rc\nd\n\n")},
        {"NUL inside and at the end", QString::fromUtf16(u"ab\0cd\0", 6)},
        {"other controls", QString::fromUtf16(u"\t\x01\x1b\x7f\x85\x9f\u2028\u2029\uFEFF")},
        {"supplementary", QString::fromUtf8("x\xF0\x9F\x98\x80y")},
        {"lone surrogates", QString::fromUtf16(u"\xD800"
                                               u"a"
                                               u"\xDC00\xDFFF\xD83D")},
        {"reversed pair", QString::fromUtf16(u"\xDE00\xD83D")},
        {"escape-like text", QStringLiteral("\\u0041 \\0 \\n \\\" u0041")},
        {"60000 mixed chars",
         Repeated(QString::fromUtf8("中\"\\\r\n") + QChar(u'\0') + QStringLiteral("x"), 60000)},
    };
}

} // namespace

// Whatever a string holds comes back unit for unit through the file, and the file stays
// line-oriented text a person can read.
TEST_F(StoreTest, StringsRoundTripExactlyThroughTheFile) {
    std::vector<TextCase> cases = AwkwardTexts();
    {
        // The inner scope destroys the writing objects before the file is examined, so nothing
        // they hold in memory can help the later reads.
        auto keys = NewKeys();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            ASSERT_TRUE(keys->Main.WriteString(QStringLiteral("Text%1").arg(i), cases[i].Text))
                << cases[i].Label;
        }
    }
    QByteArray file = ReadFile();
    SettingsDocument doc = SettingsDocument::Parse(file);
    EXPECT_EQ(doc.UnreadableLines(), 0);
    int lines = 0;
    for (const QByteArray& line : file.split('\n')) {
        ++lines;
        // The split has removed the line feeds, so any other byte below 0x20, such as a raw CR,
        // tab or NUL, fails here and has to be escaped by the writer. The cast matters where char
        // is signed: a UTF-8 byte like 0xE8 would be -24 and count as a control.
        for (char c : line) {
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "raw control in line " << lines;
        }
    }
    // Decoding turns an invalid sequence into U+FFFD, which encodes as EF BF BD, so a file with
    // bad bytes would not come back equal to itself.
    EXPECT_EQ(QString::fromUtf8(file).toUtf8(), file) << "the file is valid UTF-8";

    auto keys = NewKeys();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::optional<QString> back = keys->Main.ReadString(QStringLiteral("Text%1").arg(i));
        // Presence is asked separately from content because a stored empty string must be a value
        // and not an absence. QString treats null and empty as equal, so the comparison alone says
        // nothing about which of the two was returned.
        ASSERT_TRUE(back.has_value()) << cases[i].Label;
        EXPECT_EQ(*back, cases[i].Text) << cases[i].Label;
    }
}

TEST_F(StoreTest, IntegersAndBytesRoundTripAndReadAsTheRegistryExportDoes) {
    // The values sit on both sides of the sign bit: 0x7fffffff is the largest that fits a signed
    // int, 0x80000000 the first that does not. A detour through a signed type or a short hex form
    // would show up here.
    const std::uint32_t dwords[] = {0, 1, 0x7d2, 0x7fffffff, 0x80000000, 0xffffffff};
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) {
        allBytes.append(static_cast<char>(i));
    }
    // Blob 0 is empty, so "hex:" with no bytes has to read as present. The zero-filled blob and
    // the one with all 256 byte values catch code that treats the data as a C string.
    const QByteArray blobs[] = {QByteArray(), QByteArray("\xff", 1), QByteArray(64, '\0'),
                                allBytes};
    {
        auto keys = NewKeys();
        for (std::size_t i = 0; i < std::size(dwords); ++i) {
            ASSERT_TRUE(keys->Main.WriteDword(QStringLiteral("D%1").arg(i), dwords[i]));
        }
        for (std::size_t i = 0; i < std::size(blobs); ++i) {
            ASSERT_TRUE(keys->Colour.WriteBinary(QStringLiteral("B%1").arg(i), blobs[i]));
        }
        ASSERT_TRUE(keys->Main.WriteString(u"SelectedPortFileName", u"COM3"));
        // The length is given because the second byte is zero; both bytes must appear in the file
        // as "ff,00".
        ASSERT_TRUE(keys->Colour.WriteBinary(u"Pair", "\xff\x00", 2));
    }
    QByteArray file = ReadFile();
    EXPECT_TRUE(file.contains("[SOFTWARE\\Brightloom]\n"));
    EXPECT_TRUE(file.contains("[SOFTWARE\\Brightloom\\REColor]\n"));
    // D2 is the third number, 0x7d2, padded to eight lower-case digits. The line feed in the
    // expected text makes sure that nothing follows the number.
    EXPECT_TRUE(file.contains("\"D2\"=dword:000007d2\n"));
    EXPECT_TRUE(file.contains("\"SelectedPortFileName\"=\"COM3\"\n"));
    EXPECT_TRUE(file.contains("\"Pair\"=hex:ff,00\n"));

    auto keys = NewKeys();
    for (std::size_t i = 0; i < std::size(dwords); ++i) {
        EXPECT_EQ(keys->Main.ReadDword(QStringLiteral("D%1").arg(i)), dwords[i]);
    }
    for (std::size_t i = 0; i < std::size(blobs); ++i) {
        // An absent optional never equals a value, so B0 has to exist and be empty. That gives the
        // check on the other key its meaning: the name is missing there although it is stored
        // here.
        EXPECT_EQ(keys->Colour.ReadBinary(QStringLiteral("B%1").arg(i)), blobs[i]);
    }
    // The two keys are distinct: a colour value is not in the settings key.
    EXPECT_FALSE(keys->Main.ReadBinary(u"B0").has_value());
}

// The raw read: data of any type followed by a zero UTF-16 unit, held until the next read
// on the same object, untouched by reads on the other object of the same key.
TEST_F(StoreTest, ReadBufferBelongsToItsObjectUntilItsNextRead) {
    auto keys = NewKeys();
    ASSERT_TRUE(keys->Main.WriteString(u"SaveTitle[00]", u"AB"));
    ASSERT_TRUE(keys->Main.WriteString(u"SaveContent[00]", u"content"));
    ASSERT_TRUE(keys->Main.WriteBinary(u"Odd", "\x01\x02\x03", 3));

    // This pointer is kept and not used until the other object has read. The size counts data
    // bytes alone: "AB" is two UTF-16 units, so 4, without the zero unit behind them.
    const std::uint8_t* title = keys->Main.Read(u"SaveTitle[00]");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(keys->Main.ReadSize(), 4);
    // Archive reads what Main wrote, since both stand for the same key. The read comes between
    // fetching title and using it; a buffer shared by the two objects would have replaced "AB"
    // with "content".
    const std::uint8_t* content = keys->Archive.Read(u"SaveContent[00]");
    ASSERT_NE(content, nullptr);
    // No length is passed, so the conversion runs to the first zero unit and also depends on the
    // terminator behind the data.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(title)), QStringLiteral("AB"));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(content)),
              QStringLiteral("content"));

    // From here title must not be used, because this read on Main takes over its buffer.
    const std::uint8_t* odd = keys->Main.Read(u"Odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(keys->Main.ReadSize(), 3);
    EXPECT_EQ(odd[3], 0);
    // With three data bytes, unit 1 is made of byte 2 and the zero at byte 3, and unit 2 covers
    // bytes 4 and 5. One zero byte after odd-sized data would therefore not be enough to stop a
    // UTF-16 reader.
    EXPECT_EQ(reinterpret_cast<const char16_t*>(odd)[2], 0)
        << "a UTF-16 reader stops after the data";
    // A failed read also resets the size, so the 3 from the read before cannot be taken for the
    // length of this one.
    EXPECT_EQ(keys->Main.Read(u"Missing"), nullptr);
    EXPECT_EQ(keys->Main.ReadSize(), 0);
}

// Another instance's write is seen at the next read; a cached parse never hides it.
TEST_F(StoreTest, ReadsSeeChangesMadeByAnotherInstance) {
    auto first = NewKeys();
    auto second = NewKeys();
    ASSERT_TRUE(first->Main.WriteDword(u"DelayTime", 10));
    EXPECT_EQ(second->Main.ReadDword(u"DelayTime"), 10u);
    ASSERT_TRUE(second->Main.WriteDword(u"DelayTime", 20));
    EXPECT_EQ(first->Main.ReadDword(u"DelayTime"), 20u);
    // The first object last looked at the file before "Other" existed, and it writes next without
    // reading in between. If it wrote out its own older picture of the file, "Other" would be
    // lost.
    ASSERT_TRUE(second->Main.WriteDword(u"Other", 1));
    ASSERT_TRUE(first->Main.WriteDword(u"DelayTime", 30));
    EXPECT_EQ(second->Main.ReadDword(u"Other"), 1u) << "the write re-read the file first";
}

TEST_F(StoreTest, FileAndDirectoryAreCreatedPrivateOnTheFirstWriteOnly) {
    auto keys = NewKeys();
    EXPECT_TRUE(keys->Main.IsOpen());
    EXPECT_FALSE(QFileInfo::exists(ConfigDir())) << "opening writes nothing";
    ASSERT_TRUE(keys->Main.WriteDword(u"DelayTime", 1));
    // The struct keyword is needed because stat is also the name of the function called below. The
    // mode is masked with 0777 because st_mode holds the file type as well.
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(ConfigDir()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(QFile::encodeName(FilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(StrayFiles(ConfigDir(), QStringLiteral("settings.reg")), QStringList());
}

TEST_F(StoreTest, DeletingValuesAndKeys) {
    auto keys = NewKeys();
    // The empty name is a real value here, which can be written and read like others. DeleteValue
    // refuses it all the same, so it goes only when the whole key is deleted.
    ASSERT_TRUE(keys->Main.WriteDword(u"", 7));
    ASSERT_TRUE(keys->Main.WriteDword(u"DelayTime", 5));
    ASSERT_TRUE(keys->Colour.WriteDword(u"recv_txt", 1));
    // The sibling has its own store object on the same file, and its key name starts with the same
    // characters as the main key. Matching sub-keys by bare text prefix would delete it; a sub-key
    // needs a backslash after the parent's name.
    auto sibling = std::make_unique<CRegSettingsKey>(
        u"SOFTWARE\\Brightloom2", std::make_shared<CSettingsFile>(FilePath().toStdString()));
    ASSERT_TRUE(sibling->WriteDword(u"Keep", 3));

    // Taken after the last write, so the comparison below shows that a refused delete leaves the
    // bytes alone and does not merely report false.
    QByteArray before = ReadFile();
    EXPECT_FALSE(keys->Main.DeleteValue(u"")) << "an empty name deletes nothing";
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(keys->Main.ReadDword(u""), 7u);
    EXPECT_FALSE(keys->Main.DeleteValue(u"Absent"));
    EXPECT_TRUE(keys->Main.DeleteValue(u"delaytime")) << "names ignore case, as in the registry";
    EXPECT_FALSE(keys->Main.ReadDword(u"DelayTime").has_value());

    EXPECT_TRUE(keys->Main.DeleteKey());
    // Reading through new objects shows that the key has gone from the file and not just from the
    // memory of the object that deleted it.
    auto fresh = NewKeys();
    EXPECT_FALSE(fresh->Main.ReadDword(u"").has_value());
    EXPECT_FALSE(fresh->Colour.ReadDword(u"recv_txt").has_value()) << "sub-key deleted too";
    EXPECT_EQ(sibling->ReadDword(u"Keep"), 3u) << "a key that only shares a prefix stays";
    EXPECT_TRUE(fresh->Main.DeleteKey()) << "deleting an empty key succeeds";
}

// Damaged or hand-edited files: what can be read is used, the rest is absent, nothing is
// rewritten by reading, and the next write keeps every readable value.
TEST_F(StoreTest, BadFilesReadWhatTheyCanAndTheNextWriteKeepsIt) {
    // The delay is 0x64, so 100. Several cases are cut from this text by position, so a change to
    // its end or its digits also changes what those cases test.
    const QByteArray good = "[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n"
                            "\"SelectedPortFileName\"=\"ttyUSB1\"\n";
    QByteArray garbage;
    // A fixed seed gives the same garbage in each run, so a failure can be repeated.
    QRandomGenerator rng(42);
    for (int i = 0; i < 4096; ++i) {
        garbage.append(static_cast<char>(rng.bounded(256)));
    }
    // After the mark FF FE each unit goes out low byte first, so "[" becomes 5B 00.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : QString::fromUtf8(good)) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    // An empty optional means that the value must be absent from the store, not that it is zero or
    // an empty string.
    struct Case {
        const char* Label;
        QByteArray Content;
        std::optional<std::uint32_t> Delay;
        std::optional<QString> Port;
    };
    // Cutting five characters leaves the port line ending in "ttyU with no closing quote, so the
    // port is absent. The cut number becomes "dword:000000", six digits in place of eight, and is
    // absent rather than 0. After the garbage the header is repeated, so the port line belongs to
    // the right key whatever the garbage held. The NUL case needs QByteArrayLiteral, since a plain
    // literal would end at the zero byte.
    const Case cases[] = {
        {"empty", "", {}, {}},
        // A file of nothing but garbage is no settings file: see SettingsSafetyTest.
        {"garbage between good lines",
         "[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n" + garbage +
             "\n[SOFTWARE\\Brightloom]\n\"SelectedPortFileName\"=\"ttyUSB1\"\n",
         100, QStringLiteral("ttyUSB1")},
        {"cut inside a string", good.left(good.size() - 5), 100, {}},
        {"cut inside a number", good.left(good.indexOf("0064")) + "00", {}, {}},
        {"CRLF, BOM, spaces, comments, unknown lines, other case",
         "\xEF\xBB\xBF; comment\r\nWindows Registry Editor Version 5.00\r\n\r\n"
         "  [software\\BRIGHTLOOM]  \r\n  \"delaytime\"  =  dword:00000064  \r\n"
         "@=\"default\"\r\nnonsense line\r\n\"X\"=-\r\n\"SelectedPortFileName\" = \"ttyUSB1\"\r\n",
         100, QStringLiteral("ttyUSB1")},
        {"UTF-16 with a byte-order mark", utf16, 100, QStringLiteral("ttyUSB1")},
        {"damaged header hides its values",
         "[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n[SOFTWARE\\Brightloom\n"
         "\"SelectedPortFileName\"=\"ttyUSB1\"\n",
         100,
         {}},
        {"values before any header", "\"DelayTime\"=dword:00000064\n", {}, {}},
        {"duplicates: the last one wins",
         good + "[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000065\n", 101,
         QStringLiteral("ttyUSB1")},
        {"invalid UTF-8 and bad escapes are absent",
         "[SOFTWARE\\Brightloom]\n\"SelectedPortFileName\"=\"tty\xC0\xAF\"\n"
         "\"DelayTime\"=dword:00000064\n\"Bad\"=\"\\q\"\n",
         100,
         {}},
        {"raw NUL in a line",
         QByteArrayLiteral("[SOFTWARE\\Brightloom]\n\"SelectedPortFileName\"=\"x\0y\"\n"
                           "\"DelayTime\"=dword:00000064\n"),
         100,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteFile(c.Content);
        auto keys = NewKeys();
        ASSERT_TRUE(keys->Main.IsOpen());
        // The state is new for each case, so a value loaded in one cannot pass for a value of the
        // next.
        AppState state;
        QString path;
        QString title;
        LoadSettings(state, path, title, {}, keys->Get());
        // Absent values show up as the defaults 0 and "COM100". The state cannot tell an absent
        // delay from a stored zero; the comparison of optionals after the write below can.
        EXPECT_EQ(state.DelayTime, static_cast<int>(c.Delay.value_or(0)));
        EXPECT_EQ(state.SelectedPortFileName, c.Port.value_or(QStringLiteral("COM100")));
        EXPECT_EQ(ReadFile(), c.Content) << "reading leaves the file as it is";

        // Any successful write rewrites the file, so one unrelated value is enough to show what is
        // carried over. The unreadable lines are gone afterwards, which is why the parse below
        // counts none.
        ASSERT_TRUE(keys->Main.WriteDword(u"Selected_Parity", 2041));
        auto after = NewKeys();
        EXPECT_EQ(after->Main.ReadDword(u"DelayTime"), c.Delay);
        EXPECT_EQ(after->Main.ReadString(u"SelectedPortFileName"), c.Port);
        EXPECT_EQ(after->Main.ReadDword(u"Selected_Parity"), 2041u);
        EXPECT_EQ(SettingsDocument::Parse(ReadFile()).UnreadableLines(), 0);
        QFile::remove(FilePath());
    }
}

// A settings path that is no regular file, or one too large to be settings, is never read
// (no hang on a FIFO) and never written over.
TEST_F(StoreTest, NonRegularOrHugeFilesAreLeftAlone) {
    QDir().mkpath(ConfigDir());
    QByteArray name = QFile::encodeName(FilePath());
    struct Case {
        const char* Label;
        // The function returns void because a fatal ASSERT leaves its function with a plain
        // return. Inside a lambda that ends the lambda, not the test.
        std::function<void()> Make;
    };
    const Case cases[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(name.constData(), 0600), 0); }},
        {"directory", [&] { ASSERT_TRUE(QDir().mkdir(FilePath())); }},
        {"link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", name.constData()), 0); }},
        {"64 MiB file",
         [&] {
             // The file starts with good settings and truncate extends it with zero bytes to
             // 67108864, so it is the size that has to cause the refusal, not the first lines.
             WriteFile("[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n");
             ASSERT_EQ(truncate(name.constData(), 64 << 20), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        c.Make();
        auto keys = NewKeys();
        EXPECT_FALSE(keys->Main.IsOpen());
        EXPECT_FALSE(keys->Main.ReadDword(u"DelayTime").has_value());
        EXPECT_FALSE(keys->Main.WriteDword(u"DelayTime", 1));
        // The engine itself also refuses, whatever the key object knows.
        CSettingsFile store(name.toStdString());
        EXPECT_FALSE(store.Read(kSettingsKeyPath, u"DelayTime").has_value());
        EXPECT_FALSE(store.Write(kSettingsKeyPath, u"DelayTime", SettingValue::FromDword(1)));
        QFileInfo info(FilePath());
        EXPECT_TRUE(info.exists() || info.isSymLink());
        // isFile() follows links, so the link is excluded by name. Only the 64 MiB file gets here,
        // and its unchanged size shows that no write replaced it.
        if (info.isFile() && !info.isSymLink()) {
            EXPECT_EQ(info.size(), 64 << 20);
        }
        // Two calls are needed: removeRecursively clears the directory case and leaves the others,
        // while remove takes the FIFO, the file or the link itself, not what the link points to.
        QDir(FilePath()).removeRecursively();
        QFile::remove(FilePath());
    }
}

// A symlinked settings file stays a link; the target is replaced in its own directory.
TEST_F(StoreTest, SymlinkedFileIsUpdatedInItsTargetsDirectory) {
    QString elsewhere = Root() + QStringLiteral("/dotfiles");
    QDir().mkpath(elsewhere);
    QDir().mkpath(ConfigDir());
    QString target = elsewhere + QStringLiteral("/nivra.reg");
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n");
    t.close();
    // A relative target is resolved from the directory that holds the link, so this relies on
    // ConfigDir() lying directly under Root().
    ASSERT_EQ(symlink("../dotfiles/nivra.reg", QFile::encodeName(FilePath()).constData()), 0);

    auto keys = NewKeys();
    EXPECT_EQ(keys->Main.ReadDword(u"DelayTime"), 100u);
    // Renaming a new file onto the settings path would replace the link with a plain file. The
    // checks below rule that out and also find the new value next to the old one.
    ASSERT_TRUE(keys->Main.WriteDword(u"Selected_Parity", 2042));
    EXPECT_TRUE(QFileInfo(FilePath()).isSymLink());
    EXPECT_EQ(QFileInfo(FilePath()).symLinkTarget(), QFileInfo(target).canonicalFilePath());
    auto fresh = NewKeys();
    EXPECT_EQ(fresh->Main.ReadDword(u"DelayTime"), 100u);
    EXPECT_EQ(fresh->Main.ReadDword(u"Selected_Parity"), 2042u);
    EXPECT_EQ(StrayFiles(ConfigDir(), QStringLiteral("settings.reg")), QStringList());
    EXPECT_EQ(StrayFiles(elsewhere, QStringLiteral("nivra.reg")), QStringList());

    // A dangling link gets its target created.
    QFile::remove(target);
    ASSERT_TRUE(keys->Main.WriteDword(u"DelayTime", 7));
    EXPECT_TRUE(QFileInfo(FilePath()).isSymLink());
    EXPECT_EQ(NewKeys()->Main.ReadDword(u"DelayTime"), 7u);
}

TEST_F(StoreTest, ConfigHomeThatIsAFileGivesANullKey) {
    QString file = Root() + QStringLiteral("/plain");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Nothing can be created beneath a regular file, not even by root, so this fails the same way
    // for whichever user runs the tests. The variable is set before the key is built, since the
    // key is given no path of its own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(file));
    CRegSettingsKey key(kSettingsKeyPath);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(key.WriteDword(u"DelayTime", 1));
    EXPECT_EQ(key.Read(u"DelayTime"), nullptr);
    EXPECT_FALSE(key.DeleteKey());
}

// As an unprivileged user: a directory that cannot be made, and a read-only file in a
// read-only directory. Every read is absent, every write fails, nothing changes on disk.
TEST_F(StoreTest, UnwritableStoreAsAnOrdinaryUser) {
    // Root is not held back by permission bits, so the checks have to run in a process of another
    // user, and only root can start one.
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to start the helper as user 65534 (setpriv)";
    }
    // The helper must reach the directories as user 65534.
    ASSERT_EQ(chmod(QFile::encodeName(Root()).constData(), 0755), 0);
    QString noDir = Root() + QStringLiteral("/locked");
    QDir().mkpath(noDir);
    ASSERT_EQ(chmod(QFile::encodeName(noDir).constData(), 0555), 0);

    QString roHome = Root() + QStringLiteral("/readonly");
    QDir().mkpath(roHome + QStringLiteral("/nivra"));
    QString roFile = roHome + QStringLiteral("/nivra/settings.reg");
    const QByteArray content = "[SOFTWARE\\Brightloom]\n\"DelayTime\"=dword:00000064\n"
                               "[SOFTWARE\\Brightloom\\REColor]\n\"recv_txt\"=dword:00000001\n";
    QFile f(roFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ASSERT_EQ(chmod(QFile::encodeName(roFile).constData(), 0444), 0);
    // Replacing a file by rename asks for write permission on its directory, not on the file, so
    // mode 0444 on the file would not be enough to keep it unchanged.
    ASSERT_EQ(chmod(QFile::encodeName(roHome + QStringLiteral("/nivra")).constData(), 0555), 0);

    for (const QString& home : {noDir, roHome}) {
        SCOPED_TRACE(home.toStdString());
        // The environment starts empty instead of as a copy of the test's own, and HOME names a
        // missing directory, so the helper has no other usable place to find or create settings.
        QProcessEnvironment env;
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
        HelperResult r = RunStoreHelper(QStringLiteral("probe"), env, true);
        EXPECT_EQ(r.ExitCode, 0) << r.Output.constData();
    }
    // The helper reports through its exit code; the disk is then checked from here, where root can
    // see both directories whatever their modes.
    EXPECT_FALSE(QFileInfo::exists(noDir + QStringLiteral("/nivra")));
    QFile back(roFile);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), content);
    EXPECT_EQ(StrayFiles(roHome + QStringLiteral("/nivra"), QStringLiteral("settings.reg")),
              QStringList());
}
