/*
 * Builds the benchmarks' input in memory, the same bytes on every run, and offers small helpers to
 * put it on disk and read it back. The usual config text comes from repeated passes over fixed
 * tables of binds and cvars; one random generator and one line counter are carried through all
 * passes, so the copies vary and the total is exact. The dense config and the script file depend
 * on a running index alone, and the model bytes on a seed. Writing fails with an exception, while
 * reading a file that cannot be opened gives an empty string.
 */
#include "game_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tavrik::bench {

namespace {

// "你好", "玩家", "大家好", "注意", "掩护我" and "狙击手" in GBK.
const std::string kHello = "\xc4\xe3\xba\xc3";
const std::string kPlayer = "\xcd\xe6\xbc\xd2";
const std::string kHelloAll = "\xb4\xf3\xbc\xd2\xba\xc3";
const std::string kWatchOut = "\xd7\xa2\xd2\xe2";
const std::string kCoverMe = "\xd1\xda\xbb\xa4\xce\xd2";
const std::string kSniper = "\xbe\xd1\xbb\xf7\xca\xd6";

// A small deterministic generator, so that every run measures the same bytes while no two
// copies of the game's layout are alike.
class Dice {
public:
    explicit Dice(unsigned seed) : state_(seed) {}
    // Returns 0 to below - 1; below must not be 0. The unsigned product wraps around by design,
    // and the lowest eight bits are dropped because they repeat in short cycles. With seed 12345
    // the state becomes 87628868, shifted 342300, so the first Next(8) gives 4. Each call moves
    // the state on, so an added or removed call changes all that is drawn later.
    unsigned Next(unsigned below) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % below;
    }

private:
    unsigned state_;
};

// Written as bind "key" "command". In kSayBinds the command is only a beginning that ends in a
// space, to which the words are joined.
struct Bind {
    const char* key;
    const char* command;
};

// One number is drawn per entry, in this order, so adding or moving an entry also changes the
// random values after it. No key here occurs in kSayBinds, so one copy never binds a key twice.
constexpr Bind kBinds[] = {
    {"TAB", "+showscores"},
    {"ENTER", "+attack"},
    {"ESCAPE", "cancelselect"},
    {"SPACE", "+jump"},
    {"'", "+moveup"},
    {",", "buyammo1"},
    {"-", "sizedown"},
    {".", "buyammo2"},
    {"/", "+movedown"},
    {"0", "slot10"},
    {"1", "slot1"},
    {"2", "slot2"},
    {"3", "slot3"},
    {"4", "slot4"},
    {"5", "slot5"},
    {"6", "slot6"},
    {"7", "slot7"},
    {"8", "slot8"},
    {"9", "slot9"},
    {";", "+mlook"},
    {"=", "sizeup"},
    {"[", "invprev"},
    {"]", "invnext"},
    {"`", "toggleconsole"},
    {"a", "+moveleft"},
    {"b", "buy"},
    {"c", "radio3"},
    {"d", "+moveright"},
    {"e", "+use"},
    {"f", "impulse 100"},
    {"g", "drop"},
    {"h", "+commandmenu"},
    {"i", "showbriefing"},
    {"j", "cheer"},
    {"k", "+voicerecord"},
    {"l", "showbriefing"},
    {"m", "chooseteam"},
    {"n", "nightvision"},
    {"o", "buyequip"},
    {"q", "lastinv"},
    {"r", "+reload"},
    {"s", "+back"},
    {"t", "impulse 201"},
    {"u", "messagemode2"},
    {"v", "+walk"},
    {"w", "+forward"},
    {"x", "radio2"},
    {"y", "messagemode"},
    {"z", "radio1"},
    {"~", "toggleconsole"},
    {"UPARROW", "+forward"},
    {"DOWNARROW", "+back"},
    {"LEFTARROW", "+left"},
    {"RIGHTARROW", "+right"},
    {"ALT", "+strafe"},
    {"CTRL", "+duck"},
    {"SHIFT", "+speed"},
    {"F1", "autobuy"},
    {"F2", "rebuy"},
    {"F5", "snapshot"},
    {"F6", "save quick"},
    {"F7", "load quick"},
    {"F10", "quit prompt"},
    {"INS", "+klook"},
    {"PGDN", "+lookdown"},
    {"PGUP", "+lookup"},
    {"END", "centerview"},
    {"MWHEELDOWN", "invnext"},
    {"MWHEELUP", "invprev"},
    {"MOUSE1", "+attack"},
    {"MOUSE2", "+attack2"},
    {"MOUSE3", "+jump"},
    {"PAUSE", "pause"},
    {"KP_END", "buy"},
    {"KP_DOWNARROW", "buyequip"},
    {"KP_PGDN", "rebuy"},
    {"KP_LEFTARROW", "+duck"},
    {"KP_5", "slot5"},
};

// Binds that say something, as players set them up: key, then the words.
const Bind kSayBinds[] = {
    {"F3", "say "},      {"F4", "say_team "},     {"F8", "say "},
    {"F9", "say_team "}, {"KP_INS", "say_team "}, {"KP_DEL", "say "},
};

