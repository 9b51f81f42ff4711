#pragma once
// One copy of the program per game folder. A second start in the same folder (a double click
// too many) brings the running copy's front window forward and ends, instead of opening a
// second main window whose "确 定" would put back what the first one changed.
//
// On Windows a named file mapping holds the running copy's process id, and the new copy, which
// Windows lets take the foreground, activates that process's front window itself. Elsewhere
// the running copy listens on a local socket (in the abstract namespace, so a crash leaves
// nothing behind) and comes forward when a new copy connects.

#include <QString>
#include <memory>
#include <string>

namespace tavrik::ui {

class SingleCopy {
public:
    // Claims the game folder for this copy, or finds the copy that holds it and brings it to
    // the front.
    explicit SingleCopy(const std::u16string& gameFolder);
    ~SingleCopy();
    SingleCopy(const SingleCopy&) = delete;
    SingleCopy& operator=(const SingleCopy&) = delete;

    // True when another copy runs in this game folder: this one must end.
    bool AnotherRuns() const { return anotherRuns_; }

private:
    struct Claim;
    std::unique_ptr<Claim> claim_;
    bool anotherRuns_ = false;
};

// The name both copies derive from the game folder (the same folder, however it is spelt in
// case on Windows, gives the same name).
QString SingleCopyKey(const std::u16string& gameFolder);

}  // namespace tavrik::ui
