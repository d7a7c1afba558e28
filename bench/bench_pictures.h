#pragma once
// Pictures and counters shared by the processing benchmarks. The pictures are synthetic and the
// same bytes on every run and machine: smooth gradients, noise and bright and dark blobs, so
// that thresholds, gradients and smoothing meet both flat and busy areas.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "picture/picture0.h"

inline constexpr int kBenchSide = 4096;

// An 8-bit or 24-bit picture with its header, zoom 1 and the processing rectangle on the whole
// picture; noise: the largest step of the noise added to every sample.
CPicture0 MakeBenchPicture(int bits, int width = kBenchSide, int height = kBenchSide,
                           std::uint32_t seed = 1, int noise = 12);

// A fresh copy of the 4096 x 4096 picture of that depth (made once, then copied).
CPicture0 BenchPicture(int bits);

// Copies the pixels of `from` into `to` (same size and depth): restores a picture between
// iterations.
void RestorePixels(CPicture0& to, const CPicture0& from);

// A folder for the files the benchmarks write, removed at exit: in memory (/dev/shm) where there
// is one, so the disk does not enter the figures.
const std::filesystem::path& BenchFileDir();

// Reports "Mpixel/s" for `pixels` processed per iteration, over the benchmark's wall time.
void SetPixelRate(benchmark::State& state, std::int64_t pixels);

// A full object list (50,000 boxes up to 60 x 60 spread over 4000 x 4000, S1 about two thirds of
// the box), the same on every run.
void FillBenchObjects(CPicture0& pic);
