// SPDX-License-Identifier: MIT
// The sheet's handlers, in microseconds: check (Button1Click), clear
// (Button2Click) and the title tick (Timer1Timer), on every sheet, and a check
// with a 1,000,000-character paste in one answer field.
#include "sheet/sheet_window.h"

#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

sheet::SheetWindow &sheetFor(int divisor)
{
    static std::map<int, std::unique_ptr<sheet::SheetWindow>> sheets;
    auto &window = sheets[divisor];
    if (!window) {
        window = std::make_unique<sheet::SheetWindow>(catalogue::SheetCatalogue.at(std::size_t(divisor - 2)));
        window->titleTimer()->stop(); // ticks come from the benchmark alone
    }
    return *window;
}

void fillHalfCorrectly(sheet::SheetWindow &window)
{
    for (int row = 1; row <= 8; ++row) {
        const auto &answer = window.design().rows[row - 1].answer;
        window.answerField(row)->setText(row % 2 ? QString(QChar(answer[0])) : QStringLiteral("0"));
    }
}

void check(benchmark::State &state)
{
    sheet::SheetWindow &window = sheetFor(int(state.range(0)));
    fillHalfCorrectly(window);
    for (auto _ : state)
        window.Button1Click();
}

void checkWithALongPaste(benchmark::State &state)
{
    sheet::SheetWindow &window = sheetFor(int(state.range(0)));
    fillHalfCorrectly(window);
    window.answerField(3)->setText(QString(1'000'000, QLatin1Char('7')));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        window.Button1Click();
    const auto mean = (std::chrono::steady_clock::now() - start) / std::max<benchmark::IterationCount>(state.iterations(), 1);
    window.answerField(3)->clear();
    // A generous bound: a check stays a moment for the child, paste or no paste.
    if (mean > std::chrono::milliseconds(5))
        state.SkipWithError("a check with a long paste took longer than 5 ms");
}

void clear(benchmark::State &state)
{
    sheet::SheetWindow &window = sheetFor(int(state.range(0)));
    for (auto _ : state)
        window.Button2Click();
}

void tick(benchmark::State &state)
{
    sheet::SheetWindow &window = sheetFor(int(state.range(0)));
    for (auto _ : state)
        window.Timer1Timer();
}

BENCHMARK(check)->DenseRange(2, 9)->Unit(benchmark::kMicrosecond);
BENCHMARK(checkWithALongPaste)->DenseRange(2, 9)->Unit(benchmark::kMicrosecond);
BENCHMARK(clear)->DenseRange(2, 9)->Unit(benchmark::kMicrosecond);
BENCHMARK(tick)->DenseRange(2, 9)->Unit(benchmark::kMicrosecond);

} // namespace

void registerBenchmarks() {} // all registered statically above