struct Cvar {
    const char* name;
    const char* value;  // "#" stands for a number that differs between copies
};

// The cvars the game archives, in the alphabetical order it writes them; the owned ones among
// them are hud_centerid, hud_fastswitch, name and sensitivity.
constexpr Cvar kCvars[] = {
    {"_cl_autowepswitch", "1"},
    {"_snd_mixahead", "0.1"},
    {"ati_npatch", "1.0"},
    {"ati_subdiv", "2.0"},
    {"bgmvolume", "1.000000"},
    {"bottomcolor", "#"},
    {"brightness", "1"},
    {"cl_allowdownload", "1"},
    {"cl_allowupload", "1"},
    {"cl_backspeed", "400"},
    {"cl_bob", "0.01"},
    {"cl_cmdbackup", "2"},
    {"cl_cmdrate", "#"},
    {"cl_corpsestay", "600"},
    {"cl_crosshair_color", "50 250 50"},
    {"cl_crosshair_size", "auto"},
    {"cl_crosshair_translucent", "1"},
    {"cl_dlmax", "128"},
    {"cl_download_ingame", "1"},
    {"cl_dynamiccrosshair", "1"},
    {"cl_forwardspeed", "400"},
    {"cl_himodels", "0"},
    {"cl_idealpitchscale", "0.8"},
    {"cl_lc", "1"},
    {"cl_logocolor", "#Valve_Orange"},
    {"cl_logofile", "lambda"},
    {"cl_lw", "1"},
    {"cl_minmodels", "0"},
    {"cl_radartype", "0"},
    {"cl_shadows", "1"},
    {"cl_sidespeed", "400"},
    {"cl_timeout", "60"},
    {"cl_updaterate", "#"},
    {"cl_vsmoothing", "0.05"},
    {"cl_weather", "1"},
    {"con_color", "255 180 30"},
    {"con_mono", "0"},
    {"crosshair", "1"},
    {"fastsprites", "0"},
    {"fps_max", "#"},
    {"fps_modem", "0"},
    {"gamma", "2.5"},
    {"gl_dither", "1"},
    {"gl_flipmatrix", "0"},
    {"gl_fog", "1"},
    {"gl_monolights", "0"},
    {"gl_overbright", "0"},
    {"gl_polyoffset", "0.1"},
    {"gl_vsync", "0"},
    {"hisound", "1"},
    {"hpk_maxsize", "4"},
    {"hud_capturemouse", "1"},
    {"hud_centerid", "0"},
    {"hud_draw", "1"},
    {"hud_fastswitch", "1"},
    {"hud_saytext_internal", "1"},
    {"hud_takesshots", "0"},
    {"joystick", "0"},
    {"lookspring", "0.000000"},
    {"lookstrafe", "0.000000"},
    {"m_filter", "0"},
    {"m_forward", "1"},
    {"m_pitch", "0.022"},
    {"m_side", "0.8"},
    {"m_yaw", "0.022"},
    {"model", "gordon"},
    {"MP3FadeTime", "2.0"},
    {"MP3Volume", "0.800000"},
    {"mp_decals", "300"},
    {"name", ""},
    {"net_graph", "0"},
    {"net_graphpos", "1"},
    {"net_scale", "5"},
    {"r_bmodelhighfrac", "5.0"},
    {"r_detailtextures", "0"},
    {"rate", "#"},
    {"s_a3d", "0.0"},
    {"s_automax_distance", "30.0"},
    {"s_automin_distance", "2.0"},
    {"s_bloat", "2.0"},
    {"s_distance", "60"},
    {"s_doppler", "0.0"},
    {"s_eax", "0.0"},
    {"s_leafnum", "0"},
    {"s_polykeep", "1000000000"},
    {"s_polysize", "10000000"},
    {"s_refdelay", "4"},
    {"s_refgain", "0.4"},
    {"s_rolloff", "1.0"},
    {"s_verbwet", "0.25"},
    {"scr_conspeed", "600"},
    {"scr_connectmsg", "0"},
    {"scr_connectmsg1", "0"},
    {"scr_connectmsg2", "0"},
    {"sensitivity", "#"},
    {"skin", ""},
    {"spec_autodirector_internal", "1"},
    {"spec_drawcone_internal", "1"},
    {"spec_drawnames_internal", "1"},
    {"spec_drawstatus_internal", "1"},
    {"spec_mode_internal", "1"},
    {"spec_pip", "0"},
    {"suitvolume", "0.250000"},
    {"sv_aim", "0"},
    {"sv_voiceenable", "1"},
    {"team", ""},
    {"topcolor", "#"},
    {"viewsize", "120.000000"},
    {"voice_enable", "1"},
    {"voice_forcemicrecord", "1"},
    {"voice_modenable", "1"},
    {"voice_scale", "0.750000"},
    {"volume", "0.800000"},
};

