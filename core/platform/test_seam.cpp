// The one implementation of the test switches of the platform layer, shared by both systems.

#include "platform/test_seam.h"

namespace tavrik::platform {
namespace {

std::error_code g_writeFailure;
bool g_namedTemporaryFiles = false;
testing::WriteStage g_stopStage = testing::WriteStage::HalfWritten;
void (*g_stopHook)() = nullptr;
std::u16string g_stopPath;

}  // namespace

namespace testing {

void FailNextWrite(std::error_code error) {
    g_writeFailure = error;
}

void UseNamedTemporaryFiles(bool named) {
    g_namedTemporaryFiles = named;
}

void StopAt(WriteStage stage, void (*hook)(), std::u16string path) {
    g_stopStage = stage;
    g_stopHook = hook;
    g_stopPath = std::move(path);
}

}  // namespace testing

namespace seam {

std::error_code TakeWriteFailure() {
    std::error_code error = g_writeFailure;
    g_writeFailure.clear();
    return error;
}

bool NamedTemporaryFiles() {
    return g_namedTemporaryFiles;
}

bool StopsAt(testing::WriteStage stage, const std::u16string& path) {
    return g_stopHook != nullptr && g_stopStage == stage &&
           (g_stopPath.empty() || g_stopPath == path);
}

void Reached(testing::WriteStage stage) {
    if (g_stopHook == nullptr || g_stopStage != stage)
        return;
    void (*hook)() = g_stopHook;
    g_stopHook = nullptr;
    hook();
}

}  // namespace seam
}  // namespace tavrik::platform
