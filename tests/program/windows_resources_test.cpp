// What Windows and Explorer read from the built tavrik.exe without running it: the icon of the
// file, its version information in Chinese and English, the manifest, and the Windows version
// its header asks for. Read with Debian's icoutils (wrestool, icotool) and mingw's objdump.
//
// A Linux program: it gets tavrik.exe from TAVRIK_PROGRAM, objdump from TAVRIK_OBJDUMP and the
// program's own tavrik.ico from TAVRIK_ICON.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace tavrik::test {
namespace {

namespace fs = std::filesystem;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set");
    return value;
}

// What the command prints on its standard output; fails the test when it does not succeed.
std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " failed";
    return output;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// One resource of the program, raw, by its numeric type.
std::string Resource(int type) {
    return Output("wrestool -x --raw --type=" + std::to_string(type) + " " +
                  Quoted(Variable("TAVRIK_PROGRAM")) + " 2>/dev/null");
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The images of an .ico file as icotool extracts them (PNG files), by their width.
std::map<int, std::string> IconImages(const fs::path& ico, const fs::path& into) {
    fs::create_directories(into);
    Output("icotool -x -o " + Quoted(into) + " " + Quoted(ico));
    std::map<int, std::string> images;
    for (const fs::directory_entry& entry : fs::directory_iterator(into)) {
        // icotool names them <name>_<index>_<width>x<height>x<depth>.png.
        std::string name = entry.path().stem().string();
        size_t x = name.find('x', name.rfind('_'));
        int width = std::stoi(name.substr(name.rfind('_') + 1, x - name.rfind('_') - 1));
        images[width] = ReadAll(entry.path());
    }
    return images;
}

TEST(WindowsResources, TheIconHoldsTheFiveSizesOfTheWindowsOwnIcon) {
    TempFolder folder;
    const fs::path group = folder.Native(u"/group.ico");
    std::ofstream(group, std::ios::binary)
        << Output("wrestool -x --type=14 " + Quoted(Variable("TAVRIK_PROGRAM")));
    std::string sizes = Output("icotool -l " + Quoted(group));
    for (const char* size : {"16", "24", "32", "48", "256"})
        EXPECT_NE(
            sizes.find("--width=" + std::string(size) + " --height=" + size + " --bit-depth=32"),
            std::string::npos)
            << "no " << size << " px image in the program's icon:\n"
            << sizes;
    // Pixel for pixel the images of ui/resources/tavrik.ico, which are the windows' own.
    std::map<int, std::string> inProgram = IconImages(group, folder.Native(u"/program"));
    std::map<int, std::string> drawn = IconImages(Variable("TAVRIK_ICON"), folder.Native(u"/own"));
    EXPECT_EQ(inProgram.size(), 5u);
    EXPECT_TRUE(inProgram == drawn) << "the program's icon is not the one the windows show";
}

// The version resource, VS_VERSIONINFO: nodes of a length, a value length, a type (1 for text),
// a key, then the value and the children, each aligned to 32 bits.
class VersionInfo {
public:
    explicit VersionInfo(std::string bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < 6)
            throw std::runtime_error("no version resource");
        Node(0, bytes_.size(), "");
    }

    // "080404b0/ProductName" and the like, with the texts in UTF-8.
    const std::map<std::string, std::string>& Strings() const { return strings_; }
    // The numbers of VS_FIXEDFILEINFO: file version, high and low 32 bits.
    uint32_t fileVersionMs = 0, fileVersionLs = 0, productVersionMs = 0;

private:
    uint16_t Word(size_t at) const {
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes_.at(at)) |
                                     static_cast<unsigned char>(bytes_.at(at + 1)) << 8);
    }
    uint32_t Dword(size_t at) const { return Word(at) | static_cast<uint32_t>(Word(at + 2)) << 16; }
    static size_t Align(size_t at) { return (at + 3) & ~size_t{3}; }

    // UTF-16 text from at up to its terminating zero; at is left after the zero.
    std::string Text(size_t& at, size_t end) const {
        std::u16string text;
        for (; at + 1 < end && Word(at) != 0; at += 2)
            text += static_cast<char16_t>(Word(at));
        at += 2;
        std::string utf8;
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | c >> 6);
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                utf8 += static_cast<char>(0xE0 | c >> 12);
                utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                utf8 += static_cast<char>(0xF0 | c >> 18);
                utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
                utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return utf8;
    }

    void Node(size_t at, size_t limit, const std::string& parent) {
        const size_t end = std::min(limit, at + Word(at));
        const size_t valueLength = Word(at + 2);
        const bool text = Word(at + 4) == 1;
        size_t cursor = at + 6;
        const std::string key = Text(cursor, end);
        cursor = Align(cursor);
        if (key == "VS_VERSION_INFO" && valueLength >= 52) {
            fileVersionMs = Dword(cursor + 8);
            fileVersionLs = Dword(cursor + 12);
            productVersionMs = Dword(cursor + 16);
        }
        if (parent.size() == 8 && text) {  // a string of a table such as "080404b0"
            size_t valueAt = cursor;
            strings_[parent + "/" + key] = Text(valueAt, end);
            return;
        }
        cursor = Align(cursor + (text ? valueLength * 2 : valueLength));
        while (cursor + 6 <= end && Word(cursor) != 0) {
            size_t next = Align(cursor + Word(cursor));
            Node(cursor, end, key);
            cursor = next;
        }
    }

    std::string bytes_;
    std::map<std::string, std::string> strings_;
};

