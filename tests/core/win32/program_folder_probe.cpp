// Started by the tests from a folder of their choosing: writes what GameFolder() says there,
// as UTF-16LE bytes, into the file named by its argument beside the program.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "files/game_folder.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::u16string folder = tavrik::GameFolder();
    wchar_t self[32768];
    DWORD length = ::GetModuleFileNameW(nullptr, self, 32768);
    std::wstring log(self, length);
    log = log.substr(0, log.find_last_of(L'\\') + 1);
    for (const char* c = argv[1]; *c; ++c)
        log += static_cast<wchar_t>(*c);

    HANDLE file = ::CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    BOOL ok =
        ::WriteFile(file, folder.data(), static_cast<DWORD>(folder.size() * 2), &written, nullptr);
    ::CloseHandle(file);
    return ok ? 0 : 1;
}
