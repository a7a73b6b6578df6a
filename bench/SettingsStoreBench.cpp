// Costs of the settings file: one value written, one value read, and the reads of the
// archive menu (42 values), for a small file and for the largest archive the program stores
// (21 snippets of 60000 Chinese characters). Prints milliseconds per operation.
#include "persist/CRegSettingsKey.h"
#include "persist/SettingsTable.h"
#include "platform/sys/CSettingsFile.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

namespace {

double MsPer(int count, const auto& fn) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) {
        fn(i);
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6 / count;
}

void Run(const char* label, int snippetChars) {
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/nivra/settings.reg";
    auto store = std::make_shared<CSettingsFile>(path);
    CRegSettingsKey main(kSettingsKeyPath, store);
    CRegSettingsKey archive(kSettingsKeyPath, store);
    QString content;
    while (content.size() < snippetChars) {
        content += QString::fromUtf8("远帆串口调试助手\r\n");
    }
    content.truncate(snippetChars);
    for (int slot = 0; slot < 21; ++slot) {
        main.WriteString(QStringLiteral("SaveTitle[%1]").arg(slot, 2, 10, QChar(u'0')),
                         QStringLiteral("title %1").arg(slot));
        archive.WriteString(QStringLiteral("SaveContent[%1]").arg(slot, 2, 10, QChar(u'0')),
                            content);
    }
    struct stat st {};
    stat(path.c_str(), &st);
    double write = MsPer(50, [&](int i) { main.WriteDword(u"DelayTime", i); });
    double read = MsPer(200, [&](int) { main.ReadDword(u"DelayTime"); });
    double menu = MsPer(20, [&](int) {
        for (int slot = 0; slot < 21; ++slot) {
            main.ReadString(QStringLiteral("SaveTitle[%1]").arg(slot, 2, 10, QChar(u'0')));
            archive.ReadString(QStringLiteral("SaveContent[%1]").arg(slot, 2, 10, QChar(u'0')));
        }
    });
    // A fresh object parses the file once, as at start-up.
    double firstRead = MsPer(5, [&](int) {
        CSettingsFile fresh(path);
        fresh.Read(kSettingsKeyPath, u"DelayTime");
    });
    std::printf("%-28s file %9lld bytes | write %7.2f ms | read %6.3f ms | first read %7.2f ms | "
                "archive menu (42 reads) %7.2f ms\n",
                label, static_cast<long long>(st.st_size), write, read, firstRead, menu);
}

} // namespace

int main() {
    Run("small (21 short snippets)", 20);
    Run("largest archive", 60000);
    return 0;
}
