#include "files/programs.h"

#include "platform/platform.h"

namespace tavrik {

bool SystemIsWindows() {
    return platform::ThisSystem() == platform::System::Windows;
}

std::optional<std::u16string> FindProgramOnPath(std::u16string_view name) {
    return platform::FindProgramOnPath(name);
}

std::error_code StartProgram(const std::u16string& program,
                             const std::vector<std::u16string>& arguments,
                             const std::u16string& workingFolder) {
    return platform::StartDetached(program, arguments, workingFolder);
}

bool AnyProgramRuns(const std::vector<std::u16string>& programs) {
    return platform::AnyProgramRuns(programs);
}

}  // namespace tavrik
