// SPDX-License-Identifier: MIT
// main() for the benchmarks: a headless QApplication (unless a platform is
// chosen), then Google Benchmark.
#include <QApplication>

#include <benchmark/benchmark.h>

// Each benchmark program registers what needs the application to exist first.
void registerBenchmarks();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
