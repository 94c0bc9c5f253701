#pragma once
// The main of a benchmark program: the registered benchmarks run inside a Qt application of type App.
#include <benchmark/benchmark.h>

template <class App>
int runQtBenchmarks(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
