#include "support/Await.h"

#include <QProcess>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// A program linked as the application starts without the web engine and gets it from the
// module beside it on first use: the module finds every name it needs in the program, and its
// page loads.
TEST(WebModule, TheProgramStartsWithoutTheEngineAndLoadsTheModuleBesideIt)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(QUENLARK_WEB_MODULE_PROBE), {});
    ASSERT_TRUE(waitUntil([&probe] { return probe.state() == QProcess::NotRunning; }, 60000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(output, QStringLiteral("at start: none\nloaded\n"));
}

} // namespace
