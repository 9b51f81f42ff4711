#include "game_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavrik::bench {

std::string MakeConfig(int lines) {
    // "你好" and "玩家" in GBK: a player's binds often say something in Chinese.
    static const std::string kHello = "\xc4\xe3\xba\xc3";
    static const std::string kPlayer = "\xcd\xe6\xbc\xd2";
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 40);
    for (int i = 0; i < lines; ++i) {
        std::string n = std::to_string(i);
        switch (i % 1000) {
            case 10:
                text += "hud_fastswitch \"1\"\r\n";
                break;
            case 20:
                text += "hud_centerid \"0\"\r\n";
                break;
            case 30:
                text += "setinfo lefthand \"1\"\r\n";
                break;
            case 40:
                text += "sensitivity \"3.5\"\r\n";
                break;
            case 50:
                text += "name \"" + kPlayer + n + "\"\r\n";
                break;
            default:
                switch (i % 4) {
                    case 0:
                        text += "bind \"KP_" + n + "\" \"say " + kHello + " " + n + "\"\r\n";
                        break;
                    case 1:
                        text += "alias +j" + n + " \"+jump;wait;+duck\"\r\n";
                        break;
                    case 2:
                        text += "hud_draw \"1\"\r\n";  // begins like an owned key, is not one
                        break;
                    default:
                        text += "cl_cmdrate \"" + n + "\"\r\n";
                        break;
                }
        }
    }
    return text;
}

std::string MakeScriptFile(size_t bytes) {
    std::string text =
        "// 1 0 3 0 0 0\r\n// 1 1 0 2 5 0\r\n// 1 6 0 2 5 0\r\n// 1 7 0 2 5 0\r\n"
        "// 1 8 0 2 5 0\r\n// 1 9 0 2 5 0\r\n// 1 11 0 2 5 0\r\n";
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += "alias buy" + std::to_string(i) + " \"buy ak47;buy vesthelm;buy hegrenade\"\r\n";
    return text;
}

std::string MakeModel(size_t bytes, int seed) {
    std::string model(bytes, '\0');
    unsigned state = 2166136261u + static_cast<unsigned>(seed);
    for (char& c : model) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return model;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path BenchFolder() {
    const char* folder = std::getenv("TAVRIK_BENCH_FOLDER");
    return std::filesystem::absolute(folder && *folder ? folder : "bench-data");
}

}  // namespace tavrik::bench
