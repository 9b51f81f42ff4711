#include "script_figures.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "files/game_folder.h"
#include "game_files.h"
#include "paired.h"
#include "raw_io.h"
#include "scripts/autoexec_hook.h"
#include "scripts/save_scripts.h"
#include "scripts/script_choices.h"

namespace tavrik::bench {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMB = size_t{1} << 20;

ScriptChoices DefaultChoices() {
    ScriptChoices choices;
    choices.slots = DefaultSlots();
    return choices;
}

// The player's rates, then empty lines: the most lines for the bytes.
std::string MakeAutoexec(size_t bytes, bool hooked) {
    std::string text = "rate 25000\r\nfps_max 101\r\n";
    text.resize(bytes, '\n');
    if (hooked)
        text += "exec tavrik.cfg\r\n";
    return text;
}

// The player's own entries, which a save carries over, each line its own entry.
std::string MakeActionList(size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += "\"+my" + std::to_string(i % 1000) + "\"  \"My bind\"\r\n";
    return text;
}

// The state lines, an alias, then one line without an end: the editor's worst case.
std::string MakeOneLineScript(size_t bytes) {
    std::string text = "// 1 0 3 0 0 0\r\nalias fps \"fpson\"\r\necho \"";
    text.resize(bytes, 'x');
    return text;
}

// One script operation on a game folder whose file of the given size it reads, with what to
// hold it against: the plain reading (and, when it writes, durable replacing) of those bytes.
struct Operation {
    const char* name;          // "SaveScripts, autoexec.cfg of empty lines"
    const char* baseline;      // "raw read + durable replace of the output"
    std::u16string_view file;  // the file that grows
    std::string (*make)(size_t bytes);
    std::function<void(const std::u16string&)> run;
    bool restore;  // the operation changes the file: put it back before each run
    bool writes;   // the baseline replaces the file too
};

struct OperationFolder {
    OperationFolder(const Operation& operation, size_t bytes)
        : op(operation),
          folder(BenchFolder() / ("scripts-" + std::to_string(bytes)) / "cstrike"),
          game(folder.u16string()),
          path(fs::path(FilePath(game, op.file)).string()),
          original(op.make(bytes)) {
        fs::create_directories(fs::path(path).parent_path());
        Restore();
        op.run(game);
        output = op.writes ? ReadFile(path) : std::string();
        Restore();
    }
    ~OperationFolder() { fs::remove_all(folder.parent_path()); }

    void Restore() const { RawDurableReplace(path, original); }
    void Run() const { op.run(game); }
    void Baseline() const {
        RawRead(path);
        if (op.writes)
            RawDurableReplace(path, output);
    }

    Operation op;
    fs::path folder;
    std::u16string game;
    std::string path;
    std::string original;
    std::string output;
};

std::string Megabytes(size_t bytes) {
    return std::to_string(bytes / kMB) + " MB";
}

std::string MegabytesText(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", bytes / double(kMB));
    return text;
}

size_t StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    return 0;
}

void TimeFigure(benchmark::State& state, const Operation& op, size_t bytes) {
    OperationFolder files(op, bytes);
    RunPairs(
        state, {std::string(op.name) + ", " + Megabytes(bytes), op.name, op.baseline, 0},
        [&] { files.Run(); }, [&] { files.Baseline(); },
        [&] {
            if (op.restore)
                files.Restore();
        });
}

// Time per MB of 100 MB against 1 MB (linear: about 1), and the peak memory of each against a
// plain whole read of the same file (which holds all of it), with the two peaks side by side.
void PerMegabyteFigure(benchmark::State& state, const Operation& op) {
    OperationFolder small(op, kMB);
    OperationFolder large(op, 100 * kMB);
    RunPairs(
        state,
        {std::string(op.name) + ", time per MB, 100 MB against 1 MB", "100 MB", "1 MB", 0, 100, 1,
         "MB"},
        [&] { large.Run(); },
        [&] {
            if (op.restore)
                small.Restore();
            small.Run();
        },
        [&] {
            if (op.restore)
                large.Restore();
        });
    for (const OperationFolder* files : {&small, &large}) {
        if (op.restore)
            files->Restore();
        const double own = PeakGrowth([&] { files->Run(); });
        const double whole = PeakGrowth([&] { RawRead(files->path); });
        KeepRow(std::string(op.name) + ", peak memory, " + Megabytes(files->original.size()),
                std::string(op.name) + ": " + MegabytesText(own),
                "raw whole read: " + MegabytesText(whole), own / whole, 0);
    }
}

const Operation kOperations[] = {
    {"SaveScripts, autoexec.cfg of empty lines", "raw read + durable replace of the output",
     kAutoexecFile, [](size_t bytes) { return MakeAutoexec(bytes, false); },
     [](const std::u16string& game) { SaveScripts(game, DefaultChoices()); }, true, true},
    {"UnhookScriptFile, autoexec.cfg of empty lines", "raw read + durable replace of the output",
     kAutoexecFile, [](size_t bytes) { return MakeAutoexec(bytes, true); },
     [](const std::u16string& game) { UnhookScriptFile(game); }, true, true},
    {"SaveScripts, kb_act.lst of the player's entries", "raw read + durable replace of the output",
     kActionListFile, MakeActionList,
     [](const std::u16string& game) { SaveScripts(game, DefaultChoices()); }, false, true},
    {"LoadScriptChoices, tavrik.cfg of one line", "raw read", kScriptFile, MakeOneLineScript,
     [](const std::u16string& game) {
         benchmark::DoNotOptimize(LoadScriptChoices(game, {GameVersion::Cs16}));
     },
     false, false},
};

}  // namespace

// Its peak resident set, reset when it starts, less what it had then.
double PeakGrowth(const std::function<void()>& work) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // Every large piece comes as fresh pages, and the heap's free pages are given back, so
        // that what the work touches counts, not what the parent left resident.
        ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const size_t before = StatusKilobytes("VmRSS:");
        work();
        const double growth = double(StatusKilobytes("VmHWM:") - before) * 1024;
        (void)!::write(pipe[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(pipe[1]);
    double growth = -1;
    if (::read(pipe[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return growth;
}

void RegisterScriptFigures() {
    for (size_t k = 0; k < std::size(kOperations); ++k) {
        const Operation& op = kOperations[k];
        const std::string name = "Scripts" + std::to_string(k);
        for (size_t bytes : {kMB, 100 * kMB})
            RegisterFigure(name + "/" + std::to_string(bytes / kMB) + "MB",
                           [&op, bytes](benchmark::State& state) { TimeFigure(state, op, bytes); });
        RegisterFigure(name + "/PerMB",
                       [&op](benchmark::State& state) { PerMegabyteFigure(state, op); });
    }
}

}  // namespace tavrik::bench
