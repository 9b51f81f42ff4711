#include "temp_folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tavrik::test {
namespace fs = std::filesystem;

TempFolder::TempFolder(std::u16string_view leaf) {
    // Test programs run side by side: a name is taken only by the one that made the folder.
    static std::mt19937_64 random{std::random_device{}()};
    do {
        root_ = fs::temp_directory_path() / ("tavrik-test-" + std::to_string(random()));
    } while (!fs::create_directory(root_));
    fs::create_directories(root_ / fs::path(std::u16string(leaf)));
    path_ = (root_ / fs::path(std::u16string(leaf))).u16string();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Files a test made read-only must not keep the folder from going.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

std::u16string TempFolder::File(std::u16string_view relative) const {
    return path_ + std::u16string(relative);
}

fs::path TempFolder::GameRoot() const {
    // Cut as the program cuts its game folder; this file is also built without the core.
    return fs::path(path_.substr(0, path_.size() - 8));
}

fs::path TempFolder::Native(std::u16string_view relative) const {
    return fs::path(File(relative));
}

void TempFolder::Write(std::u16string_view relative, std::string_view bytes) const {
    fs::path file = Native(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write test file " + file.string());
}

std::string TempFolder::Read(std::u16string_view relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read test file");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempFolder::Exists(std::u16string_view relative) const {
    std::error_code ignored;
    return fs::exists(Native(relative), ignored);
}

std::vector<std::string> TempFolder::Entries(std::u16string_view relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Native(relative)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tavrik::test