TEST(WindowsResources, VersionInformationInChineseAndEnglish) {
    VersionInfo info(Resource(16));
    EXPECT_EQ(info.fileVersionMs, (1u << 16) | 25u) << "file version is not 1.25";
    EXPECT_EQ(info.fileVersionLs, 0u);
    EXPECT_EQ(info.productVersionMs, (1u << 16) | 25u);
    const std::map<std::string, std::string> expected{
        {"080404b0/CompanyName", "Tavrik 开发者"},
        {"080404b0/LegalCopyright", "版权所有 © 2026 Tavrik 开发者"},
        {"080404b0/ProductName", "Tavrik"},
        {"080404b0/FileDescription", "Tavrik 反恐精英设置工具"},
        {"080404b0/FileVersion", "1.25"},
        {"080404b0/ProductVersion", "1.25"},
        {"080404b0/OriginalFilename", "tavrik.exe"},
        {"040904b0/CompanyName", "The Tavrik developers"},
        {"040904b0/LegalCopyright", "Copyright © 2026 The Tavrik developers"},
        {"040904b0/ProductName", "Tavrik"},
        {"040904b0/FileDescription", "Tavrik settings tool for Counter-Strike"},
        {"040904b0/FileVersion", "1.25"},
        {"040904b0/ProductVersion", "1.25"},
        {"040904b0/OriginalFilename", "tavrik.exe"},
    };
    for (const auto& [key, value] : expected) {
        auto found = info.Strings().find(key);
        if (found == info.Strings().end())
            ADD_FAILURE() << "no " << key << " in the version information";
        else
            EXPECT_EQ(found->second, value) << key;
    }
}

TEST(WindowsResources, ManifestAsksForTheInvokersRightsCommonControlsAndPerMonitorDpi) {
    const std::string manifest = Resource(24);
    for (const char* part : {
             "level=\"asInvoker\"",
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm",
             "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
             "PerMonitorV2",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
         })
        EXPECT_NE(manifest.find(part), std::string::npos) << "no " << part << " in:\n" << manifest;
}

TEST(WindowsResources, HeaderAsksForWindows10) {
    const std::string header =
        Output(Quoted(Variable("TAVRIK_OBJDUMP")) + " -p " + Quoted(Variable("TAVRIK_PROGRAM")));
    for (const char* field :
         {"MajorOSystemVersion\t10\n", "MinorOSystemVersion\t0\n", "MajorSubsystemVersion\t10\n",
          "MinorSubsystemVersion\t0\n", "Subsystem\t\t00000002\t(Windows GUI)\n"})
        EXPECT_NE(header.find(field), std::string::npos) << "no " << field << " in the header";
}

}  // namespace
}  // namespace tavrik::test
