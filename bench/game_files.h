#pragma once
// Made-up game files for the benchmarks, written into a folder on the disk under test.

#include <filesystem>
#include <string>

namespace tavrik::bench {

// A config.cfg of the given number of lines: binds, aliases and cvars as the game writes them,
// some with GBK text, and the five owned lines about once every thousand lines.
std::string MakeConfig(int lines);

// A tavrik.cfg of at least the given size: the seven state lines, then aliases.
std::string MakeScriptFile(size_t bytes);

// A made-up model file of the given size.
std::string MakeModel(size_t bytes, int seed);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// The folder the benchmarks write in: TAVRIK_BENCH_FOLDER, else "bench-data" in the working
// directory.
std::filesystem::path BenchFolder();

}  // namespace tavrik::bench
