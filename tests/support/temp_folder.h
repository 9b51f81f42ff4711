#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavrik::test {

class TempFolder {
public:
    // leaf is the last component of the folder, e.g. u"cstrike" or a Chinese name.
    explicit TempFolder(std::u16string_view leaf = u"cstrike");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder as the program sees its game folder: no trailing separator.
    const std::u16string& Path() const { return path_; }
    // path() + relative, relative beginning with "/".
    std::u16string File(std::u16string_view relative) const;
    std::filesystem::path Native(std::u16string_view relative) const;
    // The game root of the folder (its last 8 characters cut), where the games are installed:
    // the folder above for a leaf of "cstrike" or "mods/cs".
    std::filesystem::path GameRoot() const;

    void Write(std::u16string_view relative, std::string_view bytes) const;
    std::string Read(std::u16string_view relative) const;
    bool Exists(std::u16string_view relative) const;
    // Names of the entries of a folder below the temporary folder, sorted.
    std::vector<std::string> Entries(std::u16string_view relative = u"") const;

private:
    std::filesystem::path root_;
    std::u16string path_;
};

}  // namespace tavrik::test
