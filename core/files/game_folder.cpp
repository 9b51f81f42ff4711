/*
 * Settles which game folder a start works on and forms paths from it. ReadStartPlaces gathers what
 * the platform layer reports, and ChooseGameFolder decides from that, looking on disk only when no
 * argument was given.
 */
#include "files/game_folder.h"

#include "files/text_file.h"
#include "platform/platform.h"

namespace tavrik {

std::u16string GameFolder() {
    return platform::ProgramFolder();
}

StartPlaces ReadStartPlaces(int argc, const char* const* argv) {
    return {platform::StartArguments(argc, argv), platform::StartedByFolder(argc, argv),
            platform::ProgramFolder(), platform::WorkingFolder()};
}

StartChoice ChooseGameFolder(const StartPlaces& places) {
    using Ask = StartChoice::Ask;
    // Checked before the argument count, so a request for help among several arguments still gets
    // Usage, not WrongUsage.
    for (const std::u16string& argument : places.arguments)
        if (argument == u"--help" || argument == u"-h")
            return {Ask::Usage, {}};
    if (places.arguments.size() > 1)
        return {Ask::WrongUsage, {}};
    if (places.arguments.size() == 1) {
        const std::u16string& folder = places.arguments.front();
        if (folder.empty() || folder.front() == u'-')
            return {Ask::WrongUsage, {}};
        // A folder named outright is taken without looking for config.cfg in it.
        return {Ask::Run, platform::AbsoluteFolder(folder)};
    }
    const std::optional<std::u16string> candidates[] = {places.startedBy, places.programFolder,
                                                        places.workingFolder};
    // The array's order is the precedence; places the system could not tell are skipped.
    for (const std::optional<std::u16string>& folder : candidates)
        if (folder && FileExists(FilePath(*folder, kConfigFile)))
            return {Ask::Run, *folder};
    return {Ask::Run, places.programFolder};
}

std::u16string FilePath(std::u16string_view base, std::u16string_view relative) {
    std::u16string path(base);
    path += relative;
    return path;
}

std::optional<std::u16string> GameRoot(std::u16string_view gameFolder) {
    constexpr size_t kCut = 8;
    // Keeps the subtraction below from wrapping. "C:\Half\cstrike" gives "C:\Half"; a folder of
    // exactly 8 characters gives an empty root, not nullopt.
    if (gameFolder.size() < kCut)
        return std::nullopt;
    return std::u16string(gameFolder.substr(0, gameFolder.size() - kCut));
}

}  // namespace tavrik
