#pragma once
// One copy of the program per game folder. A second start in the same folder (a double click
// too many) brings the running copy's front window forward and ends, instead of opening a
// second main window whose "确 定" would put back what the first one changed.
//
// On Windows a named file mapping holds the running copy's process id, and the new copy, which
// Windows lets take the foreground, activates that process's front window itself. Elsewhere
// the running copy holds a lock and listens on a local socket, both in a folder that only the
// user can enter, and comes forward when a new copy of the same user asks it to.
//
// The guard never keeps the program from starting: one that cannot be taken, or an answer that
// cannot be trusted (another user's mapping or socket, no answer), and the copy runs as if it
// were alone.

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

// The name both copies derive from the game folder: its identity on its volume, so the same
// folder reached by another drive letter, a link or another case of its name gives the same name.
QString SingleCopyKey(const std::u16string& gameFolder);

}  // namespace tavrik::ui