// One copy of config.cfg as the game writes it: its comment, binds (some saying something in
// Chinese), the archived cvars with a GBK name, the setinfo lines and the closing commands.
void AppendGameLayout(std::string& text, int copy, Dice& dice, int& lines, int limit) {
    // Counts and caps in one place: past the limit the content is dropped, so the last copy may
    // break off at any line. The rest of the pass still runs and draws numbers, without effect on
    // the text.
    auto line = [&](const std::string& content) {
        if (lines < limit) {
            text += content;
            text += "\r\n";
            ++lines;
        }
    };
    line("// This file is overwritten whenever you change your user settings in the game.");
    line("// Add custom configurations to the file \"userconfig.cfg\".");
    line("unbindall");
    // Next(5) below must match the number of words here, or some would never be picked or the
    // index would run past the end.
    static const std::string kWords[] = {kHello, kHelloAll, kWatchOut, kCoverMe, kSniper};
    for (const Bind& bind : kBinds)
        if (dice.Next(8) != 0)  // players unbind some keys
            line(std::string("bind \"") + bind.key + "\" \"" + bind.command + "\"");
    // Each of these is kept about half the time, against seven in eight for the ordinary binds.
    for (const Bind& bind : kSayBinds)
        if (dice.Next(2) == 0)
            line(std::string("bind \"") + bind.key + "\" \"" + bind.command + kWords[dice.Next(5)] +
                 "\"");
    for (const Cvar& cvar : kCvars) {
        // Copied into strings so that the comparisons below look at the text and not at pointers.
        std::string name = cvar.name;
        std::string value = cvar.value;
        // The two named cases come first, so the "#" of sensitivity never reaches the general
        // branch. That branch wants the whole value to be "#", which leaves "#Valve_Orange" as it
        // is. The copy number makes each name differ.
        if (name == "name")
            value = kPlayer + std::to_string(copy);
        else if (name == "sensitivity")
            value = std::to_string(1 + dice.Next(9)) + "." + std::to_string(dice.Next(1000));
        else if (value == "#")
            value = std::to_string(dice.Next(100000));
        line(name + " \"" + value + "\"");
    }
    line("setinfo \"_vgui_menus\" \"0\"");
    line("setinfo \"_ah\" \"" + std::to_string(dice.Next(2)) + "\"");
    line("setinfo \"lefthand\" \"" + std::to_string(dice.Next(2)) + "\"");
    line("+mlook");
    line("+jlook");
    line("exec userconfig.cfg");
}

}  // namespace

// Gives exactly the asked number of lines, and an empty text for 0. A negative count is not
// allowed, since the cast would turn it into an enormous reserve.
std::string MakeConfig(int lines) {
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 24);
    Dice dice(12345);
    // made is passed by reference and grows inside the call. Every pass that starts below the
    // limit adds at least one line, so the loop ends.
    for (int copy = 0, made = 0; made < lines; ++copy)
        AppendGameLayout(text, copy, dice, made, lines);
    return text;
}

std::string MakeDenseConfig(int lines) {
    std::string text;
    // 40 bytes are enough for any line while the index has up to six digits: the longest, a say
    // bind, then takes 36 with its line end.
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
            // The setting's name stands without quotes here, while AppendGameLayout writes it
            // quoted, so the two configs cover both spellings.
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

// The seven rows at the top are the same for every size, and whole filler lines follow until the
// size is reached, so the result can be slightly longer than asked. For 1000 bytes, 113 bytes of
// rows, ten lines of 50 and eight of 51 make 1021. A size of 113 or less gives the rows alone.
std::string MakeScriptFile(size_t bytes) {
    std::string text =
        "// 1 0 3 0 0 0\r\n// 1 1 0 2 5 0\r\n// 1 6 0 2 5 0\r\n// 1 7 0 2 5 0\r\n"
        "// 1 8 0 2 5 0\r\n// 1 9 0 2 5 0\r\n// 1 11 0 2 5 0\r\n";
    // The extra 64 bytes leave room for the last filler line to run over the asked size without a
    // reallocation.
    text.reserve(bytes + 64);
    for (int i = 0; text.size() < bytes; ++i)
        text += "alias buy" + std::to_string(i) + " \"buy ak47;buy vesthelm;buy hegrenade\"\r\n";
    return text;
}

std::string MakeModel(size_t bytes, int seed) {
    std::string model(bytes, '\0');
    // The seed shifts the starting state, so different seeds are in different states at every
    // position.
    unsigned state = 2166136261u + static_cast<unsigned>(seed);
    for (char& c : model) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte, since the high bits of such a generator vary far better than the low
        // ones.
        c = static_cast<char>(state >> 24);
    }
    return model;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps each \r\n as the two bytes given, and an existing file is emptied first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a failed write, such as on a full disk, to light while it can still be
    // reported; the destructor would swallow it. A file that could not be opened ends up here too.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path BenchFolder() {
    // An empty variable counts as unset. A relative folder is resolved against the current
    // directory at each call, and nothing is created here.
    const char* folder = std::getenv("TAVRIK_BENCH_FOLDER");
    return std::filesystem::absolute(folder && *folder ? folder : "bench-data");
}

}  // namespace tavrik::bench
