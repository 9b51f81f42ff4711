#pragma once
// Made-up game files for the benchmarks, written into a folder on the disk under test.

#include <filesystem>
#include <string>

namespace tavrik::bench {

// A config.cfg of the given number of lines, laid out as the game writes it (binds, some saying
// something in Chinese, then the archived cvars with a GBK name and the setinfo lines), the
// layout repeated with other values until the lines are made. About 250 lines to a copy, one
// line in four begins with the first letter of an owned key, and each copy holds the owned lines
// once.
std::string MakeConfig(int lines);

// A hard case: every other line begins like an owned key (hud_draw, cl_cmdrate) without being
// one, the rest are binds with GBK text and aliases, the owned lines once every thousand lines.
std::string MakeDenseConfig(int lines);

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
