// The test switches of the platform layer, shared by both systems. Only tests call them, so only
// tests link this file's object (see test_seam.h).

#include <utility>
#include <vector>

#include "platform/test_seam.h"
#include "platform/testing.h"

namespace tavrik::platform {
namespace {

class ArmedSwitches final : public seam::Switches {
public:
    std::error_code writeFailure;
    std::u16string writeFailurePath;
    bool namedTemporaryFiles = false;
    WriteStage stopStage = WriteStage::HalfWritten;
    void (*stopHook)() = nullptr;
    std::u16string stopPath;
    std::vector<std::u16string> replaced;

    std::error_code TakeWriteFailure(const std::u16string& path) override {
        if (!writeFailurePath.empty() && writeFailurePath != path)
            return {};
        std::error_code error = writeFailure;
        writeFailure.clear();
        return error;
    }
    bool NamedTemporaryFiles() const override { return namedTemporaryFiles; }
    bool StopsAt(WriteStage stage, const std::u16string& path) const override {
        return stopHook != nullptr && stopStage == stage && (stopPath.empty() || stopPath == path);
    }
    void Reached(WriteStage stage) override {
        if (stopHook == nullptr || stopStage != stage)
            return;
        void (*hook)() = stopHook;
        stopHook = nullptr;
        hook();
    }
    void Replaced(const std::u16string& path) override { replaced.push_back(path); }
};

ArmedSwitches& Armed() {
    static ArmedSwitches switches;
    seam::Arm(switches);
    return switches;
}

}  // namespace

void seam::Arm(Switches& switches) {
    g_switches = &switches;
}

namespace testing {

void FailNextWrite(std::error_code error, std::u16string path) {
    ArmedSwitches& switches = Armed();
    switches.writeFailure = error;
    switches.writeFailurePath = std::move(path);
}

void UseNamedTemporaryFiles(bool named) {
    Armed().namedTemporaryFiles = named;
}

void StopAt(WriteStage stage, void (*hook)(), std::u16string path) {
    ArmedSwitches& switches = Armed();
    switches.stopStage = stage;
    // A null hook makes StopsAt false for every stage and path.
    switches.stopHook = hook;
    switches.stopPath = std::move(path);
}

std::vector<std::u16string> TakeReplacedFiles() {
    return std::exchange(Armed().replaced, {});
}

}  // namespace testing
}  // namespace tavrik::platform
