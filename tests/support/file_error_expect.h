#pragma once
// The check most file tests end with: the step failed with a FileError of the expected kind, on
// the expected file, with a reason from the system.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

#include "files/file_error.h"
#include "text_checks.h"

namespace tavrik::test {

// Runs step and returns the FileError it threw, after checking its action, its path when one is
// given, and its reason (the given one, or any). A step that throws none fails the test.
template <typename Step>
std::optional<FileError> ExpectFileError(Step&& step, FileAction action,
                                         std::optional<std::u16string> path = std::nullopt,
                                         std::optional<std::error_code> code = std::nullopt) {
    try {
        step();
    } catch (const FileError& error) {
        EXPECT_EQ(error.Action(), action);
        if (path) {
            EXPECT_EQ(Utf8(error.Path()), Utf8(*path));
        }
        if (code) {
            EXPECT_EQ(error.Code(), *code) << error.Code().message();
        } else {
            EXPECT_TRUE(error.Code()) << "a failure without the system's reason";
        }
        return error;
    }
    ADD_FAILURE() << "the step did not fail";
    return std::nullopt;
}

}  // namespace tavrik::test
