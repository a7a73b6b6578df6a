// tools/run.sh, the way to try the program from a checkout, builds the program and nothing
// else, also on a machine where GoogleTest happens to be installed. CMake and dpkg are
// stand-ins that record what they were asked; the script itself runs as a user runs it.
#include "support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool WriteTool(const QString& path, const QByteArray& script) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n" + script) > 0 &&
           f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(RunScript, BuildsOnlyTheProgram) {
    const QString source = QDir::cleanPath(QStringLiteral(NIVRA_TEST_DATA_DIR "/../.."));
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString log = tools.filePath("cmake.log");
    ASSERT_TRUE(
        WriteTool(tools.filePath("cmake"), "echo \"$*\" >> '" + QFile::encodeName(log) + "'\n"));
    ASSERT_TRUE(WriteTool(tools.filePath("dpkg-query"), "printf 'install ok installed'\n"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), tools.path() + QStringLiteral(":/usr/bin:/bin"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "NIVRA_CMAKE_ARGS"}) {
        env.remove(QString::fromLatin1(name));
    }
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("bash"), {source + QStringLiteral("/tools/run.sh")});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 1) << "no display to start on: " << run.readAll().toStdString();

    QFile calls(log);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = calls.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << "configure and build";
    EXPECT_TRUE(lines[0].contains("-DNIVRA_TESTS=OFF")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("-DNIVRA_BENCH=OFF")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("--build ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("--target nivra")) << lines[1].toStdString();
}

} // namespace
