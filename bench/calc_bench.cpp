// Cost of one calculation from the ten field texts to the agreement, and its dependence on the birth year.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation.h"
#include "worked_example.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kondiciogram;

namespace {

// The worked example with the first person born in another year.
TFieldTexts Pair(int firstYear)
{
    TFieldTexts fields = test::WorkedExampleFields();
    fields.firstYear = std::to_string(firstYear);
    return fields;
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
