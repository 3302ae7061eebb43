// Cost of one calculation from the ten field texts to the agreement, and its dependence on the birth year.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kondiciogram;

namespace {

TFieldTexts Pair(int firstYear)
{
    return {"12", "5", std::to_string(firstYear), "Jan Novak", "", "3", "11", "1972", "Eva Novakova", "Kovacova"};
}

void FieldsToAgreement(benchmark::State& state)
{
    const TFieldTexts fields = Pair(static_cast<int>(state.range(0)));
    TInputRecord record;
    for (auto _ : state) {
        auto calculation = Calculate(record, fields);
        benchmark::DoNotOptimize(calculation);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(FieldsToAgreement)->ArgName("year")->Arg(1880)->Arg(2000)->Arg(2030);

BENCHMARK_MAIN();
